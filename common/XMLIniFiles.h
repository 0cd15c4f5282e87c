// Typed values kept in an XML file in the manner of an INI file: sections
// are elements reached by location paths below the document element, values
// are child elements whose text holds the value and whose attribute "Type"
// holds the number of the value's type. The whole document lives in memory;
// it reaches the disk only through UpdateFile (and once at construction, when
// the file is new). One object serves one operation and is then destroyed.
#pragma once

#include "classlib/FileLock.h"
#include "classlib/XmlDocument.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <string>
#include <vector>

namespace XMLIniFiles {

// The ordinal, in decimal, is what the attribute "Type" holds.
enum TXMLNodeType {
    xdtUnknown,
    xdtBinary,
    xdtBool,
    xdtCurrency,
    xdtDate,
    xdtDateTime,
    xdtExpandString,
    xdtFloat,
    xdtInt64,
    xdtInteger,
    xdtString,
    xdtTime,
};

using TBytes = std::vector<std::uint8_t>;
// An OLE automation date: days since 30 December 1899, the time as fraction.
using TDateTime = double;
// 64-bit fixed point with four decimals (the system's currency type).
using Currency = CY;

class TXMLIniFile {
public:
    using Node = classlib::XmlNode;

    // Opens the document of FileName, or makes a new one with the declaration
    // version "1.0", encoding "utf-8" and the document element "root", saved at
    // once when FileName is not empty. A file that cannot be read or parsed
    // raises classlib::EFileError.
    explicit TXMLIniFile(const std::wstring& FileName);
    // Never saves: changes not yet written by UpdateFile are lost.
    ~TXMLIniFile() = default;
    TXMLIniFile(const TXMLIniFile&) = delete;
    TXMLIniFile& operator=(const TXMLIniFile&) = delete;

    // Writes the whole document when it changed and a file name is set.
    void UpdateFile();

    // Makes the element at LocationPath current, creating missing elements
    // when CanCreate is true; false (and nothing changes) when it is missing.
    // Raises for a name that cannot be an element name when it must be made.
    bool OpenNode(const std::wstring& LocationPath, bool CanCreate);
    // Leaves the current element as it is.
    void CloseNode();
    bool NodeExists(const std::wstring& LocationPath);

    // ParentNode: an element of this document, or nil for the current element.
    bool CreateNode(const std::wstring& TagName, const Node& ParentNode = {});
    bool DeleteNode(const std::wstring& TagName, const Node& ParentNode = {});
    // xdtUnknown when there is no such element, or its "Type" is missing or
    // is not the number of a type.
    TXMLNodeType GetNodeType(const std::wstring& TagName, const Node& ParentNode = {});
    // Appends (without emptying the list first) the names of every child node.
    void GetNodeNames(std::vector<std::wstring>& Strings, const Node& ParentNode = {});
    bool HasChildNodes(const Node& ParentNode = {});
    Node ChildNodeByName(const std::wstring& TagName, const Node& ParentNode = {});
    Node ChildNodes(int Index, const Node& ParentNode = {});
    int ChildNodesCount(const Node& ParentNode = {});

    void ReadBinaryData(const std::wstring& TagName, TBytes& Buffer, const Node& ParentNode = {});
    bool ReadBool(const std::wstring& TagName, bool Default, const Node& ParentNode = {});
    Currency ReadCurrency(const std::wstring& TagName, Currency Default, const Node& ParentNode = {});
    TDateTime ReadDate(const std::wstring& TagName, TDateTime Default, const Node& ParentNode = {});
    TDateTime ReadDateTime(const std::wstring& TagName, TDateTime Default, const Node& ParentNode = {});
    std::wstring ReadExpandString(const std::wstring& TagName, const std::wstring& Default,
                                  const Node& ParentNode = {});
    double ReadFloat(const std::wstring& TagName, double Default, const Node& ParentNode = {});
    std::int64_t ReadInt64(const std::wstring& TagName, std::int64_t Default, const Node& ParentNode = {});
    int ReadInteger(const std::wstring& TagName, int Default, const Node& ParentNode = {});
    std::wstring ReadString(const std::wstring& TagName, const std::wstring& Default,
                            const Node& ParentNode = {});
    TDateTime ReadTime(const std::wstring& TagName, TDateTime Default, const Node& ParentNode = {});

    void WriteBinaryData(const std::wstring& TagName, const TBytes& Buffer, const Node& ParentNode = {});
    void WriteBool(const std::wstring& TagName, bool Value, const Node& ParentNode = {});
    void WriteCurrency(const std::wstring& TagName, Currency Value, const Node& ParentNode = {});
    void WriteDate(const std::wstring& TagName, TDateTime Value, const Node& ParentNode = {});
    void WriteDateTime(const std::wstring& TagName, TDateTime Value, const Node& ParentNode = {});
    void WriteExpandString(const std::wstring& TagName, const std::wstring& Value,
                           const Node& ParentNode = {});
    void WriteFloat(const std::wstring& TagName, double Value, const Node& ParentNode = {});
    void WriteInt64(const std::wstring& TagName, std::int64_t Value, const Node& ParentNode = {});
    void WriteInteger(const std::wstring& TagName, int Value, const Node& ParentNode = {});
    void WriteString(const std::wstring& TagName, const std::wstring& Value, const Node& ParentNode = {});
    void WriteTime(const std::wstring& TagName, TDateTime Value, const Node& ParentNode = {});

    const Node& CurrentNode() const { return FCurrentNode; }
    const std::wstring& CurrentLocationPath() const { return FCurrentLocationPath; }
    const Node& RootNode() const { return FRootNode; }
    std::wstring RootNodeName() const { return FRootNode.NodeName(); }
    classlib::XmlDocument& XMLDocument() { return FXML; }

    // The normal form of a location path: absolute, beginning and ending with "/".
    std::wstring ExpandLocationPath(const std::wstring& LocationPath) const;

private:
    Node Parent(const Node& ParentNode) const;
    // The value element TagName of the parent, appended when it is missing.
    Node ValueNode(const std::wstring& TagName, const Node& ParentNode);
    void WriteValue(const std::wstring& TagName, const std::wstring& Text, TXMLNodeType Type,
                    const Node& ParentNode);
    // Walks the path from the document element; a nil node when it fails.
    Node Walk(const std::wstring& LocationPath, bool CanCreate);

    // Held from the load to the end of the object, so that two programs
    // storing their history at once do not each write back their own old copy.
    classlib::FileLock FLock;
    Node FCurrentNode;
    std::wstring FCurrentLocationPath;
    Node FRootNode;
    classlib::XmlDocument FXML;
};

} // namespace XMLIniFiles
