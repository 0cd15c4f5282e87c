// Unit KoNumEdit: TKoNumEdit, a single-line entry box for decimal numbers
// that draws itself. It keeps the number as a raw text (`Text`, e.g.
// -1234.5) and shows a display text made from it (`ValText`, e.g. -1,234.5
// or -1,234.500 with three fixed decimals), with optional marks before and
// after. There is no caret position inside the text and no partial
// selection: typing appends at the end, Backspace and Delete remove the last
// character, and the selection is either nothing or everything.
//
//     TXTSpeed.Create(*this, {.left = 560, .top = 70, .width = 65, .height = 21});
//     TXTSpeed.SetReadOnly(true);
//     TXTSpeed.SetComma(false);
//     TXTSpeed.SetText(L"300");
//
// The window text is the raw text: WM_SETTEXT goes through SetText (filtered
// and normalised, no OnChange) and WM_GETTEXT answers the raw text, so an
// up-down control with this window as its buddy can show its position here.
//
// Rejected input never raises an error: at most a beep (MessageBeep(0),
// through MessageBeepFunction) when ErrorBeep is on.
#pragma once

#include "classlib/Control.h"
#include "classlib/Graphics.h"
#include "kovrin/components/NumText.h"

#include <functional>
#include <string>

namespace KoNumEdit {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVertAlignment { taTopJustify, taBottomJustify, taVCenter };
enum TBorderStyle { bsNone, bsSingle };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Mouse buttons held during a mouse event, beside the layer's modifier keys.
enum MouseShiftFlag : unsigned { ssLeft = 8, ssRight = 16, ssMiddle = 32 };

// The sound of a rejected key. A plain function pointer so that a test can
// count the beeps instead of hearing them.
extern BOOL(WINAPI* MessageBeepFunction)(UINT type);

class TKoNumEdit : public classlib::Control {
public:
    TKoNumEdit();
    TKoNumEdit(classlib::Control& parent, const classlib::ControlSpec& init) : TKoNumEdit() { Create(parent, init); }
    ~TKoNumEdit() override;
    // Creates the window (121 x 20 when the size is left 0); a text in
    // `init` is set as the raw text.
    void Create(classlib::Control& parent, const classlib::ControlSpec& init);

    // ---- properties (a setter does nothing when the value is unchanged) ----
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool ArrowFocusMove() const { return FArrowFocusMove; }
    void SetArrowFocusMove(bool value) { FArrowFocusMove = value; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    int BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int value);
    bool Comma() const { return FRules.Comma; }
    void SetComma(bool value);
    bool DecimalFixed() const { return FRules.DecimalFixed; }
    void SetDecimalFixed(bool value);
    int DecimalLength() const { return FRules.DecimalLength; }
    void SetDecimalLength(int value);
    classlib::Color DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(classlib::Color value);
    bool EnterFocusMove() const { return FEnterFocusMove; }
    void SetEnterFocusMove(bool value) { FEnterFocusMove = value; }
    bool ErrorBeep() const { return FErrorBeep; }
    void SetErrorBeep(bool value) { FErrorBeep = value; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value) { FHideSelection = value; }
    bool ImageCopy() const { return FImageCopy; }
    void SetImageCopy(bool value) { FImageCopy = value; }
    int IntegerLength() const { return FRules.IntegerLength; }
    void SetIntegerLength(int value);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value);
    const std::wstring& LeftMark() const { return FRules.LeftMark; }
    void SetLeftMark(const std::wstring& value);
    bool Minus() const { return FRules.Minus; }
    void SetMinus(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int value);
    const std::wstring& RightMark() const { return FRules.RightMark; }
    void SetRightMark(const std::wstring& value);
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int value);
    TVertAlignment VertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(TVertAlignment value);
    // The raw text; the window text answers the same.
    const std::wstring& RawText() const { return FText; }
    // Filters and normalises the value; OnChange does not fire, and the
    // selection, Modified and the undo text stay.
    void SetText(const std::wstring& value) override;

    bool CanUndo() const { return FCanUndo; }
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    int SelLength() const { return FSelLength; }
    int SelStart() const { return FSelStart; }
    const std::wstring& ValText() const { return FValText; }
    // Where the display text was last painted, in client pixels.
    const RECT& DrawRect() const { return FDrawRect; }

    // ---- methods (none of them looks at ReadOnly) ----
    void Clear();
    void ClearSelect();
    void ClearSelection();
    void ClearUndo();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();
    void Undo();

    // Text operations with this control's settings; a descendant may
    // replace them.
    virtual std::wstring FormatValText(const std::wstring& s);
    virtual std::wstring FilterText(const std::wstring& s);

    std::function<void()> OnChange;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(TMouseButton button, classlib::ShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(classlib::ShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton button, classlib::ShiftState shift, int x, int y)> OnMouseUp;

protected:
    virtual void CreateEditCaret();
    virtual void UpdateCaretPos();
    virtual void DestroyEditCaret();
    virtual void AdjustHeight();

    LRESULT WndProc(classlib::Message& m) override;
    void FontChanged() override;
    void KeyDown(WORD& key, classlib::ShiftState shift) override;
    void KeyPress(wchar_t& key) override;
    bool WantsKey(HWND window, WORD key) override;

    virtual void Click();
    virtual void DblClick();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void MouseDown(TMouseButton button, classlib::ShiftState shift, int x, int y);
    virtual void MouseMove(classlib::ShiftState shift, int x, int y);

private:
    // A memory device context holding a copy of the control's font, for
    // measuring texts without the window.
    class Canvas {
    public:
        Canvas();
        ~Canvas();
        Canvas(const Canvas&) = delete;
        Canvas& operator=(const Canvas&) = delete;
        void SetFont(const classlib::Font& font);
        HDC Dc() const { return dc_; }
        HFONT FontHandle() const { return font_.Get(); }
        // Width of a text as one line.
        int TextWidth(const std::wstring& text) const;
        int TextHeight(const std::wstring& text) const;

    private:
        classlib::FontHandle font_;   // deselected before it is replaced
        HDC dc_;
        HGDIOBJ originalFont_;
    };

    // Text side (KoNumEdit.cpp).
    void Reformat();
    void StoreUndo();
    void SwapUndo();
    void Change();
    void TakeText(const std::wstring& t, wchar_t& key);
    void RefilterText();

    // Keyboard (KoNumEditInput.cpp).
    void InputDigit(wchar_t& key);
    void InputDecimalPoint(wchar_t& key);
    void InputMinus(wchar_t& key);
    void DeleteLastChar();
    void Reject(wchar_t& key);
    bool MoveFocus(bool forward);
    void HandleMouse(classlib::Message& m);
    void FocusGained();
    void FocusLost(HWND newFocus);

    // Measuring and painting (KoNumEditPaint.cpp).
    bool TextFits(const std::wstring& s);
    int GetValTextWidth(const std::wstring& s);
    int GetCaretOffset(const std::wstring& s);
    int GetEditAreaWidth();
    POINT TextOrigin(int width);
    RECT TextRect();
    void RepaintText();
    void RepaintAll();
    void Paint(HDC dc);
    void ApplyBorderStyle();
    void TakeFontMetrics();

    TextRules FRules;   // Minus, IntegerLength, DecimalLength, Comma, DecimalFixed, marks
    int FTopMargin = 2;
    int FLeftMargin = 2;
    int FBottomMargin = 2;
    int FRightMargin = 2;
    TAlignment FAlignment = taRightJustify;
    TVertAlignment FVertAlignment = taVCenter;
    std::wstring FValText;
    bool FErrorBeep = true;
    classlib::Color FDisabledColor = classlib::clGrayText;
    bool FImageCopy = false;
    bool FEnterFocusMove = false;
    bool FArrowFocusMove = false;
    bool FAutoSelect = true;
    bool FAutoSize = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FReadOnly = false;
    std::wstring FText = L"0";
    bool FModified = false;
    int FSelLength = 0;
    int FSelStart = 0;
    bool FHideSelection = true;
    bool NowInit = true;
    int FFontHeight = 0;
    std::wstring UndoBuffer;
    bool FCanUndo = false;
    int CaretWidth = 1;
    bool DblClickFlag = false;
    RECT FDrawRect{};

    Canvas canvas_;
    // Whether the control counts as entered: set when it gets the focus,
    // cleared when the focus goes to another window of the same form. A
    // focus that leaves the form (another program, a message box) and comes
    // back is no new entry, so the selection and text stay as they were.
    bool entered_ = false;
    // A left-button press began in this control; its release is a click.
    bool clicked_ = false;
};

} // namespace KoNumEdit
