// What a user of Glintora relies on and no other test pins down: the show
// command and working folder of a start, what the hand-off gives the program
// registered for batch files, closes that have nothing new to store, and the
// reload question for a path holding "&".
#include "GlintoraFixture.h"

#include "classlib/MemIniFile.h"
#include "glintora/StartRules.h"

#include <shellapi.h>

#include <cstdlib>
#include <functional>

namespace glintora_test {
namespace {

TEST_F(GlintoraTest, ShowCommandAndWorkingFolderFollowTheEntry)
{
    const std::wstring work = dir / L"作業";
    ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
    struct Case {
        const wchar_t* tag;
        std::wstring extra;
        int show;
        std::wstring cwd;   // empty: the program's folder
    };
    const Case cases[] = {
        {L"normal", L"WindowStyle=0\r\n", SW_SHOWDEFAULT, L""},
        {L"minimised", L"WindowStyle=1\r\n", SW_MINIMIZE, L""},
        {L"placed", L"WindowStyle=3\r\nX=10\r\nY=20\r\nW=300\r\nH=200\r\n", SW_SHOWDEFAULT, L""},
        {L"work", L"Work=" + work + L"\r\n", SW_SHOWDEFAULT, work},
    };
    std::vector<Entry> entries;
    for (const Case& c : cases)
        entries.push_back(ProbeEntry(c.tag, c.extra));
    auto& f = Open(WriteBatch(entries));
    f.TBCheckClose->SetDown(false);
    Select({0, 1, 2, 3});
    ClickTool(0);
    ASSERT_TRUE(test::WaitProbeRuns(report, std::size(cases), 10000)) << "not every entry started";
    const std::wstring programFolder = Main::ExtractFileDir(test::BinPath(L"probe.exe"));
    for (const auto& run : test::ReadProbeReport(report)) {
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (run.WGet("tag") == k.tag)
                c = &k;
        ASSERT_NE(c, nullptr) << run.Get("tag");
        SCOPED_TRACE(run.Get("tag"));
        EXPECT_EQ(run.Int("si_show"), c->show);
        // A placed entry's position and size are not applied by Glintora.
        EXPECT_EQ(static_cast<unsigned>(run.Int("si_flags")) & (STARTF_USEPOSITION | STARTF_USESIZE), 0u);
        const std::wstring expected = c->cwd.empty() ? programFolder : c->cwd;
        EXPECT_EQ(CompareStringOrdinal(run.WGet("cwd").c_str(), -1, expected.c_str(), -1, TRUE), CSTR_EQUAL)
            << run.Get("cwd");
    }
}

// A file type registered for the test: batch files open with the probe,
// which reports the command line and folder it was given. Removed again.
class BatchFileType {
public:
    explicit BatchFileType(const std::wstring& command)
    {
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L".kovrin", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &extension_, nullptr);
        RegSetValueExW(extension_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(ProgId),
                       static_cast<DWORD>((wcslen(ProgId) + 1) * sizeof(wchar_t)));
        HKEY open = nullptr;
        RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::wstring(ProgId) + L"\\shell\\open\\command").c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &open, nullptr);
        if (open) {
            RegSetValueExW(open, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(open);
        }
    }
    ~BatchFileType()
    {
        if (extension_)
            RegCloseKey(extension_);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, ProgId);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".kovrin");
    }
    BatchFileType(const BatchFileType&) = delete;
    BatchFileType& operator=(const BatchFileType&) = delete;
    bool Registered() const { return extension_ != nullptr; }

private:
    static constexpr const wchar_t* ProgId = L"GlintoraTest.BatchFile";
    HKEY extension_ = nullptr;
};

TEST_F(GlintoraTest, HandOffGivesTheRegisteredProgramTheFileAndItsFolder)
{
    const std::wstring folder = dir / L"lists";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const auto path = WriteBatch({ProbeEntry(L"one")}, L"", L"lists\\run me.kovrin");
    const BatchFileType type(test::Quote(test::BinPath(L"probe.exe")) + L" /report:" + test::Quote(report) +
                             L" /tag:handoff \"%1\"");
    ASSERT_TRUE(type.Registered());
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    ClickTool(1);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000)) << "the registered program was not started";
    const auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Get("tag"), "handoff");
    const std::wstring cmdline = runs[0].WGet("cmdline");
    EXPECT_NE(cmdline.find(L"\"" + path + L"\""), std::wstring::npos) << test::WideToUtf8(cmdline);
    EXPECT_EQ(CompareStringOrdinal(runs[0].WGet("cwd").c_str(), -1, folder.c_str(), -1, TRUE), CSTR_EQUAL)
        << runs[0].Get("cwd");
    EXPECT_TRUE(f.Visible());
}

// Closed in the state stored last, with nothing else changed: the file keeps
// its bytes and its time (a minimised close, and a second maximised close).
TEST_F(GlintoraTest, CloseInTheStoredMinimisedOrMaximisedStateWritesNothing)
{
    struct Case {
        const char* name;
        const wchar_t* state;
        classlib::WindowState shown;
    };
    const Case cases[] = {{"Minimised", L"1", classlib::WindowState::Minimized},
                          {"MaximisedAgain", L"2", classlib::WindowState::Maximized}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = WriteBatch({ProbeEntry(L"one")}, std::wstring(L"[Glintora]\r\nState=") + c.state +
                                                               L"\r\nTop=40\r\nLeft=30\r\nWidth=600\r\nHeight=400\r\nClose=1\r\n");
        const std::string bytes = test::ReadBytes(path);
        const FILETIME before = test::LastWriteTime(path);
        auto& f = Open(path);
        ASSERT_TRUE(test::PumpUntil([&] { return f.GetWindowState() == c.shown; }, 3000));
        f.Close();
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(test::ReadBytes(path), bytes);
        const FILETIME after = test::LastWriteTime(path);
        EXPECT_EQ(CompareFileTime(&before, &after), 0);
        form.reset();
    }
}

// "IconIndex" picks the picture out of "IconFile": each entry shows the icon
// of its own number, not the file's first one.
TEST_F(GlintoraTest, IconIndexChoosesThePictureOfTheIconFile)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring icons = std::wstring(system) + L"\\shell32.dll";
    const int numbers[] = {3, 30, 0};
    std::vector<Entry> entries;
    for (int n : numbers)
        entries.push_back(ProbeEntry(std::to_wstring(n), L"IconFile=" + icons + L"\r\nIconIndex=" + std::to_wstring(n) + L"\r\n"));
    auto& f = Open(WriteBatch(entries));
    ASSERT_EQ(f.ImageList.Count(), 3);
    const COLORREF background = ImageList_GetBkColor(f.ImageList.Handle());
    std::vector<std::vector<COLORREF>> shown, expected;
    for (int i = 0; i < 3; ++i) {
        shown.push_back(test::PicturePixels([&](HDC dc) { ImageList_Draw(f.ImageList.Handle(), i, dc, 0, 0, ILD_NORMAL); }, background));
        HICON icon = nullptr;
        ASSERT_EQ(ExtractIconExW(icons.c_str(), numbers[i], &icon, nullptr, 1), 1u) << "icon " << numbers[i];
        expected.push_back(test::IconPixels(icon, background));
        DestroyIcon(icon);
    }
    // The image list blends an icon's edges its own way: each entry's
    // picture must be far nearer its own icon than any other.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(numbers[i]);
        const long own = test::PictureDistance(shown[i], expected[i]);
        for (int j = 0; j < 3; ++j) {
            if (j != i) {
                EXPECT_LT(own * 4, test::PictureDistance(shown[i], expected[j]))
                    << "the entry looks like icon " << numbers[j] << " rather than icon " << numbers[i];
            }
        }
    }
}

TEST_F(GlintoraTest, ReloadQuestionShowsAnAmpersandOfThePathAsText)
{
    const auto path = WriteBatch({ProbeEntry(L"one")}, L"", L"A&B.kovrin");
    auto& f = Open(path);
    EXPECT_EQ(f.Caption(), L"Glintora - " + path) << "the caption shows the path unchanged";
    test::BoxAnswerer question(L"Glintora", IDNO, GetCurrentProcessId());
    {
        classlib::MemIniFile ini(path);
        ini.WriteString(L"RUN", L"RunTop", L"3");
        ini.SetEncoding(classlib::IniEncoding::Utf16LE);
        ini.UpdateFile();
    }
    ASSERT_TRUE(test::PumpUntil([&] { return question.Count() == 1; }, 5000)) << "no reload question";
    EXPECT_EQ(question.Texts()[0], dir.Path() + L"A&&,B.kovrinは\r\n更新されました。\r\n読み直しますか？");
}

} // namespace
} // namespace glintora_test
