#include "classlib/MemIniFile.h"

#include "classlib/Exception.h"
#include "classlib/Handles.h"
#include "classlib/IntegerText.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace classlib {

namespace {

// Larger than any settings or batch file can sensibly be; keeps every length
// within the int range of the conversion functions.
constexpr LONGLONG MaxFileBytes = 256LL * 1024 * 1024;

std::wstring SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out(text ? text : L"", n);
    if (text)
        LocalFree(text);
    while (!out.empty() && out.back() <= L' ')
        out.pop_back();
    return out;
}

[[noreturn]] void RaiseOpenError(const std::wstring& path, DWORD error)
{
    throw EFileError(L"ファイル \"" + path + L"\" を開けません。" + SystemMessage(error));
}

[[noreturn]] void RaiseCreateError(const std::wstring& path, DWORD error)
{
    throw EFileError(L"ファイル \"" + path + L"\" を作成できません。" + SystemMessage(error));
}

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

std::wstring Fold(const std::wstring& name)
{
    std::wstring folded = name;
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

bool SameName(const std::wstring& a, const std::wstring& b)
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

// The whole file; false when no file of that name exists.
bool ReadAllBytes(const std::wstring& path, std::string& bytes)
{
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) {
        DWORD error = GetLastError();
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
        RaiseOpenError(path, error);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        RaiseOpenError(path, GetLastError());
    if (size.QuadPart > MaxFileBytes)
        RaiseOpenError(path, ERROR_FILE_TOO_LARGE);
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            RaiseOpenError(path, GetLastError());
        if (got == 0)
            break;   // the file shrank while we read it
        done += got;
    }
    bytes.resize(done);
    return true;
}

bool StartsWith(const std::string& bytes, const char* mark, std::size_t n)
{
    return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
}

// UTF-16 code units as they stand: unpaired surrogates survive a UTF-16
// rewrite unchanged; a lone trailing byte holds no character and is dropped.
std::wstring DecodeUtf16(const std::string& bytes, bool bigEndian)
{
    std::wstring text((bytes.size() - 2) / 2, L'\0');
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
    encoding = IniEncoding::Ansi;
    return DecodeMultiByte(CP_ACP, bytes.data(), bytes.size());
}

// ---- writing ---------------------------------------------------------------

std::string EncodeUtf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes(2 + text.size() * 2, '\0');
    bytes[0] = bigEndian ? '\xFE' : '\xFF';
    bytes[1] = bigEndian ? '\xFF' : '\xFE';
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

std::wstring FullPath(const std::wstring& path)
{
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    full.resize(n);
    return full;
}

// A new file in the target's folder that is removed again unless the write
// went through.
class TempFile {
public:
    TempFile(const std::wstring& folder, const std::wstring& target) : target_(target)
    {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            wchar_t name[32];
            unsigned stamp = static_cast<unsigned>(GetTickCount64()) ^ (GetCurrentProcessId() << 12) ^ counter++;
            wsprintfW(name, L"~ini%08X.tmp", stamp);
            path_ = folder + name;
            HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                handle_.Reset(h);
                return;
            }
            DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                RaiseCreateError(target_, error);
        }
        RaiseCreateError(target_, ERROR_FILE_EXISTS);
    }
    ~TempFile()
    {
        // Closed first: an open file cannot be deleted.
        handle_.Close();
        if (!kept_)
            DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void WriteAll(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
            DWORD written = 0;
            if (!WriteFile(handle_.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                RaiseCreateError(target_, GetLastError());
            done += written;
        }
        if (!FlushFileBuffers(handle_.Get()))
            RaiseCreateError(target_, GetLastError());
        handle_.Close();
    }
    const std::wstring& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::wstring target_;
    std::wstring path_;
    KernelHandle handle_;
    bool kept_ = false;
};

// The old file stays as it was until the new content is complete on disk.
void ReplaceWholeFile(const std::wstring& fileName, const std::string& bytes)
{
    if (fileName.empty())
        RaiseCreateError(fileName, ERROR_INVALID_NAME);
    const std::wstring path = FullPath(fileName);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            RaiseCreateError(fileName, ERROR_ACCESS_DENIED);
        // A read-only file or one that another program holds open without
        // sharing it must fail here, before anything is written.
        KernelHandle probe(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe.Valid())
            RaiseCreateError(fileName, GetLastError());
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);

    TempFile temp(folder, fileName);
    temp.WriteAll(bytes);
    if (exists) {
        if (ReplaceFileW(path.c_str(), temp.Path().c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr)) {
            temp.Keep();
            return;
        }
        // With this error the old file is already gone and only the move of
        // the new one is missing; anything else left the old file in place.
        DWORD error = GetLastError();
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            RaiseCreateError(fileName, error);
    }
    if (!MoveFileExW(temp.Path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseCreateError(fileName, GetLastError());
    temp.Keep();
}

} // namespace

// ---- MemIniFile ------------------------------------------------------------

MemIniFile::MemIniFile(std::wstring fileName) : fileName_(std::move(fileName))
{
    std::string bytes;
    if (ReadAllBytes(fileName_, bytes))
        Parse(Decode(bytes, encoding_));
}

void MemIniFile::Parse(const std::wstring& text)
{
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
            current = &AddSection(Trimmed(text, first + 1, last - 1));
            continue;
        }
        if (!current)
            continue;
        Line line;
        const std::size_t equals = text.find(L'=', first);
        if (equals != std::wstring::npos && equals < last) {
            line.isKey = true;
            line.name = Trimmed(text, first, equals);
            line.value = Trimmed(text, equals + 1, last);
        } else {
            line.name = text.substr(first, last - first);
        }
        AddLine(*current, std::move(line));
    }
}

MemIniFile::Section& MemIniFile::AddSection(const std::wstring& name)
{
    firstSection_.emplace(Fold(name), sections_.size());
    sections_.push_back(Section{name, {}, {}});
    return sections_.back();
}

void MemIniFile::AddLine(Section& section, Line line)
{
    if (line.isKey && !section.firstKey.empty())
        section.firstKey.emplace(Fold(line.name), section.lines.size());
    section.lines.push_back(std::move(line));
}

// Small sections, the usual case, are searched line by line; a large one
// gets an index of its keys on its first look-up.
std::size_t MemIniFile::FindLine(const Section& section, const std::wstring& key)
{
    constexpr std::size_t IndexFrom = 32;
    if (section.lines.size() < IndexFrom) {
        for (std::size_t i = 0; i < section.lines.size(); ++i)
            if (section.lines[i].isKey && SameName(section.lines[i].name, key))
                return i;
        return NotFound;
    }
    if (section.firstKey.empty())
        for (std::size_t i = 0; i < section.lines.size(); ++i)
            if (section.lines[i].isKey)
                section.firstKey.emplace(Fold(section.lines[i].name), i);
    auto k = section.firstKey.find(Fold(key));
    return k == section.firstKey.end() ? NotFound : k->second;
}

// Writers and readers touch one section's keys in a row: the section found
// last is tried first.
std::size_t MemIniFile::FindSection(const std::wstring& name) const
{
    if (lastSection_ < sections_.size() && SameName(sections_[lastSection_].name, name))
        return lastSection_;
    auto s = firstSection_.find(Fold(name));
    if (s == firstSection_.end())
        return NotFound;
    lastSection_ = s->second;
    return lastSection_;
}

const MemIniFile::Line* MemIniFile::FindKey(const std::wstring& section, const std::wstring& key) const
{
    const std::size_t s = FindSection(section);
    if (s == NotFound)
        return nullptr;
    const Section& found = sections_[s];
    const std::size_t line = FindLine(found, key);
    return line == NotFound ? nullptr : &found.lines[line];
}

bool MemIniFile::SectionExists(const std::wstring& section) const
{
    return FindSection(section) != NotFound;
}

bool MemIniFile::ValueExists(const std::wstring& section, const std::wstring& key) const
{
    return FindKey(section, key) != nullptr;
}

std::wstring MemIniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                    const std::wstring& defaultValue) const
{
    const Line* line = FindKey(section, key);
    return line ? line->value : defaultValue;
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

int MemIniFile::ReadInteger(const std::wstring& section, const std::wstring& key, int defaultValue) const
{
    const Line* line = FindKey(section, key);
    int value = 0;
    return line && ParseInteger(line->value, value) ? value : defaultValue;
}

bool MemIniFile::ReadBool(const std::wstring& section, const std::wstring& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void MemIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    const std::size_t s = FindSection(section);
    Section& target = s == NotFound ? AddSection(section) : sections_[s];
    const std::size_t line = FindLine(target, key);
    if (line != NotFound)
        target.lines[line].value = value;
    else
        AddLine(target, Line{true, key, value});
}

void MemIniFile::WriteInteger(const std::wstring& section, const std::wstring& key, int value)
{
    WriteString(section, key, std::to_wstring(value));
}

void MemIniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value)
{
    WriteString(section, key, value ? L"1" : L"0");
}

std::wstring MemIniFile::Text() const
{
    std::size_t size = 0;
    for (const Section& section : sections_) {
        size += section.name.size() + 6;
        for (const Line& line : section.lines)
            size += line.name.size() + line.value.size() + 3;
    }
    std::wstring text;
    text.reserve(size);
    for (const Section& section : sections_) {
        text += L'[';
        text += section.name;
        text += L"]\r\n";
        for (const Line& line : section.lines) {
            text += line.name;
            if (line.isKey) {
                text += L'=';
                text += line.value;
            }
            text += L"\r\n";
        }
        text += L"\r\n";
    }
    return text;
}

void MemIniFile::UpdateFile()
{
    IniEncoding encoding = encoding_;
    const std::string bytes = Encode(Text(), encoding);
    ReplaceWholeFile(fileName_, bytes);
    encoding_ = encoding;
}

} // namespace classlib
