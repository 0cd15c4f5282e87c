/*
 * Swaps a control's window procedure for HookProc, on the set control or on the form holding it,
 * and gives the saved procedure back on unhook. Every change of control or target unhooks first
 * and then hooks again, so at most one procedure is replaced at a time. HookProc follows the
 * window handle through creation and destruction, then passes each message on through HookWndProc
 * to the saved procedure.
 */
#include "kovrin/components/CTLHOOK.h"

#include "classlib/Exception.h"
#include "classlib/Form.h"

namespace CTLHOOK {

TControlHook::TControlHook(classlib::Control* owner) : owner_(owner) {}

TControlHook::~TControlHook() { SetHook(false); }

void TControlHook::SetControl(classlib::Control* value)
{
    SetHook(false);
    FControl = value;
    SetHook(true);
}

void TControlHook::SetTarget(THookTarget value)
{
    SetHook(false);
    FTargetType = value;
    SetHook(true);
}

void TControlHook::Loaded() { SetControl(FControl); }

classlib::Control* TControlHook::GetOwnerForm(classlib::Control* control)
{
    return control ? control->ParentForm() : nullptr;
}

classlib::Control* TControlHook::GetHookTarget() const
{
    // For the form target with no control set, the hook owner's own form is used.
    if (FTargetType == THookTarget::htForm)
        return GetOwnerForm(FControl ? FControl : owner_);
    return FControl;
}

void TControlHook::SetHook(bool hook)
{
    if (!hook) {
        if (!FHookTarget)
            return;
        FHookTarget->RemoveFreeNotification(this);
        FHookTarget->SetWindowProcedure(std::move(FOrgHookWndProc));
        FOrgHookWndProc = nullptr;
        FHWndHookTarget = nullptr;
        FHookTarget = nullptr;
        return;
    }
    classlib::Control* target = GetHookTarget();
    if (!target) {
        // Only the form target requires a target; a control target with no control just stays
        // unhooked.
        if (FTargetType == THookTarget::htForm)
            throw classlib::Exception(L"フック先を特定できません。");
        return;
    }
    FHWndHookTarget = target->Handle();
    FHookTarget = target;
    // The free notification is registered before the procedure is swapped, so freeing the target
    // clears the saved procedure through Notification.
    target->FreeNotification(this, [this] { Notification(); });
    FOrgHookWndProc = target->GetWindowProcedure();
    target->SetWindowProcedure([this](classlib::Message& m) { return HookProc(m); });
    Hooked();
}

LRESULT TControlHook::HookProc(classlib::Message& m)
{
    if (m.msg == WM_CREATE)
        FHWndHookTarget = CreatingWindow;
    else if (m.msg == WM_DESTROY)
        HandleChanged(WindowGone);
    else if (FHWndHookTarget == CreatingWindow && FHookTarget && FHookTarget->Handle())
        HandleChanged(WindowCreated);
    return HookWndProc(m);
}

LRESULT TControlHook::HookWndProc(classlib::Message& m) { return FOrgHookWndProc(m); }

void TControlHook::HandleChanged(int change)
{
    if (change == WindowGone)
        FHWndHookTarget = nullptr;
    else if (change == WindowCreated)
        FHWndHookTarget = FHookTarget ? FHookTarget->Handle() : nullptr;
}

// The hooked control is being freed: its procedure goes with it, so there is
// nothing to give back.
void TControlHook::Notification()
{
    HandleChanged(WindowGone);
    FHookTarget = nullptr;
    FOrgHookWndProc = nullptr;
}

} // namespace CTLHOOK
