// Kovrin's start-up: prepares the process, chooses its role from the command
// line and runs it until its main window closes.
#pragma once

#include <functional>
#include <string>

namespace Kovrin {

// Runs the batch editor as the main form until it closes; ME::Document's
// BatchFileName names the file it opens (empty: a new document). The program
// supplies it: the editor's library builds on this one.
using EditorRunner = std::function<void()>;

// The whole life of a Kovrin process for the given command line (as
// GetCommandLineW gives it, the program path first). Answers the exit code,
// which is 0 on every path, the silent ends included. Without an editor the
// editor roles end at once.
int RunKovrin(const std::wstring& commandLine, const EditorRunner& runEditor = {});

} // namespace Kovrin
