// The first steps both window programs of the suite take at start-up.
#pragma once

#include <string>

namespace Quenby {

// Creates the suite's application-data folder and sets the application up
// (title, main form on the task bar, the suite's help file). False when the
// folder cannot be created: the program then ends silently.
bool StartSuiteApplication(const std::wstring& title);

} // namespace Quenby
