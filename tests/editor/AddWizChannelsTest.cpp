// The entry dialog's other ways in: WM_COPYDATA sent by another program
// (well-formed and malformed), the clipboard with automatic input on and off,
// files dropped onto the dialog, and what an import locks.
#include "AddWizFixture.h"

#include "common/QuenbyFiles.h"
#include "kovrin/components/MakeShortCut.h"
#include "kovrin/editor/IconSel.h"

#include "support/DropBlocks.h"

#include <shlobj.h>

#include <cstring>

using namespace addwiz_test;
using namespace classlib;
using KovrinAddWiz::NewEntryValues;

namespace {

std::wstring Long(const std::wstring& path) { return Quenby::ExpandLongPathName(path); }

struct Fields {
    std::wstring exe, opt;
    bool operator==(const Fields&) const = default;
};

Fields Read(const TKovrinAddWizForm& f) { return {f.TXTExe.Text(), f.TXTOpt.Text()}; }

std::ostream& operator<<(std::ostream& os, const Fields& f)
{
    std::string exe = test::WideToUtf8(f.exe), opt = test::WideToUtf8(f.opt);
    if (opt.size() > 60)
        opt = opt.substr(0, 60) + "... (" + std::to_string(f.opt.size()) + " units)";
    return os << "{exe=\"" << exe << "\", opt=\"" << opt << "\"}";
}

// A DROPFILES block in global memory, as the shell hands over a file list
// (to a window for a drop, to the clipboard for a copy).
HGLOBAL FileList(const std::vector<std::wstring>& files)
{
    // A list ends with an empty name: an empty list is two NULs.
    size_t chars = files.empty() ? 2 : 1;
    for (const auto& f : files)
        chars += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const auto& f : files) {
        std::memcpy(names, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
        names += f.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

HGLOBAL UnicodeText(const std::wstring& text)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

// Copies a text, a file list or both, as a program does on the user's copy.
bool WriteClipboard(const std::wstring* text, const std::vector<std::wstring>* files)
{
    bool open = false;
    for (int attempt = 0; attempt < 50 && !open; ++attempt)
        open = OpenClipboard(nullptr) || (test::PumpFor(10), false);
    if (!open)
        return false;
    bool ok = EmptyClipboard() != FALSE;
    if (files)
        ok = ok && SetClipboardData(CF_HDROP, FileList(*files));
    if (text)
        ok = ok && SetClipboardData(CF_UNICODETEXT, UnicodeText(*text));
    CloseClipboard();
    return ok;
}

// Counts the clipboard notices the dialog has handled, so a test knows that
// its write was seen (also when the dialog ignores it). Replacing the handler
// keeps the detector's place in the chain.
void CountNotices(TKovrinAddWizForm& f, int& notices)
{
    auto original = f.PmClipDetector.OnClipChange();
    f.PmClipDetector.SetOnClipChange([original, &notices] {
        original();
        ++notices;
    });
}

// Shows the dialog and makes each clipboard write in turn, as programs copy
// one after another; the fields are read once the dialog has handled each
// write's notice. Then Cancel.
std::vector<Fields> FieldsAfterEachWrite(TKovrinAddWizForm& f, const std::vector<std::function<bool()>>& writes)
{
    int notices = 0;
    CountNotices(f, notices);
    std::vector<Fields> seen;
    std::vector<Step> steps;
    for (size_t i = 0; i <= writes.size(); ++i) {
        const int handled = static_cast<int>(i);
        steps.push_back({[&notices, handled] { return notices >= handled; },
                         [&, i] {
                             if (i > 0)
                                 seen.push_back(Read(f));
                             if (i < writes.size()) {
                                 ASSERT_TRUE(writes[i]()) << "the clipboard took write " << i + 1;
                             } else {
                                 Click(f.BTCancel);
                             }
                         }});
    }
    ShowDialog(f, std::move(steps));
    return seen;
}

class ChannelsTest : public AddWizTest {
protected:
    void SetUp() override
    {
        AddWizTest::SetUp();
        document_ = temp_ / L"メモ 帳.txt";
        ASSERT_TRUE(test::WriteBytes(document_, "notes"));
        other_ = temp_ / L"other.dat";
        ASSERT_TRUE(test::WriteBytes(other_, "x"));
    }
    test::TempDir temp_;
    std::wstring document_, other_;
};

} // namespace

// ---- WM_COPYDATA from another program ----

TEST_F(ChannelsTest, CopyDataFromAnotherProgramIsReadOnlyWithinWhatItHandsOver)
{
    const Fields before{ProbePath(), L"/stay 1"};
    struct Case {
        const char* name;
        std::wstring args;
        std::optional<Fields> after;   // none: whatever the system made of the message
        bool anyExit;   // the system may refuse to carry such a message
    };
    const Case cases[] = {
        {"path, options with a comma", L"\"/text:C:\\Tools\\app.exe,opt1,opt2\"", Fields{L"C:\\Tools\\app.exe", L"opt1,opt2"}},
        {"no comma", L"\"/text:only options here\"", Fields{L"", L"only options here"}},
        {"leading comma", L"\"/text:,/x y\"", Fields{L"", L"/x y"}},
        {"lParam 0", L"/nolparam /text:a.exe,b", before, true},
        {"odd byte count: the last byte is left out", L"/text:abc,def /cb:13", Fields{L"abc", L"de"}},
        {"no terminating NUL, filling cbData exactly", L"/text:abc,def /cb:14", Fields{L"abc", L"def"}},
        {"cbData short of the text", L"/text:abc,defghi /cb:10", Fields{L"abc", L"d"}},
        {"32767 units: placed", L"/text:, /fill:32766", Fields{L"", std::wstring(32766, L'a')}},
        {"32768 units: ignored", L"/text:, /fill:32767", before},
        {"1 MB text: ignored", L"/text:C:\\big.exe, /fill:524288", before},
        // What arrives depends on how the system carries it (here a buffer of
        // zeros); the dialog only has to stay sound.
        {"lpData null with bytes announced", L"/nodata /cb:20", std::nullopt, true},
    };
    // What each case left: one dialog per mode takes the cases in turn, each
    // starting from the stored program and options again.
    struct Seen {
        Fields fields;
        DWORD exitCode = STILL_ACTIVE;
        std::wstring typed;
        bool exeEnabled = false, getEnabled = true;
    };
    const size_t count = std::size(cases);
    for (bool importing : {false, true}) {
        KovrinAddWiz::ImportMode = importing;
        Store(ValidEntry());
        TKovrinAddWizForm f;
        test::Child sender;
        std::vector<Seen> seen(count);
        std::vector<Step> steps;
        for (size_t i = 0; i < count; ++i) {
            steps.push_back({nullptr, [&, i] {
                                 f.TXTExe.SetText(before.exe);
                                 f.TXTOpt.SetText(before.opt);
                                 sender = test::Child::Start(test::Quote(test::BinPath(L"copydata_sender.exe")) + L" " +
                                                             cases[i].args);
                             }});
            steps.push_back({[&, i] { return (seen[i].exitCode = sender.WaitExit(0)) != STILL_ACTIVE; },
                             [&, i] {
                                 seen[i].fields = Read(f);
                                 seen[i].exeEnabled = f.TXTExe.Enabled();
                                 seen[i].getEnabled = f.BtnGet.Enabled();
                                 // The dialog still takes typing afterwards.
                                 SetFocus(f.TXTTitle.Handle());
                                 SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
                                 TypeChars(L"T");
                                 seen[i].typed = f.TXTTitle.Text();
                             }});
        }
        steps.push_back({nullptr, [&] { Click(f.BTCancel); }});
        // Each case starts another program: a loaded machine needs the room.
        ShowDialog(f, steps, 60000);
        for (size_t i = 0; i < count; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.name) + (importing ? " (import)" : ""));
            if (!c.anyExit) {
                EXPECT_EQ(seen[i].exitCode, 0u) << "the sender found the dialog and got the answer 0";
            }
            if (c.after) {
                EXPECT_EQ(seen[i].fields, *c.after);
            }
            EXPECT_EQ(seen[i].typed, L"T");
            EXPECT_EQ(seen[i].exeEnabled, !importing);
            EXPECT_FALSE(seen[i].getEnabled) << "nothing was started";
        }
    }
}

// Within this process the message arrives as built, so the dialog's own
// bounds are all that stands between it and memory it was not handed.
TEST_F(ChannelsTest, CopyDataReadsNoUnitBeyondCbDataNorPastTheFirstNul)
{
    struct Case {
        const char* name;
        std::vector<wchar_t> units;
        DWORD cbData;
        bool nullData;
        Fields after;
    };
    const Fields before{ProbePath(), L"/stay 1"};
    const Case cases[] = {
        {"units after cbData are not read", {L'a', L'b', L',', L'c', L'X', L'Y'}, 8, false, {L"ab", L"c"}},
        {"a NUL inside ends the text", {L'a', L'b', L',', L'c', 0, L'd', L',', L'e', 0}, 18, false, {L"ab", L"c"}},
        {"lpData null with cbData above 0", {}, 10, true, before},
        {"an empty text empties both fields", {L'x'}, 0, false, {L"", L""}},
        {"a single odd byte", {L'x'}, 1, false, {L"", L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(ValidEntry());
        TKovrinAddWizForm f;
        std::vector<wchar_t> buffer = c.units;
        COPYDATASTRUCT data{};
        data.cbData = c.cbData;
        data.lpData = c.nullData ? nullptr : buffer.data();
        EXPECT_EQ(SendMessageW(f.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
        EXPECT_EQ(Read(f), c.after);
    }
    // No structure at all (the system may not carry this between programs).
    Store(ValidEntry());
    TKovrinAddWizForm f;
    EXPECT_EQ(SendMessageW(f.Handle(), WM_COPYDATA, 0, 0), 0);
    EXPECT_EQ(Read(f), before);
}

// The program is set first: its change handler clears the working folder only
// when it sees an empty option text, and it still sees the old one.
TEST_F(ChannelsTest, CopyDataSetsTheProgramWhileTheOldOptionsAreStillThere)
{
    EntryFields e = ValidEntry();
    Store(e);
    TKovrinAddWizForm f;
    std::wstring text = ProbePath() + L",";   // new options: empty
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    data.lpData = text.data();
    f.TXTExe.SetText(L"");   // so the program really changes
    f.TXTOpt.SetText(L"/keep");
    f.TXTWork.SetText(BinFolder());
    SendMessageW(f.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(f.TXTExe.Text(), ProbePath());
    EXPECT_EQ(f.TXTOpt.Text(), L"");
    EXPECT_EQ(f.TXTWork.Text(), BinFolder()) << "the program's handler saw the option text still set";
}

// ---- the clipboard ----

TEST_F(ChannelsTest, ClipboardChangesArePlacedOnlyWhenAutomaticInputMayTakeThem)
{
    const std::wstring probe = ProbePath();
    const Fields empty{L"", L""};
    struct Case {
        const char* name;
        std::optional<std::wstring> text;
        std::optional<std::vector<std::wstring>> files;
        bool autoInput;
        bool importing;
        Fields after;
    };
    const Case cases[] = {
        {"text naming a program", probe, {}, true, false, {Long(probe), L""}},
        {"text naming a document", document_, {}, true, false, {L"", Long(document_)}},
        {"text naming a relative file", L"probe.exe", {}, true, false, empty},
        {"text naming no file", temp_ / L"missing.exe", {}, true, false, empty},
        {"file list: the last file, a program", {}, std::vector<std::wstring>{document_, probe}, true, false,
         {Long(probe), L""}},
        {"file list: the last file, a document", {}, std::vector<std::wstring>{probe, document_}, true, false,
         {L"", Long(document_)}},
        {"file list naming a missing file: taken as it is", {}, std::vector<std::wstring>{temp_ / L"gone.exe"}, true,
         false, {Long(temp_ / L"gone.exe"), L""}},
        {"text decides over a file list", L"not a file", std::vector<std::wstring>{probe}, true, false, empty},
        {"automatic input off: text", probe, {}, false, false, empty},
        {"automatic input off: file list", {}, std::vector<std::wstring>{document_, probe}, false, false, empty},
        {"import: text", probe, {}, true, true, empty},
        {"import: file list", {}, std::vector<std::wstring>{document_, probe}, true, true, empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KovrinAddWiz::ImportMode = c.importing;
        ME::AutoInput = c.autoInput;
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        const std::vector<Fields> seen = FieldsAfterEachWrite(
            f, {[&] { return WriteClipboard(c.text ? &*c.text : nullptr, c.files ? &*c.files : nullptr); }});
        EXPECT_EQ(seen, std::vector<Fields>{c.after});
    }
}

TEST_F(ChannelsTest, TheBoxUncheckedByTheUserStopsTheClipboardInput)
{
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    int notices = 0;
    CountNotices(f, notices);
    const std::wstring probe = ProbePath();
    Fields seen;
    ShowDialog(f, {
        {nullptr, [&] {
             // Space on the focused box, as the user unchecks it.
             SetFocus(f.CHKAutoClip.Handle());
             SendMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 1);
             SendMessageW(GetFocus(), WM_KEYUP, VK_SPACE, 0xC0000001);
         }},
        {[&] { return !f.CHKAutoClip.Checked(); }, [&] { ASSERT_TRUE(WriteClipboard(&probe, nullptr)); }},
        {[&] { return notices > 0; },
         [&] {
             seen = Read(f);
             Click(f.BTCancel);
         }},
    });
    EXPECT_EQ(seen, (Fields{L"", L""}));
    EXPECT_FALSE(ME::AutoInput) << "the box's state is kept, also on Cancel";
}

TEST_F(ChannelsTest, AClipboardProgramBringsTheDialogInFrontOfTheProgramTheUserWorksIn)
{
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    test::ProgramInFront other;
    const std::wstring probe = ProbePath();
    bool wasBehind = false, inFront = false;
    ShowDialog(f, {
        {nullptr, [&] {
             wasBehind = other.BringToFront();
             ASSERT_TRUE(WriteClipboard(&probe, nullptr));
         }},
        {[&] { return !f.TXTExe.Text().empty(); },
         [&] {
             inFront = GetForegroundWindow() == f.Handle();
             Click(f.BTCancel);
         }},
    });
    EXPECT_TRUE(wasBehind) << "the other program came to the front first";
    EXPECT_TRUE(inFront);
}

// Any program can put a block of any content on the clipboard as a file list.
// One that does not hold together within its own size is ignored, whatever
// lies in memory after it; a sound list that follows is taken as usual.
TEST_F(ChannelsTest, AMalformedFileListOnTheClipboardIsIgnored)
{
    const std::wstring probe = ProbePath();
    const std::wstring names = probe + L'\0' + probe + L'\0';
    const std::string wideNames(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(wchar_t));
    auto block = [](DWORD pFiles, const std::string& payload) {
        DROPFILES header{};
        header.pFiles = pFiles;
        header.fWide = TRUE;
        return std::string(reinterpret_cast<const char*>(&header), sizeof header) + payload;
    };
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        // The probe's path and its NUL, then the block ends: the closing NUL
        // of the list is missing.
        {"no closing NUL", block(sizeof(DROPFILES), wideNames.substr(0, wideNames.size() / 2))},
        {"a name running to the end of the block",
         block(sizeof(DROPFILES), wideNames.substr(0, wideNames.size() / 2 - sizeof(wchar_t)))},
        {"the offset beyond the block", block(4096, wideNames + std::string(2, '\0'))},
        {"a header cut short", block(sizeof(DROPFILES), "").substr(0, 12)},
    };
    const std::vector<std::wstring> sound{probe};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        const std::vector<Fields> seen =
            FieldsAfterEachWrite(f, {[&] { return test::PutOnClipboard(CF_HDROP, c.block); },
                                     [&] { return WriteClipboard(nullptr, &sound); }});
        EXPECT_EQ(seen, (std::vector<Fields>{{L"", L""}, {Long(probe), L""}}))
            << "the malformed list is ignored, a sound list after it is taken";
    }
}

// ---- dropped files ----

namespace {

void Drop(TKovrinAddWizForm& f, const std::vector<std::wstring>& files)
{
    SendMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(FileList(files)), 0);
}

bool AcceptsDrops(const TKovrinAddWizForm& f)
{
    return (GetWindowLongW(f.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

} // namespace

TEST_F(ChannelsTest, OfDroppedFilesOnlyTheFirstIsPlaced)
{
    const std::wstring probe = ProbePath();
    struct Case {
        const char* name;
        std::vector<std::wstring> files;
        Fields after;
    };
    const Case cases[] = {
        {"document first", {document_, probe, other_}, {L"", Long(document_)}},
        {"program first", {probe, document_, other_}, {Long(probe), L""}},
        {"a missing file is placed too", {temp_ / L"gone.txt", probe}, {L"", Long(temp_ / L"gone.txt")}},
        {"a drop that names no file changes nothing", {}, {L"", L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        EXPECT_TRUE(AcceptsDrops(f));
        Drop(f, c.files);
        EXPECT_EQ(Read(f), c.after);
    }
}

// The entry dialog reads a drop as every drop target does: a list that does
// not end inside its block places nothing, whatever lies past the block.
TEST_F(ChannelsTest, ADropWhoseListDoesNotEndInsideItsBlockPlacesNothing)
{
    for (const test::DropOfNoFile& c : test::DropsOfNoFile()) {
        SCOPED_TRACE(c.name);
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        HDROP drop = test::DropWithBytesPastItsEnd(c.block, c.pastTheEnd);
        ASSERT_NE(drop, nullptr);
        SendMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(Read(f), (Fields{L"", L""}));
    }
}

TEST_F(ChannelsTest, ADroppedShortcutGoesToTheProgramField)
{
    const std::wstring link = temp_ / L"プローブ.lnk";
    {
        MakeShortCut::TMakeShortCut maker;
        maker.SCFileName = link;
        maker.SCExecFile = ProbePath();
        maker.SCArguments = L"/stay:1";
        maker.SCSave();
    }
    ASSERT_TRUE(test::FileExists(link)) << "a shortcut to the probe";
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    // The texts the program field is given, in order; its own handler then
    // resolves the shortcut.
    std::vector<std::wstring> programs;
    auto original = f.TXTExe.OnChange;
    f.TXTExe.OnChange = [&] {
        programs.push_back(f.TXTExe.Text());
        original();
    };
    Drop(f, {link, document_});
    ASSERT_FALSE(programs.empty());
    EXPECT_EQ(programs.front(), Long(link));
    EXPECT_EQ(f.TXTExe.Text(), Long(ProbePath())) << "resolved to the shortcut's target";
    EXPECT_EQ(f.TXTOpt.Text(), L"/stay:1");
    EXPECT_EQ(f.TXTTitle.Text(), L"プローブ");
}

TEST_F(ChannelsTest, DuringAnImportNoDropIsTakenButCopyDataStillIs)
{
    KovrinAddWiz::ImportMode = true;
    Store(ValidEntry());
    TKovrinAddWizForm f;
    EXPECT_FALSE(AcceptsDrops(f)) << "the shell is told that the dialog takes no files";
    EXPECT_FALSE(f.TXTExe.Enabled());
    EXPECT_FALSE(f.BtnRef.Enabled());
    EXPECT_FALSE(f.KovrinToolBar.Enabled());
    Drop(f, {document_});
    EXPECT_EQ(Read(f), (Fields{ProbePath(), L"/stay 1"}));

    std::wstring text = L"C:\\x.exe,y";
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    data.lpData = text.data();
    SendMessageW(f.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(Read(f), (Fields{L"C:\\x.exe", L"y"}));
}

TEST_F(ChannelsTest, WhileTheIconPickerIsOpenCopyDataIsTakenAndTheClipboardIsNot)
{
    Store(ValidEntry());
    TKovrinAddWizForm f;
    int notices = 0;
    CountNotices(f, notices);
    const Fields before{ProbePath(), L"/stay 1"};
    Fields afterClipboard, afterCopyData, afterPicker;
    test::Child sender;
    auto pickerShown = [] { return IconSel::IconSelForm && IsWindowVisible(IconSel::IconSelForm->Handle()); };
    NestedSteps inPicker({
        {pickerShown, [&] { ASSERT_TRUE(WriteClipboard(&document_, nullptr)); }},
        {[&] { return notices == 1; },
         [&] {
             afterClipboard = Read(f);
             sender = test::Child::Start(test::Quote(test::BinPath(L"copydata_sender.exe")) +
                                         L" \"/text:C:\\Tools\\x.exe,/y\"");
         }},
        {[&] { return sender.WaitExit(0) != STILL_ACTIVE; },
         [&] {
             afterCopyData = Read(f);
             Click(IconSel::IconSelForm->BTNCancel);
         }},
    });
    ShowDialog(f, {
        {nullptr, [&] { Click(f.BtnIcon); }},
        // The picker is closed: the clipboard counts again.
        {nullptr, [&] { ASSERT_TRUE(WriteClipboard(&document_, nullptr)); }},
        {[&] { return notices == 2; },
         [&] {
             afterPicker = Read(f);
             Click(f.BTCancel);
         }},
    });
    EXPECT_EQ(inPicker.Done(), 3u) << "every step ran while the picker was open";
    EXPECT_EQ(afterClipboard, before) << "the clipboard is ignored while the picker is open";
    EXPECT_EQ(afterCopyData, (Fields{L"C:\\Tools\\x.exe", L"/y"}));
    EXPECT_EQ(afterPicker, (Fields{L"", Long(document_)}));
}

// ---- a long option text ----

namespace {

// An option as long as a user's list of documents gets: a drive letter
// first, far more characters than a path may hold.
std::wstring LongOption()
{
    std::wstring option;
    for (int i = 0; i < 110; ++i)
        option += L"C:\\windows\\win.ini ";
    return option;
}

} // namespace

// Whichever way it comes in, such a text is kept as it is and gets no
// associated program: no look-up that takes a path is handed it.
TEST_F(ChannelsTest, ALongOptionComesInEveryWayAndIsKeptWithoutAnAssociatedProgram)
{
    const std::wstring option = LongOption();
    ASSERT_GE(option.size(), 2000u);
    struct Case {
        const char* name;
        bool stored;   // the entry holds it when the dialog opens
        std::function<void(TKovrinAddWizForm&)> bringIn;
    };
    const Case cases[] = {
        {"stored in the entry", true, nullptr},
        {"typed: the last character", false,
         [&](TKovrinAddWizForm& f) {
             f.TXTOpt.SetText(option.substr(0, option.size() - 1));
             SetFocus(f.TXTOpt.Handle());
             SendMessageW(GetFocus(), EM_SETSEL, option.size() - 1, option.size() - 1);
             TypeChars(option.substr(option.size() - 1));
         }},
        {"pasted", false,
         [&](TKovrinAddWizForm& f) {
             ASSERT_TRUE(WriteClipboard(&option, nullptr));
             SetFocus(f.TXTOpt.Handle());
             SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
             SendMessageW(GetFocus(), WM_PASTE, 0, 0);
         }},
        {"sent by WM_COPYDATA", false,
         [&](TKovrinAddWizForm& f) {
             std::wstring text = ProbePath() + L"," + option;
             COPYDATASTRUCT data{};
             data.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
             data.lpData = text.data();
             SendMessageW(f.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = ValidEntry();
        if (c.stored)
            e.Option = option;
        Store(e);
        TKovrinAddWizForm f;
        if (c.bringIn)
            c.bringIn(f);
        EXPECT_EQ(f.TXTOpt.Text(), option);
        EXPECT_FALSE(f.BtnFind.Enabled()) << "a text longer than a path names no document";
        EXPECT_EQ(f.TXTExe.Text(), ProbePath());
    }
}
