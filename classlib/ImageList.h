// An image list of one picture size: icons go in as copies, so the caller
// keeps (and releases) its own icon handles.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

namespace classlib {

class ImageList {
public:
    ImageList(int width, int height);
    // Takes over a list made elsewhere (loaded from a resource); it is
    // destroyed with this owner. The picture size is the list's own.
    explicit ImageList(HIMAGELIST adopted);
    // A strip of `count` pictures side by side in a bitmap resource, made
    // into a list with magenta as the transparent colour; a count of 0 takes
    // square pictures as high as the strip. Null when the resource is not
    // there or holds no bitmap. The strip's size comes from the resource's
    // header: no bitmap is made just to learn it.
    static HIMAGELIST LoadStrip(HINSTANCE module, int id, int count);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    HIMAGELIST Handle() const { return handle_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const;

    // Adds a copy of the icon; answers its index, -1 when it was not added.
    int AddIcon(HICON icon);
    void Clear();
    // Makes the list hold `count` pictures: new ones are blank until an icon
    // or a copy is put there.
    void SetCount(int count);
    // Puts a copy of the icon at `index`; false when it could not.
    bool ReplaceIcon(int index, HICON icon);
    // An icon made ready once for being shown at many slots: its bits at
    // the list's picture size, so that each slot is a copy of bits instead
    // of a copy of the icon.
    class Stamp {
    public:
        Stamp(const ImageList& list, HICON icon);
        ~Stamp();
        Stamp(const Stamp&) = delete;
        Stamp& operator=(const Stamp&) = delete;
        // Puts the picture at `index` of the list it was made for; false
        // when it could not.
        bool PutAt(ImageList& list, int index) const;

    private:
        friend class ImageList;
        HICON icon_;
        HICON sized_;
        ICONINFO info_{};
        std::vector<BYTE> colour_;   // 32 bits a pixel with alpha, top row first
        std::vector<BYTE> mask_;     // 1 bit a pixel, top row first
    };
    // Makes the list show pictures[i] at slot i, all in one go; false (and
    // the list unchanged) when a picture has no colour bits of the list's
    // size, which PutAt then puts one by one.
    bool SetPictures(const std::vector<const Stamp*>& pictures);
    // The colour drawn behind the pictures' transparent parts.
    void SetBkColor(COLORREF color);

private:
    HIMAGELIST handle_;
    int width_;
    int height_;
};

} // namespace classlib
