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
    case WM_DRAWCLIPBOARD:
        if (!(FIgnoreFirst && SettingViewer))
            DoClipChange();
        // The handler may have left the chain; then the next viewer was told
        // by the system already.
        if (window_ && hNextClipViewer)
            SendMessageW(hNextClipViewer, WM_DRAWCLIPBOARD, 0, 0);
        m.result = 0;
        return true;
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

void TPmClipDetector::DoClipChange()
{
    if (FOnClipChange) {
        auto handler = FOnClipChange;   // the handler may replace or clear itself
        handler();
    }
}

} // namespace PmClipDetector
