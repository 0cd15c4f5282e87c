/*
 * Thin wrappers so Glintora shows each message in one call; only the question box sets its own
 * caption and buttons, through the application's message box.
 */
#include "glintora/MessageBoxes.h"

#include "classlib/Application.h"
#include "classlib/Dialogs.h"

namespace Main {

void WarningBox(const std::wstring& text)
{
    classlib::MessageDlg(text, classlib::MsgDlgType::Warning, classlib::mbOK);
}

void ErrorBox(const std::wstring& text)
{
    classlib::MessageDlg(text, classlib::MsgDlgType::Error, classlib::mbOK);
}

int QuestionBox(const std::wstring& text)
{
    return classlib::App().MessageBox(text, L"Glintora", MB_YESNO | MB_ICONQUESTION);
}

} // namespace Main
