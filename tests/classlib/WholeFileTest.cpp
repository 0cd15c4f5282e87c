// The one reader and writer of whole files under the INI object and the XML
// document: sharing with other programs' handles, waiting out a short hold,
// keeping the file's attributes, the cross-process lock, and never replacing
// a file that appeared after the read found none.
#include "classlib/Exception.h"
#include "classlib/FileLock.h"
#include "classlib/Handles.h"
#include "classlib/MemIniFile.h"
#include "classlib/WholeFile.h"
#include "classlib/XmlDocument.h"
#include "../common/FileFixtures.h"
#include "support/FileSystemStandIns.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using classlib::MemIniFile;

namespace {

using filefixtures::FilesIn;

HANDLE OpenWith(const std::wstring& path, DWORD access, DWORD share)
{
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Another program has the file open: a writer that shares reading (and
// more), or a reader that shares everything. Reading must work meanwhile.
TEST(WholeFile, ReadsAFileThatAnotherProgramHasOpenForWriting)
{
    struct Case {
        const char* name;
        DWORD access;
        DWORD share;
    };
    const Case cases[] = {
        {"WriterSharingReadWrite", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"WriterSharingAll", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"DeleterSharingAll", DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.ini";
        ASSERT_TRUE(test::WriteBytes(path, "[S]\r\nK=v\r\n"));
        classlib::KernelHandle other(OpenWith(path, c.access, c.share));
        ASSERT_TRUE(other.Valid());
        MemIniFile ini(path);
        EXPECT_EQ(ini.ReadString(L"S", L"K", L""), L"v");
        std::string bytes;
        EXPECT_TRUE(classlib::ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, "[S]\r\nK=v\r\n");
    }
}

// A program that holds the file without sharing it for a moment (as a
// replace in progress does) is waited for; one that holds it for good gives
// a clear error naming the file.
TEST(WholeFile, ReadWaitsOutAShortHoldAndReportsALongOne)
{
    test::TempDir dir;
    const std::wstring path = dir / L"held.ini";
    ASSERT_TRUE(test::WriteBytes(path, "[S]\r\nK=v\r\n"));
    {
        HANDLE held = OpenWith(path, GENERIC_READ, 0);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // The other program lets go after 300 ms.
        std::thread other([held] {
            Sleep(300);
            CloseHandle(held);
        });
        try {
            MemIniFile ini(path);
            EXPECT_EQ(ini.ReadString(L"S", L"K", L""), L"v");
        } catch (const classlib::EFileError& e) {
            ADD_FAILURE() << "a hold of 300 ms made the read fail: " << test::WideToUtf8(e.Message());
        }
        other.join();
    }
    classlib::KernelHandle held(OpenWith(path, GENERIC_READ, 0));
    ASSERT_TRUE(held.Valid());
    try {
        MemIniFile ini(path);
        ADD_FAILURE() << "a file held for good was read";
    } catch (const classlib::EFileError& e) {
        EXPECT_NE(e.Message().find(path), std::wstring::npos) << test::WideToUtf8(e.Message());
    }
}

// Both writers replace the file through one writer that keeps what the
// user set on the file.
TEST(WholeFile, BothWritersKeepTheFileAttributes)
{
    struct Case {
        const char* name;
        const wchar_t* fileName;
        std::string content;
        void (*rewrite)(const std::wstring& path);
    };
    const Case cases[] = {
        {"IniFile", L"a.ini", "[S]\r\nK=1\r\n",
         [](const std::wstring& path) {
             MemIniFile ini(path);
             ini.WriteString(L"S", L"K", L"2");
             ini.UpdateFile();
         }},
        {"XmlDocument", L"a.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root/>\r\n",
         [](const std::wstring& path) {
             classlib::XmlDocument doc;
             doc.SetFileName(path);
             doc.Load();
             doc.DocumentElement().AddChild(L"K").SetText(L"2");
             doc.Save();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / c.fileName;
        ASSERT_TRUE(test::WriteBytes(path, c.content));
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
        c.rewrite(path);
        EXPECT_NE(test::ReadBytes(path), c.content) << "the file was rewritten";
        EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{c.fileName}) << "no temporary file is left";
    }
}

// A name that no write can take is refused with words that say what holds
// it: a read-only file, or a folder (read-only or not). The file keeps its
// bytes, the folder stays a folder, and nothing of ours is left beside them.
TEST(WholeFile, AWriteRefusedForWhatHoldsTheNameSaysWhatItIs)
{
    enum class Holder { ReadOnlyFile, ReadOnlyAfterTheRead, Folder, ReadOnlyFolder };
    struct Case {
        const char* name;
        Holder holder;
        const wchar_t* why;
    };
    const Case cases[] = {
        {"read-only file", Holder::ReadOnlyFile, L"このファイルは読み取り専用です。"},
        {"made read-only after a read for the replace", Holder::ReadOnlyAfterTheRead,
         L"このファイルは読み取り専用です。"},
        {"folder", Holder::Folder, L"同じ名前のフォルダがあります。"},
        {"read-only folder", Holder::ReadOnlyFolder, L"同じ名前のフォルダがあります。"},
    };
    const std::string oldBytes = "[S]\r\nK=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.ini";
        const bool folder = c.holder == Holder::Folder || c.holder == Holder::ReadOnlyFolder;
        if (folder) {
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        } else {
            ASSERT_TRUE(test::WriteBytes(path, oldBytes));
        }
        auto existing = classlib::ExistingFile::Replace;
        if (c.holder == Holder::ReadOnlyAfterTheRead) {
            std::string read;
            bool replaceable = false;
            ASSERT_TRUE(classlib::ReadWholeFile(path, read, &replaceable));
            ASSERT_TRUE(replaceable) << "the read had the rights of a replace";
            existing = classlib::ExistingFile::Checked;
        }
        if (c.holder != Holder::Folder) {
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        std::wstring error;
        try {
            classlib::ReplaceWholeFile(path, "[S]\r\nK=2\r\n", existing);
        } catch (const classlib::EFileError& e) {
            error = e.Message();
        }
        const DWORD attributes = GetFileAttributesW(path.c_str());
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(error == L"ファイル \"" + path + L"\" を作成できません。" + c.why) << test::WideToUtf8(error);
        EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, folder ? DWORD(FILE_ATTRIBUTE_DIRECTORY) : 0u);
        if (!folder) {
            EXPECT_EQ(test::ReadBytes(path), oldBytes);
        }
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.ini"}) << "nothing of ours is left";
    }
}

// A writer whose read found no file must not replace a file that is there by
// the time it writes: that file is someone else's whole document.
TEST(WholeFile, AWriterThatFoundNoFileDoesNotReplaceOneThatAppeared)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    MemIniFile ini(path);
    EXPECT_FALSE(ini.FileFound());
    ini.WriteInteger(L"RUN", L"RunTop", 5);
    const std::string other = test::Utf16LeBom(L"[Index]\r\nIndex=1\r\n[Program1]\r\nCommand=x.exe\r\n");
    ASSERT_TRUE(test::WriteBytes(path, other));
    EXPECT_THROW(ini.UpdateFile(), classlib::EFileError);
    EXPECT_EQ(test::ReadBytes(path), other);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});

    // The file it created itself is its own to write again.
    MemIniFile fresh(dir / L"b.ini");
    fresh.WriteString(L"S", L"K", L"1");
    fresh.UpdateFile();
    EXPECT_TRUE(fresh.FileFound());
    fresh.WriteString(L"S", L"K", L"2");
    EXPECT_NO_THROW(fresh.UpdateFile());
    EXPECT_EQ(test::ReadBytes(dir / L"b.ini"), "[S]\r\nK=2\r\n\r\n");
}

// A writer for update (every batch-file writer) whose read came in the
// moment another program's replace had the name empty: by the time of its
// write the file is back. Its keys are set in that file, as if the read had
// found it, and every other line of the file stays; the encoding is the one
// the writer chose, else the file's.
TEST(WholeFile, AWriterForUpdateWhoseReadMetNoFileSetsItsKeysInTheFileThatCameBack)
{
    struct Case {
        const char* name;
        bool chooseUtf16;
        std::string expected;
    };
    const std::string back = "[RUN]\r\nSpeed=300\r\nPause=1\r\n[Glintora]\r\nTop=5\r\n";
    const std::wstring merged = L"[RUN]\r\nSpeed=500\r\nPause=1\r\n\r\n[Glintora]\r\nTop=5\r\n\r\n[New]\r\nK=1\r\n\r\n";
    const Case cases[] = {
        {"Utf16Chosen", true, test::Utf16LeBom(merged)},
        {"FileEncodingKept", false, test::WideToUtf8(merged)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        MemIniFile ini(path, MemIniFile::ForUpdate{});
        EXPECT_FALSE(ini.FileFound());
        ini.WriteString(L"RUN", L"Speed", L"500");
        ini.WriteString(L"New", L"K", L"1");
        if (c.chooseUtf16)
            ini.SetEncoding(classlib::IniEncoding::Utf16LE);
        ASSERT_TRUE(test::WriteBytes(path, back));
        try {
            ini.UpdateFile();
        } catch (const classlib::EFileError& e) {
            ADD_FAILURE() << "the write was refused: " << test::WideToUtf8(e.Message());
        }
        EXPECT_EQ(test::ReadBytes(path), c.expected);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"});
    }
}

// Another program holds the file for a moment, sharing reading and writing
// but not deleting: a replace cannot go through meanwhile. The write waits
// the hold out without trying the replace, and the folder holds the file
// alone afterwards (no leftover of a failed replace).
TEST(WholeFile, AWriteWaitsOutAShortHoldThatRefusesTheReplaceLeavingNothing)
{
    test::TempDir dir;
    const std::wstring path = dir / L"held.kovrin";
    ASSERT_TRUE(test::WriteBytes(path, "[S]\r\nK=old\r\n"));
    test::HeldFile holder(path, L"rw");
    ASSERT_TRUE(holder.Held()) << "the other program holds the file";
    std::thread other([&holder] {
        Sleep(300);   // the other program's own pace, not a wait of ours
        holder.Release();
    });
    try {
        classlib::ReplaceWholeFile(path, "[S]\r\nK=new\r\n");
    } catch (const classlib::EFileError& e) {
        ADD_FAILURE() << "a hold of 300 ms made the write fail: " << test::WideToUtf8(e.Message());
    }
    other.join();
    EXPECT_EQ(test::ReadBytes(path), "[S]\r\nK=new\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"held.kovrin"});
}

// Another program rewrites the file in a loop while ours saves it, round
// after round: each save goes through (what fails for a moment because the
// other program's file took the name, or the name was briefly absent, is
// tried again), and the folder holds nothing of ours afterwards. The other
// program's own failed replaces may leave rf*.tmp files: those are its own
// and stay, no more of them than it failed. The other program overwrites
// every save: once it has stopped, one more save must put its bytes in the
// file.
TEST(WholeFile, SavesGoThroughWhileAnotherProgramRewritesTheFileInALoop)
{
    constexpr int Saves = 100;
    for (const wchar_t* mode : {L"move", L"replace"}) {
        SCOPED_TRACE(test::WideToUtf8(mode));
        test::TempDir dir;
        const std::wstring path = dir / L"shared.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, "[S]\r\nK=old\r\n"));
        test::ForeignRewriter other(path, mode);
        ASSERT_TRUE(other.Running()) << "the other program did not rewrite the file within 10 s";
        int failed = 0, saved = 0;
        for (int save = 1; save <= Saves; ++save) {
            try {
                classlib::ReplaceWholeFile(path, "[S]\r\nK=" + std::to_string(save) + "\r\n");
                ++saved;
            } catch (const classlib::EFileError& e) {
                ADD_FAILURE() << "save " << save << ": " << test::WideToUtf8(e.Message());
                // Each failure waits out the writer's whole retry time: a few
                // tell enough, all of them would outlast the test's time.
                if (++failed == 3)
                    break;
            }
        }
        ASSERT_TRUE(other.Stop()) << "the other program did not end within 10 s";
        EXPECT_EQ(failed, 0) << "of " << Saves << " saves";
        EXPECT_GT(other.Done(), 0u);
        std::printf("%s: %d of %d saves went through; the other program rewrote the file %u times (%u failed)\n",
                    test::WideToUtf8(mode).c_str(), saved, Saves, other.Done(), other.Failed());
        const std::string last = "[S]\r\nK=last\r\n";
        EXPECT_NO_THROW(classlib::ReplaceWholeFile(path, last));
        EXPECT_EQ(test::ReadBytes(path), last) << "the last save's bytes are in the file";
        unsigned leftovers = 0;
        for (const std::wstring& name : FilesIn(dir.Path())) {
            if (name == L"shared.kovrin")
                continue;
            const bool replaceLeftover = std::wstring(mode) == L"replace" && name.size() > 6 &&
                                         name.compare(0, 2, L"rf") == 0 &&
                                         name.compare(name.size() - 4, 4, L".tmp") == 0;
            EXPECT_TRUE(replaceLeftover) << "left beside the file: " << test::WideToUtf8(name);
            leftovers += replaceLeftover;
        }
        EXPECT_LE(leftovers, other.Failed()) << "more rf*.tmp files than the other program's failed replaces";
    }
}

// A write that still fails when the time for waiting is up (another program
// took the file without delete sharing between the read and the write, and
// holds it) leaves the folder exactly as it was: the old content, no file of
// ours, and other programs' files untouched, a fresh empty rf*.tmp of
// another replace among them.
TEST(WholeFile, AWriteThatKeepsFailingLeavesTheFolderAsItWas)
{
    test::TempDir dir;
    const std::wstring path = dir / L"held.kovrin";
    const std::vector<std::pair<std::wstring, std::string>> before = {
        {L"held.kovrin", "[S]\r\nK=old\r\n"},
        {L"rf1A2B.tmp", ""},                  // another program's replace, just now
        {L"~ini0000ABCD.tmp", "not ours"},    // a name like ours, but another's
    };
    for (const auto& [name, bytes] : before)
        ASSERT_TRUE(test::WriteBytes(dir / name, bytes));
    MemIniFile ini(path, MemIniFile::ForUpdate{});
    ASSERT_TRUE(ini.FileFound());
    ini.WriteString(L"S", L"K", L"new");
    test::HeldFile holder(path, L"rw");
    ASSERT_TRUE(holder.Held()) << "the other program holds the file";
    const ULONGLONG start = GetTickCount64();
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "a file held for good was replaced";
    } catch (const classlib::EFileError& e) {
        EXPECT_NE(e.Message().find(path), std::wstring::npos) << test::WideToUtf8(e.Message());
    }
    EXPECT_GE(GetTickCount64() - start, 1400u) << "the write waited for the file to be let go";
    holder.Release();
    std::vector<std::wstring> names;
    for (const auto& [name, bytes] : before) {
        names.push_back(name);
        EXPECT_EQ(test::ReadBytes(dir / name), bytes) << test::WideToUtf8(name);
    }
    std::vector<std::wstring> now = FilesIn(dir.Path());
    std::sort(names.begin(), names.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, names);
}

// A name the system cannot look at (a share that dropped for a moment, a card
// reader without its card, a folder the user may not read) may hold the
// user's file: a read fails with the system's error instead of finding no
// file, and a write leaves the name alone. Only "file not found" and "path
// not found" mean that no file is there.
// A card reader without its card would stop the program in the system's
// "insert a disk" box unless the look at the name asks for no such box; the
// mode the program had comes back afterwards.
TEST(WholeFile, ALookAtANameAsksTheUserForNoDisk)
{
    // The test program itself may run without such boxes; a user's program
    // may not.
    DWORD testMode = 0;
    ASSERT_TRUE(SetThreadErrorMode(SEM_NOOPENFILEERRORBOX, &testMode));
    const UINT processMode = GetErrorMode();
    DWORD during = 0;
    test::NameLookupInPlace drive([&during](const std::wstring&) {
        during = GetThreadErrorMode();
        return test::LookUpFails(ERROR_NOT_READY);
    });
    const classlib::NameLookup look = classlib::LookUpName(L"E:\\a.kovrin");
    EXPECT_EQ(look.holds, classlib::NameHolds::Unknown);
    EXPECT_EQ(look.error, static_cast<unsigned long>(ERROR_NOT_READY)) << "the look's own error, kept past the guard";
    EXPECT_EQ(during, static_cast<DWORD>(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS))
        << "the look was made with critical-error boxes off, the thread's other settings kept";
    EXPECT_EQ(GetThreadErrorMode(), static_cast<DWORD>(SEM_NOOPENFILEERRORBOX)) << "the thread's own mode came back";
    EXPECT_EQ(GetErrorMode(), processMode) << "other threads' mode, the process's, was never touched";
    SetThreadErrorMode(testMode, nullptr);
}

TEST(WholeFile, ANameThatCannotBeLookedAtIsNeverTakenForNoFile)
{
    struct Case {
        const char* name;
        DWORD error;
        bool noFile;
    };
    const Case cases[] = {
        {"ShareNotFound", ERROR_BAD_NETPATH, false},
        {"ShareDropped", ERROR_NETNAME_DELETED, false},
        {"NetworkError", ERROR_UNEXP_NET_ERR, false},
        {"CardReaderWithoutCard", ERROR_NOT_READY, false},
        {"FolderNotReadable", ERROR_ACCESS_DENIED, false},
        {"FileNotFound", ERROR_FILE_NOT_FOUND, true},
        {"PathNotFound", ERROR_PATH_NOT_FOUND, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        test::NameLookupInPlace drive([&c](const std::wstring& name) {
            return test::EndsWith(name, L"\\a.kovrin") ? test::LookUpFails(c.error) : test::SystemLookUp(name);
        });
        std::string bytes;
        if (c.noFile) {
            EXPECT_FALSE(classlib::ReadWholeFile(path, bytes));
            continue;
        }
        try {
            classlib::ReadWholeFile(path, bytes);
            ADD_FAILURE() << "the read took the name for no file";
        } catch (const classlib::EFileError& e) {
            EXPECT_NE(e.Message().find(path), std::wstring::npos) << test::WideToUtf8(e.Message());
            EXPECT_NE(e.Message().find(test::SystemText(c.error)), std::wstring::npos)
                << "the look-up's own error: " << test::WideToUtf8(e.Message());
        }
        EXPECT_THROW(classlib::CreateWholeFile(path, "[S]\r\nK=new\r\n"), classlib::EFileError);
        EXPECT_THROW(classlib::ReplaceWholeFile(path, "[S]\r\nK=new\r\n"), classlib::EFileError);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{}) << "nothing was written";
    }
}

// Every way of naming one file meets one lock; other files have their own.
TEST(FileLock, OneNamePerFileWhateverTheSpelling)
{
    test::TempDir dir;
    const std::wstring path = dir / L"Batch.kovrin";
    ASSERT_TRUE(test::WriteBytes(path, ""));
    std::wstring upper = path;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::wstring slashes = path;
    for (wchar_t& c : slashes)
        if (c == L'\\')
            c = L'/';
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.Path().c_str()));
    const std::wstring relative = classlib::FileLockName(L"batch.KOVRIN");
    SetCurrentDirectoryW(current);

    // The short (8.3) name of the file, and of a folder on the way to a file
    // that is not there yet.
    wchar_t shortName[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(path.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortName).find(L'~'), std::wstring::npos) << "the file has a short name of its own";
    const std::wstring folder = dir / L"Long folder name";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    wchar_t shortFolder[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortFolder).find(L'~'), std::wstring::npos) << "the folder has a short name of its own";

    const std::wstring name = classlib::FileLockName(path);
    for (const std::wstring& same : {classlib::FileLockName(upper), classlib::FileLockName(slashes), relative,
                                     classlib::FileLockName(dir / L"sub\\..\\Batch.kovrin"),
                                     classlib::FileLockName(shortName)})
        EXPECT_EQ(same, name);
    EXPECT_EQ(classlib::FileLockName(std::wstring(shortFolder) + L"\\New file.kovrin"),
              classlib::FileLockName(folder + L"\\new FILE.kovrin"));
    EXPECT_NE(classlib::FileLockName(dir / L"Batch2.kovrin"), name);
    EXPECT_EQ(name.find(L'\\'), std::wstring::npos) << "a mutex name holds no backslash";
}

// While one program holds the lock, another waits; it goes on at once when
// the first lets go.
TEST(FileLock, AnotherHolderWaitsUntilTheFirstLetsGo)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.ini";
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    classlib::KernelHandle takenOwner(taken), releaseOwner(release);
    // Mutexes belong to threads: a second thread stands for the other program.
    std::thread first([&] {
        classlib::FileLock lock(path);
        SetEvent(taken);
        WaitForSingleObject(release, 10000);
    });
    ASSERT_EQ(WaitForSingleObject(taken, 10000), WAIT_OBJECT_0) << "the first holder never took the lock";
    classlib::KernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, classlib::FileLockName(path).c_str()));
    ASSERT_TRUE(mutex.Valid());
    EXPECT_EQ(WaitForSingleObject(mutex.Get(), 100), DWORD(WAIT_TIMEOUT)) << "the lock is held";
    SetEvent(release);
    first.join();
    EXPECT_EQ(WaitForSingleObject(mutex.Get(), 5000), WAIT_OBJECT_0) << "the lock was let go";
    ReleaseMutex(mutex.Get());
}

// A process keeps the mutexes of the files it worked on last: a lock held
// while many other files are worked on is still let go in full, and the same
// file locks again afterwards.
TEST(FileLock, AHeldLockIsLetGoWhileManyOtherFilesAreLocked)
{
    test::TempDir dir;
    const std::wstring path = dir / L"held.ini";
    const std::wstring name = classlib::FileLockName(path);
    // The other thread stands for another program: it opens the mutex, or
    // makes it when no one has it open, and waits for it.
    auto takenByAnotherThread = [&name](DWORD waitMs) {
        DWORD result = WAIT_FAILED;
        std::thread other([&] {
            classlib::KernelHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
            if (!mutex.Valid())
                return;
            result = WaitForSingleObject(mutex.Get(), waitMs);
            if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
                ReleaseMutex(mutex.Get());
        });
        other.join();
        return result;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            classlib::FileLock held(path);
            for (int i = 0; i < 20; ++i)
                classlib::FileLock other(dir / (L"other" + std::to_wstring(i) + L".ini"));
            EXPECT_EQ(takenByAnotherThread(100), DWORD(WAIT_TIMEOUT)) << "the lock is held meanwhile";
        }
        EXPECT_EQ(takenByAnotherThread(5000), DWORD(WAIT_OBJECT_0))
            << "within 5 s, the lock was let go in full, not abandoned";
    }
}

} // namespace
