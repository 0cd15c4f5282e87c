#include "kovrin/startup/CommandLine.h"

namespace Kovrin {

std::vector<std::wstring> SplitArguments(const std::wstring& commandLine)
{
    std::vector<std::wstring> tokens;
    size_t i = 0, n = commandLine.size();
    while (true) {
        // Anything up to a blank (and control characters) separates arguments.
        while (i < n && commandLine[i] <= L' ')
            ++i;
        if (i >= n)
            break;
        std::wstring token;
        bool quoted = false;
        while (i < n && (quoted || commandLine[i] > L' ')) {
            if (commandLine[i] == L'"')
                quoted = !quoted;
            else
                token += commandLine[i];
            ++i;
        }
        tokens.push_back(token);
    }
    if (!tokens.empty())
        tokens.erase(tokens.begin());  // the program path itself
    return tokens;
}

RoleChoice ChooseRole(const std::vector<std::wstring>& arguments)
{
    switch (arguments.size()) {
    case 0:
        return {Role::Editor, L""};
    case 1:
        return {Role::Runner, arguments[0]};
    case 2:
        // Compared with letter case: "/E" opens the editor without a file.
        if (arguments[0] == L"/e")
            return {Role::EditorOnFile, arguments[1]};
        return {Role::Editor, L""};
    default:
        return {Role::None, L""};
    }
}

} // namespace Kovrin
