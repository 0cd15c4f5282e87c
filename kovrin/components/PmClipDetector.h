// A clipboard-change detector: while OnClipChange holds a handler, a hidden
// window of the component sits in the system's clipboard viewer chain and
// raises the handler after every change of the clipboard. Every chain message
// is passed on, so the other viewers in the chain keep working.
#pragma once

#include "classlib/Control.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace PmClipDetector {

class TPmClipDetector {
public:
    explicit TPmClipDetector(classlib::Control* owner = nullptr);
    virtual ~TPmClipDetector();
    TPmClipDetector(const TPmClipDetector&) = delete;
    TPmClipDetector& operator=(const TPmClipDetector&) = delete;

    // No event for the notice that the system sends while the component
    // joins the chain.
    bool IgnoreFirst() const { return FIgnoreFirst; }
    void SetIgnoreFirst(bool value) { FIgnoreFirst = value; }

    // Assigning a handler joins the chain (once; a later handler only replaces
    // the first), clearing it leaves the chain. The handler reads the
    // clipboard itself. Throws EOutOfResources when no window can be made.
    const std::function<void()>& OnClipChange() const { return FOnClipChange; }
    void SetOnClipChange(std::function<void()> handler);

    // The hidden window (none while outside the chain) and the viewer after it.
    HWND Handle() const;
    HWND NextClipViewer() const { return hNextClipViewer; }

protected:
    virtual void DoClipChange();

private:
    class HiddenWindow;
    bool ClipWndProc(classlib::Message& m);
    void LeaveChain();
    // Sends the notice being handled on to the viewer after ours.
    void PassDrawOn(const HiddenWindow* window);

    HWND hNextClipViewer = nullptr;
    std::function<void()> FOnClipChange;
    bool SettingViewer = false;
    bool FIgnoreFirst = true;
    std::unique_ptr<HiddenWindow> window_;
    int inWindowProc_ = 0;
    HWND nextAtLeave_ = nullptr;   // the viewer after ours when a handler left the chain
};

} // namespace PmClipDetector
