/*
 * Keeps a single stored value, the raw text FText, and derives the display text FValText from it
 * through Reformat; each change to FText is followed by Reformat, a repaint and a caret update.
 * User edits save the old raw text for a one-step undo and raise OnChange, while SetText does
 * neither. Property setters return early on an unchanged value, and also on a negative margin or
 * length. Setters that change only how the number is shown call Reformat, while those that change
 * which raw texts are allowed call RefilterText.
 */
#include "kovrin/components/KoNumEdit.h"

#include "classlib/ClipboardText.h"

#include <utility>

namespace KoNumEdit {

BOOL(WINAPI* MessageBeepFunction)(UINT type) = MessageBeep;


TKoNumEdit::TKoNumEdit()
{
    // Gives FValText the display of the initial "0" before any window exists.
    SetTabStop(true);
    Reformat();
}

TKoNumEdit::~TKoNumEdit() = default;

void TKoNumEdit::Create(classlib::Control& parent, const classlib::ControlSpec& init)
{
    NowInit = true;
    classlib::ControlSpec shape = init;
    if (shape.width == 0)
        shape.width = 121;
    if (shape.height == 0)
        shape.height = 20;
    // The text is kept out of CreateChild and applied afterwards through SetText, so it is
    // filtered and normalised like any other text.
    shape.text.clear();   // the raw text is ours, set below
    // The layer's own window class: its messages reach us without the
    // per-message look-ups a subclassed system class costs.
    DWORD exStyle = FBorderStyle == bsSingle ? WS_EX_CLIENTEDGE : 0;
    CreateChild(parent, shape, {.style = WS_TABSTOP, .exStyle = exStyle});
    // What a new parent gives the control: its font for measuring, the
    // height of the text, and the window colour.
    TakeFontMetrics();
    AdjustHeight();
    SetColor(classlib::clWindow);
    NowInit = false;
    // An empty text in the spec leaves the initial "0".
    if (!init.text.empty())
        SetText(init.text);
}

// ---- the text side ---------------------------------------------------------

std::wstring TKoNumEdit::FormatValText(const std::wstring& s) { return KoNumEdit::FormatValText(FRules, s); }

std::wstring TKoNumEdit::FilterText(const std::wstring& s) { return KoNumEdit::FilterText(FRules, s); }

void TKoNumEdit::Reformat() { FValText = FormatValText(FText); }

void TKoNumEdit::StoreUndo()
{
    // One level only: each store overwrites the previous undo text.
    UndoBuffer = FText;
    FCanUndo = true;
}

// Swapping instead of copying makes a second Undo restore what the first one replaced, so Undo
// toggles between two texts.
void TKoNumEdit::SwapUndo() { std::swap(FText, UndoBuffer); }

void TKoNumEdit::Change()
{
    if (OnChange)
        OnChange();
}

void TKoNumEdit::SetText(const std::wstring& value)
{
    // The comparison is with the unfiltered value, so a value that differs from FText only before
    // filtering still goes through the full update.
    if (value == FText)
        return;
    FText = NormalizeText(FilterText(value));
    Reformat();
    RepaintText();
    UpdateCaretPos();
}

void TKoNumEdit::RefilterText()
{
    // Unlike SetText and paste, this skips NormalizeText, and it leaves undo, Modified and
    // OnChange untouched.
    FText = FilterText(FText);
    Reformat();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::TakeText(const std::wstring& t, wchar_t& key)
{
    StoreUndo();
    FText = t;
    Reformat();
    RepaintText();
    UpdateCaretPos();
    // Zeroing the key tells the caller the keystroke has been consumed.
    key = 0;
    FModified = true;
    Change();
}

void TKoNumEdit::Clear()
{
    StoreUndo();
    // Clears to "0", not to an empty text, and marks the control unmodified; OnChange is not
    // raised here.
    FText = L"0";
    Reformat();
    ClearSelect();
    RepaintText();
    UpdateCaretPos();
    FModified = false;
}

void TKoNumEdit::ClearSelect()
{
    FSelStart = 0;
    FSelLength = 0;
    RepaintText();
}

void TKoNumEdit::ClearSelection()
{
    // The selection is either nothing or everything, so any selection means the whole text.
    if (FSelLength != 0)
        Clear();
}

void TKoNumEdit::ClearUndo()
{
    UndoBuffer.clear();
    FCanUndo = false;
}

void TKoNumEdit::SelectAll()
{
    FSelStart = 0;
    // Counts display characters: "1234" shown as "1,234" selects 5.
    FSelLength = static_cast<int>(FValText.size());
    RepaintText();
}

void TKoNumEdit::Undo()
{
    if (!FCanUndo)
        return;
    SwapUndo();
    Reformat();
    SelectAll();
    UpdateCaretPos();
    Change();
}

void TKoNumEdit::CopyToClipboard()
{
    if (FSelLength == 0)
        return;
    // With ImageCopy the display text, commas and marks included, goes to the clipboard; otherwise
    // the raw text does.
    classlib::SetClipboardText(Handle(), FImageCopy ? FValText : FText);
}

void TKoNumEdit::CutToClipboard()
{
    if (FSelLength == 0)
        return;
    CopyToClipboard();
    // Clear has already saved the text before the cut, so Undo brings it back.
    Clear();
    Change();
}

void TKoNumEdit::PasteFromClipboard()
{
    if (!classlib::ClipboardHasText())
        return;
    std::optional<std::wstring> pasted = classlib::GetClipboardText(Handle());
    // Text that is reported but cannot be read leaves everything as it was, undo text included.
    if (!pasted)
        return;
    StoreUndo();
    // With a selection, the paste replaces the whole text; without one, it is appended, e.g. "12"
    // plus "34" is filtered as "1234".
    FText = FSelLength != 0 ? FilterText(*pasted) : FilterText(FText + *pasted);
    FText = NormalizeText(FText);
    Reformat();
    ClearSelect();
    UpdateCaretPos();
    Change();
}

// ---- properties --------------------------------------------------------------

void TKoNumEdit::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetAutoSelect(bool value)
{
    if (value == FAutoSelect)
        return;
    FAutoSelect = value;
    RepaintAll();
}

void TKoNumEdit::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    AdjustHeight();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    ApplyBorderStyle();
    AdjustHeight();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetBottomMargin(int value)
{
    if (value == FBottomMargin || value < 0)
        return;
    FBottomMargin = value;
    AdjustHeight();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetComma(bool value)
{
    if (value == FRules.Comma)
        return;
    FRules.Comma = value;
    Reformat();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetDecimalFixed(bool value)
{
    if (value == FRules.DecimalFixed)
        return;
    FRules.DecimalFixed = value;
    Reformat();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetDecimalLength(int value)
{
    if (value == FRules.DecimalLength || value < 0)
        return;
    FRules.DecimalLength = value;
    // A new length can change how many digits are allowed, so the stored text is filtered again
    // rather than only reformatted.
    RefilterText();
}

void TKoNumEdit::SetDisabledColor(classlib::Color value)
{
    if (value == FDisabledColor)
        return;
    FDisabledColor = value;
    RepaintAll();
}

void TKoNumEdit::SetIntegerLength(int value)
{
    if (value == FRules.IntegerLength || value < 0)
        return;
    FRules.IntegerLength = value;
    RefilterText();
}

void TKoNumEdit::SetLeftMargin(int value)
{
    if (value == FLeftMargin || value < 0)
        return;
    FLeftMargin = value;
    // Side margins move the text only horizontally, so unlike the top and bottom margins they do
    // not call AdjustHeight.
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetLeftMark(const std::wstring& value)
{
    if (value == FRules.LeftMark)
        return;
    FRules.LeftMark = value;
    Reformat();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetMinus(bool value)
{
    if (value == FRules.Minus)
        return;
    FRules.Minus = value;
    // Minus changes which raw texts are allowed, so the text goes through FilterText again.
    RefilterText();
}

void TKoNumEdit::SetRightMargin(int value)
{
    if (value == FRightMargin || value < 0)
        return;
    FRightMargin = value;
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetRightMark(const std::wstring& value)
{
    if (value == FRules.RightMark)
        return;
    FRules.RightMark = value;
    Reformat();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetTopMargin(int value)
{
    if (value == FTopMargin || value < 0)
        return;
    FTopMargin = value;
    AdjustHeight();
    RepaintAll();
    UpdateCaretPos();
}

void TKoNumEdit::SetVertAlignment(TVertAlignment value)
{
    if (value == FVertAlignment)
        return;
    FVertAlignment = value;
    RepaintAll();
    UpdateCaretPos();
}

} // namespace KoNumEdit
