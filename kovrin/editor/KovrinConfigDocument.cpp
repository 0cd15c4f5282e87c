// The editor's document commands: new, open, save, save as, run, close,
// import, dropped files, the recent-files history, the save prompt, the
// window caption and the box that shows every error a command does not catch.
// The commands themselves are still to come; until then they do nothing, and
// closing the window is always allowed.
#include "kovrin/editor/KovrinConfig.h"

#include "classlib/Application.h"

namespace KovrinConfig {

using namespace classlib;

void TKovrinConfigForm::TBNewClick() {}
void TKovrinConfigForm::TBOpenClick() {}
void TKovrinConfigForm::TBSaveClick() {}
void TKovrinConfigForm::MNSaveAsClick() {}
void TKovrinConfigForm::TBRunClick() {}
void TKovrinConfigForm::TBExitClick() { Close(); }
void TKovrinConfigForm::FormCloseQuery(bool& canClose)
{
    WriteSettings();
    canClose = true;
}
void TKovrinConfigForm::MNInpClick() {}
void TKovrinConfigForm::DropDst1FileDrop(const std::vector<std::wstring>&, int, int) {}
void TKovrinConfigForm::PPMRUClick(int) {}
void TKovrinConfigForm::ApplicationEventsException(const std::exception& e) { App().ShowException(e); }
void TKovrinConfigForm::UpdateCaption() {}
bool TKovrinConfigForm::CheckModified() { return true; }
void TKovrinConfigForm::ClearBatch() {}
void TKovrinConfigForm::ImportFiles(const std::vector<std::wstring>&) {}
void TKovrinConfigForm::AddToMRU() {}
void TKovrinConfigForm::UpdateMRUMenu() {}

} // namespace KovrinConfig
