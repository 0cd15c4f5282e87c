// A file with the batch file's extension that is no batch file (a program,
// a text) is refused by every road that reads one into the editor: open, a
// history item, a drop (opened or appended), the import and the start-up
// with "/e". The box names the file, the current document stays (the
// start-up begins unnamed), and the file keeps its bytes, also after a
// save. A file without a byte, or with a byte-order mark and white space
// alone (an empty text as text editors save it), still opens as a new empty
// document.
#include "DocumentFixture.h"

#include "common/QuenbyFiles.h"

namespace {

using namespace editortest;

// Each road is one way a file reaches the editor. The three drops differ in the document on screen
// and in the answer to the confirmation box.
enum class Road { Open, History, DropOnUnnamed, DropAppended, DropOpened, Import, StartUp };
// The first three kinds are refused. The rest have no bytes, or a byte-order mark alone or
// followed only by white space, and are accepted.
enum class Kind { Program, Text, Utf16Text, NoByte, Utf16LeMarkAndWhiteSpace, Utf16BeMark, Utf8MarkAndWhiteSpace };

const char* RoadName(Road road)
{
    switch (road) {
    case Road::Open: return "open";
    case Road::History: return "history item";
    case Road::DropOnUnnamed: return "drop on an unnamed document";
    case Road::DropAppended: return "drop appended (Yes)";
    case Road::DropOpened: return "drop opened (No)";
    case Road::Import: return "import";
    case Road::StartUp: return "start-up with /e";
    }
    return "?";
}

// Program copies the bytes of the real probe.exe. Utf16BeMark is the two mark bytes with nothing
// after them.
std::string BytesOf(Kind kind)
{
    switch (kind) {
    case Kind::Program: return test::ReadBytes(test::BinPath(L"probe.exe"));
    case Kind::Text: return "Shopping list\r\n- bread\r\n- [milk]\r\nIndex=3\r\n";
    case Kind::Utf16Text: return test::Utf16LeBom(L"メモ\r\n明日の予定=会議\r\n");
    case Kind::NoByte: return "";
    case Kind::Utf16LeMarkAndWhiteSpace: return test::Utf16LeBom(L"\r\n\t \r\n");
    case Kind::Utf16BeMark: return "\xFE\xFF";
    case Kind::Utf8MarkAndWhiteSpace: return "\xEF\xBB\xBF  \r\n";
    }
    return "";
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Program: return "a program";
    case Kind::Text: return "text without sections";
    case Kind::Utf16Text: return "UTF-16 text without sections";
    case Kind::NoByte: return "a file of no byte";
    case Kind::Utf16LeMarkAndWhiteSpace: return "a UTF-16 LE mark and white space";
    case Kind::Utf16BeMark: return "a UTF-16 BE mark alone";
    case Kind::Utf8MarkAndWhiteSpace: return "a UTF-8 mark and white space";
    }
    return "?";
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    // CompareStringOrdinal with TRUE ignores letter case, and the -1 lengths read up to the
    // terminating NUL. So "A.KOVRIN" matches "a.kovrin", but a path spelled with other separators
    // does not.
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    // The size test comes first so that text.size() - end.size() cannot wrap below zero: text
    // L"ab" with end L"abc" gives false at once.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class EditorForeignFile : public EditorDocument {
protected:
    void Drop(const std::wstring& file)
    {
        // The drop is sent synchronously and then pumped, so any boxes it raised have been handled
        // before the checks.
        SendMessageW(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({file})), 0);
        test::PumpPending();
    }
    // The editor started with "/e" and the file.
    void StartWith(const std::wstring& file, const test::BoxAnswerer& errors, bool refused)
    {
        // The document is named before the window is made. That is how the window gets the file at
        // start-up.
        form.reset();
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = file;
        form = std::make_unique<KovrinConfig::TKovrinConfigForm>();
        form->Show();
        if (refused) {
            // An ASSERT here leaves only this helper. The test notices it through HasFatalFailure.
            ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 15000)) << "the refusal is not told";
        }
        test::PumpPending();
    }
};

TEST_F(EditorForeignFile, EveryRoadRefusesAFileThatIsNoBatchFileAndKeepsDocumentAndFile)
{
    const std::wstring a = temp / L"a.kovrin";
    // 7 kinds by 7 roads make 49 cases. Each case writes both files again and sets the document up
    // again.
    for (Kind kind : {Kind::Program, Kind::Text, Kind::Utf16Text, Kind::NoByte, Kind::Utf16LeMarkAndWhiteSpace,
                      Kind::Utf16BeMark, Kind::Utf8MarkAndWhiteSpace}) {
        for (Road road : {Road::Open, Road::History, Road::DropOnUnnamed, Road::DropAppended, Road::DropOpened,
                          Road::Import, Road::StartUp}) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + RoadName(road));
            const bool refused = kind == Kind::Program || kind == Kind::Text || kind == Kind::Utf16Text;
            // The '&' in the name makes the box show it doubled, which the check on the message
            // text looks for.
            const std::wstring file = temp / L"not&batch.kovrin";
            const std::string bytes = BytesOf(kind);
            ASSERT_TRUE(test::WriteBytes(file, bytes));
            ASSERT_EQ(test::ReadBytes(file), bytes);
            // a is written again in every case so that each case starts from a1 and a2, whatever
            // an earlier save or open did.
            WriteBatch(a, {L"a1", L"a2"});
            // DropOnUnnamed starts from an unnamed document holding x1, and StartUp builds its own
            // window in StartWith. Every other road opens a in the window already on screen.
            if (road == Road::DropOnUnnamed) {
                ShowUnnamed({L"x1"});
            } else if (road != Road::StartUp) {
                OpenNext(a);
            }
            const std::wstring nameBefore = ME::Document.BatchFileName;
            const std::vector<std::wstring> titlesBefore = DocTitles();
            // form is checked because the StartUp road would read it before StartWith has made it.
            const std::wstring captionBefore = form ? form->Caption() : L"";

            test::BoxAnswerer errors(L"エラー", IDOK);
            // The confirmation is answered Yes only for DropAppended, so the drop on a named
            // document appends there and opens in DropOpened.
            test::BoxAnswerer question(L"確認", road == Road::DropAppended ? IDYES : IDNO);
            // Any file dialog that comes up is answered with the foreign file. This covers Ctrl+O
            // and the import.
            FileDialogAnswerer dialogs({file});
            switch (road) {
            case Road::Open: CtrlKey('O'); break;
            case Road::History:
                // The file is put at the top of the history and the menu is rebuilt, so PPMRU[0]
                // is the item for this file.
                form->ListBoxMRU.InsertItem(0, file);
                form->UpdateMRUMenu();
                Choose(form->PPMRU[0]);
                break;
            case Road::DropOnUnnamed:
            case Road::DropAppended:
            case Road::DropOpened: Drop(file); break;
            case Road::Import: Choose(form->MNInp); break;
            case Road::StartUp: StartWith(file, errors, refused); break;
            }
            test::PumpPending();
            // This catches a failed ASSERT inside StartWith, which stopped only the helper.
            if (HasFatalFailure())
                return;
            EXPECT_EQ(test::ReadBytes(file), bytes) << "the file keeps its bytes";
            // DropAppended and Import add entries to the current document, so an accepted empty
            // file adds nothing and leaves the name as it was.
            const bool appends = road == Road::DropAppended || road == Road::Import;

            if (refused) {
                ASSERT_EQ(errors.Count(), 1u) << "the refusal is told once";
                const std::wstring text = errors.Texts()[0];
                // rfind from position 0 matches only at the start, so this tests for a prefix.
                EXPECT_EQ(text.rfind(L"ファイル \"", 0), 0u) << test::WideToUtf8(text);
                // The text must end with a backslash, then the name with its '&' doubled, then the
                // closing words. This shows the box gives the file's full path and not just its
                // name.
                EXPECT_TRUE(EndsWith(text, L"\\" + Quenby::DoubleAmpersands(L"not&batch.kovrin") +
                                               L"\" はKovrin実行ファイルではありません。"))
                    << "the box names the file: " << test::WideToUtf8(text);
                EXPECT_FALSE(form->FModify);
                // A refused start-up file leaves an unnamed, empty window whose caption is the
                // bare program title.
                if (road == Road::StartUp) {
                    EXPECT_EQ(ME::Document.BatchFileName, L"") << "the editor starts unnamed";
                    EXPECT_EQ(form->Caption(), L"Kovrin");
                    EXPECT_EQ(form->ExeList.Count(), 0);
                } else {
                    EXPECT_EQ(ME::Document.BatchFileName, nameBefore) << "the document keeps its name";
                    EXPECT_EQ(form->Caption(), captionBefore);
                    EXPECT_EQ(DocTitles(), titlesBefore);
                    EXPECT_EQ(RowTitles(), titlesBefore);
                }
                if (road == Road::StartUp) {
                    // The refused start-up file must not show up in any history item.
                    for (int i = 0; i < form->ListBoxMRU.ItemCount(); ++i) {
                        EXPECT_FALSE(SamePath(form->ListBoxMRU.Item(i), file)) << "the file went into the history";
                    }
                }
                // The save that destroyed such a file writes the document
                // that stayed, and leaves the refused file alone.
                if (!ME::Document.BatchFileName.empty()) {
                    // Ctrl+S saves under the document's name, which is a. No second box may
                    // appear, and a must still hold a1 and a2.
                    CtrlKey('S');
                    test::PumpPending();
                    EXPECT_EQ(errors.Count(), 1u);
                    EXPECT_EQ(TitlesIn(a), (std::vector<std::wstring>{L"a1", L"a2"}));
                }
                EXPECT_EQ(test::ReadBytes(file), bytes) << "the file keeps its bytes after a save";
            } else {
                EXPECT_EQ(errors.Count(), 0u);
                if (appends) {
                    EXPECT_EQ(ME::Document.BatchFileName, nameBefore);
                    EXPECT_EQ(DocTitles(), titlesBefore) << "nothing to append";
                } else {
                    // The non-appending roads take an accepted file as a new document named after
                    // it, with no entries and no changes.
                    EXPECT_TRUE(SamePath(ME::Document.BatchFileName, file))
                        << "opened as a new empty document: " << test::WideToUtf8(ME::Document.BatchFileName);
                    EXPECT_EQ(ME::Document.EntryCount, 0);
                    EXPECT_EQ(form->ExeList.Count(), 0);
                    EXPECT_FALSE(form->FModify);
                }
            }
        }
    }
}

} // namespace
