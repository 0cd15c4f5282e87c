// TKoNumEdit: measuring, layout, the caret and painting.
#include "kovrin/components/KoNumEdit.h"

#include <imm.h>

namespace KoNumEdit {

namespace {

// The input context of a window for one call.
class ImeContext {
public:
    explicit ImeContext(HWND hwnd) : hwnd_(hwnd), imc_(ImmGetContext(hwnd)) {}
    ~ImeContext()
    {
        if (imc_)
            ImmReleaseContext(hwnd_, imc_);
    }
    ImeContext(const ImeContext&) = delete;
    ImeContext& operator=(const ImeContext&) = delete;
    HIMC Get() const { return imc_; }

private:
    HWND hwnd_;
    HIMC imc_;
};

// Fills a rectangle with one colour, without making a brush.
void FillSolid(HDC dc, const RECT& r, COLORREF color)
{
    SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

} // namespace

// ---- the measuring canvas ----------------------------------------------------

TKoNumEdit::Canvas::Canvas() : dc_(CreateCompatibleDC(nullptr)), originalFont_(nullptr) {}

TKoNumEdit::Canvas::~Canvas()
{
    if (dc_) {
        if (originalFont_)
            SelectObject(dc_, originalFont_);
        DeleteDC(dc_);
    }
}

void TKoNumEdit::Canvas::SetFont(const classlib::Font& font)
{
    classlib::FontHandle fresh = classlib::CreateFontHandle(font);
    if (dc_) {
        HGDIOBJ previous = SelectObject(dc_, fresh.Get());
        if (!originalFont_)
            originalFont_ = previous;
    }
    font_ = std::move(fresh);   // the old font is no longer selected anywhere
}

int TKoNumEdit::Canvas::TextWidth(const std::wstring& text) const
{
    if (text.empty() || !dc_)
        return 0;
    RECT r{0, 0, 0, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return r.right - r.left;
}

int TKoNumEdit::Canvas::TextHeight(const std::wstring& text) const
{
    SIZE size{};
    if (dc_)
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cy;
}

void TKoNumEdit::TakeFontMetrics()
{
    canvas_.SetFont(GetFont());
    FFontHeight = canvas_.TextHeight(L"M");
}

void TKoNumEdit::FontChanged()
{
    if (NowInit)
        return;
    bool focused = Focused();
    if (focused)
        DestroyEditCaret();
    TakeFontMetrics();
    AdjustHeight();
    CaretWidth = GetFont().bold ? 2 : 1;
    if (focused) {
        CreateEditCaret();
        UpdateCaretPos();
    }
}

// ---- measures ------------------------------------------------------------------

int TKoNumEdit::GetValTextWidth(const std::wstring& s) { return canvas_.TextWidth(FormatValText(s)); }

int TKoNumEdit::GetEditAreaWidth()
{
    int border = FBorderStyle == bsSingle ? 2 : 1;
    return ClientWidth() - FLeftMargin - FRightMargin - 2 * border;
}

bool TKoNumEdit::TextFits(const std::wstring& s) { return GetValTextWidth(s) <= GetEditAreaWidth(); }

int TKoNumEdit::GetCaretOffset(const std::wstring& s)
{
    // The caret stands behind the last typed character: the right mark and
    // the zeros that only pad the fixed decimals stand behind it.
    struct RulesBack {
        TextRules& rules;
        TextRules saved;
        ~RulesBack() { rules = saved; }
    } back{FRules, FRules};
    FRules.RightMark.clear();
    if (!FRules.DecimalFixed)
        return canvas_.TextWidth(FormatValText(s));

    size_t point = s.find(L'.');
    std::wstring integer = s.substr(0, point);
    std::wstring rest = point == std::wstring::npos ? std::wstring() : s.substr(point);
    FRules.DecimalLength = 0;
    FRules.DecimalFixed = false;
    std::wstring shown;
    if (integer.empty())
        shown = FRules.LeftMark + L"0";
    else if (integer == L"-")
        shown = FRules.LeftMark + L"-0";
    else
        shown = FormatValText(integer);
    return canvas_.TextWidth(shown) + canvas_.TextWidth(rest);
}

POINT TKoNumEdit::TextOrigin(int width)
{
    int cw = ClientWidth();
    int ch = ClientHeight();
    POINT origin{};
    switch (FAlignment) {
    case taLeftJustify:
        origin.x = FLeftMargin;
        break;
    case taRightJustify:
        origin.x = cw - width - FRightMargin - 1;
        break;
    case taCenter:
        origin.x = (cw - FLeftMargin - FRightMargin) / 2 + FLeftMargin - width / 2 - 1;
        break;
    }
    switch (FVertAlignment) {
    case taTopJustify:
        origin.y = FTopMargin;
        break;
    case taBottomJustify:
        origin.y = ch - FFontHeight - FBottomMargin;
        break;
    case taVCenter:
        origin.y = (ch - FFontHeight - FTopMargin - FBottomMargin) / 2 + FTopMargin;
        break;
    }
    return origin;
}

RECT TKoNumEdit::TextRect()
{
    int width = canvas_.TextWidth(FValText);
    POINT o = TextOrigin(width);
    return RECT{o.x, o.y, o.x + width, o.y + FFontHeight};
}

// ---- layout and window style -------------------------------------------------

void TKoNumEdit::AdjustHeight()
{
    if (!FAutoSize || !Handle())
        return;
    RECT window{}, client{};
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    int frame = (window.bottom - window.top) - client.bottom;
    SetHeight(FFontHeight + FTopMargin + FBottomMargin + frame);
}

void TKoNumEdit::ApplyBorderStyle()
{
    // The sunken client edge of a single border is a frame style: changing
    // it and recomputing the frame gives the window the new border at once.
    if (!Handle())
        return;
    LONG_PTR ex = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    ex = FBorderStyle == bsSingle ? (ex | WS_EX_CLIENTEDGE) : (ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, ex);
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---- caret ---------------------------------------------------------------------

void TKoNumEdit::CreateEditCaret()
{
    if (!Handle())
        return;
    CreateCaret(Handle(), nullptr, CaretWidth, FFontHeight);
    // The IME composes in the control's font; it changes only with the
    // font, and a font change creates the caret anew.
    ImeContext ime(Handle());
    if (ime.Get()) {
        LOGFONTW font = GetFont().ToLogFont();
        ImmSetCompositionFontW(ime.Get(), &font);
    }
    UpdateCaretPos();
}

void TKoNumEdit::UpdateCaretPos()
{
    if (!Handle() || !Focused())
        return;
    ShowCaret(Handle());
    POINT origin = TextOrigin(GetValTextWidth(FText));
    POINT caret{origin.x + GetCaretOffset(FText), origin.y};
    SetCaretPos(caret.x, caret.y);
    // The IME composes where the next character will appear.
    ImeContext ime(Handle());
    if (ime.Get()) {
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = caret;
        ImmSetCompositionWindow(ime.Get(), &form);
    }
}

void TKoNumEdit::DestroyEditCaret()
{
    if (!Handle())
        return;
    HideCaret(Handle());
    DestroyCaret();
}

// ---- painting --------------------------------------------------------------------

void TKoNumEdit::RepaintText()
{
    // Only the old and the new place of the text change.
    if (!Handle())
        return;
    RECT r = TextRect();
    UnionRect(&r, &r, &FDrawRect);
    InvalidateRect(Handle(), &r, FALSE);
}

void TKoNumEdit::RepaintAll()
{
    if (Handle())
        InvalidateRect(Handle(), nullptr, FALSE);
}

void TKoNumEdit::Paint(HDC dc)
{
    FDrawRect = TextRect();
    COLORREF back = classlib::ColorToRGB(GetColor());
    COLORREF fore = classlib::ColorToRGB(GetFont().color);
    if (!IsWindowEnabled(Handle())) {
        fore = classlib::ColorToRGB(FDisabledColor);
    } else if (FSelLength != 0) {
        fore = classlib::ColorToRGB(classlib::clHighlightText);
        back = classlib::ColorToRGB(classlib::clHighlight);
    }

    // The box around the text keeps the control's colour; a selection
    // highlights the text alone.
    RECT client{};
    GetClientRect(Handle(), &client);
    int saved = SaveDC(dc);
    ExcludeClipRect(dc, FDrawRect.left, FDrawRect.top, FDrawRect.right, FDrawRect.bottom);
    FillSolid(dc, client, classlib::ColorToRGB(GetColor()));
    RestoreDC(dc, saved);

    FillSolid(dc, FDrawRect, back);
    if (FValText.empty())
        return;
    HGDIOBJ oldFont = SelectObject(dc, canvas_.FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    RECT r = FDrawRect;
    DrawTextW(dc, FValText.c_str(), static_cast<int>(FValText.size()), &r, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

} // namespace KoNumEdit
