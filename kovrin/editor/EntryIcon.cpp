/*
 * Produces the icons the editor shows for entries. The error picture is loaded once and shared. An
 * icon file's icon is read into a handle the caller owns. RowIcons caches each row's icon for one
 * rebuild, falling back to the program's shell icon and then to the error picture.
 */
#include "kovrin/editor/EntryIcon.h"

#include "common/QuenbyIcons.h"
#include "common/Wow64.h"
#include "kovrin/KovrinResources.h"

namespace EntryIcon {

HICON ErrorPicture()
{
    // The static lambda runs on the first call only; later calls return the same handle.
    static const HICON picture = [] {
        auto own = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_KOVRIN_MISSING),
                                                 IMAGE_ICON, 32, 32, LR_SHARED));
        return own ? own : LoadIconW(nullptr, IDI_ERROR);
    }();
    return picture;
}

HICON IconFileIcon(const std::wstring& IconFile, int Index)
{
    bool usable = false;
    {
        // The block limits `off` to the examination, so the extraction below runs after it has
        // ended.
        Wow64::RedirectionOff off;
        usable = Quenby::ExamineIconSource(IconFile) != Quenby::IconSource::Unusable;
    }
    if (!usable)
        return CopyIcon(ErrorPicture());
    return Wow64::Wow64ExtractAssociatedIcon(IconFile, LOWORD(Index));
}

HICON RowIcons::Of(const ME::BatchEntry& Entry)
{
    const int index = LOWORD(Entry.IconIndex);
    // try_emplace adds an empty handle only for a new key, so a repeated program, icon file and
    // index reuses the first result, even an empty one.
    auto [at, added] = read_.try_emplace({Entry.Command, Entry.IconFile, index});
    classlib::IconHandle& icon = at->second;
    if (added && Wow64::Wow64FileExists(Entry.Command)) {
        if (Wow64::Wow64FileExists(Entry.IconFile))
            icon.Reset(IconFileIcon(Entry.IconFile, index));
        // A file that gives no icon (a program without one) shows the
        // program's shell icon: the standard icon of its type.
        if (!icon)
            icon.Reset(Wow64::Wow64GetFileIcon(Entry.Command));
    }
    return icon ? icon.Get() : ErrorPicture();
}

} // namespace EntryIcon
