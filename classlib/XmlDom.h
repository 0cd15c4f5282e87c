// The COM owners and DOM helpers that the rooms of XmlNode and XmlDocument
// share; no one outside them includes this.
#pragma once

#include "classlib/Exception.h"

#include <windows.h>
#include <ole2.h>
#include <msxml2.h>

#include <string>
#include <utility>

namespace classlib {

namespace xmldom {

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
std::wstring ComErrorText(HRESULT hr);

void Check(HRESULT hr, const wchar_t* what);

DOMNodeType TypeOf(IXMLDOMNode* node);
std::wstring NameOf(IXMLDOMNode* node);
Com<IXMLDOMNode> FirstChild(IXMLDOMNode* node);
Com<IXMLDOMNode> NextSibling(IXMLDOMNode* node);
Com<IXMLDOMNode> FindChildElement(IXMLDOMNode* parent, const std::wstring& name);

// A new element of the document, not yet placed in the tree. MSXML's own
// name check differs between versions (Wine's has none), and a bad name would
// make the saved file unreadable: it is refused here.
Com<IXMLDOMElement> NewElement(IXMLDOMDocument* doc, const std::wstring& name);

} // namespace xmldom

struct XmlDocumentState {
    xmldom::Com<IXMLDOMDocument> doc;
    std::wstring fileName;
    bool modified = false;
    std::wstring indent;
    bool autoIndent = false;
};

} // namespace classlib
