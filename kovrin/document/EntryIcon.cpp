#include "kovrin/document/EntryIcon.h"

#include "classlib/Handles.h"
#include "common/QuenbyIcons.h"
#include "common/Wow64.h"
#include "kovrin/KovrinResources.h"

#include <map>
#include <tuple>

namespace EntryIcon {

namespace {

bool UsableIconSource(const std::wstring& IconFile)
{
    Wow64::RedirectionOff off;
    return Quenby::ExamineIconSource(IconFile) != Quenby::IconSource::Unusable;
}

// The icon an entry's row shows, owned by the caller; nullptr where the row
// shows the error picture.
HICON RowIcon(const ME::BatchEntry& Entry)
{
    if (!Wow64::Wow64FileExists(Entry.Command))
        return nullptr;
    HICON icon = nullptr;
    if (Wow64::Wow64FileExists(Entry.IconFile)) {
        if (!UsableIconSource(Entry.IconFile))
            return nullptr;
        icon = Wow64::Wow64ExtractAssociatedIcon(Entry.IconFile, LOWORD(Entry.IconIndex));
    }
    // A file that gives no icon (a program without one) shows the program's
    // shell icon: the standard icon of its type.
    return icon ? icon : Wow64::Wow64GetFileIcon(Entry.Command);
}

} // namespace

HICON ErrorPicture()
{
    static const HICON picture = [] {
        auto own = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_KOVRIN_MISSING),
                                                 IMAGE_ICON, 32, 32, LR_SHARED));
        return own ? own : LoadIconW(nullptr, IDI_ERROR);
    }();
    return picture;
}

HICON IconFileIcon(const std::wstring& IconFile, int Index)
{
    if (!UsableIconSource(IconFile))
        return CopyIcon(ErrorPicture());
    return Wow64::Wow64ExtractAssociatedIcon(IconFile, LOWORD(Index));
}

void FillListPictures(classlib::ImageList& Images, const ME::BatchDocument& Doc)
{
    Images.Clear();
    Images.SetCount(Doc.EntryCount);
    // Turning an icon into image-list bits is what a listing spends its time
    // on: each picture is drawn at the first row that shows it, and copied
    // from there.
    std::map<std::tuple<std::wstring, std::wstring, int>, int> drawnAt;
    int errorAt = -1;
    for (int n = 1; n <= Doc.EntryCount; ++n) {
        const ME::BatchEntry& e = Doc.Entry(n);
        const int slot = n - 1;
        auto [first, added] = drawnAt.try_emplace({e.Command, e.IconFile, LOWORD(e.IconIndex)}, slot);
        if (!added && Images.CopyPicture(slot, first->second))
            continue;
        classlib::IconHandle icon(RowIcon(e));
        if (icon && Images.ReplaceIcon(slot, icon.Get()))
            continue;
        if (errorAt >= 0 && Images.CopyPicture(slot, errorAt))
            continue;
        Images.ReplaceIcon(slot, ErrorPicture());
        errorAt = slot;
    }
}

} // namespace EntryIcon
