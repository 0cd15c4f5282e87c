// The texts of Glintora's messages. Paths go through DoubleAmpersands, so an
// "&" in a path is not taken for an accelerator sign; the start-failure text
// is the exception's message and shows the path as it is.
#pragma once

#include <string>

namespace Main {

std::wstring NoBatchFileText();
std::wstring WrongExtensionText(const std::wstring& path);
std::wstring BatchFileMissingText(const std::wstring& path);
std::wstring ProgramMissingText(const std::wstring& path);
std::wstring ProgramRunningText(const std::wstring& path);
std::wstring StartFailedText(const std::wstring& path);
std::wstring OptionPromptText(const std::wstring& title);
std::wstring ReloadQuestionText(const std::wstring& path);

} // namespace Main
