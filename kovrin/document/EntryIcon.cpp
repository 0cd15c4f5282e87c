#include "kovrin/document/EntryIcon.h"

#include "classlib/Handles.h"
#include "common/QuenbyIcons.h"
#include "common/Wow64.h"
#include "kovrin/KovrinResources.h"

#include <map>
#include <memory>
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
    // on: each distinct picture is read and made ready once, and put at
    // each row that shows it.
    struct Read {
        classlib::IconHandle icon;
        std::unique_ptr<classlib::ImageList::Stamp> stamp;
    };
    std::map<std::tuple<std::wstring, std::wstring, int>, Read> read;
    std::unique_ptr<classlib::ImageList::Stamp> error;
    for (int n = 1; n <= Doc.EntryCount; ++n) {
        const ME::BatchEntry& e = Doc.Entry(n);
        const int slot = n - 1;
        auto [at, added] = read.try_emplace({e.Command, e.IconFile, LOWORD(e.IconIndex)});
        Read& picture = at->second;
        if (added) {
            picture.icon.Reset(RowIcon(e));
            if (picture.icon)
                picture.stamp = std::make_unique<classlib::ImageList::Stamp>(Images, picture.icon.Get());
        }
        if (picture.stamp && picture.stamp->PutAt(Images, slot))
            continue;
        if (!error)
            error = std::make_unique<classlib::ImageList::Stamp>(Images, ErrorPicture());
        error->PutAt(Images, slot);
    }
}

} // namespace EntryIcon
