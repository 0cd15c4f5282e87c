// Kovrin's start-up: prepares the process, chooses its role from the command
// line (editor or runner; the two never share a process) and runs it until
// its main window closes. It sits above both roles.
#pragma once

#include <string>

namespace Kovrin {

// The whole life of a Kovrin process for the given command line (as
// GetCommandLineW gives it, the program path first). Answers the exit code,
// which is 0 on every path, the silent ends included.
int RunKovrin(const std::wstring& commandLine);

} // namespace Kovrin
