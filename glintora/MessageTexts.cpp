/*
 * Builds each message as a fresh wide string: the path or title first, then fixed wording joined
 * by CRLF line breaks. Nothing is cached or shared between calls.
 */
#include "glintora/MessageTexts.h"

#include "common/QuenbyFiles.h"

namespace Main {

using Quenby::DoubleAmpersands;

std::wstring NoBatchFileText()
{
    return L"Kovrin実行ファイルを指定してください。\r\n終了します。";
}

std::wstring WrongExtensionText(const std::wstring& path)
{
    return DoubleAmpersands(path) + L"は\r\nKovrin実行ファイルではありません。\r\nKovrin実行ファイルを指定してください。\r\n終了します。";
}

std::wstring BatchFileMissingText(const std::wstring& path)
{
    return DoubleAmpersands(path) + L"は\r\n存在しません。\r\n終了します。";
}

std::wstring ProgramMissingText(const std::wstring& path)
{
    return DoubleAmpersands(path) + L"は\r\n存在しません。";
}

std::wstring ProgramRunningText(const std::wstring& path)
{
    return DoubleAmpersands(path) + L"は\r\n実行中です。";
}

std::wstring StartFailedText(const std::wstring& path)
{
    return path + L"を起動できません。";
}

std::wstring OptionPromptText(const std::wstring& title)
{
    // The title gets the same doubling as the paths, so an entry title holding "&" shows that sign
    // instead of underlining the next letter.
    return DoubleAmpersands(title) + L"のオプションを入力してください。";
}

std::wstring ReloadQuestionText(const std::wstring& path)
{
    return DoubleAmpersands(path) + L"は\r\n更新されました。\r\n読み直しますか？";
}

} // namespace Main
