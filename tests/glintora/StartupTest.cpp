// Glintora's start-up run in this process with its application data in a
// temporary folder: the three refusals, an accepted file, and no folder.
#include "GlintoraFixture.h"

#include "glintora/Startup.h"

#include <future>

namespace glintora_test {
namespace {

class StartupTest : public GlintoraTest {
protected:
    void SetUp() override
    {
        GlintoraTest::SetUp();
        // The previous folder function is kept so that TearDown can put it back; the replacement
        // captures this fixture, so it must not outlive the test.
        savedBase = Quenby::AppDataBaseFolder;
        base = dir / L"roaming";
        CreateDirectoryW(base.c_str(), nullptr);
        // The int argument is ignored: every folder asked for resolves to the test's own "roaming"
        // folder.
        Quenby::AppDataBaseFolder = [this](int) { return base; };
    }
    void TearDown() override
    {
        // Restored before the base fixture's TearDown.
        Quenby::AppDataBaseFolder = savedBase;
        GlintoraTest::TearDown();
    }

    // Every file below the folder, as relative paths.
    std::vector<std::wstring> FilesBelow(const std::wstring& folder, const std::wstring& prefix = L"")
    {
        // Only files are listed, so folders are not. For a file x.ini in "Quenby Project\Kovrin",
        // the recursion passes the prefix down and yields "Quenby Project\Kovrin\x.ini". An empty
        // folder adds nothing, which lets a made but unwritten folder give an empty list.
        std::vector<std::wstring> files;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
        // A folder that is missing or cannot be listed also gives an empty list.
        if (find == INVALID_HANDLE_VALUE)
            return files;
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                for (auto& f : FilesBelow(folder + L"\\" + name, prefix + name + L"\\"))
                    files.push_back(f);
            } else {
                files.push_back(prefix + name);
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return files;
    }

    std::function<std::wstring(int)> savedBase;
    std::wstring base;
};

TEST_F(StartupTest, RefusedFilesGiveOneWarningEndWithZeroAndWriteNothing)
{
    const std::wstring wrong = dir / L"list.txt";
    ASSERT_TRUE(test::WriteBytes(wrong, test::Utf16LeBom(BatchText({ProbeEntry(L"one")}))));
    struct Case { std::wstring argument; std::wstring warning; };
    const Case cases[] = {
        {L"", L"Kovrin実行ファイルを指定してください。\r\n終了します。"},
        {wrong, wrong + L"は\r\nKovrin実行ファイルではありません。\r\nKovrin実行ファイルを指定してください。\r\n終了します。"},
        {dir / L"R&D\\gone.kovrin", dir.Path() + L"R&&,D\\gone.kovrinは\r\n存在しません。\r\n終了します。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.argument));
        // The refused file's bytes are taken before each case, to show the refusal leaves it
        // unchanged.
        const std::string before = test::ReadBytes(wrong);
        // The answerers are made inside the loop, so each case counts its own boxes from zero.
        test::BoxAnswerer dialog(L"Kovrin実行ファイルを開く", IDCANCEL, GetCurrentProcessId());
        test::BoxAnswerer warning(L"警告", IDOK, GetCurrentProcessId());
        EXPECT_EQ(Main::GlintoraMain(c.argument), 0);
        // The open dialog comes up only for an empty argument, and cancelling it leads to the
        // first warning.
        EXPECT_EQ(dialog.Count(), c.argument.empty() ? 1u : 0u);
        ASSERT_EQ(warning.Count(), 1u);
        EXPECT_EQ(warning.Texts()[0], c.warning);
        EXPECT_EQ(test::ReadBytes(wrong), before);
        // The application-data folder was made; nothing was written into it.
        EXPECT_TRUE(FilesBelow(base).empty());
        EXPECT_EQ(GetFileAttributesW((base + L"\\Quenby Project\\Kovrin").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
                  static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    }
}

TEST_F(StartupTest, CapitalExtensionIsAccepted)
{
    const std::wstring path = WriteBatch({ProbeEntry(L"one")}, L"", L"LIST.KOVRIN");
    // GlintoraMain blocks until its window closes. The other thread therefore waits for the window
    // titled with the file's path and posts WM_CLOSE to it.
    auto closer = std::async(std::launch::async, [&] {
        HWND window = test::WaitForWindow(L"", L"Glintora - " + path, GetCurrentProcessId(), 10000);
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        return window != nullptr;
    });
    EXPECT_EQ(Main::GlintoraMain(path), 0);
    EXPECT_TRUE(closer.get()) << "the window never showed the file";
}

TEST_F(StartupTest, NoApplicationDataFolderEndsSilently)
{
    // An empty base folder: start-up ends with 0 before showing either box.
    Quenby::AppDataBaseFolder = [](int) { return std::wstring(); };
    test::BoxAnswerer anyWarning(L"警告", IDOK, GetCurrentProcessId());
    test::BoxAnswerer dialog(L"Kovrin実行ファイルを開く", IDCANCEL, GetCurrentProcessId());
    EXPECT_EQ(Main::GlintoraMain(L""), 0);
    EXPECT_EQ(anyWarning.Count() + dialog.Count(), 0u);
}

} // namespace
} // namespace glintora_test
