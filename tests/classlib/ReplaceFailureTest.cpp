// A replace that fails half-way never costs the user's file: wherever the
// system left the old file, it goes back onto its name, or the error names
// the file that holds its content, which stays. Drives that Wine cannot
// show are stood in for by the replace step: one that derives a file's
// identity from its folder entry (FAT, exFAT), so that the old file moved to
// the backup name looks like whatever held that name before.
#include "classlib/Exception.h"
#include "classlib/Handles.h"
#include "classlib/MemIniFile.h"
#include "classlib/WholeFile.h"
#include "../common/FileFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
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
// Held by another program once the old file is under the backup name, so
// that it can go back neither onto its name nor away.
classlib::KernelHandle backupHolder;
bool holdBackup = false;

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
    if (holdBackup)
        backupHolder.Reset(CreateFileW(backup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return false;
}

// The system's own step again at the end of each case, whatever happened.
struct FatDrive {
    explicit FatDrive(int failing, bool holding = false)
    {
        failures = failing;
        calls = 0;
        backupTakenAtCall = 0;
        holdBackup = holding;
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

// The old file, moved to the backup name, can go back neither onto its name
// nor away (another program holds it there): the error names the file that
// now holds the old content, and that file is left in place.
TEST(ReplaceFailure, AnOldFileThatCannotGoBackIsKeptAndNamedInTheError)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.kovrin";
    const std::string oldBytes = test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n\r\n");
    ASSERT_TRUE(test::WriteBytes(path, oldBytes));
    std::wstring message;
    {
        FatDrive drive(1000000, true);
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

} // namespace
