// What Glintora's window tests share: a temporary folder for batch files,
// reports and application data, the program's pictures taken from
// glintora.exe, batch files written from a list of entries, and clicks on
// the window's tool buttons and list items.
#pragma once

#include "classlib/Application.h"
#include "common/QuenbyFolders.h"
#include "glintora/Main.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace glintora_test {

// One entry as the batch file stores it; empty texts are left out of the file.
struct Entry {
    std::wstring title;
    std::wstring command;
    std::wstring option;
    std::wstring extra;   // further "Key=Value" lines, each ending in CR LF
};

inline std::wstring BatchText(const std::vector<Entry>& entries, const std::wstring& moreSections = L"")
{
    std::wstring text = L"[RUN]\r\nSpeed=300\r\n\r\n[Index]\r\nIndex=" + std::to_wstring(entries.size()) + L"\r\n\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        text += L"[Program" + std::to_wstring(i + 1) + L"]\r\n";
        if (!e.title.empty())
            text += L"Title=" + e.title + L"\r\n";
        text += L"Command=" + e.command + L"\r\n";
        if (!e.option.empty())
            text += L"Option=" + e.option + L"\r\n";
        text += e.extra + L"\r\n";
    }
    return text + moreSections;
}

class GlintoraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window takes its pictures from the program file's resources.
        if (!Main::ResourceModule)
            Main::ResourceModule = LoadLibraryExW(test::BinPath(L"glintora.exe").c_str(), nullptr,
                                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(Main::ResourceModule, nullptr) << "glintora.exe is not built beside the tests";
        // Never the user's real settings: Kovrin.ini is looked for here.
        appData = dir / L"appdata\\";
        CreateDirectoryW(appData.c_str(), nullptr);
        savedAppData = Quenby::AppDataFolder;
        Quenby::AppDataFolder = appData;
        classlib::App().SetTitle(L"Glintora");
        report = dir / L"report.txt";
    }

    void TearDown() override
    {
        form.reset();
        Quenby::AppDataFolder = savedAppData;
    }

    std::wstring WriteBatch(const std::vector<Entry>& entries, const std::wstring& moreSections = L"",
                            const std::wstring& name = L"list.kovrin")
    {
        const std::wstring path = dir / name;
        EXPECT_TRUE(test::WriteBytes(path, test::Utf16LeBom(BatchText(entries, moreSections))));
        return path;
    }

    // An entry that starts the probe, which reports to this test's file. It
    // starts even while another probe runs (tests of other folders may run
    // one at the same time) unless `extra` says otherwise.
    Entry ProbeEntry(const std::wstring& tag, const std::wstring& extra = L"")
    {
        return {tag, test::BinPath(L"probe.exe"), L"/report:" + test::Quote(report) + L" /tag:" + tag,
                L"WExec=0\r\n" + extra};
    }

    Main::TMainForm& Open(const std::wstring& batchFile)
    {
        form = std::make_unique<Main::TMainForm>(batchFile);
        form->Show();
        // What the showing posted is handled.
        test::PumpUntil([] { return true; }, 0);
        return *form;
    }

    void ClickTool(int buttonIndex)
    {
        const RECT r = form->ToolBar1.ButtonRect(buttonIndex);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(form->ToolBar1.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(form->ToolBar1.Handle(), WM_LBUTTONUP, 0, at);
    }

    void Select(std::initializer_list<int> items)
    {
        for (int i = 0; i < form->ListView.Count(); ++i)
            form->ListView.SetSelected(i, false);
        for (int i : items)
            form->ListView.SetSelected(i, true);
    }

    std::vector<std::string> StartedTags()
    {
        std::vector<std::string> tags;
        for (const auto& run : test::ReadProbeReport(report))
            tags.push_back(run.Get("tag"));
        return tags;
    }

    test::TempDir dir;
    std::wstring appData;
    std::wstring savedAppData;
    std::wstring report;
    std::unique_ptr<Main::TMainForm> form;
};

} // namespace glintora_test
