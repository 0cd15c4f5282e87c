// The editor's settings file "Kovrin.ini" and the window layout kept in the
// batch file. Still to come; until then nothing is read or written.
#include "kovrin/editor/KovrinConfig.h"

namespace KovrinConfig {

void TKovrinConfigForm::ReadSettings() {}
void TKovrinConfigForm::WriteSettings() {}
void TKovrinConfigForm::ApplyFormLayout() {}
void TKovrinConfigForm::StoreFormLayout() {}

} // namespace KovrinConfig
