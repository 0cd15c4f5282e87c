/*
 * Shows a modal prompt-and-edit dialog from a template built in memory, and returns the edited
 * text on OK or the default otherwise. DialogTemplate writes the dialog header and then four items
 * into one WORD buffer. InputBox passes a BoxData pointer through DialogBoxIndirectParamW. BoxProc
 * keeps that pointer in DWLP_USER at WM_INITDIALOG, fills the edit line from it, and stores the
 * edit text back into it on OK, before the dialog ends.
 */
#include "classlib/InputBox.h"

#include "classlib/Application.h"
#include "classlib/Centring.h"

#include <windows.h>

#include <vector>

namespace classlib {

namespace {

// The edit line refuses input past this many characters: EM_LIMITTEXT applies it in WM_INITDIALOG.
constexpr int MaxInputLength = 255;
constexpr WORD PromptId = 100;
constexpr WORD EditId = 101;

// A dialog template built in memory: the box has no resource of its own, so
// it works in any program that links the class library.
class DialogTemplate {
public:
    // The header must come first, then the menu, class, caption, point size and face name, in that
    // order, because DS_SETFONT makes the system expect the font fields. itemCount must equal the
    // number of AddItem calls that follow; InputBox passes 4 and adds 4.
    DialogTemplate(const std::wstring& caption, short cx, short cy, WORD itemCount)
    {
        DLGTEMPLATE head{};
        head.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        head.cdit = itemCount;
        head.cx = cx;
        head.cy = cy;
        AddRaw(&head, sizeof head);
        words_.push_back(0);   // no menu
        words_.push_back(0);   // the standard dialog class
        AddText(caption);
        words_.push_back(9);   // font size in points
        AddText(L"MS Shell Dlg");
    }

    void AddItem(WORD id, WORD systemClass, DWORD style, short x, short y, short cx, short cy,
                 const std::wstring& text)
    {
        // words_ counts WORDs, so an odd count means the next byte offset is two past a DWORD
        // boundary. One zero word realigns it.
        if (words_.size() % 2)
            words_.push_back(0);   // items start on a DWORD boundary
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        AddRaw(&item, sizeof item);
        // 0xFFFF tells the system that the next word is a predefined class ordinal rather than a
        // class name string.
        words_.push_back(0xFFFF);
        words_.push_back(systemClass);
        AddText(text);
        words_.push_back(0);   // no creation data
    }

    // The pointer is valid only while this object lives and no AddItem follows, since a push can
    // reallocate the vector. The vector's heap buffer starts suitably aligned for the template.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    // Copies whole WORDs only; callers pass structures whose sizes are whole words.
    void AddRaw(const void* data, size_t bytes)
    {
        const WORD* w = static_cast<const WORD*>(data);
        words_.insert(words_.end(), w, w + bytes / sizeof(WORD));
    }
    // On Windows wchar_t is 16 bits, so each character becomes one WORD, followed by the
    // terminating zero.
    void AddText(const std::wstring& text)
    {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

// value points at the caller's default for the length of the modal call. edited is filled only
// when OK is pressed.
struct BoxData {
    const std::wstring* value;
    std::wstring edited;
};

std::wstring ItemText(HWND box, int id)
{
    HWND item = GetDlgItem(box, id);
    // The length may overstate the text; the +1 leaves room for the terminator that GetWindowTextW
    // writes.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    // Trims the string to the count actually copied, dropping the terminator and any surplus.
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        switch (message) {
        case WM_INITDIALOG: {
            // WM_INITDIALOG is the one message whose lParam carries the BoxData pointer; keeping
            // it here lets WM_COMMAND find it later.
            SetWindowLongPtrW(box, DWLP_USER, lParam);
            const auto* data = reinterpret_cast<BoxData*>(lParam);
            SendDlgItemMessageW(box, EditId, EM_LIMITTEXT, MaxInputLength, 0);
            SetDlgItemTextW(box, EditId, data->value->c_str());
            // Selecting all the text makes the first keystroke replace the default.
            SendDlgItemMessageW(box, EditId, EM_SETSEL, 0, -1);
            CentreWindowOn(box, PrimaryWorkArea());
            return TRUE;   // focus on the edit line, the first tab stop
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // The edit text is read before EndDialog, while the edit control still exists.
                reinterpret_cast<BoxData*>(GetWindowLongPtrW(box, DWLP_USER))->edited = ItemText(box, EditId);
                EndDialog(box, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(box, IDCANCEL);
                return TRUE;
            }
            break;
        case WM_HELP:
            return TRUE;   // no help is shown for the box
        }
    } catch (...) {
        // No exception may unwind through the system's dialog code; it goes to the application,
        // and the message counts as not handled.
        App().HandleException(std::current_exception());
    }
    return FALSE;
}

} // namespace

std::wstring InputBox(const std::wstring& caption, const std::wstring& prompt, const std::wstring& defaultValue)
{
    // Sizes are in dialog units. The item count matches the four AddItem calls below.
    DialogTemplate t(caption, 240, 78, 4);
    t.AddItem(PromptId, 0x0082, SS_LEFT, 7, 7, 226, 22, prompt);
    t.AddItem(EditId, 0x0081, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 32, 226, 13, L"");
    t.AddItem(IDOK, 0x0080, WS_TABSTOP | BS_DEFPUSHBUTTON, 129, 56, 50, 14, L"OK");
    t.AddItem(IDCANCEL, 0x0080, WS_TABSTOP | BS_PUSHBUTTON, 183, 56, 50, 14, L"キャンセル");

    BoxData data{&defaultValue, {}};
    // Returns only after EndDialog, so data on the stack outlives every BoxProc access.
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), App().BoxOwner(), BoxProc,
                                                   reinterpret_cast<LPARAM>(&data));
    // A failed DialogBoxIndirectParamW returns -1, which is not IDOK, so the default comes back
    // just as it does on Cancel.
    return result == IDOK ? data.edited : defaultValue;
}

} // namespace classlib
