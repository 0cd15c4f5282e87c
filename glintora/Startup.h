// Glintora's start-up, apart from the program's entry point so that tests can
// run it in their own process.
#pragma once

#include <string>

namespace Main {

// The first command-line argument of the process, or empty.
std::wstring FirstCommandLineArgument();

// Creates the application-data folder (ending silently when it cannot),
// sets the application up, shows the main window on `firstArgument` and
// processes messages until the window has closed. Answers the exit code,
// which is always 0.
int GlintoraMain(const std::wstring& firstArgument);

} // namespace Main
