#include "kovrin/components/DROPDST.h"

#include "classlib/Application.h"
#include "classlib/FileList.h"

#include <optional>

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
    // Read within the drop's own memory: any program can post a drop, and
    // the shell's reader goes on past the block's end when the list does not
    // end inside it, handing on whatever lies there as file names. A list
    // that does not end inside its block names no file.
    std::optional<std::vector<std::wstring>> files = classlib::ReadFileList(drop);
    // A drop of no file changes nothing.
    if (!files || files->empty())
        return;
    // The header lies within the block: the list was read after it.
    POINT point{};
    DragQueryPoint(drop, &point);
    auto handler = OnFileDrop;   // the handler may replace itself
    handler(*files, point.x, point.y);
}

} // namespace DROPDST
