#include "kovrin/document/EntryIcon.h"

#include "classlib/Handles.h"
#include "common/QuenbyIcons.h"
#include "common/Wow64.h"
#include "kovrin/KovrinResources.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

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

HICON (*ReadRowIcon)(const ME::BatchEntry& Entry) = RowIcon;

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
    // Turning an icon into image-list bits is what a listing spends its time
    // on: each distinct picture is read and made ready once, and the list
    // takes all rows' pictures in one go.
    using Stamp = classlib::ImageList::Stamp;
    struct Read {
        classlib::IconHandle icon;
        std::unique_ptr<Stamp> stamp;
    };
    std::map<std::tuple<std::wstring, std::wstring, int>, Read> read;
    std::unique_ptr<Stamp> error;
    std::vector<const Stamp*> rows;
    for (int n = 1; n <= Doc.EntryCount; ++n) {
        const ME::BatchEntry& e = Doc.Entry(n);
        auto [at, added] = read.try_emplace({e.Command, e.IconFile, LOWORD(e.IconIndex)});
        Read& picture = at->second;
        if (added) {
            picture.icon.Reset(ReadRowIcon(e));
            if (picture.icon)
                picture.stamp = std::make_unique<Stamp>(Images, picture.icon.Get());
        }
        if (!picture.stamp && !error)
            error = std::make_unique<Stamp>(Images, ErrorPicture());
        rows.push_back(picture.stamp ? picture.stamp.get() : error.get());
    }
    if (Images.SetPictures(rows))
        return;
    // A picture without colour bits of the list's size goes in on its own.
    Images.Clear();
    Images.SetCount(Doc.EntryCount);
    for (size_t slot = 0; slot < rows.size(); ++slot) {
        if (rows[slot]->PutAt(Images, static_cast<int>(slot)))
            continue;
        if (!error)
            error = std::make_unique<Stamp>(Images, ErrorPicture());
        error->PutAt(Images, static_cast<int>(slot));
    }
}

} // namespace EntryIcon
