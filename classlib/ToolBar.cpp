#include "classlib/ToolBar.h"

#include <commctrl.h>

#include <cwctype>

namespace classlib {

bool ToolButton::Down() const
{
    return SendMessageW(bar_.Handle(), TB_ISBUTTONCHECKED, id_, 0) != 0;
}

void ToolButton::SetDown(bool down)
{
    SendMessageW(bar_.Handle(), TB_CHECKBUTTON, id_, MAKELPARAM(down ? TRUE : FALSE, 0));
}

bool ToolButton::Enabled() const
{
    return SendMessageW(bar_.Handle(), TB_ISBUTTONENABLED, id_, 0) != 0;
}

void ToolButton::SetEnabled(bool enabled)
{
    SendMessageW(bar_.Handle(), TB_ENABLEBUTTON, id_, MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

void ToolButton::Click()
{
    if (!Enabled())
        return;
    TBBUTTONINFOW info{sizeof info, TBIF_STYLE};
    SendMessageW(bar_.Handle(), TB_GETBUTTONINFOW, id_, reinterpret_cast<LPARAM>(&info));
    if (info.fsStyle & BTNS_CHECK)
        SetDown(!Down());
    if (OnClick)
        OnClick();
}

void ToolBar::Create(Control& parent, const ToolBarSpec& init)
{
    // The layer places the bar; the native bar must not move itself.
    CreateChild(parent, {.height = init.buttonHeight, .align = init.align},
                {.className = TOOLBARCLASSNAMEW,
                 .style = TBSTYLE_FLAT | TBSTYLE_WRAPABLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER});
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (init.images) {
        SendMessageW(Handle(), TB_SETBITMAPSIZE, 0, MAKELPARAM(init.images->Width(), init.images->Height()));
        SendMessageW(Handle(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(init.images->Handle()));
    }
    buttonWidth_ = init.buttonWidth;
    buttonHeight_ = init.buttonHeight;
    FitHeight();
}

ToolButton& ToolBar::AddButton(const std::wstring& caption, int imageIndex, ToolButtonStyle style)
{
    const int id = nextId_++;
    buttons_.push_back(std::unique_ptr<ToolButton>(new ToolButton(*this, id, caption)));
    TBBUTTON b{};
    b.iBitmap = imageIndex < 0 ? I_IMAGENONE : imageIndex;
    b.idCommand = id;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = style == ToolButtonStyle::Check ? BTNS_CHECK : BTNS_BUTTON;
    b.iString = reinterpret_cast<INT_PTR>(buttons_.back()->caption_.c_str());
    SendMessageW(Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
    FitHeight();
    return *buttons_.back();
}

ToolButton& ToolBar::AddSeparator(int width)
{
    const int id = nextId_++;
    buttons_.push_back(std::unique_ptr<ToolButton>(new ToolButton(*this, id, L"")));
    TBBUTTON b{};
    b.iBitmap = width;   // a separator's width travels in its picture number
    b.idCommand = id;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = BTNS_SEP;
    SendMessageW(Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
    FitHeight();
    return *buttons_.back();
}

RECT ToolBar::ButtonRect(int index) const
{
    RECT r{};
    SendMessageW(Handle(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

bool ToolBar::ClickMnemonic(wchar_t key)
{
    for (auto& b : buttons_) {
        const std::wstring& c = b->caption_;
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            if (c[i] != L'&')
                continue;
            if (c[i + 1] != L'&' && std::towupper(c[i + 1]) == std::towupper(key) && b->Enabled()) {
                b->Click();
                return true;
            }
            ++i;   // "&&" is a plain "&"
        }
    }
    return false;
}

bool ToolBar::Reflect(Message& m)
{
    if (m.msg != WM_COMMAND)
        return Control::Reflect(m);
    const int id = LOWORD(m.wParam);
    for (auto& b : buttons_) {
        if (b->id_ == id) {
            // The native bar has already changed a check button's state.
            if (b->OnClick)
                b->OnClick();
            m.result = 0;
            return true;
        }
    }
    return false;
}

int ToolBar::WidestCaption() const
{
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const auto& b : buttons_) {
        std::wstring shown;
        for (size_t i = 0; i < b->caption_.size(); ++i) {
            // "&" marks the accelerator and is not drawn; "&&" is one "&".
            if (b->caption_[i] == L'&' && i + 1 < b->caption_.size())
                ++i;
            shown.push_back(b->caption_[i]);
        }
        SIZE size{};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return widest;
}

int ToolBar::RowsHeight() const
{
    int bottom = 0;
    for (int i = 0; i < ButtonCount(); ++i)
        bottom = std::max<int>(bottom, ButtonRect(i).bottom);
    if (bottom == 0) {
        const LRESULT size = SendMessageW(Handle(), TB_GETBUTTONSIZE, 0, 0);
        bottom = HIWORD(size);
    }
    return bottom + 2;
}

void ToolBar::PlaceWindow(int left, int top, int width, int height)
{
    Control::PlaceWindow(left, top, width, height);
    FitHeight();
}

void ToolBar::FitHeight()
{
    if (fitting_ || !Handle())
        return;
    fitting_ = true;
    // The native bar sizes its buttons anew from their captions whenever a
    // button or font comes; the asked size is set again each time.
    // The asked width is the least: a caption that needs more widens the
    // buttons rather than being cut.
    const int width = std::max(buttonWidth_, WidestCaption() + CaptionPadding);
    SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(width, buttonHeight_));
    SendMessageW(Handle(), TB_SETBUTTONWIDTH, 0, MAKELPARAM(width, width));
    // The bar wraps its buttons to its width; its height follows the rows.
    SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
    const int wanted = RowsHeight();
    if (wanted != Height()) {
        SetWindowPos(Handle(), nullptr, 0, 0, Width(), wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // This may run inside the parent's layout pass, which has already
        // counted the old height: the parent lays out again afterwards.
        PostMessageW(Handle(), RealignParentMessage, 0, 0);
    }
    fitting_ = false;
}

LRESULT ToolBar::WndProc(Message& m)
{
    if (m.msg == RealignParentMessage && m.hwnd == Handle()) {
        if (Parent())
            Parent()->Realign();
        return 0;
    }
    return Control::WndProc(m);
}

} // namespace classlib
