// The editor's settings file "Kovrin.ini" and the window layout of a batch
// file: the bytes of a first write, encodings and foreign keys kept, a file
// that cannot be written at close, positions off every monitor, values no
// window can have, and the layout applied and recorded around a document.
// Every settings file lives in the test's temporary application-data folder.
#include "EditorFiles.h"

#include "classlib/Handles.h"
#include "support/FileSystemStandIns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace editortest;
using classlib::WindowState;

std::string Ansi(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::wstring FromAnsi(const std::string& bytes)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

std::string Utf8Bom(const std::wstring& text)
{
    return "\xEF\xBB\xBF" + test::WideToUtf8(text);
}

std::string Utf16BeBom(const std::wstring& text)
{
    std::string bytes = "\xFE\xFF";
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

// The text of a file in the encoding its byte-order mark names.
std::wstring Decoded(const std::string& bytes)
{
    if (bytes.rfind("\xFF\xFE", 0) == 0)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    if (bytes.rfind("\xFE\xFF", 0) == 0) {
        std::wstring text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                static_cast<unsigned char>(bytes[i + 1])));
        return text;
    }
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return test::Utf8ToWide(bytes.substr(3));
    return FromAnsi(bytes);
}

// The editor with its settings file in the temporary application-data folder.
class EditorSettings : public EditorForm {
protected:
    std::wstring Ini() const { return ME::SettingsIniPath; }

    // Makes the editor window (reading the settings file) and shows it.
    void Open()
    {
        Show({});
        ASSERT_TRUE(form);
        test::PumpPending();
    }
    // Asks the window to close, as the user does; answers any error box.
    void CloseWindow() { form->Close(); }

    RECT Bounds() const { return {form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()}; }
};

TEST_F(EditorSettings, FirstWriteIsAnsiWithTheKeysInTheirOrder)
{
    ASSERT_FALSE(test::FileExists(Ini()));
    Open();
    form->SetBounds(101, 87, 800, 560);
    ME::LastDir = L"C:\\データ\\朝\\";
    ME::AutoInput = true;
    form->ListBoxMRU.ClearItems();
    form->ListBoxMRU.AddItem(L"C:\\データ\\朝.kovrin");
    form->ListBoxMRU.AddItem(L"C:\\Docs\\night.kovrin");
    for (int i = 2; i < 10; ++i)
        form->ListBoxMRU.AddItem(L"");
    CloseWindow();

    std::wstring expected = L"[Window]\r\nMAX=0\r\nTop=87\r\nLeft=101\r\nHeight=560\r\nWidth=800\r\n\r\n"
                            L"[File]\r\nLastDir=C:\\データ\\朝\\\r\nMRU0=C:\\データ\\朝.kovrin\r\n"
                            L"MRU1=C:\\Docs\\night.kovrin\r\n";
    for (int i = 2; i < 10; ++i)
        expected += L"MRU" + std::to_wstring(i) + L"=\r\n";
    expected += L"\r\n[Clip]\r\nAutoInput=1\r\n\r\n";
    const std::string bytes = test::ReadBytes(Ini());
    EXPECT_EQ(bytes, Ansi(expected)) << "as written:\n" << test::WideToUtf8(FromAnsi(bytes));
    EXPECT_EQ(GetACP(), 932u) << "the tests run with the Japanese ANSI code page";
}

TEST_F(EditorSettings, AMarkedFileKeepsItsEncodingAndEveryForeignKey)
{
    const std::wstring text = L"[Window]\r\nTop=150\r\nLeft=160\r\nHeight=520\r\nWidth=780\r\nSkin=青\r\n"
                              L"[Extra]\r\nNote=これは残る\r\n[File]\r\nLastDir=C:\\古い\\\r\nMRU0=C:\\古い\\a.kovrin\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string mark;
    };
    const Case cases[] = {
        {"UTF-8", Utf8Bom(text), "\xEF\xBB\xBF"},
        {"UTF-16 LE", test::Utf16LeBom(text), "\xFF\xFE"},
        {"UTF-16 BE", Utf16BeBom(text), "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::WriteBytes(Ini(), c.bytes));
        Open();
        EXPECT_EQ(Bounds().left, 160);
        EXPECT_EQ(Bounds().top, 150);
        EXPECT_EQ(form->Width(), 780);
        EXPECT_EQ(ME::LastDir, L"C:\\古い\\");
        EXPECT_EQ(form->ListBoxMRU.ItemCount(), 10);
        EXPECT_EQ(form->ListBoxMRU.Item(0), L"C:\\古い\\a.kovrin");
        form->SetBounds(170, 180, 790, 530);
        CloseWindow();

        const std::string bytes = test::ReadBytes(Ini());
        EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark) << "the byte-order mark is kept";
        const std::wstring written = Decoded(bytes);
        for (const wchar_t* kept : {L"Skin=青", L"[Extra]", L"Note=これは残る", L"MRU0=C:\\古い\\a.kovrin",
                                    L"Top=180", L"Left=170", L"Width=790", L"Height=530", L"AutoInput=1"})
            EXPECT_NE(written.find(kept), std::wstring::npos) << test::WideToUtf8(kept) << " in\n"
                                                               << test::WideToUtf8(written);
        form.reset();
    }
}

TEST_F(EditorSettings, MaximisedCloseKeepsTheOldGeometryAndLastDir)
{
    const std::string before = Ansi(L"[Window]\r\nMAX=0\r\nTop=111\r\nLeft=122\r\nHeight=533\r\nWidth=844\r\n"
                                    L"[File]\r\nLastDir=C:\\前\\\r\n");
    ASSERT_TRUE(test::WriteBytes(Ini(), before));
    Open();
    ME::LastDir = L"C:\\後\\";
    form->SetWindowState(WindowState::Maximized);
    ASSERT_TRUE(test::PumpUntil([&] { return IsZoomed(form->Handle()) != FALSE; }, 5000)) << "never maximised";
    CloseWindow();
    const std::wstring written = FromAnsi(test::ReadBytes(Ini()));
    for (const wchar_t* kept : {L"MAX=1", L"Top=111", L"Left=122", L"Height=533", L"Width=844", L"LastDir=C:\\前\\"})
        EXPECT_NE(written.find(kept), std::wstring::npos) << test::WideToUtf8(kept) << " in\n" << test::WideToUtf8(written);

    // Opened again, the window comes up maximised over that geometry.
    form.reset();
    Open();
    EXPECT_TRUE(IsZoomed(form->Handle()));
    WINDOWPLACEMENT place{sizeof place};
    GetWindowPlacement(form->Handle(), &place);
    EXPECT_EQ(place.rcNormalPosition.left, 122);
    EXPECT_EQ(place.rcNormalPosition.right - place.rcNormalPosition.left, 844);
}

TEST_F(EditorSettings, PositionsAndSizesComeBackAsTheyWereLeft)
{
    struct Case {
        int left, top, width, height;
    };
    const Case cases[] = {{0, 0, 760, 520}, {300, 200, 834, 560}, {-300, 40, 800, 540}, {700, 700, 760, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        Open();
        form->SetBounds(c.left, c.top, c.width, c.height);
        CloseWindow();
        form.reset();
        Open();
        const RECT r = Bounds();
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        form.reset();
    }
}

TEST_F(EditorSettings, APlaceOffEveryMonitorComesBackToTheCentreWithItsSize)
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int left, top;
    };
    // Right of, below, and left of the screen, where a monitor used to be.
    const Case cases[] = {{screenW + 50, 100}, {100, screenH + 40}, {-2000, -1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        const std::wstring text = L"[Window]\r\nTop=" + std::to_wstring(c.top) + L"\r\nLeft=" + std::to_wstring(c.left) +
                                  L"\r\nHeight=500\r\nWidth=760\r\n";
        ASSERT_TRUE(test::WriteBytes(Ini(), Ansi(text)));
        Open();
        const RECT r = Bounds();
        EXPECT_NE(MonitorFromRect(&r, MONITOR_DEFAULTTONULL), nullptr) << "the window is still off every monitor";
        EXPECT_EQ(r.right - r.left, 760);
        EXPECT_EQ(r.bottom - r.top, 500);
        EXPECT_NEAR(r.left, (screenW - 760) / 2, 2) << "centred";
        EXPECT_NEAR(r.top, (screenH - 500) / 2, 2) << "centred";
        form.reset();
    }
}

TEST_F(EditorSettings, ValuesNoWindowCanHaveReadAsTheDefaults)
{
    // The window as it comes without a settings file.
    Open();
    const RECT designed = Bounds();
    form.reset();

    struct Case {
        const wchar_t* key;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"Top", L"abc"},          {L"Left", L"12px"},         {L"Width", L"-500"},
        {L"Height", L"0"},         {L"Width", L"99999999999"}, {L"Height", L"2147483647"},
        {L"Left", L"-2147483648"}, {L"Top", L"1e6"},           {L"Width", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(std::wstring(c.key) + L"=" + c.value));
        ASSERT_TRUE(test::WriteBytes(Ini(), Ansi(L"[Window]\r\n" + std::wstring(c.key) + L"=" + c.value + L"\r\n"
                                                 L"[Clip]\r\nAutoInput=x\r\n")));
        ME::AutoInput = false;
        Open();
        const RECT r = Bounds();
        EXPECT_EQ(r.left, designed.left);
        EXPECT_EQ(r.top, designed.top);
        EXPECT_EQ(r.right - r.left, designed.right - designed.left);
        EXPECT_EQ(r.bottom - r.top, designed.bottom - designed.top);
        EXPECT_TRUE(ME::AutoInput) << "a value that is no number reads as the default";
        EXPECT_FALSE(IsZoomed(form->Handle()));
        form.reset();
    }
}

TEST_F(EditorSettings, AReadOnlySettingsFileIsToldOnceAndTheWindowStillCloses)
{
    const std::string before = Ansi(L"[Window]\r\nTop=100\r\nLeft=100\r\nHeight=500\r\nWidth=700\r\n");
    ASSERT_TRUE(test::WriteBytes(Ini(), before));
    ASSERT_TRUE(SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
    Open();
    form->SetBounds(200, 210, 800, 540);
    {
        // Whatever the caption of the error box, it is this process's only box.
        test::BoxAnswerer boxes(L"", IDOK, GetCurrentProcessId());
        CloseWindow();
        test::PumpPending();
        ASSERT_EQ(boxes.Count(), 1u) << "one error box tells of the settings file";
        EXPECT_NE(boxes.Texts()[0].find(L"Kovrin.ini"), std::wstring::npos) << test::WideToUtf8(boxes.Texts()[0]);
    }
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the window closed after the box";
    SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(test::ReadBytes(Ini()), before) << "the settings file is as it was";
}

TEST_F(EditorSettings, AnUnreadableSettingsFileIsToldAndLeftAsItWas)
{
    const std::string before = Ansi(L"[Window]\r\nTop=100\r\nLeft=100\r\nHeight=500\r\nWidth=700\r\n"
                                    L"[File]\r\nMRU0=C:\\大事\\a.kovrin\r\n");
    ASSERT_TRUE(test::WriteBytes(Ini(), before));
    {
        // Another program holds the file open without sharing it.
        HANDLE held = CreateFileW(Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        test::BoxAnswerer boxes(L"", IDOK, GetCurrentProcessId());
        Open();
        test::PumpUntil([&] { return boxes.Count() >= 1; }, 3000);
        ASSERT_EQ(boxes.Count(), 1u) << "the unreadable settings file is told";
        EXPECT_NE(boxes.Texts()[0].find(L"Kovrin.ini"), std::wstring::npos) << test::WideToUtf8(boxes.Texts()[0]);
        CloseHandle(held);
    }
    ASSERT_TRUE(form) << "the editor opens all the same";
    EXPECT_EQ(form->ListBoxMRU.ItemCount(), 10) << "an empty history";
    CloseWindow();
    EXPECT_EQ(test::ReadBytes(Ini()), before) << "the history the editor could not read is not overwritten";
}

// The settings file's name cannot be looked at when the editor starts (its
// folder is on a share that dropped for a moment): the read's error is told,
// and at close the file is not written back with the defaults the editor
// started with, which would empty the user's history and last folder.
TEST_F(EditorSettings, ASettingsFileThatCannotBeLookedAtIsToldAndNotWrittenBack)
{
    const std::string before = Ansi(L"[Window]\r\nTop=100\r\nLeft=100\r\nHeight=500\r\nWidth=700\r\n"
                                    L"[File]\r\nLastDir=C:\\大事\\\r\nMRU0=C:\\大事\\a.kovrin\r\n");
    ASSERT_TRUE(test::WriteBytes(Ini(), before));
    {
        // The open fails (the file is held here, standing for the share),
        // and so does the look-up of the name.
        classlib::KernelHandle held(CreateFileW(Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.Valid());
        test::NameLookupInPlace dropped([](const std::wstring& name) {
            return test::EndsWith(name, L"\\Kovrin.ini") ? test::LookUpFails(ERROR_NETNAME_DELETED)
                                                          : test::SystemLookUp(name);
        });
        test::BoxAnswerer boxes(L"", IDOK, GetCurrentProcessId());
        Open();
        test::PumpUntil([&] { return boxes.Count() >= 1; }, 3000);
        ASSERT_EQ(boxes.Count(), 1u) << "the settings file that could not be read is told";
        EXPECT_NE(boxes.Texts()[0].find(L"Kovrin.ini"), std::wstring::npos) << test::WideToUtf8(boxes.Texts()[0]);
    }
    // The share is back by the time the window closes.
    ASSERT_TRUE(form) << "the editor opens all the same";
    CloseWindow();
    EXPECT_EQ(test::ReadBytes(Ini()), before) << "the history and last folder are not overwritten";
}

// The window's design size: client area 734 x 450 below the menu bar. Below
// it the option group cuts off the position box, the speed field and the tray
// option; no stored size, and no dragging, takes the window there.
TEST_F(EditorSettings, NoStoredOrDraggedSizeTakesTheWindowBelowItsDesignSize)
{
    constexpr int DesignClientWidth = 734, DesignClientHeight = 450;
    enum class Source { SettingsFile, Document, Drag };
    struct Case {
        const char* name;
        Source source;
        int width, height;
    };
    const Case cases[] = {
        {"Kovrin.ini with the old sample's size", Source::SettingsFile, 640, 480},
        {"Kovrin.ini with a tiny size", Source::SettingsFile, 120, 90},
        {"a document with the old sample's size", Source::Document, 640, 480},
        {"a document narrower only", Source::Document, 500, 900},
        {"a drag to a small size", Source::Drag, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(Ini().c_str());
        if (c.source == Source::SettingsFile) {
            ASSERT_TRUE(test::WriteBytes(Ini(), Ansi(L"[Window]\r\nTop=50\r\nLeft=60\r\nHeight=" +
                                                     std::to_wstring(c.height) + L"\r\nWidth=" +
                                                     std::to_wstring(c.width) + L"\r\n")));
        }
        Open();
        if (c.source == Source::Document) {
            ME::Document.EditorLayout.Width = c.width;
            ME::Document.EditorLayout.Height = c.height;
            form->ApplyFormLayout();
        } else if (c.source == Source::Drag) {
            // What the system asks before it lets a frame be dragged smaller.
            MINMAXINFO limits{};
            SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            EXPECT_GE(limits.ptMinTrackSize.x, form->Width()) << "the frame can be dragged narrower";
            EXPECT_GE(limits.ptMinTrackSize.y, form->Height()) << "the frame can be dragged lower";
            // Where the drag ends, the window is sized as by any move.
            SetWindowPos(form->Handle(), nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
        }
        EXPECT_GE(form->ClientWidth(), DesignClientWidth);
        EXPECT_GE(form->ClientHeight(), DesignClientHeight);
        if (c.source == Source::Document && c.height > 600) {
            EXPECT_EQ(form->Height(), c.height) << "a height above the least is taken as stored";
        }
        const int shownWidth = form->Width(), shownHeight = form->Height();
        CloseWindow();
        const std::wstring written = FromAnsi(test::ReadBytes(Ini()));
        EXPECT_NE(written.find(L"Width=" + std::to_wstring(shownWidth) + L"\r\n"), std::wstring::npos)
            << test::WideToUtf8(written);
        EXPECT_NE(written.find(L"Height=" + std::to_wstring(shownHeight) + L"\r\n"), std::wstring::npos)
            << test::WideToUtf8(written);
        form.reset();
    }
}

// The sample that the read-me opens: its stored window size is no smaller
// than the window's design size anywhere (Windows' frames are wider than Wine's).
TEST(EditorSample, TheSampleStoresNoSizeBelowTheDesignSize)
{
    const std::wstring sample = test::BinDir() + L"..\\..\\..\\examples\\sample.kovrin";
    ASSERT_TRUE(test::FileExists(sample)) << "the sample is not found beside the build: " << test::WideToUtf8(sample);
    ME::BatchDocument doc;
    doc.BatchFileName = sample;
    ME::LoadBatchFile(doc, {});
    EXPECT_GE(doc.EditorLayout.Width, 750);
    EXPECT_GE(doc.EditorLayout.Height, 510);
    EXPECT_GT(doc.EntryCount, 0);
}

// The layout a batch file keeps for the window.
class EditorLayout : public EditorSettings {
protected:
    void SetUp() override
    {
        EditorSettings::SetUp();
        Open();
        form->SetBounds(150, 130, 800, 540);
    }
};

TEST_F(EditorLayout, StoredValuesPlaceTheWindowAndItsColumns)
{
    ME::EditorLayout& layout = ME::Document.EditorLayout;
    layout = {};
    layout.Top = 0;   // not stored: the top stays
    layout.Left = 210;
    layout.Width = 780;
    layout.Height = 0;
    layout.Columns = {150, 0, -2, 0, 90, -7, 33};
    form->ApplyFormLayout();
    const RECT r = Bounds();
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(r.left, 210);
    EXPECT_EQ(r.right - r.left, 780);
    EXPECT_EQ(r.bottom - r.top, 540);
    const int widths[] = {150, 100, 100, 100, 90, 100, 33};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(form->ExeList.ColumnWidth(i), widths[i]) << "column " << i;
}

TEST_F(EditorLayout, AStoredPlaceOffEveryMonitorIsBroughtBack)
{
    ME::EditorLayout& layout = ME::Document.EditorLayout;
    layout = {};
    layout.Left = GetSystemMetrics(SM_CXVIRTUALSCREEN) + 300;
    layout.Top = 100;
    layout.Width = 760;
    layout.Height = 500;
    form->ApplyFormLayout();
    const RECT r = Bounds();
    EXPECT_NE(MonitorFromRect(&r, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(r.right - r.left, 760);
}

TEST_F(EditorLayout, MaximisedDocumentsOpenMaximisedAndMinimisedSavesChangeNothing)
{
    ME::EditorLayout& layout = ME::Document.EditorLayout;
    layout = {};
    layout.Left = 120;
    layout.Top = 110;
    layout.Width = 820;
    layout.Height = 520;
    layout.MAX = true;
    form->ApplyFormLayout();
    ASSERT_TRUE(test::PumpUntil([&] { return IsZoomed(form->Handle()) != FALSE; }, 5000)) << "never maximised";

    // Recorded while maximised: MAX, and the geometry recorded last.
    form->StoreFormLayout();
    EXPECT_TRUE(layout.MAX);
    EXPECT_EQ(layout.Left, 120);
    EXPECT_EQ(layout.Width, 820);

    // Recorded while minimised: nothing of the window changes.
    const ME::EditorLayout before = layout;
    form->SetWindowState(WindowState::Minimized);
    ASSERT_TRUE(test::PumpUntil([&] { return IsIconic(form->Handle()) != FALSE; }, 5000)) << "never minimised";
    form->StoreFormLayout();
    EXPECT_EQ(layout, before);

    // A document without MAX, applied to the minimised window, brings it
    // back to the normal state at its geometry, which is then recorded.
    layout = {};
    layout.Left = 140;
    layout.Top = 145;
    layout.Width = 810;
    layout.Height = 515;
    form->ApplyFormLayout();
    ASSERT_TRUE(test::PumpUntil([&] { return !IsIconic(form->Handle()) && !IsZoomed(form->Handle()); }, 5000))
        << "the window did not come back to the normal state";
    layout = {};
    form->StoreFormLayout();
    EXPECT_FALSE(layout.MAX);
    EXPECT_EQ(layout.Left, 140);
    EXPECT_EQ(layout.Top, 145);
    EXPECT_EQ(layout.Width, 810);
    EXPECT_EQ(layout.Height, 515);
}

} // namespace
