// A control's keys: menu shortcuts first, then the form's key preview, the
// control's own key events and the dialog keys; and its pop-up menu.
#include "classlib/Control.h"

#include "classlib/Form.h"
#include "classlib/PopupMenu.h"

namespace classlib {

ShiftState CurrentShiftState()
{
    ShiftState state = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        state |= ssShift;
    if (GetKeyState(VK_MENU) < 0)
        state |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0)
        state |= ssCtrl;
    return state;
}

bool Control::WantsKey(HWND window, WORD key)
{
    MSG msg{window, WM_KEYDOWN, key, 0};
    LRESULT code = SendMessageW(window, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return true;
    return key == VK_TAB && (code & DLGC_WANTTAB);
}

bool Control::IsMenuKey(WORD key, ShiftState shift)
{
    // Menu shortcuts come before the control's own keys: the pop-up menus of
    // the control and its parents first, then the form's main menu.
    const TShortCut shortCut = ShortCut(key, shift);
    for (Control* c = this; c; c = c->parent_) {
        if (c->popupMenu_ && c->popupMenu_->IsShortCut(shortCut))
            return true;
    }
    Form* form = ParentForm();
    return form && form->Menu() && form->Menu()->IsShortCut(shortCut);
}

bool Control::ShowPopupMenu(const Message& m)
{
    if (!popupMenu_)
        return false;
    POINT at{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    if (m.lParam == -1) {
        // From the keyboard: at the control's top-left corner.
        at = {0, 0};
        ClientToScreen(handle_, &at);
    }
    Form* form = ParentForm();
    popupMenu_->Popup(at.x, at.y, form ? form->Handle() : handle_);
    return true;
}

bool Control::HandleKeyDown(Message& m)
{
    WORD key = static_cast<WORD>(m.wParam);
    ShiftState shift = CurrentShiftState();
    if (IsMenuKey(key, shift)) {
        // The loop has already made the key's character for the same window
        // (Ctrl+N gives one, Alt+A a mnemonic): the shortcut used the key up.
        MSG pending;
        PeekMessageW(&pending, m.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);
        PeekMessageW(&pending, m.hwnd, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE | PM_NOYIELD);
        return true;
    }
    Form* form = ParentForm();
    if (form && form != this && form->KeyPreview && form->OnKeyDown) {
        form->OnKeyDown(key, shift);
        if (key == 0)
            return true;
    }
    if (OnKeyDown) {
        OnKeyDown(key, shift);
        if (key == 0)
            return true;
    }
    m.wParam = key;
    if (m.msg == WM_KEYDOWN && form && form->DialogKey(m.hwnd, key, shift))
        return true;
    KeyDown(key, shift);
    m.wParam = key;
    return key == 0;
}

bool Control::HandleKeyPress(Message& m)
{
    auto key = static_cast<wchar_t>(m.wParam);
    Form* form = ParentForm();
    if (m.msg == WM_SYSCHAR)
        return form && form->Mnemonic(key);
    if (form && form != this && form->KeyPreview && form->OnKeyPress) {
        form->OnKeyPress(key);
        if (key == 0)
            return true;
    }
    if (OnKeyPress) {
        OnKeyPress(key);
        if (key == 0)
            return true;
    }
    KeyPress(key);
    m.wParam = key;
    return key == 0;
}

} // namespace classlib
