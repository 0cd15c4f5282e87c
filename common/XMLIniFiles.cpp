/*
 * Keeps INI-style settings in an XML document: sections are elements reached by slash-separated
 * location paths, and each value is an element whose text holds the value and whose Type attribute
 * holds the ordinal of its TXMLNodeType. The constructor loads the file or starts a new document,
 * and every read and write then works on that document in memory; apart from the new file the
 * constructor creates, only UpdateFile saves it, and only when it changed. Paths resolve against a
 * current node that OpenNode moves, and a null ParentNode argument means that node. Reads return
 * the default for a missing element and throw for text that does not convert.
 */
#include "common/XMLIniFiles.h"

#include "classlib/Exception.h"
#include "classlib/IntegerText.h"
#include "classlib/NameLookup.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <string>

namespace XMLIniFiles {

namespace {

using classlib::Exception;

// Every failed conversion of stored text ends here, so a read of a present but unreadable value
// throws instead of returning its default.
[[noreturn]] void ConversionError(const std::wstring& text, const wchar_t* kind)
{
    throw Exception(L"'" + text + L"' は有効な" + kind + L"ではありません");
}

// Decimal, or hexadecimal after "$" or "0x", with an optional sign and
// leading blanks. Hexadecimal takes the whole unsigned range of the width and
// wraps into the signed one, as the run-time library's conversion does.
bool TryParseInteger(const std::wstring& s, int bits, std::int64_t& out)
{
    classlib::IntegerDigits digits;
    if (!classlib::ScanInteger(s, bits, classlib::LeadingBlanks::Skipped, digits))
        return false;
    // Two's complement of the magnitude, cut to the width.
    const std::uint64_t bitsValue = digits.negative ? 0 - digits.magnitude : digits.magnitude;
    // Example with 32 bits: "-1" has magnitude 1, its 64-bit two's complement is all ones, and the
    // low 32 bits read as int32 give -1; "$FFFFFFFF" gives the same -1.
    out = bits == 64 ? static_cast<std::int64_t>(bitsValue)
                     : static_cast<std::int32_t>(static_cast<std::uint32_t>(bitsValue));
    return true;
}

std::int64_t StrToInt(const std::wstring& s, int bits)
{
    std::int64_t value = 0;
    if (!TryParseInteger(s, bits, value))
        ConversionError(s, L"整数値");
    return value;
}

// Strips every character at or below the space, so tabs, line breaks and other control characters
// go too.
std::wstring Trim(const std::wstring& s)
{
    size_t begin = 0, end = s.size();
    while (begin < end && s[begin] <= L' ')
        ++begin;
    while (end > begin && s[end - 1] <= L' ')
        --end;
    return s.substr(begin, end - begin);
}

std::wstring DecimalSeparator()
{
    wchar_t buffer[8] = {};
    // The count returned includes the terminating NUL, so above 1 means a non-empty separator; a
    // failed call (0) or an empty separator falls back to ".".
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 1)
        return buffer;
    return L".";
}

std::wstring ReplaceAll(std::wstring s, const std::wstring& from, const std::wstring& to)
{
    // Searching resumes after the inserted text, so a replacement that contains the searched text,
    // as "&" to "&amp;", is not replaced again.
    for (size_t at = 0; (at = s.find(from, at)) != std::wstring::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// Replaces an ASCII word wherever it stands, in any letter case.
std::wstring ReplaceAllNoCase(const std::wstring& s, const std::wstring& word, const std::wstring& to)
{
    std::wstring out;
    size_t i = 0;
    // Matched text is copied out as its replacement and skipped; the output is never searched
    // again.
    while (i < s.size()) {
        if (s.size() - i >= word.size() &&
            CompareStringOrdinal(s.data() + i, static_cast<int>(word.size()), word.data(),
                                 static_cast<int>(word.size()), TRUE) == CSTR_EQUAL) {
            out += to;
            i += word.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

bool TryParseFloat(const std::wstring& text, double& value)
{
    std::wstring s = Trim(text);
    std::wstring separator = DecimalSeparator();
    // Example: with a "," separator "1,5" becomes "1.5"; a "." already in the text stays, so it is
    // read too.
    if (separator != L".")
        s = ReplaceAll(s, separator, L".");
    std::string narrow;
    for (wchar_t c : s) {
        if (c > 0x7F)
            return false;
        narrow += static_cast<char>(c);
    }
    if (narrow.empty())
        return false;
    const char* first = narrow.data();
    // from_chars accepts a leading minus but not a plus, so the plus is skipped here.
    if (*first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size();
}

// The shortest text that reads back as the same double, with the user's
// decimal separator and an exponent written as "E20" or "E-5".
std::wstring FloatToStr(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string s(buffer, error == std::errc() ? end : buffer);
    size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
        bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+'))
            exponent.erase(0, 1);
        // Example: a text like "1e-05" gives mantissa "1" and exponent "05", stripped to "5", and
        // becomes "1E-5"; a "+" sign is dropped, so "1e+20" becomes "1E20".
        while (exponent.size() > 1 && exponent[0] == '0')
            exponent.erase(0, 1);
        s = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    std::wstring wide(s.begin(), s.end());
    std::wstring separator = DecimalSeparator();
    // The separator swap makes the text follow the user's locale; TryParseFloat reverses it, so
    // files read back under the same locale.
    return separator == L"." ? wide : ReplaceAll(wide, L".", separator);
}

bool StrToBool(const std::wstring& s)
{
    // Order of tests: an integer first, so the "-1" that WriteBool stores is true; then a float,
    // so "0.0" is false; then the words True and False in any case; anything else throws.
    std::int64_t number = 0;
    if (TryParseInteger(s, 64, number))
        return number != 0;
    double real = 0;
    if (TryParseFloat(s, real))
        return real != 0;
    auto is = [&](const wchar_t* word) {
        return CompareStringOrdinal(s.c_str(), -1, word, -1, TRUE) == CSTR_EQUAL;
    };
    if (is(L"True"))
        return true;
    if (is(L"False"))
        return false;
    ConversionError(s, L"ブール値");
}

SYSTEMTIME ToSystemTime(TDateTime value)
{
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(value, &st))
        throw Exception(L"日付の値が範囲外です (" + FloatToStr(value) + L")");
    return st;
}

std::wstring ShortDateText(const SYSTEMTIME& st)
{
    wchar_t buffer[128];
    int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 128, nullptr);
    if (n <= 0)
        throw Exception(L"日付を文字列にできません");
    return std::wstring(buffer, n - 1);
}

std::wstring LongTimeText(const SYSTEMTIME& st)
{
    wchar_t buffer[128];
    int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, buffer, 128);
    if (n <= 0)
        throw Exception(L"時刻を文字列にできません");
    return std::wstring(buffer, n - 1);
}

TDateTime StrToDateTime(const std::wstring& s)
{
    BSTR text = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    DATE value = 0;
    // A failed allocation gives a failure result, which is reported as a conversion error like
    // unparsable text.
    HRESULT hr = text ? VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &value) : E_OUTOFMEMORY;
    SysFreeString(text);
    if (FAILED(hr))
        ConversionError(s, L"日付または時刻");
    return value;
}

std::wstring Escape(const std::wstring& s)
{
    // "&" goes first: escaping it after the others would turn their "&gt;" into "&amp;gt;".
    std::wstring out = ReplaceAll(s, L"&", L"&amp;");
    out = ReplaceAll(out, L">", L"&gt;");
    out = ReplaceAll(out, L"<", L"&lt;");
    return ReplaceAll(out, L"\"", L"&quot;");
}

std::wstring Unescape(const std::wstring& s)
{
    std::wstring out = ReplaceAllNoCase(s, L"&gt;", L">");
    out = ReplaceAllNoCase(out, L"&lt;", L"<");
    out = ReplaceAllNoCase(out, L"&quot;", L"\"");
    // "&amp;" goes last, so an escaped entity survives once: "&amp;lt;" becomes "&lt;", not "<".
    return ReplaceAllNoCase(out, L"&amp;", L"&");
}

std::wstring ExpandEnvironment(const std::wstring& s)
{
    std::wstring buffer(s.size() + 64, L'\0');
    for (;;) {
        // The result counts the terminating NUL; a count larger than the buffer means it was too
        // small, and the loop retries with exactly that size. A failed call returns the text
        // unexpanded.
        DWORD n = ExpandEnvironmentStringsW(s.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return s;
        if (n <= buffer.size()) {
            buffer.resize(n - 1);       // n counts the terminating null
            return buffer;
        }
        buffer.assign(n, L'\0');
    }
}

} // namespace

TXMLIniFile::TXMLIniFile(const std::wstring& FileName) : FLock(FileName)
{
    FXML.SetFileName(FileName);
    FXML.SetIndent(L"\t");
    FXML.SetAutoIndent(true);
    // Only a file that is surely absent counts as new: a name that cannot be
    // looked at is left to the load, which reports it, rather than
    // overwriting the file.
    if (!FileName.empty() && classlib::LookUpName(FileName).holds != classlib::NameHolds::Nothing) {
        FXML.Load();
    } else {
        FXML.SetDeclaration(L"1.0", L"utf-8");
        FXML.CreateDocumentElement(L"root");
        // With an empty name the document stays in memory only; UpdateFile then never saves it
        // either.
        if (!FileName.empty())
            FXML.Save();
    }
    // Both branches must leave a document element; a loaded file without one makes the constructor
    // throw EFileFormatError.
    FRootNode = FXML.DocumentElement();
    if (!FRootNode)
        throw classlib::EFileFormatError(L"XML ファイルに文書要素がありません \"" + FileName + L"\"");
    FCurrentNode = FRootNode;
    FCurrentLocationPath = L"/";
}

void TXMLIniFile::UpdateFile()
{
    // Writes only change the document in memory; this is where they reach the file, and an
    // unchanged or unnamed document is not written.
    if (FXML.Modified() && !FXML.FileName().empty())
        FXML.Save();
}

std::wstring TXMLIniFile::ExpandLocationPath(const std::wstring& LocationPath) const
{
    // Example: with current path "/a/", "b" gives "/a/b/", "/c" gives "/c/" and "" gives "/a/";
    // the result always ends with "/", which Walk relies on when it cuts off the last character.
    std::wstring path = !LocationPath.empty() && LocationPath[0] == L'/' ? LocationPath
                                                                        : FCurrentLocationPath + LocationPath;
    if (path.empty() || path.back() != L'/')
        path += L'/';
    return path;
}

TXMLIniFile::Node TXMLIniFile::Walk(const std::wstring& LocationPath, bool CanCreate)
{
    const std::wstring path = ExpandLocationPath(LocationPath);
    // The pieces between the first and the last "/"; empty ones stay.
    std::vector<std::wstring> names;
    // Example: "/a//b/" gives inner "a//b" and the names "a", "", "b"; "/" alone gives no names
    // and leads to the root.
    if (path.size() > 1) {
        const std::wstring inner = path.substr(1, path.size() - 2);
        size_t start = 0;
        for (;;) {
            size_t slash = inner.find(L'/', start);
            names.push_back(inner.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
            if (slash == std::wstring::npos)
                break;
            start = slash + 1;
        }
    }
    // The walk always starts at the root because the path has been expanded to an absolute one.
    Node node = FRootNode;
    size_t found = 0;
    for (; found < names.size(); ++found) {
        Node next = node.FindElement(names[found]);
        if (!next)
            break;
        node = next;
    }
    if (found == names.size())
        return node;
    if (!CanCreate)
        return {};
    // Every missing name is checked before the first is made, so that a bad
    // name leaves no half-made path behind.
    for (size_t i = found; i < names.size(); ++i)
        if (!classlib::IsValidXmlName(names[i]))
            throw Exception(L"\"" + names[i] + L"\" は XML の要素名として使えません (パス \"" + path + L"\")");
    for (size_t i = found; i < names.size(); ++i)
        node = node.AddChild(names[i]);
    return node;
}

bool TXMLIniFile::OpenNode(const std::wstring& LocationPath, bool CanCreate)
{
    Node node = Walk(LocationPath, CanCreate);
    if (!node)
        return false;
    // The current node and path change only after the walk succeeded; the stored path is the
    // expanded absolute one, so later relative paths build on it.
    FCurrentLocationPath = ExpandLocationPath(LocationPath);
    FCurrentNode = node;
    return true;
}

// Does nothing: the current node stays where the last OpenNode put it.
void TXMLIniFile::CloseNode()
{
}

bool TXMLIniFile::NodeExists(const std::wstring& LocationPath)
{
    return !Walk(LocationPath, false).IsNull();
}

TXMLIniFile::Node TXMLIniFile::Parent(const Node& ParentNode) const
{
    // A null ParentNode stands for the current node; every element call below goes through this.
    return ParentNode ? ParentNode : FCurrentNode;
}

bool TXMLIniFile::CreateNode(const std::wstring& TagName, const Node& ParentNode)
{
    try {
        Parent(ParentNode).AddChild(TagName);
        return true;
    } catch (...) {
        return false;
    }
}

bool TXMLIniFile::DeleteNode(const std::wstring& TagName, const Node& ParentNode)
{
    try {
        Parent(ParentNode).RemoveElement(TagName);
        return true;
    } catch (...) {
        return false;
    }
}

TXMLNodeType TXMLIniFile::GetNodeType(const std::wstring& TagName, const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    std::int64_t ordinal = 0;
    // A missing element, or a Type attribute that is no 32-bit integer or lies outside xdtUnknown
    // to xdtTime, gives xdtUnknown.
    if (!node || !TryParseInteger(node.Attribute(L"Type"), 32, ordinal) || ordinal < xdtUnknown ||
        ordinal > xdtTime)
        return xdtUnknown;
    return static_cast<TXMLNodeType>(ordinal);
}

void TXMLIniFile::GetNodeNames(std::vector<std::wstring>& Strings, const Node& ParentNode)
{
    Node parent = Parent(ParentNode);
    const int count = parent.ChildCount();
    // Names are appended: Strings is not cleared first.
    for (int i = 0; i < count; ++i)
        Strings.push_back(parent.Child(i).NodeName());
}

bool TXMLIniFile::HasChildNodes(const Node& ParentNode)
{
    return Parent(ParentNode).HasChildNodes();
}

TXMLIniFile::Node TXMLIniFile::ChildNodeByName(const std::wstring& TagName, const Node& ParentNode)
{
    return Parent(ParentNode).ElementByName(TagName);
}

TXMLIniFile::Node TXMLIniFile::ChildNodes(int Index, const Node& ParentNode)
{
    return Parent(ParentNode).Child(Index);
}

int TXMLIniFile::ChildNodesCount(const Node& ParentNode)
{
    return Parent(ParentNode).ChildCount();
}

// ---- values ----

TXMLIniFile::Node TXMLIniFile::ValueNode(const std::wstring& TagName, const Node& ParentNode)
{
    Node parent = Parent(ParentNode);
    Node node = parent.FindElement(TagName);
    // A write reuses the existing element of that name, else adds one.
    return node ? node : parent.AddChild(TagName);
}

void TXMLIniFile::WriteValue(const std::wstring& TagName, const std::wstring& Text, TXMLNodeType Type,
                             const Node& ParentNode)
{
    Node node = ValueNode(TagName, ParentNode);
    node.SetText(Text);
    // The Type attribute holds the enum's ordinal in decimal; GetNodeType reads it back.
    node.SetAttribute(L"Type", std::to_wstring(static_cast<int>(Type)));
}

void TXMLIniFile::ReadBinaryData(const std::wstring& TagName, TBytes& Buffer, const Node& ParentNode)
{
    // Cleared first, so a missing element leaves Buffer empty.
    Buffer.clear();
    Node node = Parent(ParentNode).FindElement(TagName);
    if (!node)
        return;
    // The line breaks and spaces that WriteBinaryData adds are removed before the split at commas.
    std::wstring text = ReplaceAll(ReplaceAll(node.Text(), L"\r\n", L""), L" ", L"");
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(L',', start);
        std::wstring entry = Trim(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        // Each piece is read as hexadecimal with its low byte kept: "0A" gives 0x0A, "1FF" gives
        // 0xFF; a piece that is no hex number throws and leaves the bytes read so far in Buffer.
        if (!entry.empty())
            Buffer.push_back(static_cast<std::uint8_t>(StrToInt(L"0x" + entry, 32) & 0xFF));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
}

void TXMLIniFile::WriteBinaryData(const std::wstring& TagName, const TBytes& Buffer, const Node& ParentNode)
{
    std::wstring text;
    for (size_t i = 0; i < Buffer.size(); ++i) {
        wchar_t pair[4];
        swprintf(pair, 4, L"%.2X", Buffer[i]);
        text += pair;
        if (i + 1 < Buffer.size()) {
            text += L',';
            // A line break follows the comma after every sixteenth byte, so 17 bytes give sixteen
            // pairs with their commas, a line break, then the last pair.
            if ((i + 1) % 16 == 0)
                text += L"\r\n";
        }
    }
    WriteValue(TagName, text, xdtBinary, ParentNode);
}

bool TXMLIniFile::ReadBool(const std::wstring& TagName, bool Default, const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    // A missing element gives Default, but a present one with unreadable text throws rather than
    // falling back.
    return node ? StrToBool(node.Text()) : Default;
}

void TXMLIniFile::WriteBool(const std::wstring& TagName, bool Value, const Node& ParentNode)
{
    // "-1" and "0" read back through the integer test of StrToBool.
    WriteValue(TagName, Value ? L"-1" : L"0", xdtBool, ParentNode);
}

Currency TXMLIniFile::ReadCurrency(const std::wstring& TagName, Currency Default, const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    if (!node)
        return Default;
    const std::wstring text = node.Text();
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    Currency value{};
    // Parsed by the OLE conversion in the user's locale, the same one WriteCurrency writes with.
    HRESULT hr = b ? VarCyFromStr(b, LOCALE_USER_DEFAULT, 0, &value) : E_OUTOFMEMORY;
    SysFreeString(b);
    if (FAILED(hr))
        ConversionError(text, L"通貨値");
    return value;
}

void TXMLIniFile::WriteCurrency(const std::wstring& TagName, Currency Value, const Node& ParentNode)
{
    BSTR b = nullptr;
    if (FAILED(VarBstrFromCy(Value, LOCALE_USER_DEFAULT, 0, &b)) || !b)
        throw Exception(L"通貨値を文字列にできません");
    std::wstring text(b, SysStringLen(b));
    SysFreeString(b);
    WriteValue(TagName, text, xdtCurrency, ParentNode);
}

TDateTime TXMLIniFile::ReadDate(const std::wstring& TagName, TDateTime Default, const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    // The three date reads share one parser, which takes a date, a time or both in the user's
    // locale.
    return node ? StrToDateTime(node.Text()) : Default;
}

TDateTime TXMLIniFile::ReadDateTime(const std::wstring& TagName, TDateTime Default, const Node& ParentNode)
{
    return ReadDate(TagName, Default, ParentNode);
}

TDateTime TXMLIniFile::ReadTime(const std::wstring& TagName, TDateTime Default, const Node& ParentNode)
{
    return ReadDate(TagName, Default, ParentNode);
}

void TXMLIniFile::WriteDate(const std::wstring& TagName, TDateTime Value, const Node& ParentNode)
{
    WriteValue(TagName, ShortDateText(ToSystemTime(Value)), xdtDate, ParentNode);
}

void TXMLIniFile::WriteDateTime(const std::wstring& TagName, TDateTime Value, const Node& ParentNode)
{
    const SYSTEMTIME st = ToSystemTime(Value);
    double whole = 0;
    std::wstring text = ShortDateText(st);
    // The time is appended only when the value has a fraction: 45000.5 has fraction 0.5 and gets a
    // time, 45000.0 is written as a date alone.
    if (std::modf(Value, &whole) != 0)
        text += L" " + LongTimeText(st);
    WriteValue(TagName, text, xdtDateTime, ParentNode);
}

void TXMLIniFile::WriteTime(const std::wstring& TagName, TDateTime Value, const Node& ParentNode)
{
    WriteValue(TagName, LongTimeText(ToSystemTime(Value)), xdtTime, ParentNode);
}

std::wstring TXMLIniFile::ReadExpandString(const std::wstring& TagName, const std::wstring& Default,
                                           const Node& ParentNode)
{
    // The stored text is unescaped first and then expanded; Default is expanded as well.
    return ExpandEnvironment(ReadString(TagName, Default, ParentNode));
}

void TXMLIniFile::WriteExpandString(const std::wstring& TagName, const std::wstring& Value,
                                    const Node& ParentNode)
{
    // Stored escaped and unexpanded, so the variables are resolved anew at each read.
    WriteValue(TagName, Escape(Value), xdtExpandString, ParentNode);
}

double TXMLIniFile::ReadFloat(const std::wstring& TagName, double Default, const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    if (!node)
        return Default;
    const std::wstring text = node.Text();
    double value = 0;
    if (!TryParseFloat(text, value))
        ConversionError(text, L"浮動小数点数値");
    return value;
}

void TXMLIniFile::WriteFloat(const std::wstring& TagName, double Value, const Node& ParentNode)
{
    WriteValue(TagName, FloatToStr(Value), xdtFloat, ParentNode);
}

std::int64_t TXMLIniFile::ReadInt64(const std::wstring& TagName, std::int64_t Default, const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    return node ? StrToInt(node.Text(), 64) : Default;
}

void TXMLIniFile::WriteInt64(const std::wstring& TagName, std::int64_t Value, const Node& ParentNode)
{
    WriteValue(TagName, std::to_wstring(Value), xdtInt64, ParentNode);
}

int TXMLIniFile::ReadInteger(const std::wstring& TagName, int Default, const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    return node ? static_cast<int>(StrToInt(node.Text(), 32)) : Default;
}

void TXMLIniFile::WriteInteger(const std::wstring& TagName, int Value, const Node& ParentNode)
{
    WriteValue(TagName, std::to_wstring(Value), xdtInteger, ParentNode);
}

std::wstring TXMLIniFile::ReadString(const std::wstring& TagName, const std::wstring& Default,
                                     const Node& ParentNode)
{
    Node node = Parent(ParentNode).FindElement(TagName);
    return node ? Unescape(node.Text()) : Default;
}

void TXMLIniFile::WriteString(const std::wstring& TagName, const std::wstring& Value, const Node& ParentNode)
{
    WriteValue(TagName, Escape(Value), xdtString, ParentNode);
}

} // namespace XMLIniFiles
