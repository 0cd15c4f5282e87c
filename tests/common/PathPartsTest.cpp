#include "common/PathParts.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* workFolder;
};

// Every separator the system's own file calls take ends a folder; a drive's
// root and a bare "\\" keep their backslash as a working folder.
const PathCase Cases[] = {
    {L"C:\\apps\\tool.exe", L"C:\\apps\\", L"tool.exe", L"C:\\apps"},
    {L"C:\\tool.exe", L"C:\\", L"tool.exe", L"C:\\"},
    {L"C:tool.exe", L"C:", L"tool.exe", L"C:"},
    {L"C:/apps/tool.exe", L"C:/apps/", L"tool.exe", L"C:/apps/"},
    {L"\\\\server\\share\\tool.exe", L"\\\\server\\share\\", L"tool.exe", L"\\\\server\\share"},
    {L"\\\\", L"\\\\", L"", L"\\\\"},
    {L"tool.exe", L"", L"tool.exe", L""},
    {L"", L"", L"", L""},
    {L"C:\\apps\\", L"C:\\apps\\", L"", L"C:\\apps"},
};

TEST(PathParts, APathIsTakenApartAtItsLastSeparator)
{
    for (const PathCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << "path: " << testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(Quenby::FolderPart(c.path), c.folder);
        EXPECT_EQ(Quenby::FileNamePart(c.path), c.name);
        EXPECT_EQ(Quenby::FolderWithoutBackslash(c.path), c.workFolder);
        EXPECT_EQ(Quenby::FolderPart(c.path) + Quenby::FileNamePart(c.path), c.path);
    }
}

} // namespace
