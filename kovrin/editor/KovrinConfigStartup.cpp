// The editor's commands that reach outside the document: the Startup
// folders and their shortcuts, the file-type registration, help and the
// about box. Still to come; until then they do nothing.
#include "kovrin/editor/KovrinConfig.h"

namespace KovrinConfig {

void TKovrinConfigForm::NNStartUpsClick() {}
void TKovrinConfigForm::MNStartUpClick() {}
void TKovrinConfigForm::MNStartUpAllClick() {}
void TKovrinConfigForm::MNStartUpSCClick() {}
void TKovrinConfigForm::MNStartUpAllSCClick() {}
void TKovrinConfigForm::MNKovrinClick() {}
void TKovrinConfigForm::MNHelpShowClick() {}
void TKovrinConfigForm::MNVerClick() {}
void TKovrinConfigForm::RegisterFileType() {}

} // namespace KovrinConfig
