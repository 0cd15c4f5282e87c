// An XML document as a whole: the load and save of whole files, the changed
// flag, the indentation, the XML declaration and the document element.
#include "classlib/XmlDocument.h"

#include "classlib/Exception.h"
#include "classlib/Handles.h"
#include "classlib/WholeFile.h"
#include "classlib/XmlDom.h"

#include <shlwapi.h>

#include <cwctype>
#include <string>
#include <utility>
#include <vector>

namespace classlib {

using namespace xmldom;

namespace {

// The MSXML 6, 3 and 2.6 document classes; MinGW's headers lack the first.
const CLSID ClsidDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
const CLSID ClsidDomDocument30 = {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
const CLSID ClsidDomDocument26 = {0xf5078f1b, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};

// Gets the system's text for a Win32 error code, or "エラー " followed by the number when the system
// has none, so a message never ends in a bare colon.
std::wstring SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                             FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FormatMessageW returns the count of characters it wrote, and 0 on failure; a zero count
    // leaves the text empty, which selects the numeric fallback below.
    std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
    LocalFree(buffer);
    // System messages end in a line break, so "Access is denied.\r\n" becomes "Access is denied."
    // and can sit inside a one-line message.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // A code with no system text, say 12345, gives "エラー 12345".
    return text.empty() ? L"エラー " + std::to_wstring(code) : text;
}

// Builds the message as what, a space, the quoted file name, a colon and the system's text for the
// code.
[[noreturn]] void RaiseFileError(const std::wstring& what, const std::wstring& fileName, DWORD code)
{
    throw EFileError(what + L" \"" + fileName + L"\": " + SystemErrorText(code));
}

// Each load gets a fresh document from here, and so does the constructor, so every document is set
// up the same way.
Com<IXMLDOMDocument> NewDomDocument()
{
    Com<IXMLDOMDocument> doc;
    HRESULT hr = E_FAIL;
    // The newest class is tried first, and the loop stops at the first one that can be created;
    // when none can, hr holds the last failure and Check raises it.
    for (const CLSID* clsid : {&ClsidDomDocument60, &ClsidDomDocument30, &ClsidDomDocument26}) {
        hr = CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(doc.put()));
        if (SUCCEEDED(hr))
            break;
    }
    Check(hr, L"XML ドキュメントを作成できません");
    // Whole-file loads in one call; whitespace kept so that values made of
    // blanks and the file's own layout survive a load and a save.
    Check(doc->put_async(VARIANT_FALSE), L"XML ドキュメントの設定");
    Check(doc->put_preserveWhiteSpace(VARIANT_TRUE), L"XML ドキュメントの設定");
    // External DTDs and entities are not fetched, and no DTD validation is done, so a load reads
    // only the bytes it is given.
    Check(doc->put_resolveExternals(VARIANT_FALSE), L"XML ドキュメントの設定");
    Check(doc->put_validateOnParse(VARIANT_FALSE), L"XML ドキュメントの設定");
    return doc;
}

// The processing instruction that holds the XML declaration, if any.
Com<IXMLDOMNode> DeclarationNode(IXMLDOMDocument* doc)
{
    // Only top-level children are searched; the declaration is the processing instruction whose
    // target is "xml".
    for (Com<IXMLDOMNode> child = FirstChild(doc); child; child = NextSibling(child.get()))
        if (TypeOf(child.get()) == NODE_PROCESSING_INSTRUCTION && NameOf(child.get()) == L"xml")
            return child;
    return {};
}

// The value of a pseudo-attribute (version="1.0") in a declaration's text.
std::wstring PseudoAttribute(const std::wstring& data, const std::wstring& name)
{
    // Scans every occurrence of the name, so that a false match earlier in the text does not hide
    // the real one later.
    size_t at = 0;
    while ((at = data.find(name, at)) != std::wstring::npos) {
        // Only a whole name counts: it must start the text or follow whitespace, so "encoding" is
        // not found inside "myencoding".
        bool starts = at == 0 || iswspace(data[at - 1]);
        size_t p = at + name.size();
        while (p < data.size() && iswspace(data[p]))
            ++p;
        // For data `version="1.0" encoding='UTF-8'` and the name "encoding", the name is found at
        // 14 after a space, and '=' follows it.
        if (starts && p < data.size() && data[p] == L'=') {
            ++p;
            while (p < data.size() && iswspace(data[p]))
                ++p;
            if (p < data.size() && (data[p] == L'"' || data[p] == L'\'')) {
                // The value is closed by the same kind of quote that opened it, so the example
                // yields UTF-8. An unclosed quote skips this occurrence.
                size_t end = data.find(data[p], p + 1);
                if (end != std::wstring::npos)
                    return data.substr(p + 1, end - p - 1);
            }
        }
        // Moves past this occurrence; when no occurrence qualifies, the result is empty.
        at += name.size();
    }
    return {};
}

// One pseudo-attribute of the document's XML declaration; empty when the
// document has no declaration or the declaration does not name it.
std::wstring DeclarationValue(IXMLDOMDocument* doc, const std::wstring& name)
{
    Com<IXMLDOMNode> pi = DeclarationNode(doc);
    if (!pi)
        return {};
    // A processing instruction's value is its text after the target, for example `version="1.0"
    // encoding="UTF-8"`.
    Variant data;
    Check(pi->get_nodeValue(data.put()), L"XML 宣言");
    return PseudoAttribute(data.String(), name);
}

} // namespace

// The state is shared; the nodes returned by DocumentElement and CreateDocumentElement are given
// it too. A new object holds an empty, usable document without a Load.
XmlDocument::XmlDocument() : state_(std::make_shared<XmlDocumentState>())
{
    state_->doc = NewDomDocument();
}

const std::wstring& XmlDocument::FileName() const
{
    return state_->fileName;
}

void XmlDocument::SetFileName(const std::wstring& fileName)
{
    state_->fileName = fileName;
}

void XmlDocument::Load()
{
    const std::wstring& fileName = state_->fileName;
    std::string bytes;
    // A missing file is reported with the not-found error; other read failures are raised by
    // ReadWholeFile itself.
    if (!ReadWholeFile(fileName, bytes))
        RaiseFileError(L"XML ファイルを開けません", fileName, ERROR_FILE_NOT_FOUND);

    // Parsed from memory: MSXML's own file loading goes through URL monikers,
    // which misread paths holding "#" or "%".
    Com<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    if (!stream)
        throw EFileError(L"XML ファイルを読めません \"" + fileName + L"\": メモリが足りません");
    // The parse goes into a new document, so a failed load leaves the current document and its
    // changed flag as they were.
    Com<IXMLDOMDocument> doc = NewDomDocument();
    Variant source;
    source.put()->vt = VT_UNKNOWN;
    source.get().punkVal = stream.get();
    // The VARIANT gets a reference of its own, separate from the one that stream holds.
    stream.get()->AddRef();
    VARIANT_BOOL ok = VARIANT_FALSE;
    HRESULT hr = doc->load(source.get(), &ok);
    // A parse error can come back as a success code with ok false, so both cases are checked.
    if (FAILED(hr) || ok == VARIANT_FALSE) {
        std::wstring reason;
        long line = 0, column = 0;
        Com<IXMLDOMParseError> error;
        if (SUCCEEDED(doc->get_parseError(error.put())) && error) {
            Bstr text;
            if (SUCCEEDED(error->get_reason(text.put())))
                reason = text.str();
            error->get_line(&line);
            error->get_linepos(&column);
        }
        while (!reason.empty() && iswspace(reason.back()))
            reason.pop_back();
        if (reason.empty())
            reason = L"XML として解釈できません";
        if (line > 0)
            reason += L" (行 " + std::to_wstring(line) + L", 位置 " + std::to_wstring(column) + L")";
        throw EFileFormatError(L"XML ファイルを読み込めません \"" + fileName + L"\": " + reason);
    }
    // The document and the flag change only here, after a successful parse.
    state_->doc = doc;
    state_->modified = false;
}

void XmlDocument::Save()
{
    const std::wstring& fileName = state_->fileName;
    Com<IStream> stream(SHCreateMemStream(nullptr, 0));
    if (!stream)
        throw EFileError(L"XML ファイルを保存できません \"" + fileName + L"\": メモリが足りません");
    {
        Variant target;
        target.put()->vt = VT_UNKNOWN;
        target.get().punkVal = stream.get();
        stream.get()->AddRef();
        HRESULT hr = state_->doc->save(target.get());
        if (FAILED(hr))
            throw EFileError(L"XML ファイルを保存できません \"" + fileName + L"\": " + ComErrorText(hr));
    }
    // Stat gives the size of what save wrote. The seek is needed because save leaves the position
    // at the end, and a read from there would get nothing.
    STATSTG stat{};
    LARGE_INTEGER zero{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        throw EFileError(L"XML ファイルを保存できません \"" + fileName + L"\"");
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    // An empty stream skips the read. A short read is a failure rather than a truncated file.
    if (!bytes.empty() && (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)) ||
                           got != bytes.size()))
        throw EFileError(L"XML ファイルを保存できません \"" + fileName + L"\"");

    // The same writer as every other file of the suite: the old file stays
    // whole until the new one is complete, and keeps its attributes.
    ReplaceWholeFile(fileName, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The flag is cleared only after the write returns; a failed write throws first and leaves the
    // document marked as changed.
    state_->modified = false;
}

bool XmlDocument::Modified() const
{
    return state_->modified;
}

void XmlDocument::SetIndent(const std::wstring& indent)
{
    state_->indent = indent;
}

void XmlDocument::SetAutoIndent(bool on)
{
    state_->autoIndent = on;
}

void XmlDocument::SetDeclaration(const std::wstring& version, const std::wstring& encoding)
{
    IXMLDOMDocument* doc = state_->doc.get();
    Com<IXMLDOMProcessingInstruction> pi;
    Bstr target(L"xml");
    // For ("1.0", "UTF-8") the data is `version="1.0" encoding="UTF-8"`.
    Bstr data(L"version=\"" + version + L"\" encoding=\"" + encoding + L"\"");
    Check(doc->createProcessingInstruction(target.get(), data.get(), pi.put()), L"XML 宣言を作成できません");
    Com<IXMLDOMNode> old = DeclarationNode(doc);
    Com<IXMLDOMNode> result;
    if (old) {
        Check(doc->replaceChild(pi.get(), old.get(), result.put()), L"XML 宣言を設定できません");
    } else {
        // The declaration must come first in the document.
        Variant before;
        Com<IXMLDOMNode> first = FirstChild(doc);
        // With no children the reference stays empty, and insertBefore then appends, which is the
        // first place anyway.
        if (first) {
            before.put()->vt = VT_UNKNOWN;
            before.get().punkVal = first.get();
            first.get()->AddRef();
        }
        Check(doc->insertBefore(pi.get(), before.get(), result.put()), L"XML 宣言を設定できません");
    }
    // Set after either path succeeds; a failing Check throws before the flag changes.
    state_->modified = true;
}

std::wstring XmlDocument::Version() const
{
    // Read from the live document each time, so it reflects the last Load or SetDeclaration; it is
    // empty without a declaration.
    return DeclarationValue(state_->doc.get(), L"version");
}

std::wstring XmlDocument::Encoding() const
{
    return DeclarationValue(state_->doc.get(), L"encoding");
}

XmlNode XmlDocument::DocumentElement() const
{
    Com<IXMLDOMElement> element;
    Check(state_->doc->get_documentElement(element.put()), L"XML ドキュメント要素");
    // A document without an element gives an empty XmlNode; detach hands the reference over to the
    // node.
    return element ? XmlNode(state_, element.detach()) : XmlNode();
}

XmlNode XmlDocument::CreateDocumentElement(const std::wstring& name)
{
    IXMLDOMDocument* doc = state_->doc.get();
    Com<IXMLDOMElement> element = NewElement(doc, name);
    Com<IXMLDOMNode> added;
    // The DOM allows one element at document level, so a second call fails here and Check raises.
    Check(doc->appendChild(element.get(), added.put()), L"XML 要素を追加できません");
    state_->modified = true;
    return XmlNode(state_, added.detach());
}

} // namespace classlib
