// The files a whole-file write makes beside its target: the temporary file
// that holds the new content until it is put on the target's name, and the
// name that the old file is moved to while a replace runs.
#pragma once

#include "classlib/NameLookup.h"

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
    // The target's name as the caller gave it, for errors.
    const std::wstring& Target() const { return target_; }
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
// over. A name the system cannot look at is never taken for a free one: the
// search raises its error, as it does when every name of a bounded few is
// taken. Nothing under the name is deleted on a guess: only once the new
// file is on the target's name (Discard) does the old content go with the
// object, and the delete is tried again for a moment while another program
// holds the file.
class BackupName {
public:
    explicit BackupName(const TempFile& temp);
    ~BackupName();
    BackupName(const BackupName&) = delete;
    BackupName& operator=(const BackupName&) = delete;

    const std::wstring& Path() const { return path_; }
    // What is under the name: the old file, moved there by a replace, when
    // something is.
    NameLookup Look() const;
    // Removes what the name holds, so that the next replace finds it free;
    // false, with the last error set, when it cannot.
    bool Clear();
    // The new file is on the target's name: what the name holds is not
    // wanted any more.
    void Discard() { discard_ = true; }

private:
    std::wstring path_;
    bool discard_ = false;
};

} // namespace classlib
