// A file-drop target: hooks a control or form (see TControlHook), registers
// its window with the shell as a drop target and reports every drop of files
// through OnFileDrop. A window that is created again accepts drops again.
#pragma once

#include "kovrin/components/CTLHOOK.h"

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace DROPDST {

using CTLHOOK::THookTarget;

class TDropDst : public CTLHOOK::TControlHook {
public:
    explicit TDropDst(classlib::Control* owner = nullptr);
    ~TDropDst() override;

    bool AcceptDrop() const { return FAcceptDrop; }
    // Registers (true) or unregisters the hooked window as a drop target.
    void SetAcceptDrop(bool value);

    // The full paths of the dropped files in the shell's order and the drop
    // point in client coordinates of the hooked window. The list is the
    // component's: the handler copies what it keeps. A drop that names no
    // file, or whose list does not end inside its block, is finished
    // without a call.
    std::function<void(const std::vector<std::wstring>& files, int x, int y)> OnFileDrop;

    void Loaded() override;

protected:
    void HandleChanged(int change) override;
    LRESULT HookWndProc(classlib::Message& m) override;
    void Hooked() override;
    void DoFileDrop(HDROP drop);

private:
    void ApplyAcceptDrop();

    bool FAcceptDrop = true;
};

} // namespace DROPDST
