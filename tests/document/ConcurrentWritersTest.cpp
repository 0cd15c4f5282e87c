// Several programs closing on one batch file at once: runners writing their
// position, Glintora its window state, and other writers keys of their own;
// and the suite's writers while a program outside the suite rewrites the
// file in a loop.
// Each writer is a process of its own (the fixture batch_writer.exe, which
// calls the suite's writers); all start writing at one signal.
#include "BatchFixtures.h"

#include "kovrin/document/ME.h"
#include "classlib/MemIniFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace batchtest;

struct Writer {
    const wchar_t* mode;
    int id;
};

constexpr int Rounds = 12;
constexpr int EntryCount = 30;

// Every writer started, waiting for the signal; the signal given; every
// writer ended. Fails the test naming what did not happen in time. Prints
// how many of each writer's writes went through (its count file is read and
// removed, so that the folder holds the batch file alone).
void RunAtOnce(const std::wstring& file, const std::vector<Writer>& writers, int trial, int rounds = Rounds)
{
    const std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(trial);
    const std::wstring readyName = L"BatchWriterReady." + tag, goName = L"BatchWriterGo." + tag;
    classlib::KernelHandle ready(CreateSemaphoreW(nullptr, 0, static_cast<LONG>(writers.size()), readyName.c_str()));
    classlib::KernelHandle go(CreateEventW(nullptr, TRUE, FALSE, goName.c_str()));
    ASSERT_TRUE(ready.Valid() && go.Valid());

    std::vector<test::Child> children;
    for (const Writer& w : writers) {
        children.push_back(test::Child::Start(test::Quote(test::BinPath(L"batch_writer.exe")) + L" " +
                                              test::Quote(file) + L" " + w.mode + L" " + std::to_wstring(w.id) +
                                              L" " + std::to_wstring(rounds) + L" " + readyName + L" " + goName));
        ASSERT_TRUE(children.back().Started()) << "batch_writer.exe did not start";
    }
    const ULONGLONG deadline = GetTickCount64() + 20000;
    for (size_t i = 0; i < writers.size(); ++i) {
        const ULONGLONG now = GetTickCount64();
        ASSERT_EQ(WaitForSingleObject(ready.Get(), now < deadline ? static_cast<DWORD>(deadline - now) : 0),
                  WAIT_OBJECT_0)
            << "waited 20 s for writer " << i + 1 << " of " << writers.size() << " to be ready";
    }
    SetEvent(go.Get());
    for (size_t i = 0; i < children.size(); ++i) {
        const DWORD code = children[i].WaitExit(60000);
        const std::wstring countFile = file + L".count" + std::to_wstring(writers[i].id);
        std::printf("writer %d (%s): %s of %d writes went through\n", writers[i].id,
                    test::WideToUtf8(writers[i].mode).c_str(), test::ReadBytes(countFile).c_str(), rounds);
        DeleteFileW(countFile.c_str());
        const std::string error = test::ReadBytes(file + L".error" + std::to_wstring(writers[i].id));
        EXPECT_EQ(code, 0u) << "writer " << writers[i].id << " (" << test::WideToUtf8(writers[i].mode)
                            << ") ended with " << code << " (259: still running after 60 s): "
                            << test::WideToUtf8(std::wstring(reinterpret_cast<const wchar_t*>(error.data()),
                                                             error.size() / sizeof(wchar_t)));
    }
}

TEST(ConcurrentWriters, EveryEntrySurvivesAndEveryWritersKeysArrive)
{
    const std::vector<Writer> writers = {{L"position", 1}, {L"position", 2}, {L"position", 3},
                                         {L"glintora", 4}, {L"key", 5},      {L"key", 6},
                                         {L"key", 7},      {L"glintora", 8}};
    for (int trial = 1; trial <= 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        test::TempDir dir;
        const std::wstring file = dir / L"shared.kovrin";
        const std::wstring original = L"[RUN]\r\nSpeed=300\r\n[Index]\r\nIndex=" + std::to_wstring(EntryCount) +
                                      L"\r\n" + ProgramSections(1, EntryCount, L"C:\\tools\\tool.exe");
        WriteUtf16(file, original);

        RunAtOnce(file, writers, trial);

        const classlib::MemIniFile ini(file);
        ASSERT_TRUE(ini.FileFound()) << "the batch file is gone";
        EXPECT_EQ(ini.ReadInteger(L"Index", L"Index", -1), EntryCount);
        for (int n = 1; n <= EntryCount; ++n) {
            const std::wstring section = L"Program" + std::to_wstring(n);
            EXPECT_EQ(ini.ReadString(section, L"Command", L"(lost)"), L"C:\\tools\\tool.exe") << "entry " << n;
            EXPECT_EQ(ini.ReadString(section, L"Title", L"(lost)"), std::to_wstring(n)) << "entry " << n;
        }
        for (const Writer& w : writers) {
            if (std::wstring(w.mode) != L"key")
                continue;
            for (int round = 1; round <= Rounds; ++round)
                EXPECT_TRUE(ini.ValueExists(L"Writers", L"W" + std::to_wstring(w.id) + L"_" + std::to_wstring(round)))
                    << "writer " << w.id << " round " << round << " lost";
        }
        // The last position and window state written are the ones of some
        // writer's last round.
        const int top = ini.ReadInteger(L"RUN", L"RunTop", -1);
        EXPECT_TRUE(top == 1000 + Rounds || top == 2000 + Rounds || top == 3000 + Rounds) << "RunTop " << top;
        EXPECT_EQ(ini.ReadInteger(L"Glintora", L"Width", -1), 540 + Rounds);
        // Nothing left behind beside the file: no temporary file, no error.
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"shared.kovrin"});
    }
}

// Another program, outside the suite and its locks, rewrites the batch file
// in a loop, round after round: by moving a file of its own onto the name,
// or by replacing the file (under Wine a replace leaves the name empty for a
// moment, and its own failed replaces leave rf*.tmp files, which stay). The
// editor's save, the runner's position write, Glintora's section and another
// INI write each go through meanwhile, all at once, every round: what the
// other program's rewrite refuses for a moment is tried again. Nothing of
// theirs is left beside the file. (A plain INI object whose read meets the
// empty name refuses the file that comes back, as it must for a file that
// appeared after its read: that writer takes part in the moves only.)
// The runner's position and Glintora's section are not written when their
// read meets the name empty, and the other program overwrites every write:
// once it has stopped, each writer writes once more, and the bytes of that
// last write must be in the file.
// The writers' last writes, one round each, told apart from every earlier
// write by their ids.
constexpr int LastWriteId = 100;

// The bytes of each writer's write of round 1 are in the file.
void ExpectLastWrites(const std::wstring& file, const std::vector<Writer>& writers)
{
    const classlib::MemIniFile ini(file);
    ASSERT_TRUE(ini.FileFound()) << "the batch file is gone";
    for (const Writer& w : writers) {
        const std::wstring mode = w.mode;
        SCOPED_TRACE(test::WideToUtf8(mode));
        if (mode == L"save") {
            EXPECT_EQ(ini.ReadInteger(L"Index", L"Index", -1), 2);
            EXPECT_EQ(ini.ReadString(L"Program1", L"Title", L""), std::to_wstring(w.id * 1000 + 1));
            EXPECT_EQ(ini.ReadString(L"Program2", L"Command", L""), L"C:\\tools\\second.exe");
        } else if (mode == L"position") {
            EXPECT_EQ(ini.ReadInteger(L"RUN", L"RunTop", -1), w.id * 1000 + 1);
            EXPECT_EQ(ini.ReadInteger(L"RUN", L"RunLeft", -1), w.id);
        } else if (mode == L"glintora") {
            EXPECT_EQ(ini.ReadInteger(L"Glintora", L"Top", -1), w.id);
            EXPECT_EQ(ini.ReadInteger(L"Glintora", L"Width", -1), 541);
        } else {
            EXPECT_TRUE(ini.ValueExists(L"Writers", L"W" + std::to_wstring(w.id) + L"_1"));
        }
    }
}

TEST(ConcurrentWriters, EveryWriterGoesThroughWhileAnotherProgramRewritesTheFile)
{
    struct Case {
        const wchar_t* mode;
        std::vector<Writer> writers;
    };
    const Case cases[] = {
        {L"move", {{L"save", 1}, {L"position", 2}, {L"glintora", 3}, {L"key", 4}}},
        {L"replace", {{L"save", 1}, {L"position", 2}, {L"glintora", 3}}},
    };
    int trial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.mode));
        test::TempDir dir;
        const std::wstring file = dir / L"shared.kovrin";
        WriteUtf16(file, L"[RUN]\r\nSpeed=300\r\n[Index]\r\nIndex=1\r\n" +
                             ProgramSections(1, 1, L"C:\\tools\\tool.exe"));
        test::ForeignRewriter other(file, c.mode);
        ASSERT_TRUE(other.Running()) << "the other program did not rewrite the file within 10 s";

        RunAtOnce(file, c.writers, ++trial);

        ASSERT_TRUE(other.Stop()) << "the other program did not end within 10 s";
        EXPECT_GT(other.Done(), 0u);
        std::printf("%s: the other program rewrote the file %u times (%u failed)\n", test::WideToUtf8(c.mode).c_str(),
                    other.Done(), other.Failed());

        std::vector<Writer> last;
        for (const Writer& w : c.writers)
            last.push_back({w.mode, w.id + LastWriteId});
        RunAtOnce(file, last, ++trial, 1);
        ExpectLastWrites(file, last);
        unsigned leftovers = 0;
        for (const std::wstring& name : FilesIn(dir.Path())) {
            if (name == L"shared.kovrin")
                continue;
            const bool replaceLeftover = std::wstring(c.mode) == L"replace" && name.size() > 6 &&
                                         name.compare(0, 2, L"rf") == 0 &&
                                         name.compare(name.size() - 4, 4, L".tmp") == 0;
            EXPECT_TRUE(replaceLeftover) << "left beside the file: " << test::WideToUtf8(name);
            leftovers += replaceLeftover;
        }
        EXPECT_LE(leftovers, other.Failed()) << "more rf*.tmp files than the other program's failed replaces";
    }
}

} // namespace
