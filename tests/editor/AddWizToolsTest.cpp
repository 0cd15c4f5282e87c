// The entry dialog's sibling-tool bar: which tools can be used, what each
// button and menu item writes into the entry, the Finorra option builder, the
// file choices, the Kestro start and the date text. The tools are empty files
// in a temporary folder that stands in for Kovrin's folder.
#include "AddWizFixture.h"

#include "common/QuenbyFiles.h"
#include "common/Wow64.h"
#include "glintora/StartRules.h"

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>

using namespace addwiz_test;
using namespace classlib;
using KovrinAddWiz::NewEntryValues;

namespace {

// Kovrin's folder as the dialog sees it in these tests.
std::wstring ToolFolder;
// The dialog's folder hook takes a plain function, which cannot capture anything. So the folder
// lives in ToolFolder and this function returns it.
std::wstring TestToolFolder() { return ToolFolder; }

// Only major numbers are returned: 6 stands for Vista and later (Windows 7 included), 5 for
// earlier systems.
DWORD Windows7() { return 6; }
DWORD WindowsXP() { return 5; }

SYSTEMTIME MayDay()
{
    // A fixed time replaces the clock so the Powdrey date text is predictable. On a Japanese
    // system it gives 2024/05/01/ 13:45, with the seconds dropped.
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 5, t.wDay = 1, t.wHour = 13, t.wMinute = 45, t.wSecond = 7;
    return t;
}

// Every file PlaceAll writes: 19 names, including both Quorra and both Varnel variants.
const wchar_t* const AllTools[] = {
    L"Haltrix.exe", L"Glintora.exe", L"Swattle.exe", L"Dozary.exe", L"Lockwen.exe", L"Pickory.exe",
    L"Quorra.exe",  L"Quorra2.exe",  L"Depora.exe",  L"Powdrey.exe", L"Merrow.exe", L"Finorra.exe",
    L"Napwick.exe", L"Gavone.exe",   L"Tempio.exe",  L"Varnel.exe",  L"Varnel64.exe", L"Pellis.exe",
    L"Kestro.exe",
};

// What a shell start would have done.
struct ShellStart {
    HWND owner;
    std::wstring file, params, dir;
    int show;
};
// Starts recorded by RecordShellStart. SetUp clears them.
std::vector<ShellStart> shellStarts;
int RecordShellStart(HWND owner, const std::wstring& file, const std::wstring& params, const std::wstring& dir,
                     int show)
{
    // Takes the place of a shell start: it records the call and starts nothing.
    shellStarts.push_back({owner, file, params, dir, show});
    return 42;
}

class AddWizToolsTest : public AddWizTest {
protected:
    void SetUp() override
    {
        AddWizTest::SetUp();
        // The Wow64 flag and the clock hook are saved here and put back in TearDown.
        savedWow64_ = Wow64::IsWow64;
        savedTime_ = KovrinAddWiz::CurrentLocalTime;
        tools_ = std::make_unique<test::TempDir>();
        // The long form, as Kovrin's own folder normally reads.
        ToolFolder = Quenby::ExpandLongPathName(tools_->Path());
        // Each hook is replaced before any dialog of the test is built.
        KovrinAddWiz::KovrinFolder = TestToolFolder;
        KovrinAddWiz::WindowsMajorVersion = Windows7;
        KovrinAddWiz::CurrentLocalTime = MayDay;
        KovrinAddWiz::OpenWithShell = RecordShellStart;
        // Each test starts with no recorded shell start and on 32-bit Windows.
        shellStarts.clear();
        Wow64::IsWow64 = false;
    }
    void TearDown() override
    {
        Wow64::IsWow64 = savedWow64_;
        KovrinAddWiz::CurrentLocalTime = savedTime_;
        // The tool folder is removed with its files before the base fixture tears down.
        tools_.reset();
        AddWizTest::TearDown();
    }

    // Places the tools' program files (empty) in Kovrin's folder.
    void Place(std::initializer_list<const wchar_t*> files) const
    {
        // ToolFolder is joined to file names directly, so it carries its trailing separator. The
        // Kestro test drops that last character to get the start folder.
        for (const wchar_t* f : files)
            ASSERT_TRUE(test::WriteBytes(ToolFolder + f, "")) << test::WideToUtf8(f);
    }
    void PlaceAll() const
    {
        for (const wchar_t* f : AllTools)
            ASSERT_TRUE(test::WriteBytes(ToolFolder + f, ""));
    }
    // A tool's full path in the current tool folder.
    static std::wstring Tool(const wchar_t* file) { return ToolFolder + file; }

private:
    // Held by pointer so that SetUp makes a fresh folder for each test.
    std::unique_ptr<test::TempDir> tools_;
    bool savedWow64_ = false;
    // The clock hook as it was before SetUp.
    SYSTEMTIME (*savedTime_)() = nullptr;
};

struct NamedButton {
    const char* name;
    // A pointer to the form's button member, so one table serves every dialog instance.
    ToolButton* TKovrinAddWizForm::*button;
};

// 17 named buttons. The Quorra and Varnel variants share one button each, and the bar's separator
// has no entry.
const NamedButton Buttons[] = {
    {"Haltrix", &TKovrinAddWizForm::TBHaltrix},   {"Glintora", &TKovrinAddWizForm::TBGlintora},
    {"Swattle", &TKovrinAddWizForm::TBSwattle},   {"Dozary", &TKovrinAddWizForm::TBDozary},
    {"Lockwen", &TKovrinAddWizForm::TBLockwen},   {"Pickory", &TKovrinAddWizForm::TBPickory},
    {"Quorra", &TKovrinAddWizForm::TBQuorra},     {"Depora", &TKovrinAddWizForm::TBDepora},
    {"Powdrey", &TKovrinAddWizForm::TBPowdrey},   {"Merrow", &TKovrinAddWizForm::TBKovrinMerrow},
    {"Finorra", &TKovrinAddWizForm::TBFinorra},   {"Napwick", &TKovrinAddWizForm::TBNapwick},
    {"Gavone", &TKovrinAddWizForm::TBGavone},     {"Tempio", &TKovrinAddWizForm::TBTempio},
    {"Varnel", &TKovrinAddWizForm::TBVarnel},     {"Pellis", &TKovrinAddWizForm::TBPellis},
    {"Kestro", &TKovrinAddWizForm::TBKestro},
};

std::set<std::string> EnabledButtons(TKovrinAddWizForm& f)
{
    // A sorted set, so Names gives one text per set whatever order the buttons were found in.
    std::set<std::string> enabled;
    for (const NamedButton& b : Buttons)
        if ((f.*b.button)->Enabled())
            enabled.insert(b.name);
    return enabled;
}

std::string Names(const std::set<std::string>& names)
{
    // Joins the sorted names with a blank after each, so a mismatch prints as two readable lists.
    std::string text;
    for (const std::string& n : names)
        text += n + " ";
    return text;
}

int IndexOf(ToolBar& bar, const ToolButton& button)
{
    // Finds the button by address. The result is -1 when the button is not on the bar.
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (&bar.Button(i) == &button)
            return i;
    return -1;
}

// The mouse pressed and released on a tool button, as the system delivers
// it to the tool bar: on its face, or on the arrow of a drop-down button.
void PressOnToolBar(ToolBar& bar, const ToolButton& button, bool arrow = false)
{
    // On the face, the point is the middle of the part left of a 12-pixel arrow; on the arrow, it
    // is 6 pixels left of the right edge. Example: a button spanning 0 to 40 is pressed at 14 on
    // its face and at 34 on its arrow.
    const RECT r = bar.ButtonRect(IndexOf(bar, button));
    const LONG arrowWidth = 12;
    const POINT at{arrow ? r.right - arrowWidth / 2 : r.left + (r.right - r.left - arrowWidth) / 2,
                   (r.top + r.bottom) / 2};
    const LPARAM where = MAKELPARAM(at.x, at.y);
    // The move comes first, so the bar tracks the button under the mouse before the press.
    SendMessageW(bar.Handle(), WM_MOUSEMOVE, 0, where);
    SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(bar.Handle(), WM_LBUTTONUP, 0, where);
}

// A real mouse click on a tool button, through the system's input: a
// disabled window gets none.
void ClickScreen(ToolBar& bar, const ToolButton& button)
{
    RECT r = bar.ButtonRect(IndexOf(bar, button));
    // The button's rectangle in screen coordinates. The click lands 10 pixels in from its left
    // edge.
    MapWindowPoints(bar.Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    const POINT at{r.left + 10, (r.top + r.bottom) / 2};
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        // Absolute input runs from 0 to 65535 across the screen, and adding half the width rounds
        // to the nearest value. Example: x 960 on a 1920-wide screen gives (960·65536 + 960) /
        // 1920 = 32768.
        i.mi.dx = static_cast<LONG>((at.x * 65536LL + cx / 2) / cx);
        i.mi.dy = static_cast<LONG>((at.y * 65536LL + cy / 2) / cy);
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
    }
    in[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    // All three events go in one call, so other input cannot slip between the move, the press and
    // the release.
    SendInput(3, in, sizeof(INPUT));
}

void PressButton(TKovrinAddWizForm& f, ToolButton* TKovrinAddWizForm::*button)
{
    PressOnToolBar(f.KovrinToolBar, *(f.*button));
}

// The captions of the items a menu shows (hidden items are not in it).
std::vector<std::wstring> Shown(HMENU menu)
{
    std::vector<std::wstring> captions;
    // Separators have no text and are listed as "-". A caption longer than 127 characters would be
    // cut.
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[128]{};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        captions.push_back(text[0] ? text : L"-");
    }
    return captions;
}
std::vector<std::wstring> Shown(PopupMenu& menu) { return Shown(menu.Handle()); }

void KeyToMenu(HWND menu, WORD key)
{
    // Posted, not sent, so the menu's own loop reads the keys in order. The lParam gives a repeat
    // count of 1, and the key-up value also sets the previous-state and transition bits that a
    // real release carries.
    PostMessageW(menu, WM_KEYDOWN, key, 1);
    PostMessageW(menu, WM_KEYUP, key, 0xC0000001);
}

// Opens a drop-down button's menu with its arrow, as the user does, and
// chooses the item by keys: down to it, into a sub-menu where the path goes
// on, Enter. Fails when the menu does not open or the item is not shown.
void Choose(TKovrinAddWizForm& f, ToolButton* TKovrinAddWizForm::*button, std::vector<std::wstring> path)
{
    // The test fails when the button has no drop-down menu.
    PopupMenu* menu = (f.*button)->DropdownMenu;
    ASSERT_NE(menu, nullptr);
    // The steps down to each level's item, by what that level shows.
    std::vector<int> downs;
    HMENU level = menu->Handle();
    for (size_t depth = 0; depth < path.size(); ++depth) {
        const std::vector<std::wstring> shown = Shown(level);
        // Counts only items that are not separators, up to and including the target, because arrow
        // keys skip separators. Example: in the Quorra menu 音量を指定, ミュート, ミュートを解除, -, ウィンドウを表示, the
        // last item takes 4 downs.
        int downsHere = 0;
        bool found = false;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == L"-")
                continue;
            ++downsHere;
            if (shown[i] == path[depth]) {
                found = true;
                if (depth + 1 < path.size())
                    level = GetSubMenu(level, static_cast<int>(i));
                break;
            }
        }
        ASSERT_TRUE(found) << "the menu does not show " << test::WideToUtf8(path[depth]);
        downs.push_back(downsHere);
    }
    // The keys come from another thread because pressing the arrow keeps this thread in the menu's
    // loop until the menu closes. That thread waits up to 30 s for the menu window.
    auto chooser = std::async(std::launch::async, [downs] {
        HWND open = nullptr;
        if (!test::PumpUntil([&] { return (open = OpenMenuWindow()) != nullptr; }, 30000))
            return false;
        for (size_t depth = 0; depth < downs.size(); ++depth) {
            if (depth > 0) {
                // Right opens the sub-menu of the item reached so far.
                KeyToMenu(open, VK_RIGHT);
                // The sub-menu opens with its first item selected.
                for (int i = 1; i < downs[depth]; ++i)
                    KeyToMenu(open, VK_DOWN);
            } else {
                // The top level opens with nothing selected, so N downs reach the N-th item.
                for (int i = 0; i < downs[depth]; ++i)
                    KeyToMenu(open, VK_DOWN);
            }
        }
        // Enter chooses the item, which should close every level.
        KeyToMenu(open, VK_RETURN);
        // A menu that missed the keys would keep the test thread in its
        // loop for ever: Esc closes it level by level.
        for (int escapes = 0; !test::PumpUntil([] { return OpenMenuWindow() == nullptr; }, 10000); ++escapes) {
            EXPECT_LT(escapes, 5) << "the menu stays open after Esc";
            if (escapes >= 5 || !(open = OpenMenuWindow()))
                break;
            KeyToMenu(open, VK_ESCAPE);
        }
        return true;
    });
    // Pressed on the arrow, as a user opens the menu. The call returns once the menu has closed.
    PressOnToolBar(f.KovrinToolBar, *(f.*button), true);
    EXPECT_TRUE(chooser.get()) << "the drop-down menu did not open within 30 s";
    EXPECT_EQ(OpenMenuWindow(), nullptr) << "the menu is still open";
}

// Answers the next file dialog with this title: types the name and presses
// OK, or Cancel when the name is empty. Answers whether the dialog came.
std::future<bool> AnswerFileDialog(const std::wstring& title, const std::wstring& name)
{
    // Started before the action that opens the dialog. The dialog is matched by class and title in
    // this process, within 30 s.
    return std::async(std::launch::async, [title, name] {
        HWND box = test::WaitForWindow(L"#32770", title, GetCurrentProcessId(), 30000);
        if (!box)
            return false;
        // An empty name answers with Cancel.
        EXPECT_TRUE(test::AnswerFileDialogWith(box, name)) << "the file dialog stayed open after the answer";
        return true;
    });
}

// How a case expects the end-wait box after a press: left as it was, or forced on or off.
enum class EndWait { Unchanged, Checked, Unchecked };

} // namespace

// ---- which tools can be used ----

TEST_F(AddWizToolsTest, EachToolsFileEnablesItsOwnButtonOnly)
{
    // Each tool's file present in some of the cases and absent in others,
    // by the bits of its number: any two tools differ in at least one case,
    // so a button that looks at another tool's file is caught.
    const std::pair<const wchar_t*, const char*> tools[] = {
        {L"Haltrix.exe", "Haltrix"}, {L"Glintora.exe", "Glintora"}, {L"Swattle.exe", "Swattle"},
        {L"Dozary.exe", "Dozary"},   {L"Lockwen.exe", "Lockwen"},   {L"Pickory.exe", "Pickory"},
        {L"Quorra2.exe", "Quorra"},  {L"Powdrey.exe", "Powdrey"},   {L"Merrow.exe", "Merrow"},
        {L"Finorra.exe", "Finorra"}, {L"Napwick.exe", "Napwick"},   {L"Gavone.exe", "Gavone"},
        {L"Tempio.exe", "Tempio"},   {L"Varnel.exe", "Varnel"},     {L"Pellis.exe", "Pellis"},
        {L"Kestro.exe", "Kestro"},
    };
    // 16 tools numbered 0 to 15 give four bits and eight cases. Example: tool 5 (Pickory, 0101) is
    // placed in the cases for bits 0 and 2 set and for bits 1 and 3 clear. Depora is not in the
    // list because its button also needs Pellis, as the next test shows.
    for (int bit = 0; bit < 4; ++bit) {
        for (bool set : {true, false}) {
            SCOPED_TRACE("tools whose number has bit " + std::to_string(bit) + (set ? " set" : " clear"));
            test::TempDir folder;
            // A fresh folder for each case, so no file carries over. The dialog built afterwards
            // sees only this case's files.
            ToolFolder = Quenby::ExpandLongPathName(folder.Path());
            std::set<std::string> expected;
            for (size_t i = 0; i < std::size(tools); ++i) {
                if (((i >> bit) & 1) == (set ? 1u : 0u)) {
                    Place({tools[i].first});
                    expected.insert(tools[i].second);
                }
            }
            TKovrinAddWizForm f;
            EXPECT_EQ(Names(EnabledButtons(f)), Names(expected));
        }
    }
}

TEST_F(AddWizToolsTest, VariantsFollowTheSystemAndTheFilesPresent)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> files;
        // The case's system version and Wow64 flag are set before the dialog is built.
        DWORD (*version)();
        bool wow64;
        std::set<std::string> enabled;
        const wchar_t* varnelCaption;
        const wchar_t* quorraCaption;
        // 15 goes with the Quorra2 caption and 10 with the Quorra caption in these cases.
        int quorraPicture;
        // Caption of the fourth end mode. A nullptr skips that check.
        const wchar_t* fourthEndMode;
    };
    // Quorra is enabled only when the file for the system is there: Quorra2 from version 6, Quorra
    // before it. The Varnel64 caption appears only on 64-bit Windows with Varnel64 present. Depora
    // is enabled only together with Pellis.
    const Case cases[] = {
        {"Vista, 64-bit Windows, every file", {}, Windows7, true,
         {"Haltrix", "Glintora", "Swattle", "Dozary", "Lockwen", "Pickory", "Quorra", "Depora", "Powdrey", "Merrow",
          "Finorra", "Napwick", "Gavone", "Tempio", "Varnel", "Pellis", "Kestro"},
         L"Varnel64", L"Quorra2", 15, L"スリープ"},
        {"before Vista on 32-bit Windows, every file", {}, WindowsXP, false,
         {"Haltrix", "Glintora", "Swattle", "Dozary", "Lockwen", "Pickory", "Quorra", "Depora", "Powdrey", "Merrow",
          "Finorra", "Napwick", "Gavone", "Tempio", "Varnel", "Pellis", "Kestro"},
         L"Varnel", L"Quorra", 10, L"スタンバイ"},
        {"Vista with the old Quorra only", {L"Quorra.exe", L"Finorra.exe"}, Windows7, false, {"Finorra"}, L"Varnel",
         L"Quorra2", 15, L"スリープ"},
        {"before Vista with the new Quorra only", {L"Quorra2.exe"}, WindowsXP, false, {}, L"Varnel", L"Quorra", 10,
         nullptr},
        {"64-bit Windows with Varnel64 alone", {L"Varnel64.exe"}, Windows7, true, {"Varnel"}, L"Varnel64",
         L"Quorra2", 15, nullptr},
        {"64-bit Windows without Varnel64", {L"Varnel.exe"}, Windows7, true, {"Varnel"}, L"Varnel", L"Quorra2", 15,
         nullptr},
        {"32-bit Windows with Varnel64", {L"Varnel.exe", L"Varnel64.exe"}, Windows7, false, {"Varnel"}, L"Varnel",
         L"Quorra2", 15, nullptr},
        {"Depora without Pellis", {L"Depora.exe"}, Windows7, false, {}, L"Varnel", L"Quorra2", 15, nullptr},
        {"Depora with Pellis", {L"Depora.exe", L"Pellis.exe"}, Windows7, false, {"Depora", "Pellis"}, L"Varnel",
         L"Quorra2", 15, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        ToolFolder = Quenby::ExpandLongPathName(folder.Path());
        // A case that lists no files gets every tool placed.
        if (c.files.empty())
            PlaceAll();
        for (const wchar_t* file : c.files)
            Place({file});
        KovrinAddWiz::WindowsMajorVersion = c.version;
        Wow64::IsWow64 = c.wow64;
        TKovrinAddWizForm f;
        EXPECT_EQ(Names(EnabledButtons(f)), Names(c.enabled));
        EXPECT_EQ(f.TBVarnel->Caption(), c.varnelCaption);
        EXPECT_EQ(f.TBQuorra->Caption(), c.quorraCaption);
        EXPECT_EQ(f.TBQuorra->ImageIndex(), c.quorraPicture);
        if (c.fourthEndMode) {
            EXPECT_EQ(f.PPFinorra14.Caption(), c.fourthEndMode);
        }
    }
}

TEST_F(AddWizToolsTest, TheBarCarriesItsButtonsInTwoRowsWithTheirPictures)
{
    PlaceAll();
    TKovrinAddWizForm f;
    ToolBar& bar = f.KovrinToolBar;
    // 17 tool buttons plus one separator.
    ASSERT_EQ(bar.ButtonCount(), 18);
    const struct {
        const wchar_t* caption;
        int picture;
        bool dropDown;
    } expected[] = {
        {L"Haltrix", 0, false}, {L"Glintora", 1, false}, {L"Swattle", 8, true}, {L"Dozary", 2, true},
        {L"Lockwen", 13, false}, {L"Pickory", 4, true},  {L"Quorra2", 15, true}, {L"Depora", 11, true},
        {L"Powdrey", 14, false}, {L"Merrow", 16, false}, {L"Finorra", 3, true},  {L"Napwick", 17, true},
        {L"Gavone", 5, false},   {L"Tempio", 9, true},   {L"Varnel", 7, false},  {L"Pellis", 12, true},
        {L"", -1, false},        {L"Kestro", 6, false},
    };
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        ToolButton& b = bar.Button(i);
        EXPECT_EQ(b.Caption(), expected[i].caption);
        if (expected[i].picture >= 0) {
            EXPECT_EQ(b.ImageIndex(), expected[i].picture);
        }
        EXPECT_EQ(b.DropdownMenu != nullptr, expected[i].dropDown);
    }
    // The first row ends after Quorra, the rest fits on the second.
    const LONG firstRow = bar.ButtonRect(0).top;
    // Buttons 0 to 6 (Haltrix to Quorra) sit on the first row and 7 to 17 on the second.
    EXPECT_EQ(bar.ButtonRect(6).top, firstRow);
    const LONG secondRow = bar.ButtonRect(7).top;
    EXPECT_GT(secondRow, firstRow);
    EXPECT_EQ(bar.ButtonRect(17).top, secondRow) << "the second row broke once more";
    // The separator sits between Pellis and Kestro, 8 pixels wide.
    const RECT gap = bar.ButtonRect(16);
    EXPECT_EQ(gap.right - gap.left, 8);
    EXPECT_GT(bar.Height(), 2 * 30) << "the bar grows with its rows";
}

TEST_F(AddWizToolsTest, TheEighteenPicturesAreDrawnAndDistinct)
{
    TKovrinAddWizForm f;
    ImageList& images = f.ImageListToolbar;
    // One picture for each tool-bar image index.
    ASSERT_EQ(images.Count(), 18);
    std::vector<std::vector<DWORD>> pixels;
    for (int i = 0; i < images.Count(); ++i) {
        IMAGEINFO info{};
        ASSERT_TRUE(ImageList_GetImageInfo(images.Handle(), i, &info));
        BITMAPINFO bi{};
        // A negative height asks for top-down rows, and 32 bits per pixel give one DWORD per
        // pixel.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
        std::vector<DWORD> bits(16 * 16);
        HDC dc = GetDC(nullptr);
        // Each picture's cell of the list's bitmap, over black.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP canvas = CreateCompatibleBitmap(dc, 16, 16);
        HGDIOBJ old = SelectObject(mem, canvas);
        RECT all{0, 0, 16, 16};
        // A black background means any non-black pixel was drawn by the picture.
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ImageList_Draw(images.Handle(), i, mem, 0, 0, ILD_NORMAL);
        // The bitmap is deselected before GetDIBits, which must not read a bitmap that is selected
        // into a device context.
        SelectObject(mem, old);
        GetDIBits(mem, canvas, 0, 16, bits.data(), &bi, DIB_RGB_COLORS);
        DeleteObject(canvas);
        DeleteDC(mem);
        ReleaseDC(nullptr, dc);
        int drawn = 0;
        for (DWORD p : bits)
            drawn += (p & 0xFFFFFF) != 0;
        // More than 40 of the 256 pixels must be drawn.
        EXPECT_GT(drawn, 40) << "picture " << i << " is (nearly) empty";
        for (size_t j = 0; j < pixels.size(); ++j) {
            int differ = 0;
            for (size_t k = 0; k < bits.size(); ++k)
                differ += (bits[k] & 0xFFFFFF) != (pixels[j][k] & 0xFFFFFF);
            // Each new picture must differ from every earlier one in more than 20 pixels.
            EXPECT_GT(differ, 20) << "pictures " << j << " and " << i << " look alike";
        }
        pixels.push_back(bits);
    }
}

TEST_F(AddWizToolsTest, TheWholeBarIsOffDuringAnImport)
{
    PlaceAll();
    struct Case {
        const char* name;
        bool importing;
        std::wstring program;
    };
    const Case cases[] = {
        {"editing", false, Tool(L"Dozary.exe")},
        {"importing", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case before its dialog is built.
        KovrinAddWiz::ImportMode = c.importing;
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        EXPECT_EQ(f.KovrinToolBar.Enabled(), !c.importing);
        // A real click on the Dozary button; Esc afterwards arrives after it.
        const int result = ShowDialog(f, {{[&] { return SetForegroundWindow(f.Handle()) != FALSE; },
                                            [&] {
                                                // Focus goes to the title, then a real click lands
                                                // on Dozary through system input, then Esc. While
                                                // importing, the disabled bar gets no click, so the
                                                // program stays empty.
                                                SetFocus(f.TXTTitle.Handle());
                                                ClickScreen(f.KovrinToolBar, *f.TBDozary);
                                                test::PressKey(VK_ESCAPE);
                                            }}});
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(f.TXTExe.Text(), c.program);
    }
}

// ---- the menus follow the program ----

TEST_F(AddWizToolsTest, AMenuShowsItsItemsOnlyForItsOwnTool)
{
    PlaceAll();
    using Menus = std::map<std::string, std::vector<std::wstring>>;
    // The five Quorra items, separator included.
    const std::vector<std::wstring> quorra = {L"音量を指定", L"ミュート", L"ミュートを解除", L"-", L"ウィンドウを表示"};
    struct Case {
        const char* name;
        bool stored;   // the entry's program when the dialog opens, else typed afterwards
        std::wstring program;
        DWORD (*version)();
        Menus shown;   // every other menu shows nothing
    };
    // The upper-case stored Swattle path still matches, so paths are compared ignoring case. The
    // Quorra menu needs the variant for the system. A Pellis program fills both the Pellis and the
    // Depora menu. Another folder, or the tool path with one more character appended, fills none.
    const Case cases[] = {
        {"new entry", true, L"", Windows7, {}},
        {"stored Dozary entry", true, Tool(L"Dozary.exe"), Windows7,
         {{"Dozary", {L"モニタの電源をON", L"モニタの電源をOFF", L"スクリーンセーバーを起動"}}}},
        {"stored Swattle entry in capitals", true, Quenby::UpperCase(Tool(L"Swattle.exe")), Windows7,
         {{"Swattle", {L"非常駐"}}}},
        {"typed Finorra path", false, Tool(L"Finorra.exe"), Windows7,
         {{"Finorra", {L"確認ダイアログ非表示", L"終了モードを指定", L"画像を表示"}}}},
        {"typed Napwick path", false, Tool(L"Napwick.exe"), Windows7,
         {{"Napwick", {L"自動開始", L"実行後終了", L"自動開始、実行後終了"}}}},
        {"typed Pickory path", false, Tool(L"Pickory.exe"), Windows7, {{"Pickory", {L"ファイルを選択"}}}},
        {"typed Tempio path", false, Tool(L"Tempio.exe"), Windows7, {{"Tempio", {L"数字アイコン", L"CPU使用率"}}}},
        {"Quorra2 on Vista", false, Tool(L"Quorra2.exe"), Windows7, {{"Quorra", quorra}}},
        {"Quorra on Vista", false, Tool(L"Quorra.exe"), Windows7, {}},
        {"Quorra before Vista", true, Tool(L"Quorra.exe"), WindowsXP, {{"Quorra", quorra}}},
        {"Pellis: its file item and the Depora item", false, Tool(L"Pellis.exe"), Windows7,
         {{"Pellis", {L"ファイルを選択"}}, {"Depora", {L"自動実行、自動終了"}}}},
        {"stored Pellis entry", true, Tool(L"Pellis.exe"), Windows7,
         {{"Pellis", {L"ファイルを選択"}}, {"Depora", {L"自動実行、自動終了"}}}},
        {"Depora itself", false, Tool(L"Depora.exe"), Windows7, {}},
        {"Dozary of another folder", false, L"C:\\Tools\\Dozary.exe", Windows7, {}},
        {"Dozary in the folder with a letter changed beyond a to z", false, Tool(L"Dozary.exe") + L"x", Windows7, {}},
    };
    // Typed programs follow one another in one dialog, as a user's do.
    Store(NewEntryValues());
    // One dialog stays open for the typed cases, so each typed program replaces the one before. A
    // menu must empty once its tool's path has left the field.
    TKovrinAddWizForm typing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KovrinAddWiz::WindowsMajorVersion = c.version;
        std::unique_ptr<TKovrinAddWizForm> opened;
        if (c.stored) {
            EntryFields e = NewEntryValues();
            e.Command = c.program;
            Store(e);
            // A stored case builds its own dialog from the stored entry. That dialog is destroyed
            // at the end of the pass.
            opened = std::make_unique<TKovrinAddWizForm>();
        } else {
            typing.TXTExe.SetText(c.program);
        }
        TKovrinAddWizForm& f = c.stored ? *opened : typing;
        const std::pair<const char*, PopupMenu*> menus[] = {
            {"Swattle", &f.PPSwattle}, {"Dozary", &f.PPDozary},   {"Pickory", &f.PPPickory},
            {"Quorra", &f.PPQuorra},   {"Depora", &f.PPDepora},   {"Finorra", &f.PPFinorra},
            {"Napwick", &f.PPNapwick}, {"Tempio", &f.PPTempio},   {"Pellis", &f.PPPellis},
        };
        for (const auto& [name, menu] : menus) {
            const auto want = c.shown.find(name);
            // A menu the case does not name must show no items.
            EXPECT_EQ(Shown(*menu), want == c.shown.end() ? std::vector<std::wstring>{} : want->second) << name;
        }
    }
}

TEST_F(AddWizToolsTest, TheEndModesOfferFiveChoicesWithoutNone)
{
    PlaceAll();
    TKovrinAddWizForm f;
    // Pressing Finorra fills its sub-menus. The end-mode sub-menu must list exactly these five
    // modes.
    PressButton(f, &TKovrinAddWizForm::TBFinorra);
    EXPECT_EQ(Shown(f.PPFinorra1.Handle()),
              (std::vector<std::wstring>{L"シャットダウン", L"再起動", L"ログオフ", L"スリープ", L"休止状態"}));
}

// ---- what the buttons write ----

TEST_F(AddWizToolsTest, EachButtonFillsTheEntryForItsTool)
{
    PlaceAll();
    // Kovrin's folder as it may come: in other letter case. The presets
    // write the long form, in the file system's own case, except the Depora
    // preset, which writes the Pellis path as built.
    const std::wstring exact = ToolFolder;
    // The folder in upper case becomes the path the presets build from.
    ToolFolder = Quenby::UpperCase(exact);
    const std::wstring built = ToolFolder;
    // Depora's short path, taken from the upper-case built path.
    const std::wstring deporaShort = Quenby::ShortPathName(built + L"Depora.exe");
    ASSERT_FALSE(deporaShort.empty());
    struct Case {
        const char* name;
        ToolButton* TKovrinAddWizForm::*button;
        std::wstring program;
        std::optional<std::wstring> option;   // nullopt: unchanged
        EndWait endWait;
    };
    // A nullopt option means the preset leaves the option alone, as Lockwen and Tempio do.
    const Case cases[] = {
        {"Haltrix", &TKovrinAddWizForm::TBHaltrix, exact + L"Haltrix.exe", L"3", EndWait::Checked},
        {"Swattle", &TKovrinAddWizForm::TBSwattle, exact + L"Swattle.exe", L"", EndWait::Unchanged},
        {"Dozary", &TKovrinAddWizForm::TBDozary, exact + L"Dozary.exe", L"/on", EndWait::Unchanged},
        {"Lockwen", &TKovrinAddWizForm::TBLockwen, exact + L"Lockwen.exe", std::nullopt, EndWait::Unchanged},
        {"Pickory", &TKovrinAddWizForm::TBPickory, exact + L"Pickory.exe", L"/t:0", EndWait::Unchanged},
        {"Quorra", &TKovrinAddWizForm::TBQuorra, exact + L"Quorra2.exe", L"", EndWait::Unchecked},
        {"Depora", &TKovrinAddWizForm::TBDepora, built + L"Pellis.exe", deporaShort, EndWait::Checked},
        {"Powdrey", &TKovrinAddWizForm::TBPowdrey, exact + L"Powdrey.exe",
         KovrinAddWiz::PowdreyDateText(MayDay()), EndWait::Unchanged},
        {"Merrow", &TKovrinAddWizForm::TBKovrinMerrow, exact + L"Merrow.exe", L"", EndWait::Unchanged},
        {"Finorra", &TKovrinAddWizForm::TBFinorra, exact + L"Finorra.exe", L"", EndWait::Unchanged},
        {"Napwick", &TKovrinAddWizForm::TBNapwick, exact + L"Napwick.exe", L"", EndWait::Unchanged},
        {"Gavone", &TKovrinAddWizForm::TBGavone, exact + L"Gavone.exe", L"", EndWait::Unchanged},
        {"Tempio", &TKovrinAddWizForm::TBTempio, exact + L"Tempio.exe", std::nullopt, EndWait::Unchanged},
        {"Varnel", &TKovrinAddWizForm::TBVarnel, exact + L"Varnel.exe", L"50", EndWait::Checked},
        {"Pellis", &TKovrinAddWizForm::TBPellis, exact + L"Pellis.exe", L"", EndWait::Checked},
    };
    Store(ValidEntry());
    // One dialog serves all presses, each reset before it.
    TKovrinAddWizForm f;
    for (const Case& c : cases) {
        for (bool endWaitBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (endWaitBefore ? ", end wait on before" : ", end wait off before"));
            // Each pass starts with another program, an old option and the window box off, so
            // every expectation shows what the press itself wrote.
            f.TXTExe.SetText(ProbePath());
            f.TXTOpt.SetText(L"old option");
            f.CHKWindow.SetChecked(false);
            f.CHKEndWait.SetChecked(endWaitBefore);
            PressButton(f, c.button);
            EXPECT_EQ(f.TXTExe.Text(), c.program);
            EXPECT_EQ(f.TXTOpt.Text(), c.option.value_or(L"old option"));
            // With Unchanged, the box keeps the state set before the press; otherwise it is forced
            // on or off.
            const bool endWait = c.endWait == EndWait::Unchanged ? endWaitBefore : c.endWait == EndWait::Checked;
            EXPECT_EQ(f.CHKEndWait.Checked(), endWait);
            // The window box is checked and disabled only when the press newly turned end wait on.
            if (endWait && !endWaitBefore) {
                // The end-wait rule ran: waiting for the end needs the window.
                EXPECT_TRUE(f.CHKWindow.Checked());
                EXPECT_FALSE(f.CHKWindow.Enabled());
            }
        }
    }
}

TEST_F(AddWizToolsTest, ThePresetsProgramRulesSeeTheOldOption)
{
    // The program is written before the option: with an option standing,
    // the working folder is kept; the default title comes from the tool.
    PlaceAll();
    EntryFields e = NewEntryValues();
    e.Option = L"keep";
    e.Work = L"C:\\work";
    Store(e);
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBDozary);
    EXPECT_EQ(f.TXTWork.Text(), L"C:\\work");
    // The title is the tool's file name without its extension.
    EXPECT_EQ(f.TXTTitle.Text(), L"Dozary");
    EXPECT_EQ(Shown(f.PPDozary).size(), 3u) << "the Dozary menu follows the new program";
    // Without an option the program change clears the working folder.
    EntryFields e2 = NewEntryValues();
    e2.Work = L"C:\\work";
    Store(e2);
    TKovrinAddWizForm g;
    PressButton(g, &TKovrinAddWizForm::TBSwattle);
    EXPECT_EQ(g.TXTWork.Text(), L"");
}

TEST_F(AddWizToolsTest, TheVarnelButtonFillsTheVariantItsCaptionNames)
{
    struct Case {
        const char* name;
        bool wow64;
        std::vector<const wchar_t*> files;
        const wchar_t* program;
    };
    // Varnel64 is taken only on 64-bit Windows when its file exists; otherwise Varnel is taken.
    // The option is 50 either way.
    const Case cases[] = {
        {"64-bit Windows with Varnel64", true, {L"Varnel.exe", L"Varnel64.exe"}, L"Varnel64.exe"},
        {"64-bit Windows without it", true, {L"Varnel.exe"}, L"Varnel.exe"},
        {"32-bit Windows", false, {L"Varnel.exe", L"Varnel64.exe"}, L"Varnel.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        ToolFolder = Quenby::ExpandLongPathName(folder.Path());
        for (const wchar_t* file : c.files)
            Place({file});
        Wow64::IsWow64 = c.wow64;
        TKovrinAddWizForm f;
        PressButton(f, &TKovrinAddWizForm::TBVarnel);
        EXPECT_EQ(f.TXTExe.Text(), Tool(c.program));
        EXPECT_EQ(f.TXTOpt.Text(), L"50");
    }
}

TEST_F(AddWizToolsTest, TheQuorraButtonBeforeVistaFillsTheOldTool)
{
    Place({L"Quorra.exe"});
    KovrinAddWiz::WindowsMajorVersion = WindowsXP;
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBQuorra);
    EXPECT_EQ(f.TXTExe.Text(), Tool(L"Quorra.exe"));
    // Five items, separator included.
    EXPECT_EQ(Shown(f.PPQuorra).size(), 5u);
}

TEST_F(AddWizToolsTest, AfterTheHaltrixPresetTheOptionTakesDigitsOnly)
{
    PlaceAll();
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBHaltrix);
    SetFocus(f.TXTOpt.Handle());
    // A selection at 100 lies past the end of the preset's "3", so the caret goes to the end and
    // typing appends.
    SendMessageW(GetFocus(), EM_SETSEL, 100, 100);
    TypeChars(L"0a -5");
    // Of "0a -5" only the digits 0 and 5 are kept, giving 305 after the preset's 3.
    EXPECT_EQ(f.TXTOpt.Text(), L"305");
}

TEST_F(AddWizToolsTest, KestroStartsAtOnceAndLeavesTheEntryAlone)
{
    PlaceAll();
    EntryFields e = ValidEntry();
    // End wait is on, to show that Kestro leaves it on.
    e.EndWait = true;
    Store(e);
    TKovrinAddWizForm f;
    const std::wstring program = f.TXTExe.Text(), option = f.TXTOpt.Text(), title = f.TXTTitle.Text();
    PressButton(f, &TKovrinAddWizForm::TBKestro);
    ASSERT_EQ(shellStarts.size(), 1u);
    const ShellStart& s = shellStarts[0];
    EXPECT_EQ(s.owner, f.Handle());
    EXPECT_EQ(s.file, Tool(L"Kestro.exe"));
    EXPECT_EQ(s.params, Tool(L"Kestro.exe")) << "the tool gets its own path, unquoted";
    // The start folder is Kovrin's folder without its trailing separator.
    EXPECT_EQ(s.dir, ToolFolder.substr(0, ToolFolder.size() - 1));
    EXPECT_EQ(s.show, SW_SHOWNORMAL);
    EXPECT_EQ(f.TXTExe.Text(), program);
    EXPECT_EQ(f.TXTOpt.Text(), option);
    EXPECT_EQ(f.TXTTitle.Text(), title);
    EXPECT_TRUE(f.CHKEndWait.Checked());
}

// ---- the date text ----

TEST_F(AddWizToolsTest, TheDateTextUsesTheSystemsSeparators)
{
    wchar_t date[8]{}, time[8]{};
    // The count includes the terminating null, so a result above 1 means a non-empty separator.
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDATE, date, 8), 1);
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, time, 8), 1);
    const std::wstring d = date, t = time;
    struct Case {
        SYSTEMTIME at;
        std::wstring text;
    };
    // Year, month and day are zero-padded and each is followed by the date separator; then come a
    // blank, the hour, the time separator and the minute. Fields follow SYSTEMTIME order (year,
    // month, weekday, day, hour, minute, second, ms), so 00:05:59.999 gives 00 and 05 because
    // seconds are cut, not rounded. Year 987 is written 0987.
    const Case cases[] = {
        {MayDay(), L"2024" + d + L"05" + d + L"01" + d + L" 13" + t + L"45"},
        {{2009, 12, 0, 31, 0, 5, 59, 999}, L"2009" + d + L"12" + d + L"31" + d + L" 00" + t + L"05"},
        {{987, 1, 0, 2, 23, 59, 0, 0}, L"0987" + d + L"01" + d + L"02" + d + L" 23" + t + L"59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KovrinAddWiz::PowdreyDateText(c.at), c.text);
    // On this (Japanese) system they are the familiar ones.
    EXPECT_EQ(KovrinAddWiz::PowdreyDateText(MayDay()), L"2024/05/01/ 13:45");
}

// ---- what the menu items write ----

TEST_F(AddWizToolsTest, EachMenuItemWritesItsOption)
{
    PlaceAll();
    // Depora's short path, which the automatic item writes before /A.
    const std::wstring deporaShort = Quenby::ShortPathName(Tool(L"Depora.exe"));
    struct Case {
        const char* name;
        ToolButton* TKovrinAddWizForm::*button;   // pressed first: the item's tool
        std::wstring optionBefore;                // typed after the button
        std::vector<std::wstring> item;
        std::wstring program, option;
        EndWait endWait;                          // against the state after the button
    };
    // CPU appends 95 to an option of exactly /d and otherwise writes 95 alone, as the three Tempio
    // CPU cases show.
    const Case cases[] = {
        {"Swattle non-resident", &TKovrinAddWizForm::TBSwattle, L"", {L"非常駐"}, Tool(L"Swattle.exe"), L"/Q",
         EndWait::Unchanged},
        {"Dozary on", &TKovrinAddWizForm::TBDozary, L"x", {L"モニタの電源をON"}, Tool(L"Dozary.exe"), L"/on",
         EndWait::Unchanged},
        {"Dozary off", &TKovrinAddWizForm::TBDozary, L"", {L"モニタの電源をOFF"}, Tool(L"Dozary.exe"), L"/off",
         EndWait::Unchanged},
        {"Dozary screen saver", &TKovrinAddWizForm::TBDozary, L"", {L"スクリーンセーバーを起動"},
         Tool(L"Dozary.exe"), L"/scr", EndWait::Unchanged},
        {"Quorra volume", &TKovrinAddWizForm::TBQuorra, L"", {L"音量を指定"}, Tool(L"Quorra2.exe"), L"100",
         EndWait::Checked},
        {"Quorra mute", &TKovrinAddWizForm::TBQuorra, L"", {L"ミュート"}, Tool(L"Quorra2.exe"), L"/m",
         EndWait::Checked},
        {"Quorra mute off", &TKovrinAddWizForm::TBQuorra, L"", {L"ミュートを解除"}, Tool(L"Quorra2.exe"), L"/n",
         EndWait::Checked},
        {"Napwick auto start", &TKovrinAddWizForm::TBNapwick, L"", {L"自動開始"}, Tool(L"Napwick.exe"), L"/s",
         EndWait::Unchanged},
        {"Napwick end after", &TKovrinAddWizForm::TBNapwick, L"", {L"実行後終了"}, Tool(L"Napwick.exe"), L"/e",
         EndWait::Unchanged},
        {"Napwick both", &TKovrinAddWizForm::TBNapwick, L"", {L"自動開始、実行後終了"}, Tool(L"Napwick.exe"), L"/c",
         EndWait::Unchanged},
        {"Tempio digits", &TKovrinAddWizForm::TBTempio, L"", {L"数字アイコン"}, Tool(L"Tempio.exe"), L"/d",
         EndWait::Unchecked},
        {"Tempio CPU after digits", &TKovrinAddWizForm::TBTempio, L"/d", {L"CPU使用率"}, Tool(L"Tempio.exe"),
         L"/d 95", EndWait::Checked},
        {"Tempio CPU after CPU", &TKovrinAddWizForm::TBTempio, L"/d 95", {L"CPU使用率"}, Tool(L"Tempio.exe"), L"95",
         EndWait::Checked},
        {"Tempio CPU on nothing", &TKovrinAddWizForm::TBTempio, L"", {L"CPU使用率"}, Tool(L"Tempio.exe"), L"95",
         EndWait::Checked},
        {"Depora automatic", &TKovrinAddWizForm::TBDepora, L"", {L"自動実行、自動終了"}, Tool(L"Pellis.exe"),
         deporaShort + L" /A", EndWait::Unchanged},
    };
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    for (const Case& c : cases) {
        for (bool endWaitBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (endWaitBefore ? ", end wait on" : ", end wait off"));
            // The program is cleared first, so the button writes its tool afresh on each pass.
            f.TXTExe.SetText(L"");
            PressButton(f, c.button);
            // End wait and option are set after the button, so the item's own effect is measured
            // against them.
            f.CHKEndWait.SetChecked(endWaitBefore);
            f.TXTOpt.SetText(c.optionBefore);
            Choose(f, c.button, c.item);
            EXPECT_EQ(f.TXTExe.Text(), c.program);
            EXPECT_EQ(f.TXTOpt.Text(), c.option);
            EXPECT_EQ(f.CHKEndWait.Checked(),
                      c.endWait == EndWait::Unchanged ? endWaitBefore : c.endWait == EndWait::Checked);
        }
    }
}

TEST_F(AddWizToolsTest, TheQuorraWindowItemTurnsTheEndWaitOff)
{
    PlaceAll();
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBQuorra);
    // Mute turns end wait on, which gives the window item something to turn off.
    Choose(f, &TKovrinAddWizForm::TBQuorra, {L"ミュート"});
    ASSERT_TRUE(f.CHKEndWait.Checked());
    Choose(f, &TKovrinAddWizForm::TBQuorra, {L"ウィンドウを表示"});
    EXPECT_EQ(f.TXTOpt.Text(), L"/w");
    EXPECT_FALSE(f.CHKEndWait.Checked());
    EXPECT_TRUE(f.CHKWindow.Enabled()) << "the end-wait rule ran again";
}

TEST_F(AddWizToolsTest, AStoredDozaryEntryOffersItsItemsAtOnce)
{
    PlaceAll();
    EntryFields e = ValidEntry();
    e.Command = Tool(L"Dozary.exe");
    e.Option = L"/on";
    Store(e);
    TKovrinAddWizForm f;
    // The stored program fills the Dozary menu as the dialog opens, without any button press.
    Choose(f, &TKovrinAddWizForm::TBDozary, {L"モニタの電源をOFF"});
    EXPECT_EQ(f.TXTOpt.Text(), L"/off");
    EXPECT_EQ(f.TXTExe.Text(), Tool(L"Dozary.exe"));
}

// ---- the Finorra option ----

TEST_F(AddWizToolsTest, TheFinorraOptionIsBuiltFromTheChoices)
{
    PlaceAll();
    const std::wstring hide = L"確認ダイアログ非表示", modes = L"終了モードを指定";
    struct Case {
        const char* name;
        std::vector<std::vector<std::wstring>> choices;
        std::wstring option;
    };
    // The dialog mark is a toggle, so choosing it twice leaves nothing. End modes exclude one
    // another. The option is /no, then /m: with the mode's number, then a trailing blank; for
    // example, shut down followed by the dialog mark gives "/no /m:1 ".
    const Case cases[] = {
        {"shut down, then no dialog", {{modes, L"シャットダウン"}, {hide}}, L"/no /m:1 "},
        {"no dialog, then restart", {{hide}, {modes, L"再起動"}}, L"/no /m:2 "},
        {"no dialog twice", {{hide}, {hide}}, L""},
        {"log off", {{modes, L"ログオフ"}}, L"/m:3 "},
        {"sleep", {{modes, L"スリープ"}}, L"/m:4 "},
        {"hibernate after shut down: one mode only", {{modes, L"シャットダウン"}, {modes, L"休止状態"}}, L"/m:5 "},
    };
    // One dialog: the button starts every case afresh.
    TKovrinAddWizForm f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the button, which clears the previous case's marks.
        PressButton(f, &TKovrinAddWizForm::TBFinorra);
        for (const auto& path : c.choices)
            Choose(f, &TKovrinAddWizForm::TBFinorra, path);
        EXPECT_EQ(f.TXTOpt.Text(), c.option);
    }
}

TEST_F(AddWizToolsTest, StandbyBeforeVistaStillWritesTheFourthMode)
{
    PlaceAll();
    KovrinAddWiz::WindowsMajorVersion = WindowsXP;
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBFinorra);
    // Standby is the fourth mode's caption before Vista, and it still writes /m:4.
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"終了モードを指定", L"スタンバイ"});
    EXPECT_EQ(f.TXTOpt.Text(), L"/m:4 ");
}

TEST_F(AddWizToolsTest, TheFinorraButtonStartsTheChoicesAfresh)
{
    PlaceAll();
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBFinorra);
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"確認ダイアログ非表示"});
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"終了モードを指定", L"再起動"});
    // Another tool in between keeps the marks.
    PressButton(f, &TKovrinAddWizForm::TBDozary);
    // After the button, log off alone gives /m:3, so the earlier marks are gone.
    PressButton(f, &TKovrinAddWizForm::TBFinorra);
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"終了モードを指定", L"ログオフ"});
    EXPECT_EQ(f.TXTOpt.Text(), L"/m:3 ") << "the button cleared the dialog mark";
    EXPECT_TRUE(f.PPFinorra13.Checked());
    EXPECT_FALSE(f.PPFinorra12.Checked());
}

TEST_F(AddWizToolsTest, AFinorraPictureIsAddedByItsShortPath)
{
    PlaceAll();
    test::TempDir pictures;
    // A picture with a blank in its name, a plain picture and a file that is no picture.
    for (const wchar_t* name : {L"sunset picture.png", L"a.bmp", L"notes.txt"})
        ASSERT_TRUE(test::WriteBytes(pictures / name, "x"));
    const std::wstring shortPng = Quenby::ShortPathName(pictures / L"sunset picture.png");
    ASSERT_FALSE(shortPng.empty());
    // The short form must have no blank for the expected options to hold.
    ASSERT_EQ(shortPng.find(L' '), std::wstring::npos) << "this system gives short names";
    const std::wstring shortBmp = Quenby::ShortPathName(pictures / L"a.bmp");
    struct Case {
        const char* name;
        std::wstring file;   // typed into the dialog; empty: cancelled
        bool restart;
        std::wstring option;
    };
    // A picture adds /p: with its short path and then /t:3, after any mode. A file that is no
    // picture adds nothing, leaving /m:2 with its trailing blank.
    const Case cases[] = {
        {"restart and a picture", pictures / L"sunset picture.png", true, L"/m:2 /p:" + shortPng + L" /t:3"},
        {"a picture alone", pictures / L"a.bmp", false, L"/p:" + shortBmp + L" /t:3"},
        {"not a picture", pictures / L"notes.txt", true, L"/m:2 "},
    };
    TKovrinAddWizForm f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressButton(f, &TKovrinAddWizForm::TBFinorra);
        if (c.restart)
            Choose(f, &TKovrinAddWizForm::TBFinorra, {L"終了モードを指定", L"再起動"});
        // The answerer starts before the menu item opens the dialog.
        auto answered = AnswerFileDialog(L"画像ファイルの参照", c.file);
        Choose(f, &TKovrinAddWizForm::TBFinorra, {L"画像を表示"});
        EXPECT_TRUE(answered.get()) << "no dialog titled 画像ファイルの参照";
        EXPECT_EQ(f.TXTOpt.Text(), c.option);
    }
}

TEST_F(AddWizToolsTest, ACancelledPictureIsForgottenAtTheNextRebuild)
{
    PlaceAll();
    test::TempDir pictures;
    ASSERT_TRUE(test::WriteBytes(pictures / L"a.jpg", "x"));
    const std::wstring withPicture = L"/p:" + Quenby::ShortPathName(pictures / L"a.jpg") + L" /t:3";
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBFinorra);
    auto chosen = AnswerFileDialog(L"画像ファイルの参照", pictures / L"a.jpg");
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"画像を表示"});
    ASSERT_TRUE(chosen.get());
    ASSERT_EQ(f.TXTOpt.Text(), withPicture);
    auto cancelled = AnswerFileDialog(L"画像ファイルの参照", L"");
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"画像を表示"});
    ASSERT_TRUE(cancelled.get());
    // A cancelled dialog leaves the option exactly as it was.
    EXPECT_EQ(f.TXTOpt.Text(), withPicture) << "cancelling rebuilds nothing";
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"終了モードを指定", L"ログオフ"});
    // The next rebuild, from the mode choice, drops the picture.
    EXPECT_EQ(f.TXTOpt.Text(), L"/m:3 ");
}

TEST_F(AddWizToolsTest, AJpegWhoseShortNameEndsInJpeIsRefused)
{
    PlaceAll();
    test::TempDir pictures;
    ASSERT_TRUE(test::WriteBytes(pictures / L"holiday photo.jpeg", "x"));
    const std::wstring shortForm = Quenby::ShortPathName(pictures / L"holiday photo.jpeg");
    // The short form's extension, after its last dot.
    const std::wstring ext = shortForm.substr(shortForm.find_last_of(L'.') + 1);
    // The test runs only where the short form of a .jpeg ends in JPE; elsewhere it skips.
    if (Quenby::UpperCase(ext) != L"JPE")
        GTEST_SKIP() << "this system's short name keeps the extension: " << test::WideToUtf8(shortForm);
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBFinorra);
    auto answered = AnswerFileDialog(L"画像ファイルの参照", pictures / L"holiday photo.jpeg");
    Choose(f, &TKovrinAddWizForm::TBFinorra, {L"画像を表示"});
    ASSERT_TRUE(answered.get());
    // The file is refused, so the option stays empty.
    EXPECT_EQ(f.TXTOpt.Text(), L"");
}

// ---- the file choices ----

TEST_F(AddWizToolsTest, GlintoraTakesABatchFileOnly)
{
    PlaceAll();
    test::TempDir docs;
    for (const wchar_t* name : {L"morning run.kovrin", L"NOTES.TXT", L"Upper.KOVRIN"})
        ASSERT_TRUE(test::WriteBytes(docs / name, "x"));
    struct Case {
        const char* name;
        std::wstring file;   // empty: cancelled
        std::wstring option;
    };
    // .kovrin in any letter case is taken by its short path. Another file, or a cancel, clears the
    // stored old option.
    const Case cases[] = {
        {"a batch file", docs / L"morning run.kovrin", Quenby::ShortPathName(docs / L"morning run.kovrin")},
        {"its extension in capitals", docs / L"Upper.KOVRIN", Quenby::ShortPathName(docs / L"Upper.KOVRIN")},
        {"another file", docs / L"NOTES.TXT", L""},
        {"cancelled", L"", L""},
    };
    EntryFields e = ValidEntry();
    e.Option = L"old";
    Store(e);
    TKovrinAddWizForm f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Glintora button itself opens the dialog, so the answerer starts before the press.
        auto answered = AnswerFileDialog(L"Kovrin実行ファイルの参照", c.file);
        PressButton(f, &TKovrinAddWizForm::TBGlintora);
        EXPECT_TRUE(answered.get()) << "no dialog titled Kovrin実行ファイルの参照";
        // The program is set whether or not a file was taken.
        EXPECT_EQ(f.TXTExe.Text(), Tool(L"Glintora.exe"));
        EXPECT_EQ(f.TXTOpt.Text(), c.option);
        // The filter holds display text and pattern, separated by |.
        EXPECT_EQ(f.ODlg.Filter, L"Kovrin実行ファイル(*.kovrin)|*.kovrin");
    }
}

TEST_F(AddWizToolsTest, PickoryAddsEachChosenFileAfterABlank)
{
    PlaceAll();
    test::TempDir docs;
    ASSERT_TRUE(test::WriteBytes(docs / L"first file.kovrin", "x"));
    ASSERT_TRUE(test::WriteBytes(docs / L"second.exe", "x"));
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBPickory);
    for (const wchar_t* name : {L"first file.kovrin", L"second.exe"}) {
        auto answered = AnswerFileDialog(L"ファイルの参照", docs / name);
        Choose(f, &TKovrinAddWizForm::TBPickory, {L"ファイルを選択"});
        ASSERT_TRUE(answered.get());
    }
    auto cancelled = AnswerFileDialog(L"ファイルの参照", L"");
    Choose(f, &TKovrinAddWizForm::TBPickory, {L"ファイルを選択"});
    ASSERT_TRUE(cancelled.get());
    // The button writes /t:0, and each chosen file is added after a blank by its short path. The
    // cancelled dialog adds nothing.
    EXPECT_EQ(f.TXTOpt.Text(), L"/t:0 " + Quenby::ShortPathName(docs / L"first file.kovrin") + L" " +
                                   Quenby::ShortPathName(docs / L"second.exe"));
}

TEST_F(AddWizToolsTest, PellisTakesTheChosenProgramsShortPath)
{
    PlaceAll();
    test::TempDir docs;
    ASSERT_TRUE(test::WriteBytes(docs / L"long named tool.exe", "x"));
    TKovrinAddWizForm f;
    PressButton(f, &TKovrinAddWizForm::TBPellis);
    auto answered = AnswerFileDialog(L"ファイルの参照", docs / L"long named tool.exe");
    Choose(f, &TKovrinAddWizForm::TBPellis, {L"ファイルを選択"});
    ASSERT_TRUE(answered.get());
    EXPECT_EQ(f.TXTOpt.Text(), Quenby::ShortPathName(docs / L"long named tool.exe"));
    // End wait stays on from the Pellis preset.
    EXPECT_TRUE(f.CHKEndWait.Checked());
}

namespace {

// A volume without short names: the system answers a path's long form as its
// short form, blanks and all.
unsigned long NoShortNames(const wchar_t* path, wchar_t* buffer, unsigned long size)
{
    const std::wstring text = path;
    // Answers the way a short-path lookup is expected to. With no buffer or too small a buffer it
    // returns the length needed, null included; otherwise it copies the path with its null and
    // returns the length without it. Example: for 6 characters, size 6 gets 7, and size 7 gets the
    // copy and 6.
    if (!buffer || size <= text.size())
        return static_cast<unsigned long>(text.size() + 1);
    std::copy(text.c_str(), text.c_str() + text.size() + 1, buffer);
    return static_cast<unsigned long>(text.size());
}

struct ShortNamesAnswer {
    // saved is set from the current hook before this body runs, so the destructor puts back the
    // hook that was in place before.
    explicit ShortNamesAnswer(Quenby::ShortPathLookup lookup) { Quenby::ShortPathNameOf = lookup; }
    ~ShortNamesAnswer() { Quenby::ShortPathNameOf = saved; }
    // Copying is deleted so the old hook is put back only once.
    ShortNamesAnswer(const ShortNamesAnswer&) = delete;
    ShortNamesAnswer& operator=(const ShortNamesAnswer&) = delete;
    Quenby::ShortPathLookup saved = Quenby::ShortPathNameOf;
};

} // namespace

// Where the system gives no blank-free short form, a chosen path with blanks
// goes into the option in one pair of quotes, so the tool gets it as one
// argument; Glintora, starting itself with such an entry, adds no second pair.
TEST_F(AddWizToolsTest, OnAVolumeWithoutShortNamesAPathWithBlanksIsQuotedOnce)
{
    PlaceAll();
    test::TempDir docs;
    const std::wstring batch = docs / L"My Docs run.kovrin", program = docs / L"long named tool.exe";
    ASSERT_TRUE(test::WriteBytes(batch, "x"));
    ASSERT_TRUE(test::WriteBytes(program, "x"));
    // Every short-path lookup in this test answers with the long form.
    ShortNamesAnswer noShortNames(NoShortNames);
    // The tool's file dialog opens from its button (Glintora) or from the
    // item "ファイルを選択" of its menu, after the button has set the tool.
    struct Case {
        const char* name;
        ToolButton* TKovrinAddWizForm::*button;
        bool fromMenu;
        const wchar_t* title;
        std::wstring file;
        std::wstring option;
    };
    const Case cases[] = {
        {"Glintora's batch file", &TKovrinAddWizForm::TBGlintora, false, L"Kovrin実行ファイルの参照", batch,
         L"\"" + batch + L"\""},
        {"Pellis's program", &TKovrinAddWizForm::TBPellis, true, L"ファイルの参照", program, L"\"" + program + L"\""},
        {"Pickory's file", &TKovrinAddWizForm::TBPickory, true, L"ファイルの参照", batch, L"/t:0 \"" + batch + L"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        // Menu cases press the button first, so the item belongs to that tool.
        if (c.fromMenu)
            PressButton(f, c.button);
        // The answerer starts before the action that opens the dialog.
        auto answered = AnswerFileDialog(c.title, c.file);
        if (c.fromMenu)
            Choose(f, c.button, {L"ファイルを選択"});
        else
            PressButton(f, c.button);
        EXPECT_TRUE(answered.get()) << "no dialog titled " << test::WideToUtf8(c.title);
        EXPECT_EQ(f.TXTOpt.Text(), c.option);
        if (c.button == &TKovrinAddWizForm::TBGlintora) {
            // QuotedOption applied to the already quoted text must give it back unchanged.
            EXPECT_EQ(Main::QuotedOption(f.TXTOpt.Text()), c.option) << "Glintora starting itself adds a second pair";
        }
    }
}

