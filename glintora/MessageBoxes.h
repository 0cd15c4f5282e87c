// Glintora's message boxes: warnings and errors with one OK button under the
// class library's captions, and the reload question under the program's name.
#pragma once

#include <string>

namespace Main {

void WarningBox(const std::wstring& text);
void ErrorBox(const std::wstring& text);
// Answers IDYES or IDNO.
int QuestionBox(const std::wstring& text);

} // namespace Main
