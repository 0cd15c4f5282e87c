// The entry dialog with fields far longer than any program start can use: it
// opens about as fast as for a short entry, a close request is honoured at
// once, and the long texts come back unchanged.
#include "AddWizFixture.h"

#include <chrono>

using namespace addwiz_test;
using namespace classlib;

namespace {

using Clock = std::chrono::steady_clock;

// 100,000 digits without a separator: the text that the system's edit
// control of Wine lays out slowest.
std::wstring Digits(size_t length)
{
    std::wstring text(length, L'0');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<wchar_t>(L'0' + i % 10);
    return text;
}

struct Opened {
    long long openMs = 0;   // from the form's creation until its loop runs
    int result = 0;
    EntryFields after;
};

// Opens the dialog for `entry` as the editor does and, once it runs, closes
// it as a user does: a click on Cancel.
Opened OpenAndCancel(const EntryFields& entry)
{
    EntryBuffer = entry;
    Opened o;
    const Clock::time_point start = Clock::now();
    TKovrinAddWizForm f;
    o.result = ShowDialog(f, {{{}, [&] {
                                   o.openMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  Clock::now() - start)
                                                  .count();
                                   test::ClickAt(f.BTCancel.Handle());
                               }}});
    o.after = EntryBuffer;
    return o;
}

// Its own entry of the test run: each case opens the dialog several times.
class AddWizLongFieldsTest : public AddWizTest {};

} // namespace

TEST_F(AddWizLongFieldsTest, AnEntryWithAHugeFieldOpensAboutAsFastAsAShortOne)
{
    const std::wstring digits = Digits(100000);
    struct Case {
        const char* field;
        std::function<void(EntryFields&)> fill;
        std::function<std::wstring(const EntryFields&)> read;
        std::wstring expected;   // what the field holds after Cancel
    };
    const std::wstring command = ProbePath() + L" " + digits.substr(ProbePath().size() + 1);
    const Case cases[] = {
        {"Option", [&](EntryFields& e) { e.Option = digits; }, [](const EntryFields& e) { return e.Option; }, digits},
        {"Work", [&](EntryFields& e) { e.Work = digits; }, [](const EntryFields& e) { return e.Work; }, digits},
        {"Command", [&](EntryFields& e) { e.Command = command; }, [](const EntryFields& e) { return e.Command; },
         command},
        // A title longer than 20 characters is cut, as ever.
        {"Title", [&](EntryFields& e) { e.Title = digits; }, [](const EntryFields& e) { return e.Title; },
         digits.substr(0, 20)},
    };
    OpenAndCancel(ValidEntry());   // fonts and icons into the caches
    const Opened shortEntry = OpenAndCancel(ValidEntry());
    ASSERT_EQ(shortEntry.result, mrCancel);
    // Generous against a loaded machine; a field laid out character by
    // character against all before it took 15 s and more.
    const long long limitMs = 1500 + 4 * shortEntry.openMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EntryFields entry = ValidEntry();
        c.fill(entry);
        const Opened huge = OpenAndCancel(entry);
        EXPECT_EQ(huge.result, mrCancel) << "the click on Cancel closed the dialog";
        EXPECT_LT(huge.openMs, limitMs) << "a short entry opened in " << shortEntry.openMs << " ms";
        EXPECT_EQ(c.read(huge.after), c.expected);
    }
}

TEST_F(AddWizLongFieldsTest, AFieldLongerThanAnyCommandLineIsKeptWholeAndShownReadOnly)
{
    using KovrinAddWiz::LongTextEdit;
    const std::wstring longest = Digits(LongTextEdit::LongestEditable);
    const std::wstring tooLong = Digits(LongTextEdit::LongestEditable + 1);
    Store(ValidEntry());
    TKovrinAddWizForm f;
    int changes = 0;
    f.TXTWork.OnChange = [&] { ++changes; };

    f.TXTWork.SetText(longest);
    EXPECT_FALSE(f.TXTWork.Held());
    EXPECT_FALSE(f.TXTWork.ReadOnly());
    EXPECT_EQ(f.TXTWork.Text(), longest);
    EXPECT_EQ(changes, 1);

    f.TXTWork.SetText(tooLong);
    EXPECT_TRUE(f.TXTWork.Held());
    EXPECT_TRUE(f.TXTWork.ReadOnly()) << "not to be edited by hand";
    EXPECT_EQ(f.TXTWork.Text(), tooLong);
    const std::wstring shown = test::WindowText(f.TXTWork.Handle());
    EXPECT_TRUE(shown == L"［32768文字: 長すぎるため編集できません］" + tooLong.substr(0, 200) + L"…")
        << "shows " << shown.size() << " characters: " << test::WideToUtf8(shown.substr(0, 40));
    EXPECT_EQ(changes, 2);

    // Another text of the same length and beginning shows the same, and is
    // a change all the same.
    std::wstring other = tooLong;
    other.back() = L'x';
    f.TXTWork.SetText(other);
    EXPECT_EQ(f.TXTWork.Text(), other);
    EXPECT_EQ(changes, 3);
    f.TXTWork.SetText(other);
    EXPECT_EQ(changes, 3) << "setting the same text is no change";

    // A folder chosen later replaces it; the field can be edited again.
    f.TXTWork.SetText(BinFolder());
    EXPECT_FALSE(f.TXTWork.Held());
    EXPECT_FALSE(f.TXTWork.ReadOnly());
    EXPECT_EQ(f.TXTWork.Text(), BinFolder());
    EXPECT_EQ(test::WindowText(f.TXTWork.Handle()), BinFolder());
    EXPECT_EQ(changes, 4);
}

TEST_F(AddWizLongFieldsTest, AHugeOptionSurvivesOk)
{
    EntryFields entry = ValidEntry();
    entry.Option = Digits(100000);
    Store(entry);
    TKovrinAddWizForm f;
    EXPECT_TRUE(f.TXTOpt.Held());
    EXPECT_EQ(ShowDialog(f, {{{}, [&] { Click(f.BTOk); }}}), mrOk);
    EXPECT_EQ(EntryBuffer.Option, entry.Option);
    EXPECT_EQ(EntryBuffer.Command, entry.Command);
}

// OK with a program text too long to name a file: the error names it as the
// field shows it, at once, and the dialog stays open.
TEST_F(AddWizLongFieldsTest, AHugeProgramIsNamedByItsShownFormOnOk)
{
    using KovrinAddWiz::LongTextEdit;
    EntryFields entry = ValidEntry();
    entry.Command = ProbePath() + L" " + Digits(100000);
    Store(entry);
    TKovrinAddWizForm f;
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    Clock::time_point clicked;
    long long answeredMs = 0;
    const int result = ShowDialog(f, {{{}, [&] {
                                           clicked = Clock::now();
                                           Click(f.BTOk);
                                       }},
                                      {[&] { return errors.Count() >= 1 && !BoxOpen(); },
                                       [&] {
                                           answeredMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            Clock::now() - clicked)
                                                            .count();
                                           EXPECT_EQ(f.ModalResult(), mrNone) << "the dialog stays open";
                                           Click(f.BTCancel);
                                       }}});
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_TRUE(errors.Texts()[0] == LongTextEdit::HeldView(entry.Command) + L"は\r\n無効なファイル名です。")
        << test::WideToUtf8(errors.Texts()[0].substr(0, 60));
    EXPECT_LT(answeredMs, 5000) << "from the click on OK until the error was answered";
    EXPECT_EQ(EntryBuffer.Command, entry.Command);
}

// A held text is the field's value however the field is read: as itself, as
// an edit field or as any control of the layer. Each way the dialog closes
// stores every held field whole, never what the field shows of it.
TEST_F(AddWizLongFieldsTest, AHeldTextIsTheFieldsValueHoweverTheFieldIsRead)
{
    using KovrinAddWiz::LongTextEdit;
    const std::wstring tooLong = Digits(LongTextEdit::LongestEditable + 1);
    struct Field {
        const char* name;
        LongTextEdit TKovrinAddWizForm::*edit;
        std::wstring EntryFields::*stored;
    };
    const Field fields[] = {
        {"program", &TKovrinAddWizForm::TXTExe, &EntryFields::Command},
        {"option", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option},
        {"working folder", &TKovrinAddWizForm::TXTWork, &EntryFields::Work},
    };
    // OK takes a held option only: a held program names no file, and a held
    // working folder no folder (OK puts the program's folder in its place).
    struct Close {
        const char* how;
        classlib::Button TKovrinAddWizForm::*button;
        int result;
        std::vector<const Field*> held;
    };
    const Close closes[] = {
        {"Cancel", &TKovrinAddWizForm::BTCancel, mrCancel, {&fields[0], &fields[1], &fields[2]}},
        {"Abort", &TKovrinAddWizForm::BTAbort, mrAbort, {&fields[0], &fields[1], &fields[2]}},
        {"OK", &TKovrinAddWizForm::BTOk, mrOk, {&fields[1]}},
    };
    for (const Close& close : closes) {
        SCOPED_TRACE(close.how);
        EntryFields entry = ValidEntry();
        for (const Field* field : close.held)
            entry.*field->stored = tooLong + test::Utf8ToWide(field->name);
        Store(entry);
        TKovrinAddWizForm f;
        f.BTAbort.SetVisible(true);
        for (const Field* field : close.held) {
            SCOPED_TRACE(field->name);
            LongTextEdit& edit = f.*field->edit;
            const std::wstring value = entry.*field->stored;
            ASSERT_TRUE(edit.Held());
            EXPECT_TRUE(edit.Text() == value);
            EXPECT_TRUE(static_cast<classlib::Edit&>(edit).Text() == value) << "read as an edit field";
            EXPECT_TRUE(static_cast<classlib::Control&>(edit).Text() == value) << "read as a control";
            EXPECT_TRUE(test::WindowText(edit.Handle()) == LongTextEdit::HeldView(value)) << "what it shows";
        }
        EXPECT_EQ(ShowDialog(f, {{{}, [&] { Click(f.*close.button); }}}), close.result);
        for (const Field* field : close.held) {
            SCOPED_TRACE(field->name);
            EXPECT_EQ((EntryBuffer.*field->stored).size(), (entry.*field->stored).size());
            EXPECT_TRUE(EntryBuffer.*field->stored == entry.*field->stored);
        }
    }
}
