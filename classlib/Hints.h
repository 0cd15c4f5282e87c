// Hints: the small pop-up texts shown while the mouse rests on a control. One
// Hints object serves one form; each control gets its text with SetHint. The
// tip window is made at the first mouse message over a hinted control or its
// parent, not with the form.
//
// A greyed control shows its hint as well (often the hint says why it is
// greyed): a disabled window gets no mouse input, the system gives it to the
// parent, so the parent's mouse messages over a disabled hinted control are
// handed to the tip as that control's. No hint shows while a drop-down list
// is open: the tip would sit on the list's items.
#pragma once

#include "classlib/Control.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace classlib {

class Hints {
public:
    Hints() = default;
    ~Hints();
    Hints(const Hints&) = delete;
    Hints& operator=(const Hints&) = delete;

    // Creates the tip window for the form; call once its controls exist.
    void Create(Control& form);
    // Sets (or, with an empty text, removes) the hint of a control.
    void SetHint(Control& control, const std::wstring& text);
    std::wstring Hint(const Control& control) const;

private:
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR refData);
    // In front of the tip window's own procedure (kept in tipProc_), without
    // a subclass looked up by window property on every message.
    static LRESULT CALLBACK TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Makes the tip window and registers every hint with it, once.
    void MakeTips();
    void SendTool(UINT msg, HWND window);
    void WatchParent(HWND parent);
    // Hands the mouse messages of a window of the layer to the tip through
    // the layer's own dispatch; a subclass of the system's would cost a
    // look-up of a window property on every message the window gets.
    void Watch(Control& control);
    // The disabled hinted control of `parent` under a point of its client area.
    HWND DisabledToolAt(HWND parent, POINT clientPoint) const;
    void RelayFromParent(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND WindowFromPoint(POINT screenPoint) const;

    HWND tips_ = nullptr;
    WNDPROC tipProc_ = nullptr;
    HWND owner_ = nullptr;
    std::map<HWND, std::wstring> texts_;
    std::set<HWND> parents_;
    // The windows of the layer that hand their mouse messages on; their
    // procedures pass messages straight on once this object is gone.
    std::set<Control*> watched_;
    std::shared_ptr<Hints*> alive_ = std::make_shared<Hints*>(this);
};

// A drop-down list of this thread is open (a combo box's list).
bool DropDownListOpen();

} // namespace classlib
