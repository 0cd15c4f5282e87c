// A tool bar of buttons showing their captions under (or, in list style,
// beside) pictures of one image list, with check-style buttons, drop-down
// buttons that show a pop-up menu from their arrow, and separators. It sits
// at an edge of its parent (usually aligned to the top), wraps its buttons
// onto further rows when the parent is too narrow or where a button ends its
// row, and keeps its height fitted to its rows (and its frame, when it has one).
#pragma once

#include "classlib/Control.h"
#include "classlib/ImageList.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace classlib {

class PopupMenu;
class ToolBar;

// A drop-down button's face runs OnClick; its arrow shows DropdownMenu.
enum class ToolButtonStyle { Button, Check, Separator, DropDown };

class ToolButton {
public:
    // Down: a check-style button stays pressed.
    bool Down() const;
    void SetDown(bool down);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    std::wstring Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    int ImageIndex() const;
    void SetImageIndex(int index);
    // The button is the last of its row; the next one starts a new row.
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    int CommandId() const { return id_; }
    // The menu a drop-down button's arrow shows; owned by the caller.
    PopupMenu* DropdownMenu = nullptr;
    // The tip shown while the mouse rests on the button; none when empty.
    std::wstring Hint;
    // Does what a click of the user does: a check-style button changes its
    // down state, then OnClick runs (for an enabled button only).
    void Click();

    std::function<void()> OnClick;

private:
    friend class ToolBar;
    ToolButton(ToolBar& bar, int id, std::wstring caption) : bar_(bar), id_(id), caption_(std::move(caption)) {}
    ToolBar& bar_;
    int id_;
    std::wstring caption_;
    bool wrap_ = false;
};

struct ToolBarSpec {
    int buttonWidth = 23;
    int buttonHeight = 22;
    Align align = Align::Top;
    ImageList* images = nullptr;   // pictures of the buttons; owned by the caller
    bool list = false;        // captions beside the pictures instead of under them
    bool autoSize = false;    // each button as wide as its picture and caption need
    bool edgeBorders = false; // an etched frame on all four sides
    // Room left and right of a button's picture and caption, in pixels
    // (-1: the system's), for a bar whose captioned buttons must fit a row.
    int padding = -1;
};

class ToolBar : public Control {
public:
    ToolBar() = default;
    void Create(Control& parent, const ToolBarSpec& init);

    // Adds a button at the end; imageIndex -1 shows no picture. The button
    // lives as long as the tool bar.
    ToolButton& AddButton(const std::wstring& caption, int imageIndex, ToolButtonStyle style = ToolButtonStyle::Button);
    ToolButton& AddSeparator(int width);
    // Between these, buttons added are handed to the native bar all at once
    // and the rows are laid out once, at EndUpdate: the bar measures every
    // button again at each addition and layout. Until then the new buttons
    // are not on the bar (set their look after EndUpdate).
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    ToolButton& Button(int index) { return *buttons_[static_cast<size_t>(index)]; }
    // The button's rectangle in the tool bar's client area.
    RECT ButtonRect(int index) const;
    // Clicks the enabled button whose caption marks `key` with "&" (any
    // letter case); false when no button has it. Alt and the letter reach
    // the bar through its form (Form::Mnemonic), wherever the focus is.
    bool ClickMnemonic(wchar_t key);

protected:
    bool Reflect(Message& m) override;
    LRESULT WndProc(Message& m) override;
    bool ShowDropdown(int id);
    bool ShowHint(NMTTDISPINFOW& tip);
    void FontChanged() override { FitHeight(); }
    void PlaceWindow(int left, int top, int width, int height) override;

private:
    static constexpr UINT RealignParentMessage = WM_APP + 0x3A1;
    // Room on both sides of a caption inside its button.
    static constexpr int CaptionPadding = 10;
    static constexpr int EdgeWidth = 2;
    int WidestCaption() const;
    int RowsHeight() const;
    void FitHeight();
    void PlaceRows();
    int IndexOf(int id) const;
    void AddNative(const TBBUTTON& button);
    std::vector<std::unique_ptr<ToolButton>> buttons_;
    int updating_ = 0;
    std::vector<TBBUTTON> pending_;
    int nextId_ = 1;
    int buttonWidth_ = 23;
    int buttonHeight_ = 22;
    bool fitting_ = false;
    bool autoSize_ = false;
    bool edgeBorders_ = false;
    // The bar breaks its rows itself once a button ends its row: the native
    // wrapping would forget such breaks.
    bool ownRows_ = false;
    friend class ToolButton;
};

} // namespace classlib
