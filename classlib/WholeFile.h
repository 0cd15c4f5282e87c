// Whole-file reads and writes for the suite's settings, batch and XML files.
//
// A read shares the file with every other handle (a writer's included) and
// waits a short while when another program holds it without sharing, as a
// replace in progress briefly does.
//
// A write never truncates the file in place: the new content goes to a
// temporary file in the same folder and replaces the original only once it
// is complete on disk (ReplaceFileW, which keeps the original's attributes
// and security). What another program's work on the file refuses for a
// moment (a hold without sharing, its own replace of the file, in a loop
// even) is tried again within the operation's wait (FileWait); anything
// else is refused at once. A failed write raises EFileError and leaves the
// folder as it was: the old file with its content, no file of ours, every
// other program's file untouched; a read-only file is refused. Only when a
// replace failed half-way and the old file can go neither back onto its
// name nor away does a file of ours stay: it holds the old content, and the
// error names it (both names that may hold it, when the backup name cannot
// be looked at: nothing is moved or deleted on a guess).
//
// A name that cannot be looked at (a share that dropped for a moment, a card
// reader without its card, a folder the user may not read) is never taken
// for "no file": the read or write fails with the system's error.
#pragma once

#include "classlib/FileWait.h"

#include <string>

namespace classlib {

// The whole file; false when the system says no file of that name exists
// (file or path not found). A file that exists but cannot be opened or read,
// or a name the system cannot look at, raises EFileError.
//
// With `replaceable`, the caller means to replace the file right after the
// read, under the file's lock: the read first asks for write and delete
// access too, and tells whether it got them (the replace then need not ask
// again). A file that grants only reading is read all the same.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, bool* replaceable = nullptr);
// The same as a part of an operation that waits for other programs once.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, bool* replaceable, FileWait& wait);

enum class ExistingFile {
    Replace,   // the caller read the file, or means to overwrite it
    Checked,   // the caller read the file through a handle that could write
               // and delete it (ReadWholeFile's `replaceable`), under the
               // lock, just before: it is replaced without asking again
};

// Replaces the file's content by `bytes`, or creates the file.
void ReplaceWholeFile(const std::wstring& path, const std::string& bytes,
                      ExistingFile existing = ExistingFile::Replace);
// The same as a part of an operation that waits for other programs once.
void ReplaceWholeFile(const std::wstring& path, const std::string& bytes, ExistingFile existing, FileWait& wait);

// Creates the file with `bytes`, for a caller that found no file: false when
// a file holds the name by the time of the write. That file is someone
// else's, and it is left alone. A name that cannot be looked at raises.
bool CreateWholeFile(const std::wstring& path, const std::string& bytes);

// The error of a write that cannot create or replace the file.
[[noreturn]] void RaiseCreateError(const std::wstring& fileName, unsigned long error);

// The system's replace of `path` by `replacement`, the old file moved to
// `backup` (ReplaceFileW; false with the last error set). A test stands in
// for a drive that answers as no drive here can.
extern bool (*ReplaceFileStep)(const std::wstring& path, const std::wstring& replacement,
                               const std::wstring& backup);

} // namespace classlib
