// TKoNumEdit: keys, IME characters, the mouse, the focus and the window
// messages the control answers.
#include "kovrin/components/KoNumEdit.h"

#include "classlib/Form.h"
#include "classlib/PaintDC.h"

#include <windowsx.h>

#include <algorithm>

namespace KoNumEdit {

using classlib::ShiftState;
using classlib::ssAlt;
using classlib::ssCtrl;
using classlib::ssShift;

namespace {

// Control characters whose work KeyDown has already done.
bool HandledByKeyDown(wchar_t c) { return c == 1 || c == 3 || c == 8 || c == 22 || c == 24; }

// The ASCII form of a full-width digit, hyphen-minus or full stop; other
// characters (the full-width comma among them) pass unchanged.
WPARAM AsciiImeChar(WPARAM c)
{
    // Full-width digits form one contiguous block, so the offset from its start is the digit:
    // 0xFF13 gives '0' + 3, that is '3'.
    if (c >= 0xFF10 && c <= 0xFF19)
        return L'0' + (c - 0xFF10);
    if (c == 0xFF0D)
        return L'-';
    if (c == 0xFF0E)
        return L'.';
    return c;
}

// Mouse key flags carry no Alt bit, so Alt is read from the keyboard state, where a negative
// GetKeyState means the key is down.
ShiftState MouseShiftState(WPARAM keys)
{
    ShiftState state = 0;
    if (keys & MK_SHIFT)
        state |= ssShift;
    if (keys & MK_CONTROL)
        state |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        state |= ssAlt;
    if (keys & MK_LBUTTON)
        state |= ssLeft;
    if (keys & MK_RBUTTON)
        state |= ssRight;
    if (keys & MK_MBUTTON)
        state |= ssMiddle;
    return state;
}

} // namespace

// ---- keys ------------------------------------------------------------------

bool TKoNumEdit::MoveFocus(bool forward)
{
    // Posted, so the move happens after the key that asked for it is done.
    classlib::Form* form = ParentForm();
    // Without a form window there is nowhere to send the move; false tells KeyPress to leave Enter
    // unconsumed.
    if (!form || !form->Handle())
        return false;
    // With lParam 0, WM_NEXTDLGCTL reads wParam as a direction: zero moves to the next control,
    // non-zero to the previous one.
    PostMessageW(form->Handle(), WM_NEXTDLGCTL, forward ? 0 : static_cast<WPARAM>(-1), 0);
    return true;
}

void TKoNumEdit::KeyDown(WORD& key, ShiftState shift)
{
    // Each modifier test is an equality, so a key matches only with exactly that modifier:
    // Shift+Ctrl+Left matches none of the branches below.
    bool shiftOnly = shift == ssShift;
    bool ctrlOnly = shift == ssCtrl;
    bool plain = shift == 0;
    if (shiftOnly && (key == VK_LEFT || key == VK_RIGHT)) {
        SelectAll();
        key = 0;
    } else if (ctrlOnly && key == 'A') {
        SelectAll();
        key = 0;
    } else if (ctrlOnly && key == 'C') {
        CopyToClipboard();
        key = 0;
    } else if (plain && (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME ||
                         key == VK_LEFT || key == VK_RIGHT)) {
        ClearSelect();
        key = 0;
    } else if (plain && (key == VK_UP || key == VK_DOWN)) {
        ClearSelect();
        bool forward = key == VK_DOWN;
        key = 0;
        // Up and Down are consumed even when FArrowFocusMove is off; then they only drop the
        // selection.
        if (FArrowFocusMove && !MoveFocus(forward))
            return;
    }
    // Navigation, select-all and copy come before this check, so they still run when read-only; a
    // zero key means a branch above has already done the work.
    if (FReadOnly || key == 0)
        return;
    if (ctrlOnly && key == 'V') {
        PasteFromClipboard();
        key = 0;
    } else if (ctrlOnly && key == 'X') {
        CutToClipboard();
        key = 0;
    } else if (plain && (key == VK_BACK || key == VK_DELETE)) {
        // Backspace and Delete act alike: both go to DeleteLastChar, which works on the end of the
        // text or on a selection.
        DeleteLastChar();
        key = 0;
    }
}

void TKoNumEdit::KeyPress(wchar_t& key)
{
    // Read-only swallows every character, Enter included, without a beep.
    if (FReadOnly) {
        key = 0;
        return;
    }
    // The handled control codes are zeroed so they never reach Reject and beep.
    if (key >= L'0' && key <= L'9')
        InputDigit(key);
    else if (key == L'.')
        InputDecimalPoint(key);
    else if (key == L'-')
        InputMinus(key);
    else if (HandledByKeyDown(key))
        key = 0;
    else if (key == L'\r' && FEnterFocusMove) {
        // When no form can take the move, Enter is neither consumed nor rejected; without
        // FEnterFocusMove it falls to Reject instead.
        if (MoveFocus(true))
            key = 0;
    } else
        Reject(key);
}

bool TKoNumEdit::WantsKey(HWND window, WORD key)
{
    // The control asks for every key only to have Enter and Escape for
    // itself; Tab still moves the focus, as in a dialog.
    if (key == VK_TAB)
        return false;
    return Control::WantsKey(window, key);
}

void TKoNumEdit::Reject(wchar_t& key)
{
    // The beep is optional, but the character is always zeroed so it never reaches the text.
    if (FErrorBeep)
        MessageBeepFunction(0);
    key = 0;
}

void TKoNumEdit::InputDigit(wchar_t& key)
{
    if (FReadOnly) {
        key = 0;
        return;
    }
    // A selection is cleared first, so the digit limits are checked against the text as Clear()
    // leaves it.
    if (FSelLength != 0)
        Clear();
    size_t point = FText.find(L'.');
    bool hasPoint = point != std::wstring::npos;
    size_t sign = FText.find(L'-') != std::wstring::npos ? 1 : 0;
    // For "123.45" the point at index 3 gives 3 integer digits and 2 decimals.
    size_t integerDigits = hasPoint ? point : FText.size() - sign;
    size_t decimals = hasPoint ? FText.size() - point - 1 : 0;
    // The ternary binds looser than ||, so with whole numbers or no point yet the integer limit
    // applies, otherwise the decimal limit; with the defaults 9 and 3, "12.345" refuses another
    // digit because 3 < 3 fails.
    bool allowed = FRules.DecimalLength == 0 || !hasPoint
                       ? integerDigits < static_cast<size_t>(FRules.IntegerLength)
                       : decimals < static_cast<size_t>(FRules.DecimalLength);
    if (!allowed) {
        Reject(key);
        return;
    }
    // Appending and then normalizing drops a leading zero: "0" plus '5' gives "05", which becomes
    // "5".
    std::wstring t = NormalizeText(FText + key);
    // TextFits measures the formatted display against the edit area, so a digit within the limits
    // is still refused when the display would overflow the control.
    if (!TextFits(t)) {
        Reject(key);
        return;
    }
    // The taken text is never empty or a lone sign.
    if (t.empty() || t == L"-")
        t = L"0";
    TakeText(t, key);
}

void TKoNumEdit::InputDecimalPoint(wchar_t& key)
{
    if (FReadOnly) {
        key = 0;
        return;
    }
    // This rejection comes before Clear(), so a refused point leaves the selection in place; the
    // same holds for a refused minus below.
    if (FRules.DecimalLength == 0) {
        Reject(key);
        return;
    }
    if (FSelLength != 0)
        Clear();
    if (FText.find(L'.') != std::wstring::npos) {
        Reject(key);
        return;
    }
    std::wstring t = FText + L'.';
    if (!TextFits(t)) {
        Reject(key);
        return;
    }
    // The fit is measured before normalizing, which then puts a zero before a leading point: ""
    // gives "0." and "-" gives "-0.".
    TakeText(NormalizeText(t), key);
}

void TKoNumEdit::InputMinus(wchar_t& key)
{
    if (FReadOnly) {
        key = 0;
        return;
    }
    if (!FRules.Minus) {
        Reject(key);
        return;
    }
    if (FSelLength != 0)
        Clear();
    // Minus toggles: an existing sign is removed without a width check.
    if (size_t sign = FText.find(L'-'); sign != std::wstring::npos) {
        std::wstring t = FText;
        t.erase(sign, 1);
        TakeText(t, key);
        return;
    }
    std::wstring t = L"-" + FText;
    if (!TextFits(t)) {
        Reject(key);
        return;
    }
    // With free decimals the text "0" turns into "-1", not "-0"; with DecimalFixed, "-0" is kept.
    if (!FRules.DecimalFixed && t == L"-0")
        t = L"-1";
    TakeText(t, key);
}

void TKoNumEdit::DeleteLastChar()
{
    if (FReadOnly)
        return;
    // An empty text is set to "0" directly, reformatted and repainted without going through
    // TakeText.
    if (FText.empty()) {
        FText = L"0";
        Reformat();
        RepaintText();
        return;
    }
    if (FSelLength != 0) {
        Clear();
        return;
    }
    std::wstring t = FText.substr(0, FText.size() - 1);
    // A point left at the end goes too, so "12.5" becomes "12" in one deletion.
    if (!t.empty() && t.back() == L'.')
        t.pop_back();
    // Deleting the last digit gives "0": both "5" and "-5" become "0".
    if (t.empty() || t == L"-")
        t = L"0";
    // TakeText needs a character variable; deletion passes a zero one.
    wchar_t consumed = 0;
    TakeText(t, consumed);
}

// ---- mouse -------------------------------------------------------------------

void TKoNumEdit::Click()
{
    if (OnClick)
        OnClick();
}

void TKoNumEdit::DblClick()
{
    SelectAll();
    if (OnDblClick)
        OnDblClick();
    // The flag tells the MouseDown that HandleMouse sends right after a double-click to keep the
    // selection just made; MouseDown resets it.
    DblClickFlag = true;
}

void TKoNumEdit::MouseDown(TMouseButton button, ShiftState shift, int x, int y)
{
    if (!DblClickFlag && button == mbLeft) {
        // Take the focus only while this program is in front: a click must
        // not pull the focus away from another program's window.
        HWND foreground = GetForegroundWindow();
        // The test compares threads: the foreground window must belong to the thread running this
        // control.
        if (foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId())
            SetFocus();
        ClearSelect();
    }
    // OnMouseDown fires for every button, whether or not the press moved the focus.
    if (OnMouseDown)
        OnMouseDown(button, shift, x, y);
    DblClickFlag = false;
}

void TKoNumEdit::MouseMove(ShiftState shift, int x, int y)
{
    // A left-button drag across the horizontal span of the text as last painted selects
    // everything; the vertical position is not checked.
    if ((shift & ssLeft) && x >= FDrawRect.left && x <= FDrawRect.right)
        SelectAll();
    if (OnMouseMove)
        OnMouseMove(shift, x, y);
}

void TKoNumEdit::HandleMouse(classlib::Message& m)
{
    // GET_X_LPARAM keeps the sign, so positions left of or above the window, which arrive during
    // capture, stay negative.
    int x = GET_X_LPARAM(m.lParam);
    int y = GET_Y_LPARAM(m.lParam);
    ShiftState shift = MouseShiftState(m.wParam);
    switch (m.msg) {
    case WM_LBUTTONDOWN:
        // With the capture, the release arrives here even when it happens outside the control.
        SetCapture(Handle());
        clicked_ = true;
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        // A double-click captures too but does not set clicked_, so its release fires no Click.
        SetCapture(Handle());
        DblClick();
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONUP: {
        // Click fires only for a release that follows a press seen here and lands inside the
        // client area; releasing outside cancels it.
        bool click = clicked_;
        clicked_ = false;
        if (GetCapture() == Handle())
            ReleaseCapture();
        RECT client{};
        GetClientRect(Handle(), &client);
        if (click && PtInRect(&client, POINT{x, y}))
            Click();
        if (OnMouseUp)
            OnMouseUp(mbLeft, shift, x, y);
        break;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (OnMouseUp)
            OnMouseUp(m.msg == WM_RBUTTONUP ? mbRight : mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
}

// ---- focus -------------------------------------------------------------------

void TKoNumEdit::DoEnter()
{
    if (OnEnter)
        OnEnter();
    if (FAutoSelect)
        SelectAll();
}

void TKoNumEdit::DoExit()
{
    // OnExit runs before the lone-sign correction below, so a handler still sees "-" as the text.
    if (OnExit)
        OnExit();
    if (FText == L"-") {
        // A sign without a number is no number: leaving makes it 0, as a
        // correction and not as an edit (no undo text, no OnChange).
        FText = L"0";
        Reformat();
        RepaintText();
    }
    if (FHideSelection)
        ClearSelect();
}

void TKoNumEdit::FocusGained()
{
    // DoEnter runs once per entry: focus that returns from another top-level window, which does
    // not reset entered_, creates the caret again without a second OnEnter.
    if (!entered_) {
        entered_ = true;
        DoEnter();
    }
    CreateEditCaret();
}

void TKoNumEdit::FocusLost(HWND newFocus)
{
    DestroyEditCaret();
    clicked_ = false;
    // DoExit runs only when the focus moves to a window under the same top-level window; a null or
    // foreign window keeps entered_ set and fires no OnExit.
    if (newFocus && GetAncestor(newFocus, GA_ROOT) == GetAncestor(Handle(), GA_ROOT)) {
        entered_ = false;
        DoExit();
    }
}

// ---- messages ----------------------------------------------------------------

LRESULT TKoNumEdit::WndProc(classlib::Message& m)
{
    // Messages addressed to other windows go to the base handling untouched.
    if (m.hwnd != Handle())
        return Control::WndProc(m);
    switch (m.msg) {
    case WM_PAINT:
        return classlib::AnswerPaint(m.hwnd, [this](HDC dc) { Paint(dc); });
    case WM_ERASEBKGND:
        return 1;   // Paint fills every pixel once; erasing first would flicker
    case WM_SETCURSOR:
        // The I-beam shows over the client area only; elsewhere the default handling chooses the
        // cursor.
        if (LOWORD(m.lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_SETFOCUS: {
        LRESULT r = Control::WndProc(m);
        FocusGained();
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = Control::WndProc(m);
        FocusLost(reinterpret_cast<HWND>(m.wParam));
        return r;
    }
    case WM_SIZE: {
        LRESULT r = Control::WndProc(m);
        // The text origin depends on the client size, so everything is repainted and the caret
        // moved to its new place.
        RepaintAll();
        UpdateWindow(m.hwnd);
        UpdateCaretPos();
        return r;
    }
    case WM_ENABLE:
        // A disabled control paints its text in FDisabledColor, so enabling or disabling repaints
        // everything.
        RepaintAll();
        break;
    case WM_GETDLGCODE:
        // The base result is dropped: arrows and characters are always wanted, all keys (Enter and
        // Escape among them) only when Enter moves the focus.
        Control::WndProc(m);
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (FEnterFocusMove ? DLGC_WANTALLKEYS : 0);
    case WM_IME_CHAR:
        // Full-width digits, minus and point from the IME are rewritten to ASCII before the
        // message goes on to the base handling.
        m.wParam = AsciiImeChar(m.wParam);
        break;
    case WM_SETTEXT:
        // A null text is set as empty, and the answer is TRUE whatever SetText does with it.
        SetText(m.lParam ? reinterpret_cast<const wchar_t*>(m.lParam) : L"");
        return TRUE;
    case WM_GETTEXTLENGTH:
        // Length and text report the raw text, not the formatted display.
        return static_cast<LRESULT>(FText.size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<wchar_t*>(m.lParam);
        size_t room = m.wParam;
        if (!buffer || room == 0)
            return 0;
        // The copy leaves room for the terminator: FText "12345" with room 4 writes "123" and
        // returns 3.
        size_t n = std::min(FText.size(), room - 1);
        FText.copy(buffer, n);
        buffer[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
        HandleMouse(m);
        // The system makes WM_CONTEXTMENU out of the right button's release
        // in its default handling, and a PopupMenu opens on that.
        if (m.msg == WM_RBUTTONUP)
            break;
        // The other mouse messages are kept from the base handling.
        return 0;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // Losing the capture mid-press forgets the press, so a later release counts as no click.
        clicked_ = false;
        break;
    default:
        break;
    }
    return Control::WndProc(m);
}

} // namespace KoNumEdit
