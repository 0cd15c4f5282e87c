#include "classlib/XmlDocument.h"

#include "classlib/Exception.h"
#include "classlib/Handles.h"
#include "classlib/WholeFile.h"

#include <windows.h>
#include <ole2.h>
#include <msxml2.h>
#include <shlwapi.h>

#include <cwctype>
#include <string>
#include <utility>
#include <vector>

namespace classlib {

namespace {

// The MSXML 6, 3 and 2.6 document classes; MinGW's headers lack the first.
const CLSID ClsidDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
const CLSID ClsidDomDocument30 = {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
const CLSID ClsidDomDocument26 = {0xf5078f1b, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};

// Owner of one COM interface pointer.
template <class T>
class Com {
public:
    Com() = default;
    explicit Com(T* p) : p_(p) {}           // takes over a reference
    Com(const Com& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    Com& operator=(Com o) { std::swap(p_, o.p_); return *this; }
    ~Com() { if (p_) p_->Release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** put() { Com().swap(*this); return &p_; }
    void swap(Com& o) { std::swap(p_, o.p_); }
    explicit operator bool() const { return p_ != nullptr; }
    T* detach() { return std::exchange(p_, nullptr); }
private:
    T* p_ = nullptr;
};

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const std::wstring& s) : b_(SysAllocStringLen(s.data(), static_cast<UINT>(s.size())))
    {
        if (!b_ && !s.empty())
            throw Exception(L"メモリが足りません");
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(b_); }
    BSTR get() const { return b_; }
    BSTR* put() { SysFreeString(b_); b_ = nullptr; return &b_; }
    std::wstring str() const { return b_ ? std::wstring(b_, SysStringLen(b_)) : std::wstring(); }
private:
    BSTR b_ = nullptr;
};

class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&v_); }
    VARIANT* put() { VariantClear(&v_); return &v_; }
    VARIANT& get() { return v_; }
    static void SetString(Variant& v, const std::wstring& s)
    {
        VARIANT* p = v.put();
        p->vt = VT_BSTR;
        p->bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
        if (!p->bstrVal)
            throw Exception(L"メモリが足りません");
    }
    std::wstring String() const
    {
        if (v_.vt == VT_BSTR && v_.bstrVal)
            return std::wstring(v_.bstrVal, SysStringLen(v_.bstrVal));
        return {};
    }
private:
    VARIANT v_;
};

// The message of a failed DOM call: the error object's description when the
// DOM left one, else the system's text for the code.
std::wstring ComErrorText(HRESULT hr)
{
    Com<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        Bstr text;
        if (SUCCEEDED(info->GetDescription(text.put())) && !text.str().empty())
            return text.str();
    }
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                             FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(hr), 0,
                             reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    wchar_t code[16];
    wsprintfW(code, L"0x%08X", static_cast<unsigned>(hr));
    return text.empty() ? std::wstring(L"XML エラー ") + code : text + L" (" + code + L")";
}

void Check(HRESULT hr, const wchar_t* what)
{
    if (FAILED(hr))
        throw Exception(std::wstring(what) + L": " + ComErrorText(hr));
}

std::wstring SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                             FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text.empty() ? L"エラー " + std::to_wstring(code) : text;
}

[[noreturn]] void RaiseFileError(const std::wstring& what, const std::wstring& fileName, DWORD code)
{
    throw EFileError(what + L" \"" + fileName + L"\": " + SystemErrorText(code));
}

Com<IXMLDOMDocument> NewDomDocument()
{
    Com<IXMLDOMDocument> doc;
    HRESULT hr = E_FAIL;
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
    Check(doc->put_resolveExternals(VARIANT_FALSE), L"XML ドキュメントの設定");
    Check(doc->put_validateOnParse(VARIANT_FALSE), L"XML ドキュメントの設定");
    return doc;
}

DOMNodeType TypeOf(IXMLDOMNode* node)
{
    DOMNodeType type = NODE_INVALID;
    Check(node->get_nodeType(&type), L"XML ノードの種類");
    return type;
}

std::wstring NameOf(IXMLDOMNode* node)
{
    Bstr name;
    Check(node->get_nodeName(name.put()), L"XML ノードの名前");
    return name.str();
}

Com<IXMLDOMNode> FirstChild(IXMLDOMNode* node)
{
    Com<IXMLDOMNode> child;
    Check(node->get_firstChild(child.put()), L"XML の子ノード");
    return child;
}

Com<IXMLDOMNode> NextSibling(IXMLDOMNode* node)
{
    Com<IXMLDOMNode> next;
    Check(node->get_nextSibling(next.put()), L"XML の子ノード");
    return next;
}

Com<IXMLDOMNode> FindChildElement(IXMLDOMNode* parent, const std::wstring& name)
{
    for (Com<IXMLDOMNode> child = FirstChild(parent); child; child = NextSibling(child.get()))
        if (TypeOf(child.get()) == NODE_ELEMENT && NameOf(child.get()) == name)
            return child;
    return {};
}

// The processing instruction that holds the XML declaration, if any.
Com<IXMLDOMNode> DeclarationNode(IXMLDOMDocument* doc)
{
    for (Com<IXMLDOMNode> child = FirstChild(doc); child; child = NextSibling(child.get()))
        if (TypeOf(child.get()) == NODE_PROCESSING_INSTRUCTION && NameOf(child.get()) == L"xml")
            return child;
    return {};
}

// The value of a pseudo-attribute (version="1.0") in a declaration's text.
std::wstring PseudoAttribute(const std::wstring& data, const std::wstring& name)
{
    size_t at = 0;
    while ((at = data.find(name, at)) != std::wstring::npos) {
        bool starts = at == 0 || iswspace(data[at - 1]);
        size_t p = at + name.size();
        while (p < data.size() && iswspace(data[p]))
            ++p;
        if (starts && p < data.size() && data[p] == L'=') {
            ++p;
            while (p < data.size() && iswspace(data[p]))
                ++p;
            if (p < data.size() && (data[p] == L'"' || data[p] == L'\'')) {
                size_t end = data.find(data[p], p + 1);
                if (end != std::wstring::npos)
                    return data.substr(p + 1, end - p - 1);
            }
        }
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
    Variant data;
    Check(pi->get_nodeValue(data.put()), L"XML 宣言");
    return PseudoAttribute(data.String(), name);
}

bool IsNameStart(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || c == U'_' || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStart(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

struct XmlDocumentState {
    Com<IXMLDOMDocument> doc;
    std::wstring fileName;
    bool modified = false;
    std::wstring indent;
    bool autoIndent = false;
};

bool IsValidXmlName(const std::wstring& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (i == 0 ? !IsNameStart(c) : !IsNameChar(c))
            return false;
    }
    return true;
}

namespace {

// A new element of the document, not yet placed in the tree. MSXML's own
// name check differs between versions (Wine's has none), and a bad name would
// make the saved file unreadable: it is refused here.
Com<IXMLDOMElement> NewElement(IXMLDOMDocument* doc, const std::wstring& name)
{
    if (!IsValidXmlName(name))
        throw Exception(L"\"" + name + L"\" は XML の要素名として使えません");
    Com<IXMLDOMElement> element;
    Bstr tag(name);
    Check(doc->createElement(tag.get(), element.put()), L"XML 要素を作成できません");
    return element;
}

} // namespace

// ---- XmlNode ----

XmlNode::XmlNode(std::shared_ptr<XmlDocumentState> doc, IXMLDOMNode* node)
    : doc_(std::move(doc)), node_(node)
{
}

XmlNode::XmlNode(const XmlNode& other) : doc_(other.doc_), node_(other.node_)
{
    if (node_)
        node_->AddRef();
}

XmlNode& XmlNode::operator=(const XmlNode& other)
{
    if (other.node_)
        other.node_->AddRef();
    if (node_)
        node_->Release();
    node_ = other.node_;
    doc_ = other.doc_;
    return *this;
}

XmlNode::~XmlNode()
{
    if (node_)
        node_->Release();
}

IXMLDOMNode* XmlNode::Raw() const
{
    if (!node_)
        throw Exception(L"XML ノードが指定されていません");
    return node_;
}

bool XmlNode::SameNode(const XmlNode& other) const
{
    if (!node_ || !other.node_)
        return node_ == other.node_;
    Com<IUnknown> a, b;
    node_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.put()));
    other.node_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(b.put()));
    return a.get() == b.get();
}

std::wstring XmlNode::NodeName() const
{
    return NameOf(Raw());
}

bool XmlNode::IsElement() const
{
    return TypeOf(Raw()) == NODE_ELEMENT;
}

int XmlNode::ChildCount() const
{
    Com<IXMLDOMNodeList> list;
    Check(Raw()->get_childNodes(list.put()), L"XML の子ノード");
    long length = 0;
    Check(list->get_length(&length), L"XML の子ノード");
    return static_cast<int>(length);
}

XmlNode XmlNode::Child(int index) const
{
    Com<IXMLDOMNodeList> list;
    Check(Raw()->get_childNodes(list.put()), L"XML の子ノード");
    long length = 0;
    Check(list->get_length(&length), L"XML の子ノード");
    if (index < 0 || index >= length)
        throw Exception(L"リストのインデックスが範囲を超えています (" + std::to_wstring(index) + L")");
    Com<IXMLDOMNode> child;
    Check(list->get_item(index, child.put()), L"XML の子ノード");
    return XmlNode(doc_, child.detach());
}

bool XmlNode::HasChildNodes() const
{
    VARIANT_BOOL has = VARIANT_FALSE;
    Check(Raw()->hasChildNodes(&has), L"XML の子ノード");
    return has != VARIANT_FALSE;
}

XmlNode XmlNode::FindElement(const std::wstring& name) const
{
    Com<IXMLDOMNode> child = FindChildElement(Raw(), name);
    return child ? XmlNode(doc_, child.detach()) : XmlNode();
}

XmlNode XmlNode::ElementByName(const std::wstring& name) const
{
    XmlNode child = FindElement(name);
    if (!child)
        throw Exception(L"ノード \"" + name + L"\" が見つかりません");
    return child;
}

XmlNode XmlNode::AddChild(const std::wstring& name)
{
    IXMLDOMNode* parent = Raw();
    IXMLDOMDocument* doc = doc_->doc.get();
    Com<IXMLDOMElement> element = NewElement(doc, name);
    auto appendText = [&](const std::wstring& text) {
        Com<IXMLDOMText> node;
        Bstr value(text);
        Check(doc->createTextNode(value.get(), node.put()), L"XML テキストを作成できません");
        Com<IXMLDOMNode> added;
        Check(parent->appendChild(node.get(), added.put()), L"XML テキストを追加できません");
    };

    // Inside the document element and below it, every inserted element gets
    // a line of its own, one indent deeper than its parent.
    const bool indent = doc_->autoIndent && TypeOf(parent) == NODE_ELEMENT;
    std::wstring parentIndent;
    if (indent) {
        Com<IXMLDOMNode> up;
        Check(parent->get_parentNode(up.put()), L"XML の親ノード");
        while (up && TypeOf(up.get()) == NODE_ELEMENT) {
            parentIndent += doc_->indent;
            Com<IXMLDOMNode> next;
            Check(up->get_parentNode(next.put()), L"XML の親ノード");
            up = next;
        }
        if (!HasChildNodes())
            appendText(L"\r\n" + parentIndent);
        appendText(doc_->indent);
    }
    Com<IXMLDOMNode> added;
    Check(parent->appendChild(element.get(), added.put()), L"XML 要素を追加できません");
    if (indent)
        appendText(L"\r\n" + parentIndent);
    doc_->modified = true;
    return XmlNode(doc_, added.detach());
}

bool XmlNode::RemoveElement(const std::wstring& name)
{
    Com<IXMLDOMNode> child = FindChildElement(Raw(), name);
    if (!child)
        return false;
    Com<IXMLDOMNode> removed;
    Check(node_->removeChild(child.get(), removed.put()), L"XML 要素を削除できません");
    doc_->modified = true;
    return true;
}

std::wstring XmlNode::Text() const
{
    IXMLDOMNode* node = Raw();
    if (TypeOf(node) != NODE_ELEMENT) {
        Variant value;
        Check(node->get_nodeValue(value.put()), L"XML ノードの値");
        return value.String();
    }
    Com<IXMLDOMNode> first = FirstChild(node);
    if (!first)
        return {};
    DOMNodeType type = TypeOf(first.get());
    if (NextSibling(first.get()) || (type != NODE_TEXT && type != NODE_CDATA_SECTION))
        throw Exception(L"要素 \"" + NameOf(node) + L"\" は単一のテキスト ノードを持っていません");
    Variant value;
    Check(first->get_nodeValue(value.put()), L"XML テキストの値");
    return value.String();
}

void XmlNode::SetText(const std::wstring& text)
{
    IXMLDOMNode* node = Raw();
    Com<IXMLDOMNode> first = FirstChild(node);
    if (first) {
        DOMNodeType type = TypeOf(first.get());
        if (NextSibling(first.get()) || (type != NODE_TEXT && type != NODE_CDATA_SECTION))
            throw Exception(L"要素 \"" + NameOf(node) + L"\" は単一のテキスト ノードを持っていません");
        Variant value;
        Variant::SetString(value, text);
        Check(first->put_nodeValue(value.get()), L"XML テキストを設定できません");
    } else {
        Com<IXMLDOMText> textNode;
        Bstr value(text);
        Check(doc_->doc->createTextNode(value.get(), textNode.put()), L"XML テキストを作成できません");
        Com<IXMLDOMNode> added;
        Check(node->appendChild(textNode.get(), added.put()), L"XML テキストを追加できません");
    }
    doc_->modified = true;
}

std::wstring XmlNode::Attribute(const std::wstring& name) const
{
    Com<IXMLDOMElement> element;
    Check(Raw()->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.put())),
          L"XML 要素ではありません");
    Bstr attr(name);
    Variant value;
    Check(element->getAttribute(attr.get(), value.put()), L"XML 属性を読めません");
    return value.String();
}

void XmlNode::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    Com<IXMLDOMElement> element;
    Check(Raw()->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.put())),
          L"XML 要素ではありません");
    if (!IsValidXmlName(name))
        throw Exception(L"\"" + name + L"\" は XML の属性名として使えません");
    Bstr attr(name);
    Variant text;
    Variant::SetString(text, value);
    Check(element->setAttribute(attr.get(), text.get()), L"XML 属性を設定できません");
    doc_->modified = true;
}

// ---- XmlDocument ----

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
    if (!ReadWholeFile(fileName, bytes))
        RaiseFileError(L"XML ファイルを開けません", fileName, ERROR_FILE_NOT_FOUND);

    // Parsed from memory: MSXML's own file loading goes through URL monikers,
    // which misread paths holding "#" or "%".
    Com<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    if (!stream)
        throw EFileError(L"XML ファイルを読めません \"" + fileName + L"\": メモリが足りません");
    Com<IXMLDOMDocument> doc = NewDomDocument();
    Variant source;
    source.put()->vt = VT_UNKNOWN;
    source.get().punkVal = stream.get();
    stream.get()->AddRef();
    VARIANT_BOOL ok = VARIANT_FALSE;
    HRESULT hr = doc->load(source.get(), &ok);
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
        throw EFileError(L"XML ファイルを読み込めません \"" + fileName + L"\": " + reason);
    }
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
    STATSTG stat{};
    LARGE_INTEGER zero{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        throw EFileError(L"XML ファイルを保存できません \"" + fileName + L"\"");
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    if (!bytes.empty() && (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)) ||
                           got != bytes.size()))
        throw EFileError(L"XML ファイルを保存できません \"" + fileName + L"\"");

    // The same writer as every other file of the suite: the old file stays
    // whole until the new one is complete, and keeps its attributes.
    ReplaceWholeFile(fileName, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
        if (first) {
            before.put()->vt = VT_UNKNOWN;
            before.get().punkVal = first.get();
            first.get()->AddRef();
        }
        Check(doc->insertBefore(pi.get(), before.get(), result.put()), L"XML 宣言を設定できません");
    }
    state_->modified = true;
}

std::wstring XmlDocument::Version() const
{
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
    return element ? XmlNode(state_, element.detach()) : XmlNode();
}

XmlNode XmlDocument::CreateDocumentElement(const std::wstring& name)
{
    IXMLDOMDocument* doc = state_->doc.get();
    Com<IXMLDOMElement> element = NewElement(doc, name);
    Com<IXMLDOMNode> added;
    Check(doc->appendChild(element.get(), added.put()), L"XML 要素を追加できません");
    state_->modified = true;
    return XmlNode(state_, added.detach());
}

} // namespace classlib
