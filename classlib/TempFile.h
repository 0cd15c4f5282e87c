// The files a whole-file write makes beside its target: the temporary file
// that holds the new content until it is put on the target's name, and the
// name that the old file is moved to while a replace runs.
#pragma once

#include <string>

namespace classlib {

// The new content, complete on disk in a file of its own in the target's
// folder ("~iniXXXXXXXX.tmp"); removed again unless it was put on the
// target's name. A content that cannot be written whole (a full drive)
// raises EFileError, and the file goes at once.
class TempFile {
public:
    TempFile(const std::wstring& folder, const std::wstring& target, const std::string& bytes);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& Path() const { return path_; }
    // The name without its extension: names made from it are ours alone
    // while this file exists.
    std::wstring Stem() const { return path_.substr(0, path_.size() - 4); }
    // Puts the file on a name that no file holds; false, with nothing
    // changed, when one holds it by now. Any other failure raises.
    bool MoveOntoFreeName(const std::wstring& path);
    // The file is on the target's name now (put there by a replace).
    void Placed() { placed_ = true; }

private:
    std::wstring target_;
    std::wstring path_;
    bool placed_ = false;
};

// The name a replace moves the old file to: one that no file holds before
// the call, so that nothing rests on what the system does with a file
// already there. It is made from the temporary file's name, which reserves
// it: only the writer that created "~iniXXXXXXXX.tmp" makes names
// "~iniXXXXXXXX*.bak", and a backup kept from an earlier write is passed
// over. Whatever a replace left under the name goes with it, unless it is
// kept as the one copy of the old file.
class BackupName {
public:
    explicit BackupName(const TempFile& temp);
    ~BackupName();
    BackupName(const BackupName&) = delete;
    BackupName& operator=(const BackupName&) = delete;

    const std::wstring& Path() const { return path_; }
    // Whether a file is under the name (the old one, moved there by a
    // replace). A name the system cannot look at counts as holding one.
    bool Holds() const;
    // Removes what the name holds, so that the next replace finds it free;
    // false, with the last error set, when it cannot.
    bool Clear();
    void Keep() { kept_ = true; }

private:
    std::wstring path_;
    bool kept_ = false;
};

} // namespace classlib
