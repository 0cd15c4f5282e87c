// A picture on a form: one icon or one bitmap, drawn at its own size or
// stretched over the control, with a click event and a cursor of its own. A
// disabled picture still shows itself but takes no clicks.
#pragma once

#include "classlib/Control.h"
#include "classlib/Handles.h"

#include <functional>

namespace classlib {

class Image : public Control {
public:
    Image() = default;
    void Create(Control& parent, const ControlSpec& init);

    // Shows a copy of the icon (nullptr: nothing); the caller keeps its own.
    void SetIcon(HICON icon);
    HICON Icon() const { return icon_.Get(); }
    // Shows a copy of the bitmap (nullptr: nothing); the caller keeps its own.
    void SetBitmap(HBITMAP bitmap);
    HBITMAP Bitmap() const { return bitmap_.Get(); }
    void Clear();
    bool Empty() const { return !icon_ && !bitmap_; }

    bool Stretch = false;
    // The cursor over the picture, a system cursor id such as IDC_HAND.
    void SetCursor(LPCWSTR systemCursor) { cursor_ = LoadCursorW(nullptr, systemCursor); }

    std::function<void()> OnClick;

protected:
    LRESULT WndProc(Message& m) override;

private:
    void Paint(HDC dc);
    IconHandle icon_;
    BitmapHandle bitmap_;
    HCURSOR cursor_ = nullptr;
    bool pressed_ = false;
};

} // namespace classlib
