#include "classlib/ToolBar.h"

#include "classlib/Caption.h"
#include "classlib/Form.h"
#include "classlib/PopupMenu.h"
#include "classlib/TextMeasure.h"

#include <commctrl.h>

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

void ToolButton::SetCaption(const std::wstring& caption)
{
    caption_ = caption;
    TBBUTTONINFOW info{sizeof info, TBIF_TEXT};
    info.pszText = const_cast<wchar_t*>(caption_.c_str());
    SendMessageW(bar_.Handle(), TB_SETBUTTONINFOW, id_, reinterpret_cast<LPARAM>(&info));
    bar_.FitHeight();
}

int ToolButton::ImageIndex() const
{
    TBBUTTONINFOW info{sizeof info, TBIF_IMAGE};
    SendMessageW(bar_.Handle(), TB_GETBUTTONINFOW, id_, reinterpret_cast<LPARAM>(&info));
    return info.iImage == I_IMAGENONE ? -1 : info.iImage;
}

void ToolButton::SetImageIndex(int index)
{
    SendMessageW(bar_.Handle(), TB_CHANGEBITMAP, id_, MAKELPARAM(index < 0 ? I_IMAGENONE : index, 0));
}

void ToolButton::SetWrap(bool wrap)
{
    wrap_ = wrap;
    if (wrap && !bar_.ownRows_) {
        bar_.ownRows_ = true;
        const LONG_PTR style = GetWindowLongPtrW(bar_.Handle(), GWL_STYLE);
        SetWindowLongPtrW(bar_.Handle(), GWL_STYLE, style & ~static_cast<LONG_PTR>(TBSTYLE_WRAPABLE));
    }
    bar_.FitHeight();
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
                 .style = TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER |
                          (init.list ? DWORD{TBSTYLE_LIST} : DWORD{0})});
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(Handle(), TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    autoSize_ = init.autoSize;
    // Rows are always broken by the bar itself: the native wrapping measures
    // every button alike, and lets the last button of a row stick out of the
    // bar by up to half its width.
    ownRows_ = true;
    edgeBorders_ = init.edgeBorders;
    if (edgeBorders_)   // the frame takes its room from now on
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    if (init.padding >= 0) {
        const LRESULT padding = SendMessageW(Handle(), TB_GETPADDING, 0, 0);
        SendMessageW(Handle(), TB_SETPADDING, 0, MAKELPARAM(init.padding, HIWORD(padding)));
    }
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
    b.fsStyle = style == ToolButtonStyle::Check      ? BTNS_CHECK
                : style == ToolButtonStyle::DropDown ? BTNS_DROPDOWN
                                                     : BTNS_BUTTON;
    if (autoSize_)
        b.fsStyle |= BTNS_AUTOSIZE;
    b.iString = reinterpret_cast<INT_PTR>(buttons_.back()->caption_.c_str());
    AddNative(b);
    return *buttons_.back();
}

void ToolBar::AddNative(const TBBUTTON& button)
{
    if (updating_ > 0) {
        pending_.push_back(button);
        return;
    }
    SendMessageW(Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    FitHeight();
}

void ToolBar::EndUpdate()
{
    if (updating_ == 0 || --updating_ > 0)
        return;
    if (!pending_.empty()) {
        const std::vector<TBBUTTON> added = std::move(pending_);
        pending_.clear();
        SendMessageW(Handle(), TB_ADDBUTTONSW, added.size(), reinterpret_cast<LPARAM>(added.data()));
    }
    FitHeight();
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
    AddNative(b);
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
        if (b->Enabled() && CaptionHasMnemonic(b->caption_, key)) {
            b->Click();
            return true;
        }
    }
    return false;
}

int ToolBar::IndexOf(int id) const
{
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->id_ == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool ToolBar::ShowDropdown(int id)
{
    const int index = IndexOf(id);
    if (index < 0 || !buttons_[static_cast<size_t>(index)]->DropdownMenu)
        return false;
    // The menu opens under the button, its left edges in line.
    RECT r = ButtonRect(index);
    MapWindowPoints(Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    HWND owner = ParentForm() ? ParentForm()->Handle() : Handle();
    buttons_[static_cast<size_t>(index)]->DropdownMenu->Popup(r.left, r.bottom, owner);
    return true;
}

bool ToolBar::ShowHint(NMTTDISPINFOW& tip)
{
    // The bar's own tip window asks for a button's text by its command id.
    const int index = IndexOf(static_cast<int>(tip.hdr.idFrom));
    tip.hinst = nullptr;
    tip.szText[0] = L'\0';
    tip.lpszText = index < 0 ? tip.szText : const_cast<wchar_t*>(buttons_[static_cast<size_t>(index)]->Hint.c_str());
    return true;
}

bool ToolBar::Reflect(Message& m)
{
    if (m.msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
        if (header->code == TBN_DROPDOWN) {
            const auto* drop = reinterpret_cast<const NMTOOLBARW*>(m.lParam);
            m.result = ShowDropdown(drop->iItem) ? TBDDRET_DEFAULT : TBDDRET_NODEFAULT;
            return true;
        }
        return Control::Reflect(m);
    }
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
    TextMeasure measure(Handle());
    int widest = 0;
    for (const auto& b : buttons_) {
        widest = std::max(widest, measure.Width(ShownCaption(b->caption_)));
    }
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
    // The rows follow the width alone: a move, or the parent's layout giving
    // the bar its own size again, keeps them (laying them out measures every
    // button anew).
    const bool sized = Handle() && width == Width() && height == Height();
    Control::PlaceWindow(left, top, width, height);
    if (!sized)
        FitHeight();
}

void ToolBar::PlaceRows()
{
    // Row breaks where a button asks for one, and where the next button
    // would not fit into the bar's width any more.
    const int width = ClientWidth();
    int x = 0;
    bool changed = false;
    for (int i = 0; i < ButtonCount(); ++i) {
        ToolButton& b = *buttons_[static_cast<size_t>(i)];
        const RECT r = ButtonRect(i);
        const int w = r.right - r.left;
        bool wrap = b.wrap_;
        if (!wrap && i + 1 < ButtonCount()) {
            const RECT next = ButtonRect(i + 1);
            wrap = x + w + (next.right - next.left) > width && x + w > 0 && width > 0;
        }
        const auto state = static_cast<BYTE>(SendMessageW(Handle(), TB_GETSTATE, b.id_, 0));
        const auto wanted = static_cast<BYTE>(wrap ? (state | TBSTATE_WRAP) : (state & ~TBSTATE_WRAP));
        if (wanted != state) {
            SendMessageW(Handle(), TB_SETSTATE, b.id_, MAKELPARAM(wanted, 0));
            changed = true;
        }
        x = wrap ? 0 : x + w;
    }
    // Some bars take a changed break only at their next full layout, which
    // hiding and showing a button brings about.
    if (changed && !buttons_.empty()) {
        const int first = buttons_.front()->id_;
        SendMessageW(Handle(), TB_HIDEBUTTON, first, MAKELPARAM(TRUE, 0));
        SendMessageW(Handle(), TB_HIDEBUTTON, first, MAKELPARAM(FALSE, 0));
    }
}

void ToolBar::FitHeight()
{
    if (fitting_ || updating_ > 0 || !Handle())
        return;
    fitting_ = true;
    if (autoSize_) {
        // Each button measures itself; only the height is asked for.
        SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(0, buttonHeight_));
        SendMessageW(Handle(), TB_SETBUTTONWIDTH, 0, MAKELPARAM(0, 32767));
    } else {
        // The native bar sizes its buttons anew from their captions whenever a
        // button or font comes; the asked size is set again each time.
        // The asked width is the least: a caption that needs more widens the
        // buttons rather than being cut.
        const int width = std::max(buttonWidth_, WidestCaption() + CaptionPadding);
        SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(width, buttonHeight_));
        SendMessageW(Handle(), TB_SETBUTTONWIDTH, 0, MAKELPARAM(width, width));
    }
    // The bar wraps its buttons to its width; its height follows the rows.
    if (ownRows_)
        PlaceRows();
    SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
    const int wanted = RowsHeight() + (Height() - ClientHeight());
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
    if (m.msg == WM_NOTIFY && m.hwnd == Handle() &&
        reinterpret_cast<const NMHDR*>(m.lParam)->code == TTN_GETDISPINFOW) {
        // Answered here rather than by the form, which would not know the
        // tip window: an empty hint shows no tip, never the caption.
        ShowHint(*reinterpret_cast<NMTTDISPINFOW*>(m.lParam));
        return 0;
    }
    if (m.msg == RealignParentMessage && m.hwnd == Handle()) {
        if (Parent())
            Parent()->Realign();
        return 0;
    }
    if (edgeBorders_ && m.hwnd == Handle()) {
        if (m.msg == WM_NCCALCSIZE) {
            const LRESULT result = Control::WndProc(m);
            RECT* client = m.wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(m.lParam)->rgrc[0]
                                    : reinterpret_cast<RECT*>(m.lParam);
            InflateRect(client, -EdgeWidth, -EdgeWidth);
            return result;
        }
        if (m.msg == WM_NCPAINT) {
            const LRESULT result = Control::WndProc(m);
            HDC dc = GetWindowDC(m.hwnd);
            RECT r{0, 0, Width(), Height()};
            DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
            ReleaseDC(m.hwnd, dc);
            return result;
        }
    }
    return Control::WndProc(m);
}

} // namespace classlib
