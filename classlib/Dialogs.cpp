/*
 * Turns a dialog kind and a button set into MessageBox flags and a caption, and sends every box
 * through ShowSuiteBox with App().BoxOwner() as owner. MessageDlg combines button, icon and extra
 * flags and asks for accelerator processing. ShowMessageBox passes its caller's flags and text
 * unchanged.
 */
#include "classlib/Dialogs.h"

#include "classlib/Application.h"
#include "classlib/SuiteBox.h"

namespace classlib {

namespace {

UINT ButtonFlags(MsgDlgButtons buttons)
{
    // Tests run from the largest set down, so a set holding mbYesNoCancel never reads as mbYesNo.
    // A set that matches none falls back to MB_OK: mbYes | mbCancel (5) lacks mbNo and mbOK, so it
    // gives MB_OK.
    if ((buttons & mbYesNoCancel) == mbYesNoCancel)
        return MB_YESNOCANCEL;
    if ((buttons & mbYesNo) == mbYesNo)
        return MB_YESNO;
    if ((buttons & mbOKCancel) == mbOKCancel)
        return MB_OKCANCEL;
    return MB_OK;
}

UINT IconFlags(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return MB_ICONWARNING;
    case MsgDlgType::Error:
        return MB_ICONERROR;
    case MsgDlgType::Information:
        return MB_ICONINFORMATION;
    case MsgDlgType::Confirmation:
        return MB_ICONQUESTION;
    // Custom boxes get no icon flag.
    default:
        return 0;
    }
}

int ShowBox(const std::wstring& text, const std::wstring& caption, UINT flags, bool accelChars);

} // namespace

std::wstring MessageDlgCaption(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return L"警告";
    case MsgDlgType::Error:
        return L"エラー";
    case MsgDlgType::Information:
        return L"情報";
    case MsgDlgType::Confirmation:
        return L"確認";
    default:
        return App().Title();
    }
}

namespace {

int ShowBox(const std::wstring& text, const std::wstring& caption, UINT flags, bool accelChars)
{
    return ShowSuiteBox(App().BoxOwner(), text, caption, flags, accelChars);
}

} // namespace

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT flags)
{
    return ShowBox(text, caption, flags, false);
}

int MessageDlg(const std::wstring& text, MsgDlgType type, MsgDlgButtons buttons, UINT extraFlags)
{
    return ShowBox(text, MessageDlgCaption(type), ButtonFlags(buttons) | IconFlags(type) | extraFlags, true);
}

} // namespace classlib
