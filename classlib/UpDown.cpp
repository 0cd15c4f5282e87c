#include "classlib/UpDown.h"

#include <commctrl.h>

namespace classlib {

void UpDown::Create(Control& parent, const UpDownSpec& init)
{
    // No buddy-integer style: the buddy's text belongs to the form, and a
    // buddy such as our numeric edit keeps its value apart from its window text.
    DWORD style = UDS_ARROWKEYS;
    if (init.wrap)
        style |= UDS_WRAP;
    if (!init.thousands)
        style |= UDS_NOTHOUSANDS;
    CreateChild(parent,
                {.left = init.left, .top = init.top, .width = init.width, .height = init.height, .enabled = init.enabled},
                {.className = UPDOWN_CLASSW, .style = style});
    SetRange(init.min, init.max);
    SetIncrement(init.increment);
    SetPosition(init.position);
}

void UpDown::SetRange(int min, int max)
{
    min_ = min;
    max_ = max;
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
}

int UpDown::Position() const
{
    return static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}

void UpDown::SetPosition(int position)
{
    position = position < min_ ? min_ : position > max_ ? max_ : position;
    SendMessageW(Handle(), UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}

void UpDown::SetIncrement(int increment)
{
    increment_ = increment;
    UDACCEL accel{0, static_cast<UINT>(increment)};
    SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

bool UpDown::Wrap() const
{
    return (GetWindowLongW(Handle(), GWL_STYLE) & UDS_WRAP) != 0;
}

void UpDown::SetBuddy(HWND buddy)
{
    SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
}

HWND UpDown::Buddy() const
{
    return reinterpret_cast<HWND>(SendMessageW(Handle(), UDM_GETBUDDY, 0, 0));
}

bool UpDown::Reflect(Message& m)
{
    if (m.msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(m.lParam)->code == UDN_DELTAPOS) {
        // The step is ours, not the native control's: system versions differ
        // in where a wrap lands. A step past an end stops at that end; from
        // the end itself it wraps to the other end (when wrapping).
        const auto* change = reinterpret_cast<const NMUPDOWN*>(m.lParam);
        const int from = Position();
        const long long wanted = static_cast<long long>(from) + change->iDelta;
        int to;
        if (wanted > max_)
            to = from < max_ ? max_ : Wrap() ? min_ : max_;
        else if (wanted < min_)
            to = from > min_ ? min_ : Wrap() ? max_ : min_;
        else
            to = static_cast<int>(wanted);
        m.result = 1;   // the native control leaves its position alone
        if (to == from)
            return true;
        SendMessageW(Handle(), UDM_SETPOS32, 0, static_cast<LPARAM>(to));
        if (OnClick)
            OnClick(change->iDelta > 0 ? UDBtnType::Next : UDBtnType::Prev);
        return true;
    }
    if (m.msg == WM_VSCROLL || m.msg == WM_HSCROLL) {
        m.result = 0;
        return true;
    }
    return Control::Reflect(m);
}

} // namespace classlib
