#include "classlib/MemIniFile.h"

#include "classlib/Exception.h"
#include "classlib/IntegerText.h"
#include "classlib/WholeFile.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

namespace classlib {

namespace {

bool IsControlOrBlank(wchar_t c) { return c <= L' '; }

// The range [first, last) of `text` without characters of code 32 and below
// at either end.
void TrimRange(const std::wstring& text, std::size_t& first, std::size_t& last)
{
    while (first < last && IsControlOrBlank(text[first]))
        ++first;
    while (last > first && IsControlOrBlank(text[last - 1]))
        --last;
}

std::wstring Trimmed(const std::wstring& text, std::size_t first, std::size_t last)
{
    TrimRange(text, first, last);
    return text.substr(first, last - first);
}

std::wstring Fold(std::wstring_view name)
{
    std::wstring folded(name);
    bool ascii = true;
    for (wchar_t& c : folded) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        else if (c >= 0x80)
            ascii = false;
    }
    if (!ascii)
        CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

bool SameName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return Fold(a) == Fold(b);
        if (x >= L'a' && x <= L'z')
            x = static_cast<wchar_t>(x - L'a' + L'A');
        if (y >= L'a' && y <= L'z')
            y = static_cast<wchar_t>(y - L'a' + L'A');
        if (x != y)
            return false;
    }
    return true;
}

// ---- reading ---------------------------------------------------------------

bool StartsWith(const std::string& bytes, const char* mark, std::size_t n)
{
    return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
}

// UTF-16 code units as they stand: unpaired surrogates survive a UTF-16
// rewrite unchanged; a lone trailing byte holds no character and is dropped.
std::wstring DecodeUtf16(const std::string& bytes, bool bigEndian)
{
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    if (!bigEndian) {   // the system's own order: the code units as they stand
        std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
        return text;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 2;
    for (std::size_t i = 0; i < text.size(); ++i, p += 2)
        text[i] = static_cast<wchar_t>(bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
    return text;
}

// Invalid sequences become U+FFFD (UTF-8) or the code page's default mapping.
std::wstring DecodeMultiByte(UINT codePage, const char* data, std::size_t size)
{
    if (size == 0)
        return {};
    int n = MultiByteToWideChar(codePage, 0, data, static_cast<int>(size), nullptr, 0);
    std::wstring text(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, data, static_cast<int>(size), text.data(), n);
    return text;
}

// Strictly valid UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) holding at least one sequence beyond ASCII.
bool IsUnmarkedUtf8(const std::string& bytes)
{
    bool beyondAscii = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;   // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;   // no overlong form
            else if (b == 0xED)
                high = 0x9F;  // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        beyondAscii = true;
        i += length;
    }
    return beyondAscii;
}

std::wstring Decode(const std::string& bytes, IniEncoding& encoding)
{
    if (StartsWith(bytes, "\xFF\xFE", 2)) {
        encoding = IniEncoding::Utf16LE;
        return DecodeUtf16(bytes, false);
    }
    if (StartsWith(bytes, "\xFE\xFF", 2)) {
        encoding = IniEncoding::Utf16BE;
        return DecodeUtf16(bytes, true);
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        encoding = IniEncoding::Utf8;
        return DecodeMultiByte(CP_UTF8, bytes.data() + 3, bytes.size() - 3);
    }
    // Editors save UTF-8 without a mark by default. Text in the ANSI code
    // page (Shift-JIS) with any character beyond ASCII practically never is
    // valid UTF-8, so such text is taken as UTF-8.
    if (IsUnmarkedUtf8(bytes)) {
        encoding = IniEncoding::Utf8Unmarked;
        return DecodeMultiByte(CP_UTF8, bytes.data(), bytes.size());
    }
    encoding = IniEncoding::Ansi;
    return DecodeMultiByte(CP_ACP, bytes.data(), bytes.size());
}

// Whether `bytes`, decoded into `text` in the `encoding` their mark named,
// hold the mark and nothing after it but blanks, tabs, CR and LF. The
// decoders keep every character, an invalid one as a replacement character;
// only a lone byte after the last UTF-16 code unit is dropped, so it is
// counted here.
bool OnlyMarkAndWhiteSpace(const std::string& bytes, IniEncoding encoding, const std::wstring& text)
{
    switch (encoding) {
    case IniEncoding::Utf16LE:
    case IniEncoding::Utf16BE:
        if (bytes.size() % 2 != 0)
            return false;
        break;
    case IniEncoding::Utf8:
        break;
    case IniEncoding::Ansi:
    case IniEncoding::Utf8Unmarked:
        return false;
    }
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// ---- writing ---------------------------------------------------------------

std::string EncodeUtf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes(2 + text.size() * 2, '\0');
    bytes[0] = bigEndian ? '\xFE' : '\xFF';
    bytes[1] = bigEndian ? '\xFF' : '\xFE';
    if (!bigEndian) {
        std::memcpy(bytes.data() + 2, text.data(), text.size() * sizeof(wchar_t));
        return bytes;
    }
    char* p = bytes.data() + 2;
    for (wchar_t c : text) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        *p++ = bigEndian ? hi : lo;
        *p++ = bigEndian ? lo : hi;
    }
    return bytes;
}

// False when the code page cannot hold the text without loss.
bool EncodeMultiByte(UINT codePage, const std::wstring& text, std::string& bytes)
{
    if (text.empty())
        return true;
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int size = static_cast<int>(text.size());
    int n = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, usedDefaultOut);
    if (n <= 0 || usedDefault)
        return false;
    std::string encoded(n, '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), size, encoded.data(), n, nullptr, usedDefaultOut) != n ||
        usedDefault)
        return false;
    bytes += encoded;
    return true;
}

std::string Encode(const std::wstring& text, IniEncoding& encoding)
{
    std::string bytes;
    switch (encoding) {
    case IniEncoding::Utf16LE:
        return EncodeUtf16(text, false);
    case IniEncoding::Utf16BE:
        return EncodeUtf16(text, true);
    case IniEncoding::Utf8:
        bytes = "\xEF\xBB\xBF";
        if (EncodeMultiByte(CP_UTF8, text, bytes))
            return bytes;
        break;
    case IniEncoding::Utf8Unmarked:
        if (EncodeMultiByte(CP_UTF8, text, bytes))
            return bytes;
        break;
    case IniEncoding::Ansi:
        if (EncodeMultiByte(CP_ACP, text, bytes))
            return bytes;
        break;
    }
    // Characters the file's encoding cannot hold would be lost: keep them in
    // the encoding every reader of the suite accepts.
    encoding = IniEncoding::Utf16LE;
    return EncodeUtf16(text, false);
}

} // namespace

namespace {

// Two names that are one name have one shape: their length and their first
// letter in upper case. A name that starts beyond ASCII has no shape (-1):
// its letter case may fold onto an ASCII letter.
constexpr std::size_t ShapeCount = 64;
int NameShape(std::wstring_view name)
{
    wchar_t first = name.empty() ? L'\0' : name[0];
    if (first >= 0x80)
        return -1;
    if (first >= L'a' && first <= L'z')
        first = static_cast<wchar_t>(first - L'a' + L'A');
    return static_cast<int>((name.size() * 31 + first) % (ShapeCount - 1));
}

constexpr std::size_t NoShape = ShapeCount - 1;   // the count of names without one

void CountShape(std::vector<unsigned char>& shapes, std::wstring_view name)
{
    const int shape = NameShape(name);
    unsigned char& count = shapes[shape < 0 ? NoShape : static_cast<std::size_t>(shape)];
    if (count < 255)
        ++count;
}

} // namespace

// ---- MemIniFile ------------------------------------------------------------

MemIniFile::MemIniFile(std::wstring fileName) : fileName_(std::move(fileName)), lock_(fileName_)
{
    std::string bytes;
    fileFound_ = ReadWholeFile(fileName_, bytes);
    if (fileFound_)
        Load(bytes);
}

MemIniFile::MemIniFile(std::wstring fileName, ForUpdate)
    : fileName_(std::move(fileName)), lock_(fileName_), forUpdate_(true)
{
    std::string bytes;
    fileFound_ = ReadWholeFile(fileName_, bytes, &replaceChecked_, wait_);
    if (fileFound_)
        Load(bytes);
}

MemIniFile::MemIniFile(FileContent content) : lock_(fileName_), fileFound_(true)
{
    Load(content.bytes);
}

void MemIniFile::Load(const std::string& bytes)
{
    fileSize_ = bytes.size();
    store_ = Decode(bytes, encoding_);
    onlyMarkAndWhiteSpace_ = OnlyMarkAndWhiteSpace(bytes, encoding_, store_);
    Parse();
}

// An object for update whose read found no file holds nothing but its own
// writes; a file there now is read, and those writes are set in it in their
// order (a key that exists keeps its place, a new one goes to the end of its
// section), just as they would have been had the read found the file. Still
// no file: the write makes a new one.
void MemIniFile::TakeFileThatAppeared(FileWait& wait)
{
    std::string bytes;
    bool checked = false;
    if (!ReadWholeFile(fileName_, bytes, &checked, wait))
        return;
    std::wstring mineStore;
    std::vector<Section> mine;
    mineStore.swap(store_);
    mine.swap(sections_);
    firstSection_.clear();
    lastSection_ = NotFound;
    const IniEncoding chosen = encoding_;
    Load(bytes);
    if (encodingChosen_)
        encoding_ = chosen;
    fileFound_ = true;
    replaceChecked_ = checked;
    auto view = [&mineStore](Span span) { return std::wstring_view(mineStore.data() + span.start, span.length); };
    for (const Section& section : mine)
        for (const Line& line : section.lines)
            if (line.isKey)
                WriteString(section.name, view(line.name), view(line.value));
}

void MemIniFile::Parse()
{
    const std::wstring& text = store_;
    Section* current = nullptr;
    std::size_t pos = 0;
    const std::size_t end = text.size();
    while (pos < end) {
        std::size_t lineEnd = pos;
        while (lineEnd < end && text[lineEnd] != L'\r' && text[lineEnd] != L'\n')
            ++lineEnd;
        // A line ends at CR LF, at a lone CR or LF, or at the end of the text.
        std::size_t next = lineEnd;
        if (next < end && text[next] == L'\r')
            ++next;
        if (next < end && text[next] == L'\n')
            ++next;
        std::size_t first = pos, last = lineEnd;
        pos = next;

        TrimRange(text, first, last);
        if (first == last || text[first] == L';')
            continue;
        if (last - first >= 2 && text[first] == L'[' && text[last - 1] == L']') {
            const std::size_t lines = current ? current->lines.size() : 0;
            current = &AddSection(Trimmed(text, first + 1, last - 1));
            // Sections of one file tend to be alike in size.
            current->lines.reserve(lines);
            continue;
        }
        if (!current)
            continue;
        Line line;
        // Searched within the line only: a file of lines without "=" is
        // not searched to its end once per line.
        const std::size_t found = std::wstring_view(text).substr(first, last - first).find(L'=');
        if (found != std::wstring_view::npos) {
            const std::size_t equals = first + found;
            line.isKey = true;
            std::size_t nameFirst = first, nameLast = equals;
            TrimRange(text, nameFirst, nameLast);
            std::size_t valueFirst = equals + 1, valueLast = last;
            TrimRange(text, valueFirst, valueLast);
            line.name = Span{nameFirst, nameLast - nameFirst};
            line.value = Span{valueFirst, valueLast - valueFirst};
        } else {
            line.name = Span{first, last - first};
        }
        AddLine(*current, line);
    }
}

MemIniFile::Section& MemIniFile::AddSection(const std::wstring& name)
{
    firstSection_.emplace(Fold(name), sections_.size());
    sections_.push_back(Section{name, {}, {}});
    return sections_.back();
}

void MemIniFile::AddLine(Section& section, Line line) const
{
    if (line.isKey && !section.firstKey.empty())
        section.firstKey.emplace(Fold(View(line.name)), section.lines.size());
    if (line.isKey && !section.shapes.empty())
        CountShape(section.shapes, View(line.name));
    section.lines.push_back(line);
}

void MemIniFile::CountShapes(const Section& section) const
{
    section.shapes.assign(ShapeCount, 0);
    for (const Line& line : section.lines)
        if (line.isKey)
            CountShape(section.shapes, View(line.name));
}

// Small sections, the usual case, are searched line by line; a large one
// gets an index of its keys on its first look-up.
std::size_t MemIniFile::FindLine(const Section& section, std::wstring_view key) const
{
    constexpr std::size_t IndexFrom = 32;
    const std::size_t count = section.lines.size();
    if (count < IndexFrom) {
        // Readers and writers mostly go through a section's keys in the
        // file's order: the search starts at the key found last and wraps
        // around. A line found on the way is the first of its name unless an
        // earlier line may have that name too: one of the same shape.
        if (section.shapes.empty())
            CountShapes(section);
        const std::size_t start = section.searchFrom < count ? section.searchFrom : 0;
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t i = start + step < count ? start + step : start + step - count;
            if (!section.lines[i].isKey || !SameName(View(section.lines[i].name), key))
                continue;
            const int shape = NameShape(key);
            const bool alone = shape >= 0 && section.shapes[static_cast<std::size_t>(shape)] == 1 &&
                               section.shapes[NoShape] == 0;
            if (i >= start && start > 0 && !alone) {
                for (std::size_t j = 0; j < start; ++j)
                    if (section.lines[j].isKey && SameName(View(section.lines[j].name), key))
                        return j;   // the start stays: the file's order goes on from i
            }
            section.searchFrom = i;
            return i;
        }
        return NotFound;
    }
    if (section.firstKey.empty())
        for (std::size_t i = 0; i < section.lines.size(); ++i)
            if (section.lines[i].isKey)
                section.firstKey.emplace(Fold(View(section.lines[i].name)), i);
    auto k = section.firstKey.find(Fold(key));
    return k == section.firstKey.end() ? NotFound : k->second;
}

// Writers and readers touch one section's keys in a row: the section found
// last is tried first.
std::size_t MemIniFile::FindSection(std::wstring_view name) const
{
    if (lastSection_ < sections_.size() && SameName(sections_[lastSection_].name, name))
        return lastSection_;
    auto s = firstSection_.find(Fold(name));
    if (s == firstSection_.end())
        return NotFound;
    lastSection_ = s->second;
    return lastSection_;
}

const MemIniFile::Line* MemIniFile::FindKey(std::wstring_view section, std::wstring_view key) const
{
    const std::size_t s = FindSection(section);
    if (s == NotFound)
        return nullptr;
    const Section& found = sections_[s];
    const std::size_t line = FindLine(found, key);
    return line == NotFound ? nullptr : &found.lines[line];
}

MemIniFile::Span MemIniFile::Store(std::wstring_view text)
{
    const Span span{store_.size(), text.size()};
    store_.append(text);
    return span;
}

// Each span is one line's alone: a value that fits in the old one's place
// takes it, a longer one goes to the end of the store.
void MemIniFile::StoreValue(Span& value, std::wstring_view text)
{
    if (text.size() <= value.length) {
        text.copy(store_.data() + value.start, text.size());
        value.length = text.size();
    } else {
        value = Store(text);
    }
}

bool MemIniFile::SameName(std::wstring_view a, std::wstring_view b) { return classlib::SameName(a, b); }

bool MemIniFile::SectionExists(std::wstring_view section) const
{
    return FindSection(section) != NotFound;
}

std::vector<std::wstring> MemIniFile::SectionNames() const
{
    std::vector<std::wstring> names;
    names.reserve(sections_.size());
    for (const Section& section : sections_)
        names.push_back(section.name);
    return names;
}

bool MemIniFile::ValueExists(std::wstring_view section, std::wstring_view key) const
{
    return FindKey(section, key) != nullptr;
}

std::wstring MemIniFile::ReadString(std::wstring_view section, std::wstring_view key,
                                    const std::wstring& defaultValue) const
{
    const Line* line = FindKey(section, key);
    return line ? std::wstring(View(line->value)) : defaultValue;
}

bool MemIniFile::ParseInteger(const std::wstring& text, int& value)
{
    IntegerDigits digits;
    if (!ScanInteger(text, 32, LeadingBlanks::Refused, digits))
        return false;
    // Hexadecimal is a 32-bit pattern, so "$FFFFFFFF" is -1.
    long long signedValue = digits.hexadecimal ? static_cast<int>(static_cast<unsigned>(digits.magnitude))
                                               : static_cast<long long>(digits.magnitude);
    if (digits.negative)
        signedValue = -signedValue;
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

int MemIniFile::ReadInteger(std::wstring_view section, std::wstring_view key, int defaultValue) const
{
    const Line* line = FindKey(section, key);
    int value = 0;
    return line && ParseInteger(std::wstring(View(line->value)), value) ? value : defaultValue;
}

bool MemIniFile::ReadBool(std::wstring_view section, std::wstring_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

namespace {

// A line break inside a name or value would start a line of its own in the
// file: a key or a section that nobody wrote. Each CR and LF becomes a blank.
// The text itself when it holds none, else its copy in `changed`.
std::wstring_view OnOneLine(std::wstring_view text, std::wstring& changed)
{
    // A plain loop: find_first_of looks each character up in the set by a call.
    if (std::none_of(text.begin(), text.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }))
        return text;
    changed = text;
    for (wchar_t& c : changed)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    return changed;
}

} // namespace

void MemIniFile::WriteString(std::wstring_view sectionName, std::wstring_view keyName, std::wstring_view text)
{
    std::wstring sectionCopy, keyCopy, valueCopy;
    const std::wstring_view section = OnOneLine(sectionName, sectionCopy);
    const std::wstring_view key = OnOneLine(keyName, keyCopy);
    const std::wstring_view value = OnOneLine(text, valueCopy);
    const std::size_t s = FindSection(section);
    Section& target = s == NotFound ? AddSection(std::wstring(section)) : sections_[s];
    const std::size_t line = FindLine(target, key);
    if (line != NotFound) {
        StoreValue(target.lines[line].value, value);
    } else {
        const Span name = Store(key);
        AddLine(target, Line{true, name, Store(value)});
    }
}

void MemIniFile::WriteInteger(std::wstring_view section, std::wstring_view key, int value)
{
    // The decimal digits formed here: a save writes hundreds of numbers, and
    // the library's formatting goes through the C runtime's printf.
    wchar_t digits[12];
    wchar_t* const end = digits + 12;
    wchar_t* first = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--first = L'-';
    WriteString(section, key, std::wstring_view(first, static_cast<std::size_t>(end - first)));
}

void MemIniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value)
{
    WriteString(section, key, value ? L"1" : L"0");
}

std::wstring MemIniFile::Text() const
{
    std::size_t size = 0;
    for (const Section& section : sections_) {
        size += section.name.size() + 6;
        for (const Line& line : section.lines)
            size += line.name.length + line.value.length + 3;
    }
    std::wstring text;
    text.reserve(size);
    for (const Section& section : sections_) {
        text += L'[';
        text += section.name;
        text += L"]\r\n";
        for (const Line& line : section.lines) {
            text += View(line.name);
            if (line.isKey) {
                text += L'=';
                text += View(line.value);
            }
            text += L"\r\n";
        }
        text += L"\r\n";
    }
    return text;
}

void MemIniFile::UpdateFile()
{
    // The first write of an object for update goes on with the wait its
    // read began: the read, the write and the replace are one operation,
    // which waits for other programs once. A later write waits anew.
    FileWait wait = std::exchange(wait_, FileWait{});
    for (;;) {
        if (forUpdate_ && !fileFound_ && !fileName_.empty())
            TakeFileThatAppeared(wait);
        if (WriteWholeFileOnce(wait))
            return;
        // A file is there by the time of the write, although the read just
        // now found none. An object for update reads it once more: the name
        // is empty only in moments, between the two moves of another
        // program's replace, and may be so again when looked at now.
        if (!forUpdate_ || !wait.Retry(ERROR_FILE_EXISTS, FileTry::NameReturned))
            RaiseCreateError(fileName_, ERROR_FILE_EXISTS);
    }
}

bool MemIniFile::WriteWholeFileOnce(FileWait& wait)
{
    IniEncoding encoding = encoding_;
    const std::string bytes = Encode(Text(), encoding);
    if (!fileFound_) {
        if (!CreateWholeFile(fileName_, bytes))
            return false;
    } else {
        ReplaceWholeFile(fileName_, bytes, replaceChecked_ ? ExistingFile::Checked : ExistingFile::Replace, wait);
    }
    encoding_ = encoding;
    fileFound_ = true;
    replaceChecked_ = false;   // a later write asks again
    return true;
}

} // namespace classlib
