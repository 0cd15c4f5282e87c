// The in-memory INI object that every settings and batch file goes through.
// It reads the whole file at construction, answers typed reads, changes keys
// in place and writes the whole file back in one operation (UpdateFile).
//
// Line rules: each line is trimmed of characters of code 32 and below; empty
// lines and ";" comments are dropped; "[name]" opens a section; inside a
// section "name=value" is a key (split at the first "="), any other line is
// kept in place. Lines before the first section are dropped. Names match
// without regard to letter case; a repeated section or key is kept in the
// file, but reads and writes use its first occurrence.
//
// Encodings: a byte-order mark is tested in the order UTF-16 LE, UTF-16 BE,
// UTF-8; a file without one is UTF-8 when its bytes are strictly valid UTF-8
// with at least one character beyond ASCII, else in the system ANSI code
// page. UpdateFile
// writes Encoding(): the encoding read (ANSI for a new file) unless the
// caller chose another. Text that the chosen single-byte encoding cannot
// hold without loss is written as UTF-16 LE with a byte-order mark instead.
//
// The file is replaced only once the new content is complete on disk: a
// failed write raises EFileError and leaves the old file as it was.
//
// An object holds the file's cross-process lock (FileLock) for its whole
// life, so a read, the changes and UpdateFile form one step that no other
// program of the suite interleaves with. Keep the object for one operation.
// A write never puts a line break into the file inside a name or a value:
// each CR and LF is stored as a blank.
#pragma once

#include "classlib/FileLock.h"
#include "classlib/FileWait.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace classlib {

// Utf8Unmarked: UTF-8 without a byte-order mark, written back the same way.
enum class IniEncoding { Ansi, Utf16LE, Utf16BE, Utf8, Utf8Unmarked };

class MemIniFile {
public:
    // Reads the file; a file that does not exist reads as empty. A file that
    // exists but cannot be opened or read raises EFileError.
    explicit MemIniFile(std::wstring fileName);
    // For an object that writes the file back at once (UpdateFile): the read
    // also finds out whether the file can be replaced, so that the write
    // need not open it once more to ask. When its read found no file and one
    // is there by the time of the write (the read came in the moment another
    // program's replace had moved the old file away), the write reads that
    // file and sets the object's keys in it, as if the read had found it.
    // The read and the first write are one operation: they wait for other
    // programs' holds and replaces once, within one deadline (FileWait).
    struct ForUpdate {};
    MemIniFile(std::wstring fileName, ForUpdate);
    // The bytes of a file, for the constructor that reads none.
    struct FileContent {
        const std::string& bytes;
    };
    // Reads `content.bytes` as a file of that content reads: the same
    // decoding and parse, without a file, its read or its lock. FileName() is
    // empty, so UpdateFile raises.
    explicit MemIniFile(FileContent content);
    MemIniFile(const MemIniFile&) = delete;
    MemIniFile& operator=(const MemIniFile&) = delete;

    const std::wstring& FileName() const { return fileName_; }
    // Whether the file was there when it was read (or has been written since).
    bool FileFound() const { return fileFound_; }
    // How many bytes the file held when it was read (0 when there was none).
    std::size_t FileSize() const { return fileSize_; }
    // Whether the file held a byte-order mark and after it nothing but
    // blanks, tabs, CR and LF, each written in the mark's encoding: what a
    // text editor saves for an empty text. A byte left over after the last
    // UTF-16 character is something else.
    bool HeldOnlyMarkAndWhiteSpace() const { return onlyMarkAndWhiteSpace_; }
    IniEncoding Encoding() const { return encoding_; }
    void SetEncoding(IniEncoding encoding)
    {
        encoding_ = encoding;
        encodingChosen_ = true;
    }

    // Whether two section or key names are one name to this object: letter
    // case ignored, as every look-up compares them.
    static bool SameName(std::wstring_view a, std::wstring_view b);
    bool SectionExists(std::wstring_view section) const;
    // The names of the sections in the order of the file, a repeated one as
    // often as it appears, without the brackets and trimmed as read.
    std::vector<std::wstring> SectionNames() const;
    bool ValueExists(std::wstring_view section, std::wstring_view key) const;

    // Absent key: the default. A present key with an empty value is "".
    std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                            const std::wstring& defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else, an empty
    // value included, reads as the default.
    int ReadInteger(std::wstring_view section, std::wstring_view key, int defaultValue) const;
    // An integer; any value other than 0 is true.
    bool ReadBool(std::wstring_view section, std::wstring_view key, bool defaultValue) const;

    // An existing key keeps its place; a new key goes to the end of its
    // section; a new section goes after the last one.
    void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void WriteInteger(std::wstring_view section, std::wstring_view key, int value);
    void WriteBool(std::wstring_view section, std::wstring_view key, bool value);

    // The whole file as it will be written: per section "[name]", its lines
    // and one empty line, each line ending in CR LF.
    std::wstring Text() const;
    // Writes Text() to FileName() through a temporary file in the same folder.
    // When the read found no file, a file that is there by now belongs to
    // someone else and is not replaced: EFileError (an object for update
    // writes its keys into that file instead).
    void UpdateFile();

    // Parses integer text as ReadInteger does; false when it is no number.
    static bool ParseInteger(const std::wstring& text, int& value);

private:
    // A piece of store_.
    struct Span {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    struct Line {
        bool isKey = false;
        Span name;    // key name, or the whole line when it is no key
        Span value;
    };
    struct Section {
        std::wstring name;
        std::vector<Line> lines;
        // Folded key name -> its first line; built only for large sections.
        mutable std::unordered_map<std::wstring, std::size_t> firstKey;
        // Small sections: how many key names have each shape (length and
        // first letter; see NameShape), counted on the first look-up, and
        // where the next search starts: the key found last.
        mutable std::vector<unsigned char> shapes;
        mutable std::size_t searchFrom = 0;
    };

    void Load(const std::string& bytes);
    void TakeFileThatAppeared(FileWait& wait);
    // False, with nothing written, when the read found no file and one is
    // there by now.
    bool WriteWholeFileOnce(FileWait& wait);
    void Parse();
    Section& AddSection(const std::wstring& name);
    void AddLine(Section& section, Line line) const;
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);
    std::size_t FindLine(const Section& section, std::wstring_view key) const;
    void CountShapes(const Section& section) const;
    std::size_t FindSection(std::wstring_view name) const;
    const Line* FindKey(std::wstring_view section, std::wstring_view key) const;
    std::wstring_view View(Span span) const { return {store_.data() + span.start, span.length}; }
    Span Store(std::wstring_view text);
    void StoreValue(Span& value, std::wstring_view text);

    std::wstring fileName_;
    FileLock lock_;
    bool fileFound_ = false;
    std::size_t fileSize_ = 0;
    bool onlyMarkAndWhiteSpace_ = false;
    bool replaceChecked_ = false;   // the read's handle could write and delete the file
    bool forUpdate_ = false;
    // An object for update: the wait its read began, which its first write
    // goes on with.
    FileWait wait_;
    bool encodingChosen_ = false;   // by SetEncoding, not by the read
    IniEncoding encoding_ = IniEncoding::Ansi;
    // Every name and value of the lines: the file's text as read, each line
    // a range of it, followed by what the writes added. One buffer instead of
    // two strings per line: a file of thousands of keys is read without a
    // memory allocation per line.
    std::wstring store_;
    std::vector<Section> sections_;
    std::unordered_map<std::wstring, std::size_t> firstSection_;   // folded name -> section
    mutable std::size_t lastSection_ = NotFound;                     // the section found last
};

} // namespace classlib
