// The content of an XML document as our code laid it out, read from the DOM
// itself rather than from MSXML's serialiser (whose line ends differ between
// Windows and Wine). Shared by the tests of the XML document and of the XML
// settings file.
#pragma once

#include "classlib/XmlDocument.h"

#include <algorithm>
#include <string>

namespace domtest {

inline std::wstring Layout(const classlib::XmlNode& node)
{
    if (!node.IsElement())
        return node.Text();
    std::wstring out = L"<" + node.NodeName();
    if (!node.Attribute(L"Type").empty())
        out += L" Type=\"" + node.Attribute(L"Type") + L"\"";
    out += L">";
    for (int i = 0; i < node.ChildCount(); ++i)
        out += Layout(node.Child(i));
    return out + L"</" + node.NodeName() + L">";
}

inline std::wstring WithoutCr(std::wstring s)
{
    std::erase(s, L'\r');
    return s;
}

// Windows' DOM keeps a CR that our code puts into a text node; Wine's drops it
// at once. Where it is dropped, the layout is checked without CRs.
inline bool DomKeepsCr()
{
    classlib::XmlDocument doc;
    classlib::XmlNode root = doc.CreateDocumentElement(L"probe");
    root.SetText(L"\r\n");
    return root.Text() == L"\r\n";
}

inline std::wstring AsTheDomKeepsIt(const std::wstring& s)
{
    static const bool keepsCr = DomKeepsCr();
    return keepsCr ? s : WithoutCr(s);
}

} // namespace domtest
