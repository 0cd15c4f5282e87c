// Path shortening for the runner's list and status bar, measured here with one
// unit per character so the expected texts are exact.
#include "classlib/PathShorten.h"

#include <gtest/gtest.h>

namespace {

int Chars(const std::wstring& s) { return static_cast<int>(s.size()); }

TEST(PathShorten, FoldersGoFromTheLeftThenTheDriveTheNameStays)
{
    const std::wstring path = L"C:\\alpha\\beta\\gamma\\prog.exe";  // 28 characters
    struct Case { int max; const wchar_t* expected; } cases[] = {
        {28, L"C:\\alpha\\beta\\gamma\\prog.exe"},
        {27, L"C:\\...\\beta\\gamma\\prog.exe"},
        {25, L"C:\\...\\gamma\\prog.exe"},
        {20, L"C:\\...\\prog.exe"},
        {14, L"...\\prog.exe"},
        {5, L"prog.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classlib::MinimizeName(path, Chars, c.max), c.expected) << c.max;
}

TEST(PathShorten, OptionsAfterTheProgramCountAsPartOfTheText)
{
    // The runner shortens "program options"; the text after the last "\" stays.
    EXPECT_EQ(classlib::MinimizeName(L"C:\\tools\\ed.exe C:\\docs\\a.txt", Chars, 20), L"C:\\...\\docs\\a.txt");
    EXPECT_EQ(classlib::MinimizeName(L"C:\\tools\\ed.exe C:\\docs\\a.txt", Chars, 16), L"C:\\...\\a.txt");
    EXPECT_EQ(classlib::MinimizeName(L"plain name", Chars, 3), L"plain name");
}

} // namespace
