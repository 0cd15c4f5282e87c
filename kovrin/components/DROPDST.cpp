#include "kovrin/components/DROPDST.h"

#include "classlib/Application.h"

namespace DROPDST {

namespace {

// Gives the drop's memory back to the system on every path out of a drop.
class DropFinish {
public:
    explicit DropFinish(HDROP drop) : drop_(drop) {}
    ~DropFinish() { DragFinish(drop_); }
    DropFinish(const DropFinish&) = delete;
    DropFinish& operator=(const DropFinish&) = delete;

private:
    HDROP drop_;
};

} // namespace

TDropDst::TDropDst(classlib::Control* owner) : TControlHook(owner) {}

// A window that nobody takes drops for any more stops offering to take them:
// the shell's drops would otherwise go unfinished.
TDropDst::~TDropDst()
{
    FAcceptDrop = false;
    ApplyAcceptDrop();
}

void TDropDst::SetAcceptDrop(bool value)
{
    if (value == FAcceptDrop)
        return;
    FAcceptDrop = value;
    ApplyAcceptDrop();
}

void TDropDst::ApplyAcceptDrop()
{
    HWND window = HookedWindow();
    if (window && window != CreatingWindow && IsWindow(window))
        DragAcceptFiles(window, FAcceptDrop);
}

void TDropDst::Loaded()
{
    TControlHook::Loaded();
    ApplyAcceptDrop();
}

void TDropDst::Hooked() { ApplyAcceptDrop(); }

void TDropDst::HandleChanged(int change)
{
    TControlHook::HandleChanged(change);
    ApplyAcceptDrop();
}

LRESULT TDropDst::HookWndProc(classlib::Message& m)
{
    if (m.msg != WM_DROPFILES)
        return TControlHook::HookWndProc(m);
    auto drop = reinterpret_cast<HDROP>(m.wParam);
    DropFinish finish(drop);
    try {
        DoFileDrop(drop);
    } catch (...) {
        classlib::App().HandleException(std::current_exception());
    }
    return 0;
}

void TDropDst::DoFileDrop(HDROP drop)
{
    if (!OnFileDrop)
        return;
    std::vector<std::wstring> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Each name is asked for its length and read whole: a name cut at
        // MAX_PATH would name another file.
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // An empty name is no file. Wine counts the end mark of a drop that
        // names no file as one empty name; handed on, it started an import
        // of nothing whose entry dialog then kept the editor from closing.
        if (length == 0)
            continue;
        std::wstring name(static_cast<size_t>(length) + 1, L'\0');
        length = DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        files.push_back(std::move(name));
    }
    // A drop of no file (any program can post one) changes nothing.
    if (files.empty())
        return;
    POINT point{};
    DragQueryPoint(drop, &point);
    auto handler = OnFileDrop;   // the handler may replace itself
    handler(files, point.x, point.y);
}

} // namespace DROPDST
