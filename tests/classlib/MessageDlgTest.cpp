// Message dialogs: captions by kind, the suite's button texts, the pressed
// button as the result; the application's default error box.
#include "classlib/Application.h"
#include "classlib/Dialogs.h"
#include "classlib/Exception.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using namespace classlib;

namespace {

// Waits (from a background thread) for a box with the caption, records its
// message and button texts, then presses a button.
class BoxReader {
public:
    // The thread is started in the body, after caption_ and press_ are set, because Run reads both
    // as soon as it begins; found, text and buttons are declared earlier, so they are already
    // initialised when it starts.
    BoxReader(std::wstring caption, int press) : caption_(std::move(caption)), press_(press)
    {
        thread_ = std::thread([this] { Run(); });
    }
    // Joining here keeps the thread, which captures this, from outliving the object; if no box
    // appears, the wait lasts until Run's five-second deadline passes.
    ~BoxReader() { thread_.join(); }
    // found, literalText, text and buttons are written by the background thread and read by the
    // test after the dialog call has returned.
    bool found = false;
    bool literalText = false;   // the message static shows "&" as it is
    std::wstring text;
    std::map<int, std::wstring> buttons;

private:
    void Run()
    {
        ULONGLONG deadline = GetTickCount64() + 5000;
        HWND box = nullptr;
        while (!box && GetTickCount64() < deadline) {
            // "#32770" is the system dialog window class; the search matches top-level windows of
            // any thread by class and exact caption.
            box = FindWindowW(L"#32770", caption_.c_str());
            if (!box)
                Sleep(10);   // polling another thread's windows: nothing to wait on
        }
        if (!box)
            return;
        found = true;
        // The text and buttons are read before the click is posted, because the press closes and
        // destroys the box.
        text = test::MessageBoxText(box);
        // The child with ID 0xFFFF is checked for SS_NOPREFIX: with it, "&" is drawn as it is, and
        // without it a single "&" marks the next letter and "&&" shows as one "&".
        literalText = (GetWindowLongW(GetDlgItem(box, 0xFFFF), GWL_STYLE) & SS_NOPREFIX) != 0;
        // Only these four IDs are probed, and an absent one adds no entry, so the map equals a
        // case's expected map only when the box has exactly those buttons.
        for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
            if (HWND b = GetDlgItem(box, id))
                buttons[id] = test::WindowText(b);
        }
        // Posted rather than sent, so this thread never blocks on the dialog's thread; the click
        // closes the box, and the dialog call returns press_.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(press_, BN_CLICKED), 0);
    }
    std::wstring caption_;
    int press_;
    std::thread thread_;
};

struct DlgCase {
    MsgDlgType type;
    MsgDlgButtons buttons;
    int press;
    const wchar_t* caption;
    std::map<int, std::wstring> texts;
};

TEST(MessageDlg, CaptionsButtonTextsAndResults)
{
    // Each case gives a kind, a button set, the button to press, the expected caption and the
    // expected button texts by ID; Yes/No is pressed both ways to show that the result follows the
    // pressed button.
    const DlgCase cases[] = {
        {MsgDlgType::Warning, mbOK, IDOK, L"警告", {{IDOK, L"OK"}}},
        {MsgDlgType::Error, mbOK, IDOK, L"エラー", {{IDOK, L"OK"}}},
        {MsgDlgType::Information, mbOKCancel, IDCANCEL, L"情報", {{IDOK, L"OK"}, {IDCANCEL, L"キャンセル"}}},
        {MsgDlgType::Confirmation, mbYesNo, IDYES, L"確認", {{IDYES, L"はい(&Y)"}, {IDNO, L"いいえ(&N)"}}},
        {MsgDlgType::Confirmation, mbYesNo, IDNO, L"確認", {{IDYES, L"はい(&Y)"}, {IDNO, L"いいえ(&N)"}}},
        {MsgDlgType::Confirmation, mbYesNoCancel, IDCANCEL, L"確認",
         {{IDYES, L"はい(&Y)"}, {IDNO, L"いいえ(&N)"}, {IDCANCEL, L"キャンセル"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.caption) + " press " + std::to_string(c.press));
        // The reader must exist before MessageDlg, which blocks until the box is closed.
        BoxReader reader(c.caption, c.press);
        // The message holds an ampersand and a CRLF, to check that both come through unchanged.
        int result = MessageDlg(L"C:\\a&b\\x.kovrin は\r\n存在しません。", c.type, c.buttons);
        EXPECT_EQ(result, c.press);
        EXPECT_TRUE(reader.found);
        EXPECT_EQ(reader.text, L"C:\\a&b\\x.kovrin は\r\n存在しません。");
        EXPECT_EQ(reader.buttons, c.texts);
        EXPECT_FALSE(reader.literalText) << "a doubled ampersand must read as one";
    }
}

TEST(MessageDlg, DefaultErrorBoxShowsTheMessageWithAFinalFullStop)
{
    // The application's title becomes the error box's caption, which is how the reader finds it.
    App().SetTitle(L"Glintora");
    BoxReader reader(L"Glintora", IDOK);
    App().HandleException(std::make_exception_ptr(Exception(L"C:\\x.exeを起動できません。")));
    EXPECT_TRUE(reader.found);
    // A "." is appended even though the message already ends with "。".
    EXPECT_EQ(reader.text, L"C:\\x.exeを起動できません。.");
    EXPECT_EQ(reader.buttons, (std::map<int, std::wstring>{{IDOK, L"OK"}}));
    EXPECT_TRUE(reader.literalText) << "the error box shows the message as it is";
}

TEST(MessageDlg, PlainMessageBoxShowsItsTextAsItIs)
{
    // The plain MessageBox is looked for by the caption passed to it, and No is pressed to check
    // the returned result.
    BoxReader reader(L"Kovrin", IDNO);
    int result = App().MessageBox(L"C:\\a&b.kovrin を\r\n起動しますか？", L"Kovrin", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(result, IDNO);
    EXPECT_TRUE(reader.literalText);
    EXPECT_EQ(reader.buttons, (std::map<int, std::wstring>{{IDYES, L"はい(&Y)"}, {IDNO, L"いいえ(&N)"}}));
}

} // namespace
