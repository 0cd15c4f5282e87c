// The about box as a user meets it: shown modally, its captions set when it
// becomes active (also again after another window had the focus), Enter
// closes it, F1 opens nothing, a click on a link hands the exact target to
// the shell.
#include "kovrin/editor/Ver.h"

#include "classlib/Application.h"
#include "classlib/BoldFont.h"
#include "classlib/Contrast.h"
#include "classlib/Form.h"
#include "classlib/ModalResult.h"
#include "classlib/TextMeasure.h"
#include "kovrin/editor/EditorResources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Ver::TVerForm;

// Longest time in milliseconds a box may stay open before Deadline closes it.
constexpr DWORD BoxDeadlineMs = 15000;

// State shared by ShowBox and the two timer callbacks: timers set without a window carry no user
// data, so the script, the form and the deadline flag live here.
std::function<void(TVerForm&)> pendingScript;
TVerForm* watched = nullptr;
bool deadlinePassed = false;

void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    // A timer without a window repeats until killed; killing it at once makes the script run only
    // once.
    KillTimer(nullptr, id);
    // Taken out and cleared before running, so a second firing or a ShowBox inside the script
    // finds no stale script; a moved-from std::function is not guaranteed to be empty.
    auto script = std::move(pendingScript);
    pendingScript = nullptr;
    if (script && watched)
        script(*watched);
}

void CALLBACK Deadline(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // Posting WM_CLOSE ends the modal loop, so a script that never closes the box fails the test
    // instead of hanging it.
    deadlinePassed = true;
    if (watched)
        PostMessageW(watched->Handle(), WM_CLOSE, 0, 0);
}

// Shows the box modally and runs `script` inside its loop once it is up; the
// script ends the box. A box still open at the deadline fails the test.
int ShowBox(TVerForm& form, std::function<void(TVerForm&)> script)
{
    pendingScript = std::move(script);
    watched = &form;
    deadlinePassed = false;
    // A 1 ms timer fires once ShowModal's message loop dispatches messages, that is, after the box
    // is up; the script then runs inside that loop.
    SetTimer(nullptr, 0, 1, RunScript);
    UINT_PTR deadline = SetTimer(nullptr, 0, BoxDeadlineMs, Deadline);
    int result = form.ShowModal();
    // Killed after the loop returns so a late deadline cannot close a later box; watched is
    // cleared so any stray callback does nothing.
    KillTimer(nullptr, deadline);
    watched = nullptr;
    EXPECT_FALSE(deadlinePassed) << "the about box was still open after " << BoxDeadlineMs << " ms";
    return result;
}

void PressKey(WORD key)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // SendInput feeds the system input queue, so the key goes to whatever window is in the
    // foreground; callers bring the box forward first.
    SendInput(2, input, sizeof(INPUT));
}

// Brings the box to the front as a user's click would.
bool BringToFront(TVerForm& form)
{
    SetForegroundWindow(form.Handle());
    // SetForegroundWindow may be refused, so success is judged by polling the foreground window
    // for up to 5000 ms.
    return test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000);
}

void ClickAt(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    // Moves the cursor to the centre of the window's screen rectangle; the click hits whatever
    // window is on top at that point.
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

BOOL CALLBACK CollectVisibleWindow(HWND w, LPARAM p)
{
    if (IsWindowVisible(w))
        reinterpret_cast<std::set<HWND>*>(p)->insert(w);
    // TRUE keeps EnumWindows going through every top-level window.
    return TRUE;
}

std::set<HWND> VisibleTopLevelWindows()
{
    std::set<HWND> windows;
    EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Handles messages left by earlier tests before this one starts.
        classlib::App().ProcessMessages();
        saved_ = Ver::OpenLink;
        // No browser or mail program is started: each link click is recorded with its owner and
        // target.
        Ver::OpenLink = [this](HWND owner, const std::wstring& target) { opened_.push_back({owner, target}); };
    }
    void TearDown() override { Ver::OpenLink = saved_; }

    struct Opened {
        HWND owner;
        std::wstring target;
    };
    std::vector<Opened> opened_;

private:
    std::function<void(HWND, const std::wstring&)> saved_;
};

TEST_F(AboutBox, ActivationShowsNameVersionAndIconAndEnterClosesIt)
{
    TVerForm form;
    EXPECT_EQ(form.Caption(), L"Kovrin - バージョン情報");
    EXPECT_EQ(form.ClientWidth(), 444);
    EXPECT_EQ(form.ClientHeight(), 507);
    int result = ShowBox(form, [](TVerForm& f) {
        EXPECT_EQ(f.ProductName.Text(), L"Kovrin");
        EXPECT_EQ(f.Version.Text(), L"Version 7.03");
        EXPECT_NE(f.ProgramIcon.Icon(), nullptr);

        // Another window of the program takes the focus; coming back sets
        // the captions again.
        f.ProductName.SetText(L"");
        f.Version.SetText(L"");
        // A second window of the same thread, built inside the script so it exists while the modal
        // loop runs; it goes out of scope when the script returns.
        classlib::Form other({.caption = L"other", .clientWidth = 100, .clientHeight = 50});
        other.Show();
        SetForegroundWindow(other.Handle());
        EXPECT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == other.Handle(); }, 5000))
            << "the other window did not come to the front";
        EXPECT_TRUE(BringToFront(f)) << "the about box did not come back to the front";
        other.Hide();
        EXPECT_EQ(f.ProductName.Text(), L"Kovrin");
        EXPECT_EQ(f.Version.Text(), L"Version 7.03");

        // Enter goes to the box, which was just checked to hold the foreground, and is expected to
        // trigger its default OK button.
        PressKey(VK_RETURN);
    });
    // OK's own handler closes the box, which leaves the modal result that
    // nobody reads at "cancel"; what counts is that Enter ended the box.
    EXPECT_NE(result, classlib::mrNone);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(AboutBox, F1OpensNothingAndTheBoxStays)
{
    // A help file is set so that F1 would have something to open if the box passed the request on.
    classlib::App().HelpFile = L"Kovrin.chm";
    TVerForm form;
    bool stillOpen = false;
    std::set<HWND> before;
    ShowBox(form, [&](TVerForm& f) {
        ASSERT_TRUE(BringToFront(f)) << "the about box did not come to the front";
        // Snapshot of the visible top-level windows, compared after F1 to catch any window it
        // opened.
        before = VisibleTopLevelWindows();
        // The key's toggle state flips once this thread has taken the press
        // from its queue; what the press causes is then handled with the
        // messages waiting behind it. A press that went elsewhere (the box
        // lost the front meanwhile) is made again.
        bool arrived = false;
        for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
            if (attempt > 0)
                BringToFront(f);
            const SHORT toggled = GetKeyState(VK_F1) & 1;
            PressKey(VK_F1);
            // The mask covers the down bit too, so the wait also needs the key seen as released:
            // with toggled 0 it waits for 0x0001, with toggled 1 for 0x0000.
            arrived = test::PumpUntil([&] { return (GetKeyState(VK_F1) & 0x8001) == (toggled ^ 1); }, 1000);
        }
        EXPECT_TRUE(arrived) << "F1 did not reach the about box in three presses";
        test::PumpPending();
        // Read before Close so it tells whether F1 left the box open.
        stillOpen = f.Visible();
        EXPECT_EQ(VisibleTopLevelWindows(), before) << "a window appeared after F1";
        f.Close();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(opened_.empty());
    // The help request itself is answered as handled.
    HELPINFO info{sizeof info};
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = form.Handle();
    EXPECT_EQ(SendMessageW(form.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
}

TEST_F(AboutBox, ClickOnALinkHandsItsExactTargetToTheShell)
{
    // Targets come from string resources; the mail address lacks a scheme and the click is
    // expected to add mailto:.
    const std::wstring program = Ver::LinkTarget(IDS_LINK_PROGRAM);
    const std::wstring site = Ver::LinkTarget(IDS_LINK_SITE);
    const std::wstring mail = Ver::LinkTarget(IDS_LINK_MAIL);
    ASSERT_FALSE(program.empty() || site.empty() || mail.empty()) << "the link targets are not in the resources";
    EXPECT_EQ(mail.find(L':'), std::wstring::npos) << "the address is kept without a scheme";

    TVerForm form;
    EXPECT_EQ(form.EditProgram.Text(), program);
    EXPECT_EQ(form.EditURL.Text(), site);
    EXPECT_EQ(form.EditMail.Text(), mail);
    struct Case {
        // Pointer to member, so the same case selects the link on the form the script receives.
        Ver::TLinkEdit TVerForm::*link;
        std::wstring target;
    };
    const Case cases[] = {
        {&TVerForm::EditProgram, program},
        {&TVerForm::EditURL, site},
        {&TVerForm::EditMail, L"mailto:" + mail},
    };
    ShowBox(form, [&](TVerForm& f) {
        ASSERT_TRUE(BringToFront(f)) << "the about box did not come to the front";
        for (const Case& c : cases) {
            const size_t count = opened_.size();
            HWND link = (f.*c.link).Handle();
            // Sends the cursor query a mouse move over the client area would cause, then reads the
            // cursor the control set.
            SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND)) << "no hand over " << test::WideToUtf8(c.target);
            ClickAt(link);
            // The click is handled through the box's message loop, so messages are pumped until
            // one more open is recorded.
            ASSERT_TRUE(test::PumpUntil([&] { return opened_.size() > count; }, 5000))
                << "a click on the link " << test::WideToUtf8(c.target) << " opened nothing";
            EXPECT_EQ(opened_.back().target, c.target);
            EXPECT_EQ(opened_.back().owner, f.Handle());
            EXPECT_TRUE(f.Visible()) << "a link click closed the box";
        }
        f.Close();
    });
    // One open per click and no more.
    EXPECT_EQ(opened_.size(), 3u);
}

TEST_F(AboutBox, LinksAreReadOnlyBorderlessRightAlignedLinkText)
{
    TVerForm form;
    for (Ver::TLinkEdit* link : {&form.EditProgram, &form.EditURL, &form.EditMail}) {
        const LONG style = GetWindowLongW(link->Handle(), GWL_STYLE);
        const LONG exStyle = GetWindowLongW(link->Handle(), GWL_EXSTYLE);
        EXPECT_TRUE(link->ReadOnly());
        EXPECT_TRUE(style & ES_RIGHT);
        EXPECT_FALSE(style & WS_BORDER);
        EXPECT_FALSE(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
        EXPECT_EQ(link->GetFont().name, L"Tahoma");
        EXPECT_EQ(link->GetFont().height, -13);
        EXPECT_TRUE(link->GetFont().bold);
        EXPECT_EQ(link->GetFont().color, Ver::LinkColor());
    }
    // The menu font replaces the form's own, and the two titles keep Tahoma.
    EXPECT_EQ(form.GetFont().name, classlib::MenuFontName());
    EXPECT_EQ(form.ProductName.GetFont().name, L"Tahoma");
    EXPECT_EQ(form.OKButton.Text(), L"OK");
    EXPECT_TRUE(form.OKButton.Default());
}

// The font a control draws with, as the system made it.
classlib::Font DrawnFont(HWND control)
{
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    // Bold means a weight of at least FW_BOLD (700), so a semibold face of weight 600 counts as
    // not bold.
    return {.name = lf.lfFaceName, .height = lf.lfHeight, .bold = lf.lfWeight >= FW_BOLD, .charset = lf.lfCharSet};
}

TEST_F(AboutBox, TheNameTheVersionAndTheLinksShowBold)
{
    TVerForm form;
    // Called directly to set the captions without showing the box.
    form.FormActivate();
    for (classlib::Control* c : std::initializer_list<classlib::Control*>{
             &form.ProductName, &form.Version, &form.EditProgram, &form.EditURL, &form.EditMail}) {
        const std::wstring text = c->Text();
        SCOPED_TRACE(test::WideToUtf8(text));
        const classlib::Font drawn = DrawnFont(c->Handle());
        EXPECT_TRUE(drawn.bold);
        classlib::Font regular = drawn;
        regular.bold = false;
        // The same text in the same face at regular weight must lay down less ink than the drawn
        // font, or the face has no real bold.
        EXPECT_GT(classlib::TextInk(drawn, text), classlib::TextInk(regular, text))
            << "drawn in " << test::WideToUtf8(drawn.name) << ", its bold looks like its regular";
    }
}

// The client area of a shown control as the display has it.
struct Picture {
    // pixels holds width * height colours row by row from the top-left, as TakePicture fills them.
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    // The colour most pixels have: the control's background.
    COLORREF Background() const
    {
        // Counts each colour; among colours with equal counts the first in the map's order, the
        // lowest COLORREF, wins, since max_element keeps the first maximum.
        std::map<COLORREF, int> counts;
        for (COLORREF p : pixels)
            ++counts[p];
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }
};

int Distance(COLORREF a, COLORREF b)
{
    // Sum of the three channel differences, 0 to 765; black to white gives 255 * 3 = 765.
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

Picture TakePicture(HWND control)
{
    Picture picture;
    RECT client{};
    GetClientRect(control, &client);
    picture.width = client.right;
    picture.height = client.bottom;
    // Reads from the control's window DC, so the picture shows what is on the screen there,
    // including any window covering it.
    HDC window = GetDC(control);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes a top-down bitmap, so pixel 0 is the top-left corner.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits && picture.width > 0 && picture.height > 0) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, picture.width, picture.height, window, 0, 0, SRCCOPY);
        // GDI may batch drawing; flushing makes sure the copy is in the bits before they are read.
        GdiFlush();
        const auto* p = static_cast<const DWORD*>(bits);
        for (int i = 0; i < picture.width * picture.height; ++i)
            picture.pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(control, window);
    return picture;
}

// The ink of the text in a picture, in whole pixels of the text's colour: a
// pixel between the background and the text's colour counts by how far it
// lies towards the text's colour.
double Ink(const Picture& picture, COLORREF text)
{
    const COLORREF background = picture.Background();
    const int full = Distance(text, background);
    // Text drawn in the background's own colour leaves no measurable ink.
    if (full == 0)
        return 0;
    double ink = 0;
    for (COLORREF p : picture.pixels)
        ink += std::min(1.0, static_cast<double>(Distance(p, background)) / full);
    return ink;
}

// The colour of the text's full strokes: the pixel farthest from the background.
COLORREF StrokeColor(const Picture& picture)
{
    const COLORREF background = picture.Background();
    COLORREF farthest = background;
    for (COLORREF p : picture.pixels) {
        // Strictly greater, so the first of equally distant pixels is kept; a one-colour picture
        // returns the background.
        if (Distance(p, background) > Distance(farthest, background))
            farthest = p;
    }
    return farthest;
}

// Draws the control for a moment in the regular weight of the face it shows
// and takes its picture; then gives it back its own font.
Picture PictureInRegularWeight(HWND control)
{
    const auto own = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    GetObjectW(own, sizeof lf, &lf);
    // Same face, size and charset as the control's font, only at weight 400.
    lf.lfWeight = FW_NORMAL;
    classlib::FontHandle regular(CreateFontIndirectW(&lf));
    // TRUE asks the control to redraw, and UpdateWindow below paints at once so the picture shows
    // the regular weight.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(regular.Get()), TRUE);
    UpdateWindow(control);
    Picture picture = TakePicture(control);
    // Restored while regular is still in scope, so the control is back on its own font before the
    // handle owning the regular one goes away.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(own), TRUE);
    UpdateWindow(control);
    return picture;
}

TEST_F(AboutBox, OnTheScreenTheNameTheVersionAndTheLinksAreVisiblyBold)
{
    TVerForm form;
    ShowBox(form, [&](TVerForm& f) {
        ASSERT_TRUE(BringToFront(f)) << "the about box did not come to the front";
        // Lets the box finish painting after it came forward.
        test::PumpPending();
        for (classlib::Control* c : std::initializer_list<classlib::Control*>{
                 &f.ProductName, &f.Version, &f.EditProgram, &f.EditURL, &f.EditMail}) {
            SCOPED_TRACE(test::WideToUtf8(c->Text()));
            UpdateWindow(c->Handle());
            // The font's colour, turned into an RGB value, is the colour counted as ink.
            const COLORREF text = classlib::ColorToRGB(c->GetFont().color);
            const double bold = Ink(TakePicture(c->Handle()), text);
            const double regular = Ink(PictureInRegularWeight(c->Handle()), text);
            EXPECT_GT(regular, 0) << "no text on the screen";
            // VisiblyBolder is the factor by which the bold text's ink must exceed that of the
            // regular weight.
            EXPECT_GE(bold, classlib::VisiblyBolder * regular)
                << "bold lays down " << bold << " pixels of ink, the same text in the regular weight " << regular;
        }
        f.Close();
    });
}

TEST_F(AboutBox, OnTheScreenTheLinksCanBeReadOnTheFace)
{
    TVerForm form;
    ShowBox(form, [&](TVerForm& f) {
        ASSERT_TRUE(BringToFront(f)) << "the about box did not come to the front";
        test::PumpPending();
        for (Ver::TLinkEdit* link : {&f.EditProgram, &f.EditURL, &f.EditMail}) {
            SCOPED_TRACE(test::WideToUtf8(link->Text()));
            UpdateWindow(link->Handle());
            const Picture picture = TakePicture(link->Handle());
            const COLORREF face = picture.Background();
            EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE)) << "the link is not drawn on the button face";
            const COLORREF stroke = StrokeColor(picture);
            // Contrast is measured with the stroke pixel farthest from the face, not with the
            // softer anti-aliased edge pixels.
            EXPECT_GE(classlib::ContrastRatio(stroke, face), classlib::ReadableTextContrast)
                << "strokes in RGB(" << int(GetRValue(stroke)) << "," << int(GetGValue(stroke)) << ","
                << int(GetBValue(stroke)) << ") on a face of RGB(" << int(GetRValue(face)) << ","
                << int(GetGValue(face)) << "," << int(GetBValue(face)) << ")";
        }
        f.Close();
    });
}

// The cases show the order: the hot-track colour when it reads on the face, otherwise LinkBlue,
// and when neither reads, the face's text colour.
TEST(AboutBoxLinkColor, TheHotTrackColourWhereItCanBeReadElseTheLinkBlue)
{
    struct Case {
        const char* name;
        COLORREF hotTrack;
        COLORREF face;
        COLORREF faceText;
        COLORREF expected;
    } cases[] = {
        {"this Wine's pale grey on a paler face", RGB(224, 224, 224), RGB(245, 245, 245), RGB(0, 0, 0), Ver::LinkBlue},
        {"Windows' own hot-track blue", RGB(0, 102, 204), RGB(240, 240, 240), RGB(0, 0, 0), RGB(0, 102, 204)},
        {"a dark hot-track colour of a scheme", RGB(0, 0, 128), RGB(212, 208, 200), RGB(0, 0, 0), RGB(0, 0, 128)},
        {"a light hot-track colour on a dark face", RGB(255, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255),
         RGB(255, 255, 0)},
        {"neither reads on a dark face: the face's text colour", RGB(0, 0, 128), RGB(0, 0, 0), RGB(255, 255, 255),
         RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ver::LinkColor(c.hotTrack, c.face, c.faceText), c.expected);
    }
}

TEST_F(AboutBox, EachLinkShowsItsWholeTarget)
{
    TVerForm form;
    for (Ver::TLinkEdit* link : {&form.EditProgram, &form.EditURL, &form.EditMail}) {
        const std::wstring text = link->Text();
        SCOPED_TRACE(test::WideToUtf8(text));
        RECT client{};
        GetClientRect(link->Handle(), &client);
        // EM_GETMARGINS gives the left margin in the low word and the right in the high word; the
        // room left between them must hold the whole text.
        const auto margins = static_cast<DWORD>(SendMessageW(link->Handle(), EM_GETMARGINS, 0, 0));
        const int room = client.right - LOWORD(margins) - HIWORD(margins);
        classlib::TextMeasure measure(link->Handle());
        EXPECT_LE(measure.Width(text), room) << "the field cuts its target";
    }
}

} // namespace
