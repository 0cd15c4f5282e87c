#include "kovrin/editor/LongTextEdit.h"

#include "classlib/ClipboardText.h"
#include "classlib/Dialogs.h"

namespace KovrinAddWiz {

namespace {

// The character Ctrl+V types.
constexpr wchar_t CtrlV = 0x16;

} // namespace

std::wstring LongTextEdit::Text() const { return held_ ? whole_ : WindowText(); }

std::wstring LongTextEdit::HeldView(const std::wstring& text)
{
    return L"［" + std::to_wstring(text.size()) + L"文字: 長すぎるため編集できません］" +
           text.substr(0, ShownWhenHeld) + L"…";
}

void LongTextEdit::SetText(const std::wstring& text)
{
    if (!Handle() || Text() == text)
        return;
    const bool hold = text.size() > LongestEditable;
    if (hold && !held_)
        readOnlyBefore_ = ReadOnly();
    if (hold != held_)
        SetReadOnly(hold || readOnlyBefore_);
    held_ = hold;
    whole_ = hold ? text : std::wstring();
    const std::wstring shown = hold ? HeldView(text) : text;
    // The value has changed even where the field would show the same:
    // its change event is raised either way.
    if (WindowText() == shown) {
        if (OnChange)
            OnChange();
    } else {
        classlib::Edit::SetText(shown);
    }
}

LRESULT LongTextEdit::WndProc(classlib::Message& m)
{
    if (m.msg == WM_PASTE && !ReadOnly() && RefusedPaste())
        return 0;
    return classlib::Edit::WndProc(m);
}

// The paste keys paste through WM_PASTE, where the length is checked, as
// the field's menu does: nothing says that the system's field sends itself
// WM_PASTE for them (Wine's does for Ctrl+V, not for Shift+Insert).
void LongTextEdit::KeyDown(WORD& key, classlib::ShiftState shift)
{
    if (key == VK_INSERT && shift == classlib::ssShift) {
        SendMessageW(Handle(), WM_PASTE, 0, 0);
        key = 0;
    }
}

void LongTextEdit::KeyPress(wchar_t& key)
{
    if (key == CtrlV) {
        SendMessageW(Handle(), WM_PASTE, 0, 0);
        key = 0;
    }
}

bool LongTextEdit::RefusedPaste()
{
    const std::optional<std::wstring> pasted = classlib::GetClipboardText(Handle());
    if (!pasted) {
        // No text, and the field's paste does nothing either. Text that could
        // not be read (another program held the clipboard past the wait) is
        // not left to that paste: it would take the text once the clipboard
        // is free, unchecked, and cut it at the field's limit without a word.
        if (!classlib::ClipboardHasText())
            return false;
        classlib::MessageDlg(L"クリップボードを読み取れなかったため、貼り付けませんでした。\r\n"
                             L"他のプログラムがクリップボードを使用中の可能性があります。",
                             classlib::MsgDlgType::Error, classlib::mbOK);
        return true;
    }
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    // The whole clipboard text counts, line breaks and all: a field that
    // takes only its first line is never refused too little.
    const std::size_t length =
        static_cast<std::size_t>(GetWindowTextLengthW(Handle())) - (selEnd - selStart) + pasted->size();
    if (length <= LongestEditable)
        return false;
    classlib::MessageDlg(L"貼り付けると" + std::to_wstring(length) + L"文字になるため、貼り付けませんでした。\r\n" +
                             L"プログラムの起動に使える長さは" + std::to_wstring(LongestEditable) + L"文字までです。",
                         classlib::MsgDlgType::Error, classlib::mbOK);
    return true;
}

} // namespace KovrinAddWiz
