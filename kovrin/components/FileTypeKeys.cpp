/*
 * Builds the registry entries from the programs' folder: an extension key naming the type, then
 * the type's name, icon, default verb and three verbs with their commands.
 */
#include "kovrin/components/FileTypeKeys.h"

namespace FileTypeKeys {

std::vector<FileTypeValue> FileTypeValues(const std::wstring& folder)
{
    // With folder "C:\Apps\" the open command reads "C:\Apps\kovrin.exe" "%1" with both parts
    // quoted, and the icon entry appends ",0" to take the program's first icon.
    const std::wstring kovrin = L"\"" + folder + L"kovrin.exe\"";
    const std::wstring glintora = L"\"" + folder + L"glintora.exe\"";
    return {
        {L".kovrin", L"kovrinfile"},
        {L"kovrinfile", L"Kovrin実行ファイル"},
        {L"kovrinfile\\DefaultIcon", kovrin + L",0"},
        {L"kovrinfile\\shell", L"open"},
        {L"kovrinfile\\shell\\open", L""},
        {L"kovrinfile\\shell\\open\\command", kovrin + L" \"%1\""},
        {L"kovrinfile\\shell\\編集", L""},
        {L"kovrinfile\\shell\\編集\\command", kovrin + L" /e \"%1\""},
        {L"kovrinfile\\shell\\Glintoraで実行", L""},
        {L"kovrinfile\\shell\\Glintoraで実行\\command", glintora + L" \"%1\""},
    };
}

} // namespace FileTypeKeys
