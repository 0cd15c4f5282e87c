#include "kovrin/components/PmClipDetector.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"

namespace PmClipDetector {

// The component's window in the chain: invisible, a window of the layer so a
// handler's exception ends at the layer's barrier and the chain goes on.
class TPmClipDetector::HiddenWindow : public classlib::Control {
public:
    explicit HiddenWindow(TPmClipDetector& owner) : owner_(&owner)
    {
        CreateTopLevel(L"", WS_POPUP, WS_EX_TOOLWINDOW, nullptr, RECT{});
    }
    // The component goes before its window does (the window is deleted later).
    void Detach() { owner_ = nullptr; }

protected:
    LRESULT WndProc(classlib::Message& m) override
    {
        if (owner_ && owner_->ClipWndProc(m))
            return m.result;
        return Control::WndProc(m);
    }

private:
    TPmClipDetector* owner_;
};

TPmClipDetector::TPmClipDetector(classlib::Control*) {}

TPmClipDetector::~TPmClipDetector() { LeaveChain(); }

HWND TPmClipDetector::Handle() const { return window_ ? window_->Handle() : nullptr; }

void TPmClipDetector::SetOnClipChange(std::function<void()> handler)
{
    if (!handler) {
        if (window_) {
            LeaveChain();
            FOnClipChange = nullptr;
        }
        return;
    }
    if (window_) {
        FOnClipChange = std::move(handler);
        return;
    }
    try {
        window_ = std::make_unique<HiddenWindow>(*this);
    } catch (const classlib::Exception&) {
        throw classlib::EOutOfResources(L"TPmClipDetector.SetOnClipChange: Cannot Allocate HWnd");
    }
    FOnClipChange = std::move(handler);
    // The system sends the first WM_DRAWCLIPBOARD before SetClipboardViewer
    // returns; SettingViewer tells that notice apart from a real change.
    SettingViewer = true;
    hNextClipViewer = SetClipboardViewer(window_->Handle());
    SettingViewer = false;
}

void TPmClipDetector::LeaveChain()
{
    if (!window_)
        return;
    ChangeClipboardChain(window_->Handle(), hNextClipViewer);
    if (inWindowProc_ > 0)
        nextAtLeave_ = hNextClipViewer;   // a notice being handled still goes there
    hNextClipViewer = nullptr;
    window_->Detach();
    if (inWindowProc_ > 0)
        classlib::App().DeleteLater(std::move(window_));   // one of its messages is on the stack
    window_.reset();
}

bool TPmClipDetector::ClipWndProc(classlib::Message& m)
{
    struct Depth {
        int& n;
        explicit Depth(int& counter) : n(counter) { ++n; }
        ~Depth() { --n; }
    } depth(inWindowProc_);
    switch (m.msg) {
    case WM_DRAWCLIPBOARD: {
        // The viewers after ours hear of the change whatever our handler
        // does: it may raise, or leave the chain (the system tells nobody
        // of the change then), and other programs wait for the notice.
        const HiddenWindow* window = window_.get();
        nextAtLeave_ = nullptr;
        try {
            if (!(FIgnoreFirst && SettingViewer))
                DoClipChange();
        } catch (...) {
            PassDrawOn(window);
            throw;
        }
        PassDrawOn(window);
        m.result = 0;
        return true;
    }
    case WM_CHANGECBCHAIN:
        if (reinterpret_cast<HWND>(m.wParam) == hNextClipViewer) {
            hNextClipViewer = reinterpret_cast<HWND>(m.lParam);
            m.result = 0;
        } else {
            m.result = hNextClipViewer ? SendMessageW(hNextClipViewer, WM_CHANGECBCHAIN, m.wParam, m.lParam) : 0;
        }
        return true;
    default:
        return false;
    }
}

void TPmClipDetector::PassDrawOn(const HiddenWindow* window)
{
    HWND next = nullptr;
    if (window_.get() == window)
        next = hNextClipViewer;   // still in the chain at the same place
    else if (!window_)
        next = nextAtLeave_;      // left during the handler
    // else: left and joined again; joining told the chain already
    nextAtLeave_ = nullptr;
    if (next)
        SendMessageW(next, WM_DRAWCLIPBOARD, 0, 0);
}

void TPmClipDetector::DoClipChange()
{
    if (FOnClipChange) {
        auto handler = FOnClipChange;   // the handler may replace or clear itself
        handler();
    }
}

} // namespace PmClipDetector
