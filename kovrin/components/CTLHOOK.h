// A component that puts itself in front of the window procedure of a control,
// or of the form that holds it, so that a derived class sees every message of
// that window first. It follows the window when the window is destroyed and
// created again, and lets go when the control is freed.
#pragma once

#include "classlib/Control.h"

#include <windows.h>

namespace CTLHOOK {

// htControl: the control named by Control. htForm: the form of Control, or,
// without a Control, the form that owns the component.
enum class THookTarget { htControl, htForm };

class TControlHook {
public:
    // `owner`: the control or form that owns the component (may be none).
    explicit TControlHook(classlib::Control* owner = nullptr);
    virtual ~TControlHook();
    TControlHook(const TControlHook&) = delete;
    TControlHook& operator=(const TControlHook&) = delete;

    // Setting either removes the hook, stores the value and hooks again at
    // once. With htForm and no form to be found they throw "フック先を特定できません。".
    classlib::Control* Control() const { return FControl; }
    void SetControl(classlib::Control* value);
    THookTarget Target() const { return FTargetType; }
    void SetTarget(THookTarget value);

    // Hooks the target anew once the owner has made all its controls.
    virtual void Loaded();

    // The hooked control and its window (none and 0 while not hooked).
    classlib::Control* HookTarget() const { return FHookTarget; }
    HWND HookedWindow() const { return FHWndHookTarget; }

    // FHWndHookTarget from the target's WM_CREATE until its next message.
    static inline const HWND CreatingWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));

protected:
    enum { WindowGone = 1, WindowCreated = 2 };
    // The target's window went (WindowGone) or a new one exists (WindowCreated).
    virtual void HandleChanged(int change);
    // Sees every message of the target; passes it on to the target's own
    // procedure unless a derived class takes it.
    virtual LRESULT HookWndProc(classlib::Message& m);
    // Called after the hook was put in place.
    virtual void Hooked() {}

    // The form of a control: the control itself when it is one, else the form it sits on.
    static classlib::Control* GetOwnerForm(classlib::Control* control);
    classlib::Control* GetHookTarget() const;

private:
    void SetHook(bool hook);
    LRESULT HookProc(classlib::Message& m);
    void Notification();

    classlib::Control* owner_;
    THookTarget FTargetType = THookTarget::htControl;
    classlib::Control* FControl = nullptr;
    classlib::Control* FHookTarget = nullptr;
    HWND FHWndHookTarget = nullptr;
    classlib::Control::WindowProcedure FOrgHookWndProc;
};

} // namespace CTLHOOK
