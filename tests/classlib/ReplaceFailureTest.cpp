// A replace that fails half-way never costs the user's file: wherever the
// system left the old file, it goes back onto its name, or the error names
// the file that holds its content, which stays. Drives that Wine cannot
// show are stood in for by the replace step: one that derives a file's
// identity from its folder entry (FAT, exFAT), so that the old file moved to
// the backup name looks like whatever held that name before.
#include "classlib/Exception.h"
#include "classlib/FileWait.h"
#include "classlib/Handles.h"
#include "classlib/MemIniFile.h"
#include "classlib/WholeFile.h"
#include "../common/FileFixtures.h"
#include "support/FileSystemStandIns.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using filefixtures::FilesIn;

// The replace step of a drive whose file index is the folder entry's: the
// old file is moved to the backup name and takes the identity that name had
// (written into a file already there, in place); then the replacement cannot
// be moved (1177, as when another program's file took the name meanwhile).
// After `failures` calls it replaces as the system does.
int failures = 0;
int calls = 0;
// Calls that found a file under the backup name already: what the system
// does with one is not documented, so the writer must never hand it one.
int backupTakenAtCall = 0;
// What keeps the old file, once under the backup name, from going back
// onto its name.
enum class Blocked {
    Nothing,
    // Another program holds it there, so that it can go neither back nor
    // away.
    HeldBackup,
    // A folder is made on the file's name: the backup could be deleted, and
    // only the writer's decision keeps it.
    FolderOnTheName,
};
Blocked blocked = Blocked::Nothing;
classlib::KernelHandle backupHolder;

bool MoveOldFileTakingTheNamesIdentity(const std::wstring& path, const std::wstring& backup)
{
    const std::string old = test::ReadBytes(path);
    if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
        return MoveFileExW(path.c_str(), backup.c_str(), 0) != FALSE;
    classlib::KernelHandle entry(
        CreateFileW(backup.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!entry.Valid() || !WriteFile(entry.Get(), old.data(), static_cast<DWORD>(old.size()), &written, nullptr))
        return false;
    entry.Close();
    return DeleteFileW(path.c_str()) != FALSE;
}

bool FatReplaceStep(const std::wstring& path, const std::wstring& replacement, const std::wstring& backup)
{
    if (GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES)
        ++backupTakenAtCall;
    if (++calls > failures)
        return ReplaceFileW(path.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr) != FALSE;
    if (!MoveOldFileTakingTheNamesIdentity(path, backup))
        return false;
    if (blocked == Blocked::HeldBackup)
        backupHolder.Reset(CreateFileW(backup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (blocked == Blocked::FolderOnTheName)
        CreateDirectoryW(path.c_str(), nullptr);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return false;
}

// The system's own step again at the end of each case, whatever happened.
struct FatDrive {
    explicit FatDrive(int failing, Blocked blocking = Blocked::Nothing)
    {
        failures = failing;
        calls = 0;
        backupTakenAtCall = 0;
        blocked = blocking;
        classlib::ReplaceFileStep = FatReplaceStep;
    }
    ~FatDrive()
    {
        classlib::ReplaceFileStep = saved;
        backupHolder.Close();
    }
    bool (*saved)(const std::wstring&, const std::wstring&, const std::wstring&) = classlib::ReplaceFileStep;
};

// The replace moves the old file away and fails: the old file comes back
// onto its name, and the next try puts the new content there; nothing of
// ours is left beside it. An empty old file is recognised as well: what
// counts is that a file is under the backup name, not what it holds.
TEST(ReplaceFailure, TheOldFileComesBackAfterAReplaceThatMovedItAwayAndFailed)
{
    struct Case {
        const char* name;
        std::string oldBytes;
    };
    const Case cases[] = {
        {"OldFileWithContent", test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n\r\n[Glintora]\r\nTop=5\r\n\r\n")},
        {"EmptyOldFile", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, c.oldBytes));
        FatDrive drive(1);
        try {
            classlib::ReplaceWholeFile(path, "[RUN]\r\nSpeed=50\r\n");
        } catch (const classlib::EFileError& e) {
            ADD_FAILURE() << "the write failed: " << test::WideToUtf8(e.Message());
        }
        EXPECT_EQ(calls, 1) << "the replace step moved the old file away once";
        EXPECT_EQ(backupTakenAtCall, 0) << "the backup name was free before the call";
        EXPECT_EQ(test::ReadBytes(path), "[RUN]\r\nSpeed=50\r\n");
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
    }
}

// The old file, moved to the backup name, cannot go back onto its name
// (another program holds it there, or made a folder on the name): the error
// names the file that now holds the old content, and that file is left in
// place, also where nothing but the writer keeps it from being deleted.
TEST(ReplaceFailure, AnOldFileThatCannotGoBackIsKeptAndNamedInTheError)
{
    for (const Blocked blocking : {Blocked::HeldBackup, Blocked::FolderOnTheName}) {
        SCOPED_TRACE(blocking == Blocked::HeldBackup ? "held backup" : "folder on the name");
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        const std::string oldBytes = test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n\r\n");
        ASSERT_TRUE(test::WriteBytes(path, oldBytes));
        std::wstring message;
        {
            FatDrive drive(1000000, blocking);
            classlib::MemIniFile ini(path, classlib::MemIniFile::ForUpdate{});
            ini.WriteInteger(L"RUN", L"Speed", 50);
            try {
                ini.UpdateFile();
                ADD_FAILURE() << "the write went through";
            } catch (const classlib::EFileError& e) {
                message = e.Message();
            }
        }
        std::vector<std::wstring> left;
        for (const std::wstring& name : FilesIn(dir.Path()))
            if (name != L"a.kovrin")
                left.push_back(name);
        ASSERT_EQ(left.size(), 1u) << "the file that holds the old content is kept";
        const std::wstring keeper = dir / left[0];
        EXPECT_EQ(test::ReadBytes(keeper), oldBytes);
        EXPECT_NE(message.find(keeper), std::wstring::npos)
            << "the error names " << test::WideToUtf8(keeper) << ": " << test::WideToUtf8(message);
    }
}

// Another program that opens a file for a moment (a sync client, an indexer,
// a virus scanner): Take opens it with the given sharing, and the program
// lets go of it `ms` later, at its own pace, on a thread of its own.
class BriefHold {
public:
    BriefHold(DWORD share, DWORD ms) : share_(share), ms_(ms) {}
    ~BriefHold()
    {
        SetEvent(taken_.Get());
        other_.join();
    }
    BriefHold(const BriefHold&) = delete;
    BriefHold& operator=(const BriefHold&) = delete;
    bool Take(const std::wstring& path)
    {
        file_.Reset(CreateFileW(path.c_str(), GENERIC_READ, share_, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
        held_ = file_.Valid();
        SetEvent(taken_.Get());
        return held_;
    }
    bool Held() const { return held_; }

private:
    DWORD share_;
    DWORD ms_;
    bool held_ = false;
    classlib::KernelHandle file_;
    classlib::KernelHandle taken_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread other_{[this] {
        if (WaitForSingleObject(taken_.Get(), 10000) != WAIT_OBJECT_0)
            return;
        Sleep(ms_);   // the other program's own pace, not a wait of ours
        file_.Close();
    }};
};

// A write whose replace meets an error, with what it tells about the folder.
struct Write {
    bool written = false;
    std::wstring error;
    ULONGLONG ms = 0;
};

Write WriteNew(const std::wstring& path, classlib::FileWait& wait)
{
    Write write;
    const ULONGLONG start = GetTickCount64();
    try {
        classlib::ReplaceWholeFile(path, "[RUN]\r\nSpeed=50\r\n", classlib::ExistingFile::Replace, wait);
        write.written = true;
    } catch (const classlib::EFileError& e) {
        write.error = e.Message();
    }
    write.ms = GetTickCount64() - start;
    return write;
}

Write WriteNew(const std::wstring& path)
{
    classlib::FileWait wait;
    return WriteNew(path, wait);
}

bool IsBackupName(const std::wstring& path)
{
    return test::EndsWith(path, L".bak");
}

// The search for a free backup name ends: a name the system cannot look at
// (the share dropped, the card was pulled after the temporary file was
// written) raises the look-up's own error, and a drive that answers every
// name as taken is given up on after a few names. The old file stays as it
// was, and nothing of ours is left. The stand-in lets the search go after
// many look-ups, so that a search without an end shows as a failure.
TEST(ReplaceFailure, TheSearchForABackupNameEnds)
{
    struct Case {
        const char* name;
        DWORD answer;   // 0: a file is there
        DWORD error;    // the error the write raises
    };
    const Case cases[] = {
        {"ShareDropped", ERROR_BAD_NETPATH, ERROR_BAD_NETPATH},
        {"CardPulled", ERROR_NOT_READY, ERROR_NOT_READY},
        {"EveryNameTaken", 0, ERROR_FILE_EXISTS},
    };
    constexpr unsigned Runaway = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        const std::string oldBytes = "[RUN]\r\nSpeed=300\r\n";
        ASSERT_TRUE(test::WriteBytes(path, oldBytes));
        unsigned lookUps = 0;
        Write write;
        {
            test::NameLookupInPlace drive([&](const std::wstring& name) -> unsigned long {
                if (!IsBackupName(name) || ++lookUps > Runaway)
                    return test::SystemLookUp(name);
                return c.answer == 0 ? FILE_ATTRIBUTE_ARCHIVE : test::LookUpFails(c.answer);
            });
            write = WriteNew(path);
        }
        EXPECT_FALSE(write.written);
        EXPECT_LE(lookUps, 100u) << "backup names looked up";
        EXPECT_NE(write.error.find(test::SystemText(c.error)), std::wstring::npos) << test::WideToUtf8(write.error);
        EXPECT_EQ(test::ReadBytes(path), oldBytes);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
    }
}

// The replace fails, and the backup name cannot be looked at afterwards:
// whether the old file went there cannot be told. Nothing is moved or
// deleted on a guess, and the error does not say that the old content is in
// a backup file alone (which here does not even exist): it gives the file's
// own name as well. It says so at once, without waiting for a file that may
// never be seen.
TEST(ReplaceFailure, ABackupNameThatCannotBeLookedAtIsNotTakenForTheOldFile)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    const std::string oldBytes = "[RUN]\r\nSpeed=300\r\n";
    ASSERT_TRUE(test::WriteBytes(path, oldBytes));
    bool replaced = false;
    Write write;
    {
        test::ReplaceStepInPlace refused([&](const std::wstring&, const std::wstring&, const std::wstring&) {
            replaced = true;
            SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
            return false;
        });
        test::NameLookupInPlace drive([&](const std::wstring& name) {
            return replaced && IsBackupName(name) ? test::LookUpFails(ERROR_NETNAME_DELETED)
                                                  : test::SystemLookUp(name);
        });
        write = WriteNew(path);
    }
    ASSERT_TRUE(replaced);
    EXPECT_FALSE(write.written);
    const std::size_t where = write.error.find(L"\r\n");
    ASSERT_NE(where, std::wstring::npos) << "the error says where the old content is: "
                                         << test::WideToUtf8(write.error);
    EXPECT_NE(write.error.find(L"\"" + path + L"\"", where), std::wstring::npos)
        << "the file's own name may hold it: " << test::WideToUtf8(write.error);
    EXPECT_LT(write.ms, 500u) << "refused after " << write.ms << " ms";
    EXPECT_EQ(test::ReadBytes(path), oldBytes);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
}

// The replace moves the old file to the backup name and fails, and the
// backup name answers "not there" although it holds the old file (a share's
// stale answer): whatever the write concludes, the old content is not
// deleted while the file's own name is empty.
TEST(ReplaceFailure, AFalseNotThereUnderTheBackupNameDeletesNothing)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    const std::string oldBytes = "[RUN]\r\nSpeed=300\r\n";
    ASSERT_TRUE(test::WriteBytes(path, oldBytes));
    Write write;
    {
        FatDrive drive(1000000);
        test::NameLookupInPlace staleShare([](const std::wstring& name) {
            return calls > 0 && IsBackupName(name) ? test::LookUpFails(ERROR_FILE_NOT_FOUND)
                                                   : test::SystemLookUp(name);
        });
        write = WriteNew(path);
    }
    EXPECT_FALSE(write.written);
    bool oldContentThere = false;
    for (const std::wstring& name : FilesIn(dir.Path()))
        oldContentThere = oldContentThere || test::ReadBytes(dir / name) == oldBytes;
    EXPECT_TRUE(oldContentThere) << "the old content is in the folder still";
}

// The write's wait is used up (by the read, or by other programs' replaces)
// when the replace moves the old file away and fails, and the old file is
// held under the backup name for a moment: it still goes back onto its
// name, within a wait of its own, and the write fails with nothing left.
TEST(ReplaceFailure, TheMoveBackWaitsOfItsOwn)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    const std::string oldBytes = "[RUN]\r\nSpeed=300\r\n";
    ASSERT_TRUE(test::WriteBytes(path, oldBytes));
    classlib::FileWait usedUp;
    while (usedUp.Retry(ERROR_SHARING_VIOLATION, classlib::FileTry::Open)) {
    }
    BriefHold other(0, 300);
    Write write;
    {
        test::ReplaceStepInPlace movedAway([&](const std::wstring& file, const std::wstring&, const std::wstring& backup) {
            if (MoveFileExW(file.c_str(), backup.c_str(), 0))
                other.Take(backup);
            SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
            return false;
        });
        write = WriteNew(path, usedUp);
    }
    EXPECT_TRUE(other.Held()) << "the old file was held under the backup name";
    EXPECT_FALSE(write.written);
    EXPECT_EQ(test::ReadBytes(path), oldBytes) << test::WideToUtf8(write.error);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
}

// What a failed replace tells about another program. The old file moved
// away and another program's file on the name: that file is the newer one,
// the old one is let go, and the write puts its file over the other
// program's in one move (a second replace could lose to that program again).
// A replace refused with both files left on their own names (as the system
// leaves them when given a backup name, when it cannot move the new file) is
// no sign of another program: it is tried again as the system's replace,
// which keeps what a plain move would drop of the old file (its security,
// streams, creation time and short name).
TEST(ReplaceFailure, OnlyAnotherProgramsFileOnTheNameTurnsTheReplaceIntoAMove)
{
    struct Case {
        const char* name;
        test::ReplaceStep step;
        int replaces;   // calls of the replace step, the last one succeeding or not
    };
    int replaces = 0;
    const Case cases[] = {
        {"AnotherProgramsFileOnTheName",
         [&replaces](const std::wstring& file, const std::wstring&, const std::wstring& backup) {
             ++replaces;
             if (MoveFileExW(file.c_str(), backup.c_str(), 0))
                 test::WriteBytes(file, "[RUN]\r\nSpeed=999\r\n");
             SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
             return false;
         },
         1},
        {"BothFilesLeftOnTheirNames",
         [&replaces](const std::wstring& file, const std::wstring& replacement, const std::wstring& backup) {
             if (++replaces > 2)
                 return test::SystemReplace(file, replacement, backup);
             SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
             return false;
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, "[RUN]\r\nSpeed=300\r\n"));
        replaces = 0;
        Write write;
        {
            test::ReplaceStepInPlace step(c.step);
            write = WriteNew(path);
        }
        EXPECT_TRUE(write.written) << test::WideToUtf8(write.error);
        EXPECT_EQ(replaces, c.replaces) << "calls of the system's replace";
        EXPECT_EQ(test::ReadBytes(path), "[RUN]\r\nSpeed=50\r\n");
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
    }
}

// Another program (a sync client, an indexer) opens the old file under the
// backup name for a moment right after the replace, without sharing its
// deletion: the save still leaves nothing beside the file.
TEST(ReplaceFailure, ABackupHeldForAMomentAfterTheSaveIsStillRemoved)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    ASSERT_TRUE(test::WriteBytes(path, "[RUN]\r\nSpeed=300\r\n"));
    BriefHold other(FILE_SHARE_READ | FILE_SHARE_WRITE, 200);
    Write write;
    {
        test::ReplaceStepInPlace indexed([&](const std::wstring& file, const std::wstring& replacement,
                                             const std::wstring& backup) {
            if (!test::SystemReplace(file, replacement, backup))
                return false;
            other.Take(backup);
            return true;
        });
        write = WriteNew(path);
    }
    EXPECT_TRUE(other.Held()) << "the old file was held under the backup name";
    EXPECT_TRUE(write.written) << test::WideToUtf8(write.error);
    EXPECT_EQ(test::ReadBytes(path), "[RUN]\r\nSpeed=50\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
}

} // namespace
