// Path, file-test, version-text and display-text helpers of unit Quenby.
// None of them keeps state, raises or reports anything: where they find
// nothing they answer false, 0 or an empty text. None of them switches 64-bit
// file-system redirection (the redirected counterparts live in Wow64).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Quenby {

// Whether the drive with letter C (either case) can be read, without the
// system asking for a disk. A character that is not a letter answers whether
// it is "\" (no drive is touched then).
bool IsDriveReady(wchar_t C);
// IsDriveReady of the path's first character; false for an empty path. Only
// the first character counts: "notes.txt" is tested as drive N:.
bool IsPathDriveReady(const std::wstring& Path);
// The path's drive is ready and it names an existing folder.
bool DirectoryExistsEx(const std::wstring& Path);
// The path's drive is ready and it names an existing file (not a folder).
bool FileExistsEx(const std::wstring& Path);

// "a" to "z" made upper-case, every other character left as it is: names are
// compared this way whatever the user's locale.
wchar_t UpperCase(wchar_t C);
std::wstring UpperCase(std::wstring S);

// 1-based position of the last occurrence of the one-character text Sub in S;
// 0 when there is none or Sub is not exactly one character.
int LastPos(const std::wstring& Sub, const std::wstring& S);
// The folder of this program's own file, with its trailing backslash; empty
// when it cannot be read.
std::wstring OwnFolder();
// The file-name part of Path (after the last "\" or ":") without its last
// extension.
std::wstring StripFileExt(const std::wstring& Path);
// The last extension of Path's file name with its dot, in lower case ("a" to
// "z" only); empty when the name has none.
std::wstring LowerExtension(const std::wstring& Path);
// The file name of Path without folder and without its last extension.
std::wstring ExtractFileTitle(const std::wstring& Path);
// A title cut to at most MaxLength UTF-16 code units, for every program that
// shows an entry's title: a cut that would part a surrogate pair leaves out
// the whole character.
std::wstring CutTitle(const std::wstring& Title, std::size_t MaxLength);

// The absolute form of Path with every existing component in the letter case
// and long form the file system reports; components that do not exist keep
// their text, a trailing "\" stays, a wildcard last component becomes the
// first matching entry. Only the folders a path of MAX_PATH characters can
// reach are looked up, so a text of any length costs no more than its length.
std::wstring ExpandLongPathName(const std::wstring& Path);
// The system's short form of Path; empty when there is none (missing path).
// A volume without short names answers the long form, blanks and all.
std::wstring ShortPathName(const std::wstring& Path);
// The system's look-up behind ShortPathName (GetShortPathNameW's contract);
// replaceable, so the answer of a volume without short names can be had
// where every volume gives short names.
using ShortPathLookup = unsigned long (*)(const wchar_t* LongPath, wchar_t* Buffer, unsigned long Size);
extern ShortPathLookup ShortPathNameOf;
// For an existing file: its long form, or its short form when Path already is
// exactly the long form. Anything else comes back unchanged.
std::wstring ToggleShortPath(const std::wstring& Path);

// S up to, and without, its first NUL character.
std::wstring TrimAtNull(const std::wstring& S);
// The display form of a text for captions, labels and message boxes: every
// "&" becomes "&&," so that accelerator processing shows it as "&,".
std::wstring DoubleAmpersands(const std::wstring& S);

// Whether a text may be handed to a shell look-up that takes a path (the
// associated program, icons, file information): they copy it into a buffer
// of MAX_PATH characters, which a longer text overruns. A longer text names
// no file such a look-up could find anyway.
bool FitsShellPath(const std::wstring& Path);
// Whether a text is short enough to be a path at all: the system names no
// file or folder by more than 32,767 characters. File tests answer "none"
// for a longer text without asking the system, which takes milliseconds to
// turn such a text into a path only to refuse it.
bool FitsSystemPath(const std::wstring& Path);

// Full path of the program the system associates with Document; empty when
// there is none or it does not exist, and for a text longer than a path.
std::wstring FindAssociatedExe(const std::wstring& Document);

// Appends to Lines one line per version-information text the file holds, in a
// fixed key order: the key padded with blanks to 16 characters, "：", the
// value. False when the file has no readable version information.
bool GetVersionInfoList(const std::wstring& FileName, std::vector<std::wstring>& Lines);
// The file's description from its version information; empty when there is
// none or it merely repeats the file version text.
std::wstring GetFileDescription(const std::wstring& FileName);

} // namespace Quenby
