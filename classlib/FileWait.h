// How long one whole-file read or write waits for other programs, and what it
// waits for. The one place of that policy: which errors pass, the deadline,
// the pause between tries.
//
// Another program can stand in the way of a read or a write for a moment:
// it holds the file open without sharing it, or it is in the middle of
// replacing the file itself. Those errors pass, and the try is made again.
// Every other error (a folder or drive that is not there, a full or
// read-only drive, a name the file system cannot hold, a denied folder)
// cannot pass by waiting and is reported at once.
//
// One operation (a read, or a write with the read that belongs to it and its
// replace) has one wait: the first passing error starts it, and every later
// passing error of the operation counts against the same deadline, so that
// waits on the way never add up.
#pragma once

namespace classlib {

// The wait of one operation: long enough for any replace of a settings file
// by another program, short enough that a file held for good is reported
// without making the user wait; and the pause between two tries.
constexpr unsigned long long FileWaitMs = 1500;
constexpr unsigned long FileRetryPauseMs = 15;
// The wait of removing a file of ours once the write is done (the old
// content under the backup name): another program that opens every new file
// for a moment (a sync client, an indexer, a virus scanner) is let go of it
// within far less.
constexpr unsigned long long FileCleanupWaitMs = 500;

// What the failed try was doing; it decides which errors can pass.
enum class FileTry {
    // Opening the file to read it, or to find out whether it can be
    // replaced. Only another program's hold passes (a sharing or lock
    // violation); access denied is a read-only file or a denied folder.
    Open,
    // Replacing a file that this write found writable and deletable just
    // before. Another program's hold passes, and so does everything its own
    // replace of the file causes for a moment: the name absent between its
    // two moves (file not found), the file being renamed or deleted while
    // still held (access denied, which before this write's check means a
    // read-only or denied file and is refused there), its file put on the
    // name between our two moves (already exists, unable to move the
    // replacement), the old file held without delete sharing (unable to
    // remove the replaced file).
    Replace,
    // A name that was seen absent and is taken again (a read that met no
    // file while the name is there now, a new file that finds the name
    // taken although the read found none): another program's replace
    // between its two moves.
    NameReturned,
    // Removing a file of ours that no one else has any business with: a
    // program that opened it for a moment without sharing its deletion (a
    // sharing violation, or access denied while its delete is pending) lets
    // go soon. Waits FileCleanupWaitMs, not FileWaitMs.
    Cleanup,
};

// Whether `error`, met by a try of that kind, can pass by waiting.
bool IsPassingFileError(unsigned long error, FileTry kind);

class FileWait {
public:
    // After a failed try: true when its error can pass and the wait's time
    // is not up; the pause before the next try has then been made. False:
    // the caller reports the error.
    bool Retry(unsigned long error, FileTry kind);

private:
    unsigned long long deadline_ = 0;   // 0 until the first passing error
};

} // namespace classlib
