/*
 * Builds the version-information box: a panel that paints its own edge holds the program icon,
 * name and version, and three read-only link fields whose texts come from string resources. A link
 * field reports a click only when the left button goes down and then up on it. The form's handlers
 * then pass that field's text to OpenLink, with "mailto:" in front for the mail one. The icon,
 * name and version are filled in on each activation, not at construction.
 */
#include "kovrin/editor/Ver.h"

#include "classlib/Application.h"
#include "classlib/Contrast.h"
#include "classlib/Graphics.h"
#include "classlib/ModalResult.h"
#include "kovrin/editor/EditorResources.h"
#include "kovrin/KovrinResources.h"

#include <shellapi.h>

#include <utility>

namespace Ver {

using namespace classlib;

// Starts null; the editor's about command points it at its box while the box is modal and puts the
// previous value back afterwards.
TVerForm* VerForm = nullptr;

namespace {

void ShellOpenLink(HWND owner, const std::wstring& target)
{
    // The shell's return value is ignored, so a target that cannot be opened is not reported here.
    ShellExecuteW(owner, L"OPEN", target.c_str(), L"", L"", SW_SHOWNORMAL);
}

const Font TitleFont{.name = L"Tahoma", .height = -15, .bold = true, .boldMustShow = true, .color = clWindowText};

// A function rather than a constant, so the link colour is read from the current system colours
// each time a link is made.
Font LinkFont() { return {.name = L"Tahoma", .height = -13, .bold = true, .boldMustShow = true, .color = LinkColor()}; }

} // namespace

COLORREF LinkColor(COLORREF hotTrack, COLORREF face, COLORREF faceText)
{
    // The face's own text colour is the last resort, for schemes so dark
    // that the usual blue sinks into the face as well.
    return ReadableOn(face, {hotTrack, LinkBlue, faceText});
}

// Reads the scheme's colours on every call, so a box opened after a colour-scheme change follows
// the new scheme.
COLORREF LinkColor()
{
    return LinkColor(GetSysColor(COLOR_HOTLIGHT), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
}

// Replaceable, so clicks can be observed without opening anything; each click handler skips the
// call while it is empty.
std::function<void(HWND owner, const std::wstring& target)> OpenLink = ShellOpenLink;

// An id with no string in the program's module gives an empty text, and that link field stays
// blank.
std::wstring LinkTarget(int id)
{
    const wchar_t* text = nullptr;
    // Length 0 asks for a read-only pointer to the resource's own text.
    int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
    // A resource string need not end in a null, so the copy is bounded by the returned length.
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

void TLinkEdit::Create(Control& parent, const ControlSpec& init)
{
    // Not in the tab order: the box opens with the focus on OK, and no link
    // gets its text selected on entry.
    SetTabStop(false);
    SetColor(clBtnFace);
    CreateChild(parent, init, {.className = L"EDIT", .style = ES_RIGHT | ES_READONLY | ES_AUTOHSCROLL, .exStyle = 0});
}

LRESULT TLinkEdit::WndProc(Message& m)
{
    switch (m.msg) {
    case WM_SETCURSOR:
        // Returning TRUE keeps the edit's default handling from setting the I-beam cursor back
        // over the link.
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        m.result = TRUE;
        return TRUE;
    case WM_LBUTTONDOWN:
        pressed_ = true;
        break;
    case WM_LBUTTONUP: {
        // The edit handles the release itself first; pressed_ is cleared on every release, so a
        // release without a press on the link never counts as a click.
        LRESULT result = Edit::WndProc(m);
        // A click: the button went down and up on the link.
        if (std::exchange(pressed_, false) && OnClick)
            OnClick();
        return result;
    }
    default:
        break;
    }
    return Edit::WndProc(m);
}

TVerForm::TVerForm()
    : Form({.caption = L"Kovrin - バージョン情報", .clientWidth = 444, .clientHeight = 507,
            .border = BorderStyle::Dialog, .borderIcons = biSystemMenu, .position = FormPosition::ScreenCenter})
{
    Panel1.Create(*this, {.height = 450, .align = Align::Top});
    // A lowered outer and a raised inner bevel, one pixel each.
    Panel1.SetBevel(Bevel::None);
    // Returning true keeps the panel's own painting from running over the face fill and the edge.
    Panel1.OnMessage = [this](Message& m) {
        if (m.msg != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Panel1.Handle(), &ps);
        RECT r;
        GetClientRect(Panel1.Handle(), &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
        EndPaint(Panel1.Handle(), &ps);
        m.result = 0;
        return true;
    };

    ProgramIcon.Create(Panel1, {.left = 16, .top = 16, .width = 32, .height = 32});
    // The name ends where the version begins.
    ProductName.Create(Panel1, {.left = 50, .top = 24, .width = 85, .height = 20});
    ProductName.SetAlignment(Alignment::Right);
    ProductName.SetFont(TitleFont);
    Version.Create(Panel1, {.left = 140, .top = 24, .width = 200, .height = 20});
    Version.SetFont(TitleFont);

    // The three links are right-aligned and their right edges meet at 366 (16+350, 116+250,
    // 216+150), so their texts end in one column.
    EditProgram.Create(Panel1, {.left = 16, .top = 100, .width = 350, .height = 18,
                                .text = LinkTarget(IDS_LINK_PROGRAM)});
    EditURL.Create(Panel1, {.left = 116, .top = 130, .width = 250, .height = 18, .text = LinkTarget(IDS_LINK_SITE)});
    EditMail.Create(Panel1, {.left = 216, .top = 154, .width = 150, .height = 18, .text = LinkTarget(IDS_LINK_MAIL)});
    for (TLinkEdit* link : {&EditProgram, &EditURL, &EditMail})
        link->SetFont(LinkFont());
    EditProgram.OnClick = [this] { EditProgramClick(); };
    EditURL.OnClick = [this] { EditURLClick(); };
    EditMail.OnClick = [this] { EditMailClick(); };

    OKButton.Create(*this, {.left = 190, .top = 465, .width = 80, .height = 32, .text = L"OK"});
    OKButton.SetDefault(true);
    // mrOk ends the modal loop; the click handler also calls Close.
    OKButton.SetModalResult(mrOk);
    OKButton.OnClick = [this] { OKButtonClick(); };

    OnActivate = [this] { FormActivate(); };
    OnMessage = [this](Message& m) {
        if (m.msg != WM_HELP)
            return false;
        FormHelp(m);
        return true;
    };
    OnCreate = [this] { FormCreate(); };
    DoCreate();
}

void TVerForm::FormCreate()
{
    SetFontName(MenuFontName());
}

void TVerForm::FormHelp(Message& m)
{
    m.result = TRUE;   // swallowed: the about box has no help of its own
}

void TVerForm::FormActivate()
{
    // LR_SHARED leaves the icon to the system, so the handle loaded on each activation is never
    // destroyed here; a missing resource falls back to the stock application icon.
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_KOVRIN), IMAGE_ICON, 32, 32, LR_SHARED));
    ProgramIcon.SetIcon(icon ? icon : LoadIconW(nullptr, IDI_APPLICATION));
    ProductName.SetText(L"Kovrin");
    Version.SetText(L"Version 7.03");
}

void TVerForm::OKButtonClick()
{
    Close();
}

void TVerForm::EditProgramClick()
{
    if (OpenLink)
        OpenLink(Handle(), EditProgram.Text());
}

void TVerForm::EditURLClick()
{
    if (OpenLink)
        OpenLink(Handle(), EditURL.Text());
}

void TVerForm::EditMailClick()
{
    // The mail field holds the bare address; the prefix makes the shell hand it to the mail
    // program.
    if (OpenLink)
        OpenLink(Handle(), L"mailto:" + EditMail.Text());
}

} // namespace Ver
