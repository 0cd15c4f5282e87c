#include "kovrin/editor/LongTextEdit.h"

namespace KovrinAddWiz {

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

} // namespace KovrinAddWiz
