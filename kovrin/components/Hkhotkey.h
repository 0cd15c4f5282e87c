// A system-wide hot key component: registers key combinations with the system
// for a hidden window of its own and reports each press through OnHotKey,
// also while another program is active or the owner is minimised.
#pragma once

#include "classlib/Control.h"
#include "classlib/ShortCut.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace Hkhotkey {

// The key code and the system's modifier flags (MOD_SHIFT, MOD_CONTROL,
// MOD_ALT) of a shortcut, as RegisterHotKey takes them.
void ShortCutToHotKey(classlib::TShortCut hotKey, UINT& key, UINT& modifiers);

class THookHotKey {
public:
    // `owner` is the form brought forward before OnHotKey (none: nothing is).
    explicit THookHotKey(classlib::Control* owner = nullptr);
    virtual ~THookHotKey();
    THookHotKey(const THookHotKey&) = delete;
    THookHotKey& operator=(const THookHotKey&) = delete;

    // Registers the combination under `index`; false when the system refuses
    // it (another program holds it, or the index is taken).
    bool Add(int index, classlib::TShortCut hotKey);
    // Unregisters hot key `index`; false when it was not registered.
    bool Delete(int index);
    // Delete, then Add; both always run; true only when both succeeded.
    bool Change(int index, classlib::TShortCut hotKey);
    // Change when doHook is true, else Delete.
    bool Apply(int index, classlib::TShortCut hotKey, bool doHook);

    // Bring the owner form to the foreground before OnHotKey runs.
    bool Activate = true;
    // Raised for every press of a registered hot key, with its index.
    std::function<void(int index)> OnHotKey;

    // The hidden window that receives the hot-key messages; the component
    // does not unregister its hot keys itself when it goes.
    HWND Handle() const;

protected:
    virtual void DoHotKey(int index);

private:
    class HiddenWindow;
    classlib::Control* owner_;
    std::unique_ptr<HiddenWindow> window_;
};

} // namespace Hkhotkey
