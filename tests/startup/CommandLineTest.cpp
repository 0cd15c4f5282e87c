// Kovrin's command line: splitting into arguments and the role they choose.
#include "kovrin/startup/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Kovrin::Role;

// The program's own path, the first word, is never returned; the rest split at blanks and tabs.
TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedBlanks)
{
    using V = std::vector<std::wstring>;
    // The quoted first word holds a blank yet is dropped whole, so a bare program path gives no
    // arguments.
    EXPECT_EQ(Kovrin::SplitArguments(L"\"C:\\a b\\kovrin.exe\""), V{});
    EXPECT_EQ(Kovrin::SplitArguments(L"kovrin.exe  C:\\x.kovrin "), V{L"C:\\x.kovrin"});
    EXPECT_EQ(Kovrin::SplitArguments(L"kovrin.exe \"C:\\my files\\x y.kovrin\""), V{L"C:\\my files\\x y.kovrin"});
    // Quotes may open and close inside a word: the quoted blank joins both halves into one
    // argument.
    EXPECT_EQ(Kovrin::SplitArguments(L"kovrin.exe C:\\my\" \"files\\x.kovrin"), V{L"C:\\my files\\x.kovrin"});
    EXPECT_EQ(Kovrin::SplitArguments(L"kovrin.exe /e \"C:\\a.kovrin\"\tthird"), (V{L"/e", L"C:\\a.kovrin", L"third"}));
}

TEST(CommandLine, RoleByArgumentCount)
{
    // The /e switch is matched by case: upper-case /E, like two files or none, gives the bare
    // editor; more arguments give no role.
    struct Case { std::vector<std::wstring> args; Role role; const wchar_t* file; } cases[] = {
        {{}, Role::Editor, L""},
        {{L"C:\\a.kovrin"}, Role::Runner, L"C:\\a.kovrin"},
        {{L"/e", L"C:\\a.kovrin"}, Role::EditorOnFile, L"C:\\a.kovrin"},
        {{L"/E", L"C:\\a.kovrin"}, Role::Editor, L""},
        {{L"C:\\a.kovrin", L"C:\\b.kovrin"}, Role::Editor, L""},
        {{L"/e", L"C:\\a.kovrin", L"x"}, Role::None, L""},
        {{L"a", L"b", L"c", L"d"}, Role::None, L""},
    };
    for (const auto& c : cases) {
        auto choice = Kovrin::ChooseRole(c.args);
        // The argument count in the message tells which case failed.
        EXPECT_EQ(choice.role, c.role) << c.args.size();
        EXPECT_EQ(choice.BatchFileName, c.file);
    }
}

} // namespace
