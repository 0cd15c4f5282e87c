// The DOM calls that XmlNode and XmlDocument share: each checks its result and
// raises the DOM's own message when it fails.
#include "classlib/XmlDom.h"

#include "classlib/ComObject.h"
#include "classlib/Exception.h"
#include "classlib/XmlDocument.h"

#include <string>

namespace classlib {

namespace xmldom {

// Returns the DOM's own description when the failed call left a non-empty one on the thread's
// error object, else the system's text for the code with the code appended in hexadecimal, and a
// fixed prefix plus the code alone when the system has no text either.
std::wstring ComErrorText(HRESULT hr)
{
    Com<IErrorInfo> info;
    // GetErrorInfo returns S_OK only when an error object is set, and it takes that object off the
    // thread, so a second read finds none.
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        Bstr text;
        if (SUCCEEDED(info->GetDescription(text.put())) && !text.str().empty())
            return text.str();
    }
    const std::wstring text = SystemResultText(hr);
    wchar_t code[16];
    // Sixteen characters hold "0x", eight hex digits and the terminator.
    wsprintfW(code, L"0x%08X", static_cast<unsigned>(hr));
    return text.empty() ? std::wstring(L"XML エラー ") + code : text + L" (" + code + L")";
}

void Check(HRESULT hr, const wchar_t* what)
{
    // The message is "what: reason", so the caller's label names the step that failed.
    if (FAILED(hr))
        throw Exception(std::wstring(what) + L": " + ComErrorText(hr));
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
    // Siblings are walked in document order, and the first element whose name matches exactly,
    // case included, wins; text, comments and other non-element nodes are skipped.
    for (Com<IXMLDOMNode> child = FirstChild(parent); child; child = NextSibling(child.get()))
        if (TypeOf(child.get()) == NODE_ELEMENT && NameOf(child.get()) == name)
            return child;
    // An empty owner when the parent has no children or none matches.
    return {};
}

Com<IXMLDOMElement> NewElement(IXMLDOMDocument* doc, const std::wstring& name)
{
    // The name is checked before createElement, so no DOM call is made for a refused name.
    if (!IsValidXmlName(name))
        throw Exception(L"\"" + name + L"\" は XML の要素名として使えません");
    Com<IXMLDOMElement> element;
    Bstr tag(name);
    Check(doc->createElement(tag.get(), element.put()), L"XML 要素を作成できません");
    return element;
}

} // namespace xmldom

} // namespace classlib
