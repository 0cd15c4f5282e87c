// The clipboard's file list, read only within its block: well-formed lists in
// UTF-16 and ANSI, and crafted blocks as any program could put there (a
// header cut short, an offset outside the block, names without their end).
#include "classlib/ClipboardFiles.h"
#include "classlib/FileList.h"

#include "support/DropBlocks.h"
#include "support/TestSupport.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using classlib::ParseFileList;
using test::DropBlock;
using test::WideBytes;

namespace {

const DWORD Header = sizeof(DROPFILES);

} // namespace

TEST(ClipboardFiles, ABlockIsReadOnlyWhenItIsWholeWithinItsSize)
{
    using Names = std::vector<std::wstring>;
    struct Case {
        const char* name;
        std::string block;
        std::optional<Names> names;
    };
    const std::string two = WideBytes(std::wstring(L"C:\\a.exe\0D:\\メモ.txt\0\0", 20));
    const Case cases[] = {
        {"two UTF-16 names", DropBlock(Header, true, two), Names{L"C:\\a.exe", L"D:\\メモ.txt"}},
        {"ANSI names", DropBlock(Header, false, std::string("C:\\a.exe\0C:\\b.bat\0\0", 19)),
         Names{L"C:\\a.exe", L"C:\\b.bat"}},
        {"names further on, past a gap", DropBlock(Header + 4, true, std::string(4, 'x') + two),
         Names{L"C:\\a.exe", L"D:\\メモ.txt"}},
        {"an odd offset", DropBlock(Header + 1, true, "x" + two), Names{L"C:\\a.exe", L"D:\\メモ.txt"}},
        {"an empty list", DropBlock(Header, true, WideBytes(std::wstring(1, L'\0'))), Names{}},
        {"bytes after the closing NUL", DropBlock(Header, true, two + "garbage"), Names{L"C:\\a.exe", L"D:\\メモ.txt"}},
        {"no block", "", std::nullopt},
        {"a header cut short", DropBlock(Header, true, two).substr(0, Header - 1), std::nullopt},
        {"a header and nothing after it", DropBlock(Header, true, ""), std::nullopt},
        {"the offset at the end of the block", DropBlock(Header + 4, true, "abcd"), std::nullopt},
        {"the offset far beyond the block", DropBlock(0x7FFFFFF0, true, two), std::nullopt},
        {"the offset inside the header", DropBlock(4, true, two), std::nullopt},
        {"a name without its NUL", DropBlock(Header, true, WideBytes(L"C:\\a.exe")), std::nullopt},
        {"a name without the closing NUL",
         DropBlock(Header, true, WideBytes(std::wstring(L"C:\\a.exe\0", 9))), std::nullopt},
        {"a last name cut inside a character", DropBlock(Header, true, WideBytes(std::wstring(L"C:\\a.exe\0", 9)) + "\0"),
         std::nullopt},
        {"an ANSI name without its NUL", DropBlock(Header, false, "C:\\a.exe"), std::nullopt},
        {"an ANSI list without the closing NUL", DropBlock(Header, false, std::string("C:\\a.exe\0", 9)), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of exactly the block's size: a read beyond it is a read
        // beyond the allocation, which the checks must never make.
        std::vector<char> exact(c.block.begin(), c.block.end());
        const std::optional<Names> names = ParseFileList(exact.empty() ? nullptr : exact.data(), exact.size());
        ASSERT_EQ(names.has_value(), c.names.has_value());
        if (names) {
            EXPECT_EQ(*names, *c.names);
        }
    }
}

// Through the system clipboard, as another program puts a list there: a
// well-formed one gives its last file, a malformed one nothing.
TEST(ClipboardFiles, TheClipboardGivesTheLastFileOfASoundListOnly)
{
    struct Case {
        const char* name;
        std::string block;
        std::optional<std::wstring> last;
    };
    const Case cases[] = {
        {"a sound list", DropBlock(Header, true, WideBytes(std::wstring(L"C:\\a.exe\0C:\\b b\\c.txt\0\0", 23))),
         L"C:\\b b\\c.txt"},
        {"an empty list", DropBlock(Header, true, WideBytes(std::wstring(1, L'\0'))), std::nullopt},
        {"the offset beyond the block", DropBlock(4096, true, WideBytes(std::wstring(L"C:\\a.exe\0\0", 10))), std::nullopt},
        {"a name running to the end of the block", DropBlock(Header, true, WideBytes(L"C:\\a.exe")), std::nullopt},
        {"a header cut short", std::string(8, '\0'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::PutOnClipboard(CF_HDROP, c.block)) << "the clipboard took the block";
        EXPECT_EQ(classlib::LastClipboardFile(nullptr), c.last);
    }
}
