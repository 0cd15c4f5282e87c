// Message dialogs. Whatever the system's language, the boxes carry the suite's
// captions ("警告", "エラー", "情報", "確認" by kind) and button texts ("OK",
// "キャンセル", "はい(&Y)", "いいえ(&N)"), and return the pressed button as a
// modal result (mrOk, mrCancel, mrYes, mrNo).
#pragma once

#include "classlib/ModalResult.h"

#include <windows.h>

#include <string>

namespace classlib {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum MsgDlgButton : unsigned { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };
using MsgDlgButtons = unsigned;
constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr MsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// The caption of a kind of box; Custom boxes carry the application's title.
std::wstring MessageDlgCaption(MsgDlgType type);

// A modal box owned by Application::BoxOwner() (this program's active window,
// else its modal or main form), which it disables while it is open. `extraFlags` adds MB_ flags such as
// MB_DEFBUTTON2 or MB_SYSTEMMODAL. The first button is the default. The text
// is shown with accelerator processing: "&&" reads as "&" (texts that carry
// paths double their ampersands first).
int MessageDlg(const std::wstring& text, MsgDlgType type, MsgDlgButtons buttons, UINT extraFlags = 0);

// MessageBoxW with the suite's button texts, owned as MessageDlg's boxes; the
// text is shown exactly as it is.
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);

} // namespace classlib
