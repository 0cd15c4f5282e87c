// One node of an XML document: its children, its text and its attributes.
#include "classlib/XmlDocument.h"

#include "classlib/Exception.h"
#include "classlib/XmlDom.h"

#include <string>
#include <utility>


namespace classlib {

using namespace xmldom;

// Takes over the caller's reference without AddRef, so callers hand in a detached pointer, as
// Child and FindElement do.
XmlNode::XmlNode(std::shared_ptr<XmlDocumentState> doc, IXMLDOMNode* node)
    : doc_(std::move(doc)), node_(node)
{
}

// Each copy holds its own reference to the node and shares the document state.
XmlNode::XmlNode(const XmlNode& other) : doc_(other.doc_), node_(other.node_)
{
    if (node_)
        node_->AddRef();
}

XmlNode& XmlNode::operator=(const XmlNode& other)
{
    // The new node gains its reference before the old one is released, so assigning a node to
    // itself never drops its last reference.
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
    // A nil node equals only another nil node.
    if (!node_ || !other.node_)
        return node_ == other.node_;
    // COM identity: two interface pointers are the same object only when their IUnknown pointers
    // match.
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

// Whitespace text nodes inserted by the automatic indentation are counted too.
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
    // Valid indexes are 0 to length - 1; with three children, index 3 raises.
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
    // Unlike ElementByName, a missing element gives a nil node instead of raising.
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
    // One indent per element ancestor of the parent; the walk stops at the document node. With
    // indent "  " and a parent directly below the document element, parentIndent is "  " and the
    // new element sits at "    ".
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
        // Only an empty parent needs a line break first; otherwise the break left after the
        // previous child already starts the line.
        if (!HasChildNodes())
            appendText(L"\r\n" + parentIndent);
        appendText(doc_->indent);
    }
    Com<IXMLDOMNode> added;
    Check(parent->appendChild(element.get(), added.put()), L"XML 要素を追加できません");
    // The trailing break at the parent's depth puts the parent's closing tag, or the next inserted
    // child, on a line of its own.
    if (indent)
        appendText(L"\r\n" + parentIndent);
    doc_->modified = true;
    // The node that appendChild returned, with its reference handed to the XmlNode.
    return XmlNode(doc_, added.detach());
}

bool XmlNode::RemoveElement(const std::wstring& name)
{
    // Only the first match goes; the indentation text around it stays in the tree.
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
    // Non-elements read as their nodeValue; for kinds without a value the variant is not a string
    // and an empty string results.
    if (TypeOf(node) != NODE_ELEMENT) {
        Variant value;
        Check(node->get_nodeValue(value.put()), L"XML ノードの値");
        return value.String();
    }
    Com<IXMLDOMNode> first = FirstChild(node);
    if (!first)
        return {};
    DOMNodeType type = TypeOf(first.get());
    // Exactly one child, a text or CDATA node; an element holding child elements, such as one
    // filled by AddChild with indentation, raises.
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
    // The existing text or CDATA node is kept and only its value changes, so a CDATA section stays
    // CDATA.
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
    // QueryInterface fails for anything but an element, and Check turns that into an exception.
    Check(Raw()->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.put())),
          L"XML 要素ではありません");
    Bstr attr(name);
    Variant value;
    Check(element->getAttribute(attr.get(), value.put()), L"XML 属性を読めません");
    // A missing attribute yields a non-string variant, which reads as an empty string.
    return value.String();
}

void XmlNode::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    Com<IXMLDOMElement> element;
    Check(Raw()->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.put())),
          L"XML 要素ではありません");
    // The same name rule as for elements applies, so a colon is refused here too.
    if (!IsValidXmlName(name))
        throw Exception(L"\"" + name + L"\" は XML の属性名として使えません");
    Bstr attr(name);
    Variant text;
    Variant::SetString(text, value);
    Check(element->setAttribute(attr.get(), text.get()), L"XML 属性を設定できません");
    // The document counts as changed even when the value written equals the old one.
    doc_->modified = true;
}

} // namespace classlib
