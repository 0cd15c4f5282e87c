// Long texts pasted by the user into the entry dialog's program, option and
// working-folder fields: every character up to the longest command line a
// program start can take arrives and is stored on OK; a paste that would go
// beyond it is refused with a message, and the field keeps what it had.
// The text goes onto the real clipboard, the field is focused by a click
// and the keys are pressed as the keyboard does.
#include "AddWizFixture.h"

#include "classlib/ClipboardText.h"

#include <memory>

using namespace addwiz_test;
using namespace classlib;
using KovrinAddWiz::LongTextEdit;

namespace {

class AddWizPasteTest : public AddWizTest {};

// Words and blanks, as options are: a long run of digits alone would keep
// Wine's field laying out its line for seconds.
std::wstring Words(size_t length)
{
    std::wstring text;
    while (text.size() < length)
        text += L"/word" + std::to_wstring(text.size() % 97) + L" ";
    text.resize(length);
    return text;
}

std::wstring RefusalText(size_t length)
{
    return L"貼り付けると" + std::to_wstring(length) + L"文字になるため、貼り付けませんでした。\r\n" +
           L"プログラムの起動に使える長さは32767文字までです。";
}

} // namespace

TEST_F(AddWizPasteTest, APasteUpToTheLongestCommandLineIsKeptWholeAndALongerOneIsRefusedWithAWord)
{
    struct Case {
        const char* what;
        LongTextEdit TKovrinAddWizForm::*field;
        std::wstring EntryFields::*stored;
        size_t pasted;   // characters on the clipboard
        WORD modifier, key;
        bool refused;
    };
    const Case cases[] = {
        {"31,000 into the option", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option, 31000, VK_CONTROL, 'V', false},
        {"32,767 into the option", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option, 32767, VK_CONTROL, 'V', false},
        {"32,768 into the option", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option, 32768, VK_CONTROL, 'V', true},
        {"40,000 into the option", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option, 40000, VK_CONTROL, 'V', true},
        {"40,000 into the option by Shift+Insert", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option, 40000, VK_SHIFT,
         VK_INSERT, true},
        {"40,000 into the program", &TKovrinAddWizForm::TXTExe, &EntryFields::Command, 40000, VK_CONTROL, 'V', true},
        {"40,000 into the working folder", &TKovrinAddWizForm::TXTWork, &EntryFields::Work, 40000, VK_CONTROL, 'V',
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The option starts empty, so what is pasted there is all it holds.
        EntryFields entry = ValidEntry();
        entry.Option.clear();
        Store(entry);
        const std::wstring text = Words(c.pasted);
        ASSERT_TRUE(SetClipboardText(nullptr, text)) << "the clipboard took no text";
        TKovrinAddWizForm f;
        LongTextEdit& field = f.*c.field;
        const std::wstring before = field.Text();
        test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
        std::unique_ptr<test::KeyReleases> released;
        size_t shownLength = 0;
        const int result = ShowDialog(
            f, {{[&] { return SetForegroundWindow(f.Handle()) != FALSE && GetForegroundWindow() == f.Handle(); },
                 [&] { test::ClickAt(field.Handle()); }},
                {[&] { return GetFocus() == field.Handle(); },
                 [&] {
                     released = std::make_unique<test::KeyReleases>(c.key);
                     test::PressKeyWith(c.modifier, c.key);
                 }},
                // The key's release comes after the paste it made, and after
                // the box that refused it; a paste let through unrefused
                // changes the field instead.
                {[&] {
                     const bool answered = errors.Count() >= 1 ||
                                           static_cast<size_t>(GetWindowTextLengthW(field.Handle())) != before.size();
                     return released->Count() >= 1 && (!c.refused || answered) && !BoxOpen();
                 },
                 [&] {
                     shownLength = static_cast<size_t>(GetWindowTextLengthW(field.Handle()));
                     test::ClickAt(f.BTOk.Handle());
                 }}});
        EXPECT_EQ(result, mrOk);
        const std::wstring& stored = EntryBuffer.*c.stored;
        const std::wstring expected = c.refused ? before : text;
        EXPECT_EQ(stored.size(), expected.size());
        EXPECT_TRUE(stored == expected) << "stored: " << test::WideToUtf8(stored.substr(0, 40));
        EXPECT_EQ(shownLength, expected.size()) << "what the field showed before OK";
        if (c.refused) {
            EXPECT_EQ(errors.Texts().size(), 1u) << "the refusal says why";
            if (!errors.Texts().empty()) {
                EXPECT_TRUE(errors.Texts()[0] == RefusalText(before.size() + c.pasted))
                    << test::WideToUtf8(errors.Texts()[0]);
            }
        } else {
            EXPECT_EQ(errors.Count(), 0u) << test::WideToUtf8(errors.Count() ? errors.Texts()[0] : L"");
        }
    }
}
