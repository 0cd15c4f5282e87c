// The icon picker: the list it opens with, which files it takes as an icon
// source (browsing and dropping), what OK and Cancel leave in EntryBuffer,
// and that filling the list keeps no icon handle.
#include "AddWizFixture.h"

#include "common/QuenbyFiles.h"
#include "kovrin/editor/IconSel.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <future>

using namespace addwiz_test;
using namespace classlib;
using IconSel::TIconSelForm;

namespace {

constexpr int FiveIcons = 5;
const std::wstring NoIconsText = L"には\r\n利用できるアイコンがありません";

std::wstring FiveIconsPath() { return test::BinPath(L"five_icons.exe"); }

// A 32 x 32 icon file of one colour, as an icon editor writes it.
std::string IconFileBytes() { return test::OneColourIconFile(0xC0, 0x80, 0x40); }

// A drop as the shell hands it to a window: the names after a DROPFILES header.
HDROP MakeDrop(const std::vector<std::wstring>& files)
{
    size_t chars = 1;
    for (const std::wstring& f : files)
        chars += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{40, 40};
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const std::wstring& f : files) {
        std::copy(f.begin(), f.end(), names);
        names += f.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void Drop(TIconSelForm& picker, const std::vector<std::wstring>& files)
{
    SendMessageW(picker.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
}

std::vector<std::wstring> Captions(const ListView& list)
{
    std::vector<std::wstring> captions;
    for (int i = 0; i < list.Count(); ++i)
        captions.push_back(list.ItemCaption(i));
    return captions;
}

std::vector<std::wstring> Numbers(int count)
{
    std::vector<std::wstring> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(std::to_wstring(i));
    return numbers;
}

std::wstring StatusFor(const std::wstring& file, int index)
{
    return Quenby::ExpandLongPathName(file) + L"," + std::to_wstring(index);
}

class IconSelTest : public AddWizTest {
protected:
    void SetUp() override
    {
        AddWizTest::SetUp();
        IconSel::IconSelFile.clear();
        IconSel::IconSelIndex = 0;
    }
    // Opens the picker as the entry dialog does, without a modal loop, so a
    // test can look at it and act on it between pumps.
    static void Open(TIconSelForm& picker, const std::wstring& file, int index)
    {
        IconSel::IconSelFile = file;
        IconSel::IconSelIndex = index;
        picker.Show();
        test::PumpPending();
    }
    test::TempDir temp_;
};

TEST_F(IconSelTest, OpensWithTheIncomingIconSelectedOrNoneWhenItIsNotThere)
{
    struct Case {
        const char* name;
        std::wstring file;
        int index;
        int items;
        int selected;   // -1: none
    };
    const Case cases[] = {
        {"index 3 of five", FiveIconsPath(), 3, FiveIcons, 3},
        {"the first icon", FiveIconsPath(), 0, FiveIcons, 0},
        {"an index the file no longer has", FiveIconsPath(), 5, FiveIcons, -1},
        {"a huge index", FiveIconsPath(), 0x7FFFFFFF, FiveIcons, -1},
        {"a negative index", FiveIconsPath(), -3, FiveIcons, -1},
        {"a missing file", L"C:\\gone\\icons.dll", 0, 0, -1},
        {"no file at all", L"", 0, 0, -1},
        {"a file of another kind", test::BinPath(L"test_editor.exe") + L".txt", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        TIconSelForm picker;
        Open(picker, c.file, c.index);
        EXPECT_EQ(Captions(picker.ListView), Numbers(c.items));
        EXPECT_EQ(picker.ImageList.Count(), c.items) << "one picture per item";
        EXPECT_EQ(picker.ListView.SelectedIndex(), c.selected);
        EXPECT_EQ(picker.BTNOk.Enabled(), c.selected >= 0);
        EXPECT_EQ(picker.StatusBar.SimpleText(), c.selected >= 0 ? StatusFor(c.file, c.selected) : L"");
        EXPECT_EQ(IconSel::IconSelIndex, c.index) << "nothing chosen yet";
        EXPECT_EQ(boxes.Count(), 0u) << "an unusable stored icon is no error";
        if (c.items > 0) {
            EXPECT_EQ(picker.ActiveControl(), &picker.ListView);
            EXPECT_EQ(picker.ListView.ItemImage(4), 4);
        }
    }
}

// Which files serve as an icon source, tried by dropping them on the picker
// that lists the five icons with icon 2 chosen.
TEST_F(IconSelTest, OnlyProgramsLibrariesAndIconFilesWithIconsAreTaken)
{
    const std::wstring ico = temp_ / L"one.ico";
    ASSERT_TRUE(test::WriteBytes(ico, IconFileBytes()));
    const std::wstring capitals = temp_ / L"FIVE.EXE";
    ASSERT_TRUE(CopyFileW(FiveIconsPath().c_str(), capitals.c_str(), FALSE));
    const std::wstring fakeProgram = temp_ / L"not a program.exe";
    ASSERT_TRUE(test::WriteBytes(fakeProgram, "MZ but nothing else"));
    const std::wstring text = temp_ / L"R&D notes.txt";
    ASSERT_TRUE(test::WriteBytes(text, "text"));
    const std::wstring iconsAsText = temp_ / L"icons.txt";
    ASSERT_TRUE(CopyFileW(FiveIconsPath().c_str(), iconsAsText.c_str(), FALSE));
    struct Case {
        const char* name;
        std::wstring file;
        int icons;   // 0: refused with the box
    };
    const Case cases[] = {
        {"a program with icons", FiveIconsPath(), 5},
        {"an extension in capitals", capitals, 5},
        {"an icon file", ico, 1},
        {"a program without icons", test::BinPath(L"version_no_description.exe"), 0},
        {"a missing program", temp_ / L"gone.exe", 0},
        {"a file that only claims to be a program", fakeProgram, 0},
        {"a text file", text, 0},
        {"icons under another extension", iconsAsText, 0},
        {"no extension", temp_ / L"icons", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        TIconSelForm picker;
        Open(picker, FiveIconsPath(), 2);
        Drop(picker, {c.file});
        if (c.icons > 0) {
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_EQ(IconSel::IconSelFile, c.file);
            EXPECT_EQ(Captions(picker.ListView), Numbers(c.icons));
            EXPECT_EQ(picker.ListView.SelectedIndex(), 0) << "a new file starts at its first icon";
            EXPECT_EQ(IconSel::IconSelIndex, 0);
            EXPECT_EQ(picker.StatusBar.SimpleText(), StatusFor(c.file, 0));
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Texts()[0], Quenby::DoubleAmpersands(c.file) + NoIconsText);
            EXPECT_EQ(IconSel::IconSelFile, FiveIconsPath()) << "the old list stays";
            EXPECT_EQ(IconSel::IconSelIndex, 2);
            EXPECT_EQ(Captions(picker.ListView), Numbers(FiveIcons));
            EXPECT_EQ(picker.ListView.SelectedIndex(), 2);
            EXPECT_EQ(picker.StatusBar.SimpleText(), StatusFor(FiveIconsPath(), 2));
        }
    }
}

// Damaged icon files used to crash the picker inside the system's icon code.
TEST_F(IconSelTest, DamagedIconFilesAreRefusedWithTheMessageAndNeverListed)
{
    for (const test::MalformedIcon& bad : test::MalformedIconFiles()) {
        SCOPED_TRACE(test::WideToUtf8(bad.name));
        const std::wstring path = temp_ / bad.name;
        ASSERT_TRUE(test::WriteBytes(path, bad.bytes));
        {
            test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
            TIconSelForm picker;
            Open(picker, FiveIconsPath(), 2);
            Drop(picker, {path});
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Texts()[0], Quenby::DoubleAmpersands(path) + NoIconsText);
            EXPECT_EQ(IconSel::IconSelFile, FiveIconsPath()) << "the old list stays";
            EXPECT_EQ(Captions(picker.ListView), Numbers(FiveIcons));
            EXPECT_EQ(picker.ListView.SelectedIndex(), 2);
        }
        {
            // The entry's stored icon file is damaged: an empty list, as for
            // any stored file without icons, and no message.
            test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
            TIconSelForm picker;
            Open(picker, path, 0);
            EXPECT_EQ(picker.ListView.Count(), 0);
            EXPECT_FALSE(picker.BTNOk.Enabled());
            EXPECT_EQ(boxes.Count(), 0u);
        }
    }
}

// Paths beyond MAX_PATH are read whole elsewhere in the suite; the icon calls
// take no such path, so the picker found no icons in a sound program there.
TEST_F(IconSelTest, AProgramAtALongPathListsAllItsIcons)
{
    const std::wstring longPath = test::CopyToLongPath(FiveIconsPath(), temp_.Path(), 327);
    ASSERT_EQ(longPath.size(), 327u) << "the long copy could not be made";
    {
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        TIconSelForm picker;
        Open(picker, longPath, 3);
        EXPECT_EQ(Captions(picker.ListView), Numbers(FiveIcons));
        EXPECT_EQ(picker.ImageList.Count(), FiveIcons);
        EXPECT_EQ(picker.ListView.SelectedIndex(), 3);
        EXPECT_EQ(picker.StatusBar.SimpleText(), StatusFor(longPath, 3));
        EXPECT_EQ(IconSel::IconSelFile, longPath) << "the path is kept whole";
    }
    {
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        TIconSelForm picker;
        Open(picker, test::BinPath(L"probe.exe"), 0);
        Drop(picker, {longPath});
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? test::WideToUtf8(boxes.Texts()[0]) : "");
        EXPECT_EQ(IconSel::IconSelFile, longPath);
        EXPECT_EQ(Captions(picker.ListView), Numbers(FiveIcons));
    }
}

TEST_F(IconSelTest, OnlyTheFirstOfSeveralDroppedFilesCounts)
{
    const std::wstring ico = temp_ / L"one.ico";
    ASSERT_TRUE(test::WriteBytes(ico, IconFileBytes()));
    const std::wstring text = temp_ / L"readme.txt";
    ASSERT_TRUE(test::WriteBytes(text, "text"));
    {
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        TIconSelForm picker;
        Open(picker, FiveIconsPath(), 4);
        Drop(picker, {ico, FiveIconsPath(), text});
        EXPECT_EQ(IconSel::IconSelFile, ico);
        EXPECT_EQ(Captions(picker.ListView), Numbers(1));
        EXPECT_EQ(boxes.Count(), 0u) << "the text file after it is not looked at";
    }
    {
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        TIconSelForm picker;
        Open(picker, FiveIconsPath(), 4);
        Drop(picker, {text, ico, FiveIconsPath()});
        EXPECT_EQ(boxes.Count(), 1u) << "the first file decides, and it has no icons";
        EXPECT_EQ(IconSel::IconSelFile, FiveIconsPath());
        EXPECT_EQ(picker.ListView.SelectedIndex(), 4);
    }
}

TEST_F(IconSelTest, ClickingBesideTheIconsDeselectsAndKeepsTheStatus)
{
    TIconSelForm picker;
    Open(picker, FiveIconsPath(), 1);
    ASSERT_TRUE(picker.BTNOk.Enabled());
    RECT client{};
    GetClientRect(picker.ListView.Handle(), &client);
    const LPARAM empty = MAKELPARAM(client.right - 5, client.bottom - 5);
    SendMessageW(picker.ListView.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, empty);
    SendMessageW(picker.ListView.Handle(), WM_LBUTTONUP, 0, empty);
    test::PumpPending();
    EXPECT_EQ(picker.ListView.SelectedIndex(), -1);
    EXPECT_FALSE(picker.BTNOk.Enabled());
    EXPECT_EQ(picker.StatusBar.SimpleText(), StatusFor(FiveIconsPath(), 1));
    EXPECT_EQ(IconSel::IconSelIndex, 1);
}

// Keys move the selection in the focused list; Enter chooses, Esc leaves.
TEST_F(IconSelTest, OkWritesTheChosenIconAndCancelWritesNothing)
{
    struct Case {
        const char* name;
        WORD closeKey;
        int result;
        std::wstring iconFile;
        int iconIndex;
    };
    const Case cases[] = {
        {"Enter", VK_RETURN, mrOk, FiveIconsPath(), 2},
        {"Esc", VK_ESCAPE, mrCancel, L"C:\\stored\\icons.dll", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryBuffer.IconFile = L"C:\\stored\\icons.dll";
        EntryBuffer.IconIndex = 7;
        EntryBuffer.Title = L"タイトル";
        IconSel::IconSelFile = FiveIconsPath();
        IconSel::IconSelIndex = 3;
        TIconSelForm picker;
        const int result = ShowDialog(
            picker, {{[&] { return picker.ListView.Count() == FiveIcons; },
                      [&] { FocusAndPress(picker.ListView, VK_LEFT); }},
                     {[&] { return picker.ListView.SelectedIndex() == 2; },
                      [&] { FocusAndPress(picker.ListView, c.closeKey); }}});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(EntryBuffer.IconFile, c.iconFile);
        EXPECT_EQ(EntryBuffer.IconIndex, c.iconIndex);
        EXPECT_EQ(EntryBuffer.Title, L"タイトル") << "the picker writes the icon fields only";
    }
}

TEST_F(IconSelTest, CancelAfterDroppingAnotherFileLeavesTheEntryAlone)
{
    const std::wstring ico = temp_ / L"one.ico";
    ASSERT_TRUE(test::WriteBytes(ico, IconFileBytes()));
    EntryBuffer.IconFile = FiveIconsPath();
    EntryBuffer.IconIndex = 3;
    IconSel::IconSelFile = FiveIconsPath();
    IconSel::IconSelIndex = 3;
    TIconSelForm picker;
    const int result =
        ShowDialog(picker, {{[&] { return picker.ListView.Count() == FiveIcons; }, [&] { Drop(picker, {ico}); }},
                            {[&] { return picker.ListView.Count() == 1; }, [&] { Click(picker.BTNCancel); }}});
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(IconSel::IconSelFile, ico) << "the picker's own variables follow the list";
    EXPECT_EQ(EntryBuffer.IconFile, FiveIconsPath());
    EXPECT_EQ(EntryBuffer.IconIndex, 3);
}

// The system's open dialog, found by its title and filled through its
// file-name field from a helper thread, as a user types a name and presses Open.
std::future<std::wstring> ChooseInOpenDialog(const std::wstring& path)
{
    return std::async(std::launch::async, [path] {
        HWND box = test::WaitForWindow(L"#32770", L"アイコンファイルの選択", GetCurrentProcessId(), 30000);
        if (!box)
            return std::wstring(L"(no open dialog titled アイコンファイルの選択 within 30 s)");
        const std::wstring filter = test::WindowText(GetDlgItem(box, 0x470));
        if (!test::AnswerFileDialogWith(box, path))
            return L"(the open dialog stayed open after the answer: cancelled) " + filter;
        return filter;
    });
}

TEST_F(IconSelTest, BrowsingTakesAFileWithIconsAndRefusesOthers)
{
    const std::wstring ico = temp_ / L"one.ico";
    ASSERT_TRUE(test::WriteBytes(ico, IconFileBytes()));
    const std::wstring text = temp_ / L"notes.txt";
    ASSERT_TRUE(test::WriteBytes(text, "text"));
    struct Case {
        const char* name;
        std::wstring choice;   // empty: the dialog is cancelled
        bool box;
        std::wstring file;
        int items;
        int selected;
    };
    const Case cases[] = {
        {"an icon file", ico, false, ico, 1, 0},
        {"a text file", text, true, FiveIconsPath(), FiveIcons, 3},
        {"cancelled", L"", false, FiveIconsPath(), FiveIcons, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        TIconSelForm picker;
        Open(picker, FiveIconsPath(), 3);
        auto chooser = ChooseInOpenDialog(c.choice);
        Click(picker.BTNSansyo);
        EXPECT_EQ(chooser.get(), L"アイコンファイル(*.exe,*.dll,*.ico)");
        EXPECT_EQ(boxes.Count(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes.Texts()[0], text + NoIconsText);
        }
        EXPECT_EQ(CompareStringOrdinal(IconSel::IconSelFile.c_str(), -1, c.file.c_str(), -1, TRUE), CSTR_EQUAL);
        EXPECT_EQ(picker.ListView.Count(), c.items);
        EXPECT_EQ(picker.ListView.SelectedIndex(), c.selected);
        EXPECT_EQ(IconSel::IconSelIndex, c.selected);
    }
}

// Watches the icons the system's reader hands the picker, which the picker
// must destroy once the list has its copy.
class SystemIconsWatch {
public:
    SystemIconsWatch() : real_(IconSel::ReadIconsOfFile)
    {
        handed.clear();
        real = real_;
        IconSel::ReadIconsOfFile = Read;
    }
    ~SystemIconsWatch() { IconSel::ReadIconsOfFile = real_; }
    SystemIconsWatch(const SystemIconsWatch&) = delete;
    SystemIconsWatch& operator=(const SystemIconsWatch&) = delete;

    // How many of the icons handed out so far were still alive: each one the
    // picker kept is destroyed here, so that one destroy succeeds per icon.
    static int DestroyKept()
    {
        return static_cast<int>(std::count_if(handed.begin(), handed.end(), [](HICON icon) { return DestroyIcon(icon); }));
    }
    static inline std::vector<HICON> handed;

private:
    static UINT WINAPI Read(LPCWSTR file, int first, int width, int height, HICON* icons, UINT* ids, UINT count,
                            UINT flags)
    {
        const UINT got = real(file, first, width, height, icons, ids, count, flags);
        if (icons && got != UINT_MAX) {
            for (UINT i = 0; i < count; ++i) {
                if (icons[i])
                    handed.push_back(icons[i]);
            }
        }
        return got;
    }
    static inline UINT(WINAPI* real)(LPCWSTR, int, int, int, HICON*, UINT*, UINT, UINT) = nullptr;
    UINT(WINAPI* real_)(LPCWSTR, int, int, int, HICON*, UINT*, UINT, UINT);
};

// Every icon is copied into the image list and let go at once: loading a
// file with many icons again and again keeps none of the icons the system
// handed out, and leaves the process's counts of user and drawing objects
// where they were (where the system keeps such counts; Wine answers 0).
TEST_F(IconSelTest, FillingTheListKeepsNoIconHandle)
{
    SystemIconsWatch watch;
    TIconSelForm picker;
    Open(picker, FiveIconsPath(), 0);
    const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 40; ++i)
        Drop(picker, {FiveIconsPath()});
    test::PumpPending();
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore + 2);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 2);
    EXPECT_EQ(picker.ImageList.Count(), FiveIcons);
    EXPECT_EQ(SystemIconsWatch::handed.size(), 41u * FiveIcons) << "every icon of every load";
    EXPECT_EQ(SystemIconsWatch::DestroyKept(), 0) << "icons the system handed out were kept";
}

// The list is filled with its redrawing off: every item goes in between the
// lock and its release.
TEST_F(IconSelTest, TheListIsFilledWithItsRedrawingLocked)
{
    TIconSelForm picker;
    Open(picker, FiveIconsPath(), 0);
    std::vector<std::string> seen;
    auto own = picker.ListView.OnMessage;
    picker.ListView.OnMessage = [&](Message& m) {
        if (m.msg == WM_SETREDRAW)
            seen.push_back(m.wParam ? "redraw on" : "redraw off");
        else if (m.msg == LVM_INSERTITEMW)
            seen.push_back("item");
        return own ? own(m) : false;
    };
    Drop(picker, {FiveIconsPath()});
    picker.ListView.OnMessage = own;
    const std::vector<std::string> expected{"redraw off", "item", "item", "item", "item", "item", "redraw on"};
    EXPECT_EQ(seen, expected);
}

// Each message to the list costs the window system a round trip: between the
// redraw lock and its release the list is asked nothing, only told to empty
// and to take each item once.
TEST_F(IconSelTest, FillingTheListSendsItOneMessagePerIcon)
{
    TIconSelForm picker;
    Open(picker, FiveIconsPath(), 0);
    std::vector<UINT> listMessages;
    bool locked = false;
    auto own = picker.ListView.OnMessage;
    picker.ListView.OnMessage = [&](Message& m) {
        if (m.msg == WM_SETREDRAW)
            locked = !m.wParam;
        else if (locked && m.msg >= LVM_FIRST && m.msg < LVM_FIRST + 0x100)
            listMessages.push_back(m.msg);
        return own ? own(m) : false;
    };
    Drop(picker, {FiveIconsPath()});
    picker.ListView.OnMessage = own;
    std::vector<UINT> expected{LVM_DELETEALLITEMS};
    expected.insert(expected.end(), FiveIcons, LVM_INSERTITEMW);
    EXPECT_EQ(listMessages, expected);
    EXPECT_EQ(Captions(picker.ListView), Numbers(FiveIcons));
}

// Each item shows the file's own icon of its number: the picture that the
// system's ExtractIcon gives for that index, up to the rounding of the list's
// copy (at most one colour step a pixel on average). The five icons differ
// far more than that from each other, so a picture in the wrong place shows.
TEST_F(IconSelTest, EachItemShowsTheIconOfItsIndex)
{
    constexpr long Rounding = 32 * 32;
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    struct Case {
        const char* name;
        std::wstring file;
        int compared;   // the first icons compared
    };
    const Case cases[] = {
        {"five icons", FiveIconsPath(), FiveIcons},
        {"a system library", std::wstring(system) + L"\\shell32.dll", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIconSelForm picker;
        Open(picker, c.file, 0);
        ASSERT_GE(picker.ListView.Count(), c.compared);
        const COLORREF background = ImageList_GetBkColor(picker.ImageList.Handle());
        std::vector<std::vector<COLORREF>> expected;
        for (int i = 0; i < c.compared; ++i) {
            IconHandle icon(ExtractIconW(GetModuleHandleW(nullptr), c.file.c_str(), static_cast<UINT>(i)));
            ASSERT_TRUE(icon) << "icon " << i;
            expected.push_back(test::IconPixels(icon.Get(), background));
        }
        for (int i = 0; i < c.compared; ++i) {
            const int picture = picker.ListView.ItemImage(i);
            ASSERT_GE(picture, 0) << "item " << i << " has no picture";
            const std::vector<COLORREF> shown = test::PicturePixels(
                [&](HDC dc) { ImageList_Draw(picker.ImageList.Handle(), picture, dc, 0, 0, ILD_NORMAL); }, background);
            EXPECT_LE(test::PictureDistance(shown, expected[i]), Rounding) << "item " << i << " shows another icon";
        }
    }
    std::vector<std::vector<COLORREF>> five;
    for (int i = 0; i < FiveIcons; ++i) {
        IconHandle icon(ExtractIconW(GetModuleHandleW(nullptr), FiveIconsPath().c_str(), static_cast<UINT>(i)));
        five.push_back(test::IconPixels(icon.Get(), RGB(255, 255, 255)));
        for (int j = 0; j < i; ++j)
            EXPECT_GT(test::PictureDistance(five[i], five[j]), 4 * Rounding) << "icons " << j << " and " << i << " look alike";
    }
}

// A system library with many icons: an icon far down the list is selected
// and scrolled into sight.
TEST_F(IconSelTest, AnIconFarDownTheListIsSelectedInSight)
{
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring shell = std::wstring(system) + L"\\shell32.dll";
    const int count = static_cast<int>(reinterpret_cast<intptr_t>(ExtractIconW(nullptr, shell.c_str(), UINT_MAX)));
    ASSERT_GE(count, 100) << "the system library has fewer icons than every Windows and Wine give it";
    TIconSelForm picker;
    Open(picker, shell, count - 1);
    EXPECT_EQ(picker.ListView.Count(), count);
    EXPECT_EQ(picker.ListView.SelectedIndex(), count - 1);
    RECT item{}, client{};
    item.left = LVIR_BOUNDS;
    SendMessageW(picker.ListView.Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(count - 1),
                 reinterpret_cast<LPARAM>(&item));
    GetClientRect(picker.ListView.Handle(), &client);
    RECT overlap{};
    EXPECT_TRUE(IntersectRect(&overlap, &item, &client)) << "the chosen icon is out of sight";
}

// Watches the icon handles the picker gets: each reading hands out all icons
// of the file at once, and every one of them must be gone once the list is
// filled (the list keeps copies).
struct IconWatch {
    static inline std::vector<HICON> handed;
    static inline int readings = 0;
    static inline int singleIcons = 0;
    static inline std::vector<IconHandle> (*realAll)(const std::wstring&) = nullptr;
    static inline HICON (*realOne)(const std::wstring&, int) = nullptr;

    static bool Alive(HICON icon)
    {
        ICONINFO info{};
        if (!GetIconInfo(icon, &info))
            return false;
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        return true;
    }
    static int AliveCount()
    {
        return static_cast<int>(std::count_if(handed.begin(), handed.end(), Alive));
    }
    static std::vector<IconHandle> ExtractAll(const std::wstring& file)
    {
        ++readings;
        std::vector<IconHandle> icons = realAll(file);
        for (const IconHandle& icon : icons) {
            if (icon)
                handed.push_back(icon.Get());
        }
        return icons;
    }
    static HICON ExtractOne(const std::wstring& file, int index)
    {
        if (index >= 0)
            ++singleIcons;
        return realOne(file, index);
    }
};

class IconSelWatchTest : public IconSelTest {
protected:
    void SetUp() override
    {
        IconSelTest::SetUp();
        IconWatch::handed.clear();
        IconWatch::readings = IconWatch::singleIcons = 0;
        IconWatch::realAll = IconSel::ExtractIconsOf;
        IconWatch::realOne = IconSel::ExtractIconOf;
        IconSel::ExtractIconsOf = IconWatch::ExtractAll;
        IconSel::ExtractIconOf = IconWatch::ExtractOne;
    }
    void TearDown() override
    {
        IconSel::ExtractIconsOf = IconWatch::realAll;
        IconSel::ExtractIconOf = IconWatch::realOne;
        IconSelTest::TearDown();
    }
};

TEST_F(IconSelWatchTest, EveryIconHandleIsLetGoOnceTheListIsFilled)
{
    {
        TIconSelForm picker;
        Open(picker, FiveIconsPath(), 0);
        EXPECT_EQ(IconWatch::AliveCount(), 0) << "an icon handle outlived its copy in the list";
        for (int i = 0; i < 10; ++i) {
            Drop(picker, {FiveIconsPath()});
            EXPECT_EQ(IconWatch::AliveCount(), 0) << "an icon handle outlived its copy in the list, load " << i;
        }
        EXPECT_EQ(picker.ImageList.Count(), FiveIcons);
        EXPECT_EQ(Captions(picker.ListView), Numbers(FiveIcons));
    }
    EXPECT_EQ(IconWatch::handed.size(), 11u * FiveIcons) << "every icon of every load";
    EXPECT_EQ(IconWatch::AliveCount(), 0) << "an icon handle was kept";
}

// A file with many icons was opened, examined and read again for each icon:
// one reading now serves all of them, on opening as on dropping.
TEST_F(IconSelWatchTest, AFileIsReadOnceForAllItsIcons)
{
    TIconSelForm picker;
    Open(picker, FiveIconsPath(), 2);
    EXPECT_EQ(IconWatch::readings, 1);
    Drop(picker, {FiveIconsPath()});
    EXPECT_EQ(IconWatch::readings, 2);
    EXPECT_EQ(IconWatch::singleIcons, 0) << "icons read one by one";
    EXPECT_EQ(IconWatch::handed.size(), 2u * FiveIcons);
    EXPECT_EQ(Captions(picker.ListView), Numbers(FiveIcons));
    EXPECT_EQ(picker.ListView.SelectedIndex(), 0);
}

} // namespace
