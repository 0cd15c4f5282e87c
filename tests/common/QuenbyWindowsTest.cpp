// Window placement and foreground helpers on real windows of this process, and
// the placement arithmetic against given work areas.
#include "common/QuenbyWindows.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quenby {
// How a failed comparison shows a box.
void PrintTo(const WindowBox& b, std::ostream* out)
{
    *out << "{" << b.Left << ", " << b.Top << ", " << b.Width << ", " << b.Height << "}";
}
} // namespace Quenby

namespace {

using Quenby::WindowBox;

// Registers the window class once, on the first call, through a static initialiser. The
// RegisterClassW result is not checked and the name is returned either way, so a failed
// registration shows up as a null handle from CreateWindowExW.
const wchar_t* TestWindowClass()
{
    static const wchar_t* name = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"QuenbyWindowsTestWindow";
        RegisterClassW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

// A window of this thread, destroyed at the end of the test.
class TestWindow {
public:
    // Creates the window at once with the given box and style. With no class name it uses the test
    // class; otherwise it uses a system class such as LISTBOX or BUTTON. A failed creation leaves
    // hwnd_ null, which the tests check where it matters.
    TestWindow(int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND parent = nullptr,
               const wchar_t* className = nullptr)
        : hwnd_(CreateWindowExW(0, className ? className : TestWindowClass(), L"Quenby test", style, x, y, w, h,
                                parent, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
    }
    // Destroys only a non-null handle. Child TestWindows are declared after their parents, so they
    // are destroyed first, in reverse order of declaration.
    ~TestWindow()
    {
        if (hwnd_)
            DestroyWindow(hwnd_);
    }
    // Copying is deleted so that two objects never destroy the same window.
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_;
};

// Turns the window's screen rectangle into left, top, width and height. The read's result is not
// checked, so a failed read gives an all-zero box.
WindowBox BoxOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Reads the primary work area, the desktop without the taskbar, through SPI_GETWORKAREA; the
// result is not checked, so a failed read leaves it all zero.
RECT WorkArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// ---- placement arithmetic --------------------------------------------------

struct PositionCase {
    int position;
    WindowBox expected;
};

// Work area with a 60-pixel taskbar at the left: WL 60, WT 0, WR 1280, WB 1024.
// Window now at X 100, Y 200, W 400, H 300.
const RECT LeftBarArea{60, 0, 1280, 1024};
const WindowBox Current{100, 200, 400, 300};

// Traced against the left-bar area: position 5 puts the window at WR - W = 880. Position 10
// centres it from the screen's left edge, not from WL, giving (1280 - 400) / 2 = 440 and (1024 + 0
// - 300) / 2 = 362. Positions 11 and 12 are the top and bottom halves, with width WR = 1280 rather
// than WR - WL and height WB / 2 = 512. Positions 13 and 14 are halves of WR, 640 wide. Position
// 15 and any code outside 0 to 14 leave the box unchanged.
TEST(QuenbyPositions, EveryPositionOfTheTableForAGivenArea)
{
    const std::vector<PositionCase> cases = {
        {0, {100, 0, 400, 1024}},   {1, {60, 200, 1220, 300}},  {2, {100, 0, 400, 300}},
        {3, {100, 724, 400, 300}},  {4, {60, 200, 400, 300}},   {5, {880, 200, 400, 300}},
        {6, {60, 0, 400, 300}},     {7, {880, 0, 400, 300}},    {8, {60, 724, 400, 300}},
        {9, {880, 724, 400, 300}},  {10, {440, 362, 400, 300}}, {11, {60, 0, 1280, 512}},
        {12, {60, 512, 1280, 512}}, {13, {60, 0, 640, 1024}},   {14, {640, 0, 640, 1024}},
        {15, Current},              {-1, Current},              {99, Current},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quenby::PositionBox(LeftBarArea, Current, c.position, false), c.expected) << "position " << c.position;
}

TEST(QuenbyPositions, CentreIsMeasuredFromTheScreenEdgeAndEachMoveHasItsOwnVertical)
{
    // Taskbar at the top: WT 40. The work-area centre keeps the vertical centre
    // inside the work area; the screen centre ignores WT.
    const RECT topBar{0, 40, 1280, 1024};
    // The work-area centre gives (1024 + 40 - 300) / 2 = 382; the screen centre, selected by true,
    // gives (1024 - 300) / 2 = 362.
    EXPECT_EQ(Quenby::PositionBox(topBar, Current, 10, false), (WindowBox{440, 382, 400, 300}));
    EXPECT_EQ(Quenby::PositionBox(topBar, Current, 10, true), (WindowBox{440, 362, 400, 300}));
    // Taskbar at the left: centred between the screen's left edge and WR.
    EXPECT_EQ(Quenby::PositionBox(LeftBarArea, Current, 10, true), (WindowBox{440, 362, 400, 300}));
    // Odd differences and windows wider than the area round towards zero.
    const WindowBox wide{0, 0, 1401, 1101};
    // Integer division truncates: (1280 - 1401) / 2 = -60 and (1024 - 1101) / 2 = -38. For the odd
    // box, (1280 - 401) / 2 = 439 and (1024 - 301) / 2 = 361.
    EXPECT_EQ(Quenby::PositionBox(RECT{0, 0, 1280, 1024}, wide, 10, true), (WindowBox{-60, -38, 1401, 1101}));
    const WindowBox odd{0, 0, 401, 301};
    EXPECT_EQ(Quenby::PositionBox(RECT{0, 0, 1280, 1024}, odd, 10, false), (WindowBox{439, 361, 401, 301}));
}

// For each edge, the side of the work area facing the taskbar moves out to the taskbar's far side,
// which gives the whole 1280 x 1024 screen here. With EdgeNone the taskbar rectangle is ignored
// and the work area comes back unchanged.
TEST(QuenbyPositions, WorkAreaWidenedByTheTaskbarAtEachEdge)
{
    struct Case {
        int edge;
        RECT workArea;
        RECT taskbar;
        RECT expected;
    };
    const std::vector<Case> cases = {
        {Quenby::EdgeTop, {0, 30, 1280, 1024}, {0, 0, 1280, 30}, {0, 0, 1280, 1024}},
        {Quenby::EdgeBottom, {0, 0, 1280, 984}, {0, 984, 1280, 1024}, {0, 0, 1280, 1024}},
        {Quenby::EdgeLeft, {60, 0, 1280, 1024}, {0, 0, 60, 1024}, {0, 0, 1280, 1024}},
        {Quenby::EdgeRight, {0, 0, 1220, 1024}, {1220, 0, 1280, 1024}, {0, 0, 1280, 1024}},
        {Quenby::EdgeNone, {0, 0, 1220, 1024}, {5, 6, 7, 8}, {0, 0, 1220, 1024}},
    };
    for (const auto& c : cases) {
        RECT r = Quenby::WidenAreaByTaskbar(c.workArea, c.taskbar, c.edge);
        EXPECT_TRUE(EqualRect(&r, &c.expected)) << "edge " << c.edge << ": " << r.left << "," << r.top << ","
                                                << r.right << "," << r.bottom;
    }
}

// Each ABE_ code maps to its own edge constant, and the unknown code 7 maps to EdgeNone. In every
// answered case, the unknown edge included, the record's rectangle {1, 2, 3, 4}, which sums to 10,
// is copied out.
TEST(QuenbyTaskbar, EdgeCodesAndAnUnansweredMessage)
{
    const std::vector<std::pair<UINT, int>> edges = {{ABE_LEFT, Quenby::EdgeLeft},
                                                     {ABE_TOP, Quenby::EdgeTop},
                                                     {ABE_RIGHT, Quenby::EdgeRight},
                                                     {ABE_BOTTOM, Quenby::EdgeBottom},
                                                     {7, Quenby::EdgeNone}};
    for (const auto& [systemEdge, code] : edges) {
        APPBARDATA data{sizeof data};
        data.uEdge = systemEdge;
        data.rc = RECT{1, 2, 3, 4};
        RECT r{};
        EXPECT_EQ(Quenby::TaskbarEdgeFromAnswer(true, data, r), code) << "system edge " << systemEdge;
        EXPECT_EQ(r.left + r.top + r.right + r.bottom, 10);
    }
    // No answer: whatever the record holds, there is no taskbar.
    APPBARDATA stale{sizeof stale};
    stale.uEdge = ABE_LEFT;
    stale.rc = RECT{0, 0, 500, 1024};
    RECT r{9, 9, 9, 9};
    EXPECT_EQ(Quenby::TaskbarEdgeFromAnswer(false, stale, r), Quenby::EdgeNone);
    // The rectangle comes back all zero rather than keeping its 9s.
    EXPECT_TRUE(IsRectEmpty(&r) && r.left == 0 && r.top == 0);

    // The real shell answers with a taskbar at one of the edges.
    RECT real{};
    // This check depends on the running desktop having a shell taskbar.
    EXPECT_NE(Quenby::GetTaskbarEdge(real), Quenby::EdgeNone);
}

// ---- moves of real windows -------------------------------------------------

TEST(QuenbyMoves, EveryPositionOnTheWorkArea)
{
    // The expectations come from the live work area, so they hold on any screen. Positions 12 and
    // 14 use WB / 2 and WR / 2 measured from zero, as in the table above. Each case gets a fresh
    // window at the same starting box.
    const RECT area = WorkArea();
    const int WL = area.left, WT = area.top, WR = area.right, WB = area.bottom;
    const int X = 100, Y = 200, W = 400, H = 300;
    const std::vector<PositionCase> cases = {
        {0, {X, WT, W, WB - WT}},
        {1, {WL, Y, WR - WL, H}},
        {3, {X, WB - H, W, H}},
        {5, {WR - W, Y, W, H}},
        {6, {WL, WT, W, H}},
        {9, {WR - W, WB - H, W, H}},
        {10, {(WR - W) / 2, (WB + WT - H) / 2, W, H}},
        {12, {WL, WB / 2, WR, WB / 2}},
        {14, {WR / 2, WT, WR / 2, WB - WT}},
        {15, {X, Y, W, H}},
    };
    for (const auto& c : cases) {
        TestWindow w(X, Y, W, H);
        ASSERT_NE(w.Handle(), nullptr);
        Quenby::MoveWindowToPosition(w.Handle(), c.position);
        EXPECT_EQ(BoxOf(w.Handle()), c.expected) << "position " << c.position;
    }
}

// The screen is the live work area widened by the taskbar that GetTaskbarEdge reports, so the
// corner and centre of positions 9 and 10 include the taskbar's space. MoveWindowToScreenPosition
// must report success.
TEST(QuenbyMoves, ScreenPositionsIncludeTheTaskbar)
{
    RECT taskbar{};
    const RECT screen = Quenby::WidenAreaByTaskbar(WorkArea(), taskbar, Quenby::GetTaskbarEdge(taskbar));
    const std::vector<PositionCase> cases = {
        {9, {screen.right - 400, screen.bottom - 300, 400, 300}},
        {10, {(screen.right - 400) / 2, (screen.bottom - 300) / 2, 400, 300}},
    };
    for (const auto& c : cases) {
        TestWindow w(100, 200, 400, 300);
        EXPECT_TRUE(Quenby::MoveWindowToScreenPosition(w.Handle(), c.position));
        EXPECT_EQ(BoxOf(w.Handle()), c.expected) << "position " << c.position;
    }
}

// A minimised window sits at its parked position. Both reads must fail without touching their
// outputs, so the 11 to 14 values stay, and none of the three move helpers may move or restore the
// window.
TEST(QuenbyMoves, MinimisedWindowIsNeitherReadNorMoved)
{
    TestWindow w(100, 200, 400, 300);
    ShowWindow(w.Handle(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(w.Handle()));
    const WindowBox parked = BoxOf(w.Handle());
    RECT r{};
    EXPECT_FALSE(Quenby::GetWindowRectEx(w.Handle(), r));
    int left = 11, top = 12, width = 13, height = 14;
    EXPECT_FALSE(Quenby::GetWindowBounds(w.Handle(), left, top, width, height));
    EXPECT_EQ((WindowBox{left, top, width, height}), (WindowBox{11, 12, 13, 14}));

    Quenby::MoveWindowToPosition(w.Handle(), 6);
    EXPECT_FALSE(Quenby::MoveWindowToScreenPosition(w.Handle(), 6));
    Quenby::EnsureWindowOnScreen(w.Handle());
    EXPECT_EQ(BoxOf(w.Handle()), parked);
    EXPECT_TRUE(IsIconic(w.Handle()));
}

// Only the parking point, with both coordinates at -32000, counts as unreadable; either coordinate
// alone is a real position. The rectangle is filled even when the read fails, since left and top
// are checked in every case.
TEST(QuenbyMoves, RectangleReadTellsTheParkingPositionApart)
{
    struct Case {
        int x, y;
        bool readable;
    };
    for (const Case& c : {Case{-32000, -32000, false}, Case{-32000, 0, true}, Case{0, -32000, true}}) {
        TestWindow w(c.x, c.y, 200, 100, WS_POPUP | WS_VISIBLE);
        RECT r{};
        EXPECT_EQ(Quenby::GetWindowRectEx(w.Handle(), r), c.readable) << c.x << "," << c.y;
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
    }
    RECT r{};
    EXPECT_FALSE(Quenby::GetWindowRectEx(reinterpret_cast<HWND>(0x7FFF0), r));
}

// Windows wholly off the widened screen are centred on it, while a window with one corner still on
// screen is left where it is.
TEST(QuenbyMoves, OffScreenWindowIsCentredOthersStay)
{
    RECT taskbar{};
    const RECT screen = Quenby::WidenAreaByTaskbar(WorkArea(), taskbar, Quenby::GetTaskbarEdge(taskbar));
    const WindowBox centred{(screen.right - 400) / 2, (screen.bottom - 300) / 2, 400, 300};
    struct Case {
        const char* what;
        WindowBox start;
        WindowBox expected;
    };
    const std::vector<Case> cases = {
        {"far right and below", {3000, 3000, 400, 300}, centred},
        {"far left and above", {-3000, -3000, 400, 300}, centred},
        {"only the top-left corner on screen", {1200, 950, 400, 300}, {1200, 950, 400, 300}},
        {"only the bottom-right corner on screen", {-350, -250, 400, 300}, {-350, -250, 400, 300}},
    };
    for (const auto& c : cases) {
        TestWindow w(c.start.Left, c.start.Top, c.start.Width, c.start.Height);
        Quenby::EnsureWindowOnScreen(w.Handle());
        EXPECT_EQ(BoxOf(w.Handle()), c.expected) << c.what;
    }
}

// SetWindowPos moves the maximised window without restoring it, as IsZoomed confirms, and
// EnsureWindowOnScreen must then leave even a box at 3000 untouched.
TEST(QuenbyMoves, MaximisedWindowIsNeverMoved)
{
    TestWindow w(100, 100, 400, 300);
    ShowWindow(w.Handle(), SW_MAXIMIZE);
    // Moved away while it stays maximised (a monitor that went away).
    SetWindowPos(w.Handle(), nullptr, 3000, 3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(IsZoomed(w.Handle()));
    const WindowBox before = BoxOf(w.Handle());
    ASSERT_EQ(before.Left, 3000);
    Quenby::EnsureWindowOnScreen(w.Handle());
    EXPECT_EQ(BoxOf(w.Handle()), before);
}

// The cases test corners and centre together. {-100, -100, 1480, 1224} reaches past each edge of a
// 1280 x 1024 screen yet counts as on screen because its centre is. {-1000, 300, 900, 200} ends at
// x = -100 and is off.
TEST(QuenbyMoves, OffScreenTestOfCornersAndCentre)
{
    struct Case {
        int x, y, w, h;
        bool off;
    };
    const std::vector<Case> cases = {
        {3000, 3000, 100, 100, true},    {-500, -500, 100, 100, true},  {100, 100, 100, 100, false},
        {-350, -250, 400, 300, false},   {1200, -250, 400, 300, false}, {-350, 950, 400, 300, false},
        {-100, -100, 1480, 1224, false}, {-1000, 300, 900, 200, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quenby::IsRectOffScreen(c.x, c.y, c.w, c.h), c.off) << c.x << "," << c.y << " " << c.w << "x" << c.h;
}

// ---- foreground, topmost, list box, caption, cursor -----------------------

TEST(QuenbyForeground, ForegroundWindowAnswersAtOnceAndAnotherIsBroughtToFront)
{
    // Both windows belong to this thread. The first must become foreground, with PumpUntil
    // processing messages for up to 5000 ms, before ForceForegroundWindow is checked on it while
    // it already is foreground and then on the other window.
    TestWindow first(100, 100, 300, 200);
    TestWindow second(200, 200, 300, 200);
    SetForegroundWindow(first.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == first.Handle(); }, 5000))
        << "the first window never became the foreground window";
    EXPECT_TRUE(Quenby::ForceForegroundWindow(first.Handle()));
    EXPECT_EQ(GetForegroundWindow(), first.Handle());

    EXPECT_TRUE(Quenby::ForceForegroundWindow(second.Handle()));
    EXPECT_EQ(GetForegroundWindow(), second.Handle());
}

TEST(QuenbyForeground, TopMostShowsAHiddenWindowAndCanBeUndone)
{
    // Created without WS_VISIBLE, so the window starts hidden. SetWindowTopMost with true must
    // show it and set WS_EX_TOPMOST, and with false must clear the flag.
    TestWindow w(100, 100, 300, 200, WS_OVERLAPPEDWINDOW);
    ASSERT_FALSE(IsWindowVisible(w.Handle()));
    EXPECT_TRUE(Quenby::SetWindowTopMost(w.Handle(), true));
    EXPECT_TRUE(IsWindowVisible(w.Handle()));
    EXPECT_TRUE(GetWindowLongW(w.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(Quenby::SetWindowTopMost(w.Handle(), false));
    EXPECT_FALSE(GetWindowLongW(w.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Measures text in the given font on a memory DC, and selects the DC's old object back before
// deleting the DC so that the font is no longer selected there.
int TextWidthIn(HFONT font, const std::wstring& text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

TEST(QuenbyListBox, ExtentIsTwiceTheWidestLineInTheListBoxFont)
{
    TestWindow form(100, 100, 400, 300);
    TestWindow list(10, 10, 200, 150, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, form.Handle(), L"LISTBOX");
    ASSERT_NE(list.Handle(), nullptr);
    const std::wstring widest = L"ずっと長い行 with some latin text";
    for (const wchar_t* item : {L"short", widest.c_str(), L"mid length"})
        SendMessageW(list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));

    // A large font: the extent follows the list box's own font.
    HFONT big = CreateFontW(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    SendMessageW(list.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    Quenby::SetListBoxExtent(list.Handle());
    // The expected extent is twice the pixel width of the widest item in the list box's font.
    const int expected = 2 * TextWidthIn(big, widest);
    EXPECT_GT(expected, 2 * TextWidthIn(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), widest));
    EXPECT_EQ(SendMessageW(list.Handle(), LB_GETHORIZONTALEXTENT, 0, 0), expected);

    SendMessageW(list.Handle(), LB_RESETCONTENT, 0, 0);
    Quenby::SetListBoxExtent(list.Handle());
    // With no items left, the extent is reset to 0.
    EXPECT_EQ(SendMessageW(list.Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 0);
    // The font is detached from the list box before it is deleted, so the control never holds a
    // deleted font.
    SendMessageW(list.Handle(), WM_SETFONT, 0, FALSE);
    DeleteObject(big);
}

// As the cases show, the helper climbs from the given window, itself included, to the first window
// that is both visible and has WS_CAPTION. A hidden captioned child is passed over. When nothing
// qualifies, it returns the top of the parent chain, whether or not that window has a caption or
// is visible.
TEST(QuenbyCaption, FirstVisibleCaptionedAncestorOrTheTopOfTheChain)
{
    TestWindow dialog(100, 100, 400, 300);
    TestWindow panel(0, 0, 300, 200, WS_CHILD | WS_VISIBLE, dialog.Handle());
    TestWindow button(10, 10, 80, 24, WS_CHILD | WS_VISIBLE, panel.Handle(), L"BUTTON");
    TestWindow captionedChild(0, 0, 200, 100, WS_CHILD | WS_VISIBLE | WS_CAPTION, dialog.Handle());
    TestWindow hiddenCaptionedChild(0, 0, 200, 100, WS_CHILD | WS_CAPTION, dialog.Handle());
    TestWindow inHidden(10, 10, 80, 24, WS_CHILD | WS_VISIBLE, hiddenCaptionedChild.Handle(), L"BUTTON");
    TestWindow bare(100, 100, 200, 100, WS_POPUP | WS_VISIBLE);
    TestWindow hiddenTop(100, 100, 200, 100, WS_OVERLAPPEDWINDOW);
    TestWindow inHiddenTop(10, 10, 80, 24, WS_CHILD | WS_VISIBLE, hiddenTop.Handle(), L"BUTTON");
    struct Case {
        const char* what;
        HWND from;
        HWND expected;
    };
    for (const Case& c : {Case{"button in a panel", button.Handle(), dialog.Handle()},
                          Case{"visible captioned child", captionedChild.Handle(), captionedChild.Handle()},
                          Case{"inside a hidden captioned child", inHidden.Handle(), dialog.Handle()},
                          Case{"top-level without caption", bare.Handle(), bare.Handle()},
                          Case{"inside a hidden top-level window", inHiddenTop.Handle(), hiddenTop.Handle()}})
        EXPECT_EQ(Quenby::GetCaptionWindow(c.from), c.expected) << c.what;
}

// Makes the window topmost so that nothing covers it, puts the cursor at its middle (300 + 200 /
// 2, 300 + 150 / 2), then puts the cursor back. A failed assertion on SetCursorPos returns before
// that restore.
TEST(QuenbyCursor, WindowUnderTheCursor)
{
    POINT saved{};
    GetCursorPos(&saved);
    TestWindow w(300, 300, 200, 150, WS_POPUP | WS_VISIBLE);
    Quenby::SetWindowTopMost(w.Handle(), true);
    ASSERT_TRUE(SetCursorPos(400, 375));
    EXPECT_EQ(Quenby::WindowFromCursor(), w.Handle());
    SetCursorPos(saved.x, saved.y);
}

} // namespace
