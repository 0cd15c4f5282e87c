// An XML document held in memory over the system's MSXML DOM (COM), with the
// few operations the settings file needs: load and save whole files, a
// changed flag, the XML declaration, elements found by exact name, text and
// attributes, and automatic indentation of inserted elements.
//
// COM must be initialised on the calling thread (the programs do it at
// start-up). Every node keeps its document alive; nothing here is thread-safe.
#pragma once

#include <memory>
#include <string>

struct IXMLDOMNode;

namespace classlib {

struct XmlDocumentState;

// Whether `name` may be an element name: the Name production of XML 1.0
// without the colon, which a namespace-aware parser would read as an unbound
// prefix and refuse on the next load.
bool IsValidXmlName(const std::wstring& name);

// One node of a document (element, text, ...), or nil. Copies share the node.
class XmlNode {
public:
    XmlNode() = default;
    XmlNode(std::shared_ptr<XmlDocumentState> doc, IXMLDOMNode* node); // takes a reference
    XmlNode(const XmlNode& other);
    XmlNode& operator=(const XmlNode& other);
    ~XmlNode();

    bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    bool SameNode(const XmlNode& other) const;

    std::wstring NodeName() const;              // tag name, "#text", ...
    bool IsElement() const;

    int ChildCount() const;                     // child nodes of every kind
    XmlNode Child(int index) const;             // raises the list-index error
    bool HasChildNodes() const;
    XmlNode FindElement(const std::wstring& name) const;   // first child element; nil when none
    XmlNode ElementByName(const std::wstring& name) const; // raises when none

    // Appends a child element after the last child, with the document's
    // automatic indentation around it. Raises for an invalid name.
    XmlNode AddChild(const std::wstring& name);
    // Removes the first child element of that name; false when there is none.
    bool RemoveElement(const std::wstring& name);

    // An element reads as its single text node, empty without content; an
    // element with other content raises. Other nodes read as their value.
    std::wstring Text() const;
    void SetText(const std::wstring& text);

    std::wstring Attribute(const std::wstring& name) const;   // empty when missing
    void SetAttribute(const std::wstring& name, const std::wstring& value);

private:
    IXMLDOMNode* Raw() const;                   // raises for a nil node
    std::shared_ptr<XmlDocumentState> doc_;
    IXMLDOMNode* node_ = nullptr;
};

class XmlDocument {
public:
    // An active, empty document (no declaration, no document element).
    XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    const std::wstring& FileName() const;
    void SetFileName(const std::wstring& fileName);

    // Replaces the content by the file's; raises EFileError when the file
    // cannot be read or parsed (the document is then left as it was).
    void Load();
    // Writes the whole document to the file through a temporary file in the
    // same folder, so a failed save leaves the old file whole; raises EFileError.
    void Save();

    bool Modified() const;                      // changed since loaded or saved

    // Indentation of inserted elements: the indent string per level below the
    // document element; off by default.
    void SetIndent(const std::wstring& indent);
    void SetAutoIndent(bool on);

    void SetDeclaration(const std::wstring& version, const std::wstring& encoding);
    std::wstring Version() const;               // of the declaration; empty when none
    std::wstring Encoding() const;

    XmlNode DocumentElement() const;            // nil when none
    XmlNode CreateDocumentElement(const std::wstring& name);

private:
    std::shared_ptr<XmlDocumentState> state_;
};

} // namespace classlib
