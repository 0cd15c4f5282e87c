// The editor's commands that reach outside the document: the Startup
// folders and their shortcuts, the file-type registration, help and the
// about box. The work itself lies in KovrinConfigStartUps; these handlers
// hand it the window and the document's name.
#include "kovrin/editor/KovrinConfig.h"

#include "classlib/Application.h"
#include "kovrin/editor/KovrinConfigStartUps.h"
#include "kovrin/editor/Ver.h"

namespace KovrinConfig {

using namespace classlib;

void TKovrinConfigForm::NNStartUpsClick()
{
    const bool shortcuts = StartupShortcutsEnabled(ME::Document.BatchFileName, ExeList.Count());
    MNStartUpSC.SetEnabled(shortcuts);
    MNStartUpAllSC.SetEnabled(shortcuts);
    MNStartUp.SetEnabled(true);
    MNStartUpAll.SetEnabled(true);
}

void TKovrinConfigForm::MNStartUpClick() { OpenUserStartup(Handle()); }

void TKovrinConfigForm::MNStartUpAllClick() { OpenAllUsersStartup(Handle()); }

// The shortcut items are disabled without a named document with rows; a
// click that comes anyway (a stale menu) makes no shortcut to nothing.
void TKovrinConfigForm::MNStartUpSCClick()
{
    if (StartupShortcutsEnabled(ME::Document.BatchFileName, ExeList.Count()))
        MakeUserStartupShortcut(MakeShortCut, ME::Document.BatchFileName);
}

void TKovrinConfigForm::MNStartUpAllSCClick()
{
    if (StartupShortcutsEnabled(ME::Document.BatchFileName, ExeList.Count()))
        MakeAllUsersStartupShortcut(Handle(), ME::Document.BatchFileName);
}

void TKovrinConfigForm::MNKovrinClick() { RegisterFileType(); }

void TKovrinConfigForm::RegisterFileType() { KovrinConfig::RegisterFileType(Handle()); }

void TKovrinConfigForm::MNHelpShowClick() { ShowHelp(Handle(), App().HelpFile); }

void TKovrinConfigForm::MNVerClick()
{
    Ver::TVerForm form;
    struct Shown {
        Ver::TVerForm* previous;
        explicit Shown(Ver::TVerForm& f) : previous(Ver::VerForm) { Ver::VerForm = &f; }
        ~Shown() { Ver::VerForm = previous; }
    } shown{form};
    form.ShowModal();
}

} // namespace KovrinConfig
