/*
 * Registers system-wide hot keys for a hidden top-level window that the component creates in its
 * constructor and owns. Add, Delete, Change and Apply all pass that window's handle and the
 * caller's index to the system. The window's procedure turns each WM_HOTKEY into DoHotKey with
 * that index, which brings the owner forward when Activate is set and then calls OnHotKey.
 */
#include "kovrin/components/Hkhotkey.h"

namespace Hkhotkey {

// The component's window: invisible, never shown, a window of the layer so a
// handler's exception ends at the layer's barrier and the window keeps working.
class THookHotKey::HiddenWindow : public classlib::Control {
public:
    explicit HiddenWindow(THookHotKey& owner) : owner_(owner)
    {
        CreateTopLevel(L"", WS_POPUP, WS_EX_TOOLWINDOW, nullptr, RECT{});
    }

protected:
    LRESULT WndProc(classlib::Message& m) override
    {
        if (m.msg == WM_HOTKEY) {
            // wParam carries the index that was given to RegisterHotKey.
            owner_.DoHotKey(static_cast<int>(m.wParam));
            return 0;
        }
        return Control::WndProc(m);
    }

private:
    THookHotKey& owner_;
};

void ShortCutToHotKey(classlib::TShortCut hotKey, UINT& key, UINT& modifiers)
{
    WORD code = 0;
    classlib::ShiftState shift = 0;
    classlib::ShortCutToKey(hotKey, code, shift);
    // Only Shift, Ctrl and Alt become modifier flags; other shift bits are dropped. Example:
    // Ctrl+Alt+F5 gives key VK_F5 and MOD_CONTROL | MOD_ALT.
    key = code;
    modifiers = 0;
    if (shift & classlib::ssShift)
        modifiers |= MOD_SHIFT;
    if (shift & classlib::ssCtrl)
        modifiers |= MOD_CONTROL;
    if (shift & classlib::ssAlt)
        modifiers |= MOD_ALT;
}

THookHotKey::THookHotKey(classlib::Control* owner)
    : owner_(owner), window_(std::make_unique<HiddenWindow>(*this))
{
}

THookHotKey::~THookHotKey() = default;

HWND THookHotKey::Handle() const { return window_->Handle(); }

bool THookHotKey::Add(int index, classlib::TShortCut hotKey)
{
    UINT key = 0, modifiers = 0;
    ShortCutToHotKey(hotKey, key, modifiers);
    return RegisterHotKey(Handle(), index, modifiers, key) != FALSE;
}

bool THookHotKey::Delete(int index) { return UnregisterHotKey(Handle(), index) != FALSE; }

bool THookHotKey::Change(int index, classlib::TShortCut hotKey)
{
    // Both calls run before the results are combined, so a failed Delete (index not yet
    // registered) still registers the new combination, but Change then reports false.
    bool deleted = Delete(index);
    bool added = Add(index, hotKey);
    return deleted && added;
}

bool THookHotKey::Apply(int index, classlib::TShortCut hotKey, bool doHook)
{
    return doHook ? Change(index, hotKey) : Delete(index);
}

void THookHotKey::DoHotKey(int index)
{
    // Without a handler the press is dropped, and the owner is not brought forward either.
    if (!OnHotKey)
        return;
    if (Activate && owner_ && owner_->Handle())
        SetForegroundWindow(owner_->Handle());
    OnHotKey(index);
}

} // namespace Hkhotkey
