// Where the option-input dialog keeps its per-program histories: the element
// name of a program inside "ExeCmd.xml", and the opening of that file in a way
// that never leaves the user without a dialog, nor silently throws away a
// history file that could not be read.
#pragma once

#include "common/XMLIniFiles.h"

#include <memory>
#include <string>
#include <vector>

namespace ExeCmd {

// The file name of a program path: what follows the last "\", "/" or ":".
std::wstring ProgramFileName(const std::wstring& path);

// The element name under which a program's history is kept. A file name that
// is a valid XML name is the name itself, so existing files read as before.
// Any other file name ("7zFM.exe", "my tool.exe", "a&b.exe") is written with
// every character that may not stand at its place as "_xHHHH_" (its UTF-16
// code in upper-case hexadecimal), and every "_" that would itself begin such
// a sequence escaped as well, so two different names never share an element.
// An empty file name has no key (empty result): such a history is not kept.
std::wstring HistoryKey(const std::wstring& fileName);

// The numbers of the history items that a program's element really holds:
// of its child element names, those of the form "Option" and a number in
// decimal (as written, without leading zeros) below `count`, each number once,
// in ascending order. The stored count alone is no measure of the work: a
// hand-edited count of two thousand million holds no more items than the file.
std::vector<int> HistoryItemNumbers(const std::vector<std::wstring>& childNames, int count);

// The history file opened for one operation. KeptAs is empty, or the name
// under which an unreadable file was set aside before a new one was begun.
struct OpenedHistory {
    std::unique_ptr<XMLIniFiles::TXMLIniFile> Xml;
    std::wstring KeptAs;
};

// Opens (or creates) the history file. A file that exists but cannot be read
// or parsed is renamed to the first free name of "<path>.bak", "<path>.2.bak",
// ... and a new, empty history is started in its place. When the file cannot
// be set aside either (it is locked, the folder is read-only), the read error
// is raised and nothing is changed.
OpenedHistory OpenHistoryFile(const std::wstring& path);

// The message that tells the user where an unreadable history file was kept.
std::wstring SetAsideMessage(const std::wstring& path, const std::wstring& keptAs);

} // namespace ExeCmd
