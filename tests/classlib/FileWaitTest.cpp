// How long a write of the update-mode INI object (every batch-file save)
// waits: a write that cannot succeed is refused at once; another program's
// short hold is waited out; and the waits of the read, the write and the
// replace share one deadline instead of each taking its own.
#include "classlib/Exception.h"
#include "classlib/FileWait.h"
#include "classlib/MemIniFile.h"
#include "classlib/WholeFile.h"
#include "../common/FileFixtures.h"
#include "support/FileSystemStandIns.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using classlib::MemIniFile;
using filefixtures::FilesIn;

// One batch-file save: the update-mode object's read, its keys, its write.
// Answers the milliseconds from the read to the end of the write, and
// whether the write went through.
struct Save {
    ULONGLONG ms = 0;
    bool written = false;
    std::wstring error;
};

Save SaveSpeed(const std::wstring& path, const std::function<void()>& afterTheRead = {})
{
    Save save;
    const ULONGLONG start = GetTickCount64();
    try {
        MemIniFile ini(path, MemIniFile::ForUpdate{});
        if (afterTheRead)
            afterTheRead();
        ini.WriteInteger(L"RUN", L"Speed", 50);
        ini.SetEncoding(classlib::IniEncoding::Utf16LE);
        ini.UpdateFile();
        save.written = true;
    } catch (const classlib::EFileError& e) {
        save.error = e.Message();
    }
    save.ms = GetTickCount64() - start;
    return save;
}

// A write of a caller that means to overwrite whatever is on the name (no
// read before it).
Save Overwrite(const std::wstring& path)
{
    Save save;
    const ULONGLONG start = GetTickCount64();
    try {
        classlib::ReplaceWholeFile(path, "[RUN]\r\nSpeed=50\r\n");
        save.written = true;
    } catch (const classlib::EFileError& e) {
        save.error = e.Message();
    }
    save.ms = GetTickCount64() - start;
    return save;
}

// A new file where none can be made: no waiting can change that, so the
// write is refused at once (well under the wait for another program, which
// is 1.5 s), and nothing is left behind.
TEST(FileWait, ANewFileWhereNoneCanBeMadeIsRefusedAtOnce)
{
    struct Case {
        const char* name;
        const wchar_t* file;
    };
    const Case cases[] = {
        {"FolderMissing", L"missing\\a.kovrin"},
        {"NameTheFileSystemCannotHold", L"a?b.kovrin"},
        {"FolderIsAFile", L"plain.txt\\a.kovrin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(test::WriteBytes(dir / L"plain.txt", "x"));
        const Save save = SaveSpeed(dir / c.file);
        EXPECT_FALSE(save.written);
        EXPECT_LT(save.ms, 500u) << "refused after " << save.ms << " ms: " << test::WideToUtf8(save.error);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"plain.txt"});
    }
}

using test::ReplaceStepInPlace;
using test::SystemReplace;

// A system whose replace is denied for a file whose attributes say it is
// read-only, as Wine's is, even to a process that was granted write and
// delete access to it (an administrator's, on some file systems).
bool ReplaceDeniedForReadOnly(const std::wstring& path, const std::wstring& replacement, const std::wstring& backup)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return SystemReplace(path, replacement, backup);
}

// A file made read-only, before the save's read or between its read and its
// write (the read then had the rights a replace needs): no waiting can change
// that, so the save is refused at once, the file keeps its bytes and nothing
// is left beside it.
TEST(FileWait, AReadOnlyFileIsRefusedAtOnce)
{
    ReplaceStepInPlace system(ReplaceDeniedForReadOnly);
    for (const bool afterTheRead : {false, true}) {
        SCOPED_TRACE(afterTheRead ? "made read-only after the read" : "read-only before the read");
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        const std::string oldBytes = test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n");
        ASSERT_TRUE(test::WriteBytes(path, oldBytes));
        auto makeReadOnly = [&path] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY); };
        if (!afterTheRead)
            makeReadOnly();
        const Save save = SaveSpeed(path, afterTheRead ? std::function<void()>(makeReadOnly) : nullptr);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_FALSE(save.written);
        EXPECT_LT(save.ms, 500u) << "refused after " << save.ms << " ms: " << test::WideToUtf8(save.error);
        EXPECT_NE(save.error.find(path), std::wstring::npos) << test::WideToUtf8(save.error);
        EXPECT_EQ(test::ReadBytes(path), oldBytes);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
    }
}

// Errors that no waiting can change, met where the write's wait is asked
// whether to try again: refused at once (well under the 1.5 s wait), the old
// content kept, nothing left beside the file.
TEST(FileWait, AnErrorMetByATryIsRefusedAtOnceUnlessAnotherProgramCausedIt)
{
    struct Case {
        const char* name;
        bool folder;   // a folder on the file's name; else a file
        std::function<Save(const std::wstring& path)> save;
    };
    const Case cases[] = {
        // The read's open is denied, and the name holds a folder.
        {"FolderOnTheName", true, [](const std::wstring& path) { return SaveSpeed(path); }},
        // The replace fails for want of room on the drive.
        {"DiskFull", false,
         [](const std::wstring& path) {
             ReplaceStepInPlace full([](const std::wstring&, const std::wstring&, const std::wstring&) {
                 SetLastError(ERROR_DISK_FULL);
                 return false;
             });
             return SaveSpeed(path);
         }},
        // The look-up finds a plain file (a share answering from its cache),
        // and the probe for the rights a replace needs is denied: a folder.
        {"ProbeDeniedAfterTheNameWasFound", true,
         [](const std::wstring& path) {
             test::NameLookupInPlace cached([](const std::wstring& name) -> unsigned long {
                 return test::EndsWith(name, L"\\a.kovrin") ? FILE_ATTRIBUTE_ARCHIVE : test::SystemLookUp(name);
             });
             return Overwrite(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        const std::string oldBytes = test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n");
        if (c.folder)
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        else
            ASSERT_TRUE(test::WriteBytes(path, oldBytes));
        const Save save = c.save(path);
        EXPECT_FALSE(save.written);
        EXPECT_LT(save.ms, 500u) << "refused after " << save.ms << " ms: " << test::WideToUtf8(save.error);
        EXPECT_NE(save.error.find(path), std::wstring::npos) << test::WideToUtf8(save.error);
        if (!c.folder) {
            EXPECT_EQ(test::ReadBytes(path), oldBytes);
        }
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
    }
}

// A writer that means to overwrite whatever is on the name found none, and
// a read-only file appears there before its new file is put on the name:
// that file is checked as a file found at the start is, and refused at once
// (the system may grant the write and delete access and deny the replace
// itself, which would otherwise be waited for as another program's replace).
TEST(FileWait, AReadOnlyFileThatAppearsOnANewFilesNameIsRefusedAtOnce)
{
    ReplaceStepInPlace system(ReplaceDeniedForReadOnly);
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    const std::string theirs = "[RUN]\r\nSpeed=300\r\n";
    bool appeared = false;
    Save save;
    {
        // The file appears right after the writer looked at the name.
        test::NameLookupInPlace appearing([&](const std::wstring& name) -> unsigned long {
            if (appeared || !test::EndsWith(name, L"\\a.kovrin"))
                return test::SystemLookUp(name);
            appeared = test::WriteBytes(path, theirs) &&
                       SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
            return test::LookUpFails(ERROR_FILE_NOT_FOUND);
        });
        save = Overwrite(path);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(appeared);
    EXPECT_FALSE(save.written);
    EXPECT_LT(save.ms, 500u) << "refused after " << save.ms << " ms: " << test::WideToUtf8(save.error);
    EXPECT_EQ(test::ReadBytes(path), theirs);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
}

// Another program holds the file without sharing it and lets go after about
// a second (0.9 s: the wait is 1.5 s, and the margin absorbs a busy
// machine's delays): the save waits it out and its bytes reach the file.
TEST(FileWait, AFileHeldForASecondIsStillWritten)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n")));
    test::HeldFile holder(path);
    ASSERT_TRUE(holder.Held()) << "the other program holds the file";
    std::thread other([&holder] {
        Sleep(900);   // the other program's own pace, not a wait of ours
        holder.Release();
    });
    const Save save = SaveSpeed(path);
    other.join();
    EXPECT_TRUE(save.written) << "after " << save.ms << " ms: " << test::WideToUtf8(save.error);
    EXPECT_GE(save.ms, 800u) << "the save waited for the hold";
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(L"[RUN]\r\nSpeed=50\r\n\r\n"));
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
}

// The replace keeps meeting another program's hold; nothing else is wrong.
bool ReplaceHeldForGood(const std::wstring&, const std::wstring&, const std::wstring&)
{
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
}

// The read waits 1.2 s for another program's hold, and then the replace
// meets a hold that never ends: the save gives up when the wait that the
// read began is over (1.5 s), not a full wait later (2.7 s at least). The
// old file stays as it was.
TEST(FileWait, TheReadAndTheReplaceShareOneDeadline)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    const std::string oldBytes = test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n");
    ASSERT_TRUE(test::WriteBytes(path, oldBytes));
    Save save;
    {
        ReplaceStepInPlace replaceHeld(ReplaceHeldForGood);
        test::HeldFile holder(path);
        ASSERT_TRUE(holder.Held()) << "the other program holds the file";
        std::thread other([&holder] {
            Sleep(1200);   // the other program's own pace, not a wait of ours
            holder.Release();
        });
        save = SaveSpeed(path);
        other.join();
    }
    EXPECT_FALSE(save.written);
    EXPECT_GE(save.ms, classlib::FileWaitMs - 100) << "the save waited for the other program";
    // Two waits one after the other would take 1.2 s + 1.5 s at least.
    EXPECT_LT(save.ms, classlib::FileWaitMs + 900) << "refused after " << save.ms << " ms";
    EXPECT_NE(save.error.find(path), std::wstring::npos) << test::WideToUtf8(save.error);
    EXPECT_EQ(test::ReadBytes(path), oldBytes);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
}

} // namespace
