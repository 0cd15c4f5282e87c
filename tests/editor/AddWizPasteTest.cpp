// Long texts pasted by the user into the entry dialog's program, option and
// working-folder fields: every character up to the longest command line a
// program start can take arrives, whichever way it is pasted (Ctrl+V,
// Shift+Insert, the field's context menu). A paste whose clipboard text
// another program keeps from being read is refused with a message. The text
// goes onto the real clipboard, the field is focused by a click and the keys
// are pressed, the menu clicked, as the user does.
#include "AddWizPasting.h"

#include "classlib/ClipboardText.h"
#include "classlib/Handles.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace addwiz_test;
using namespace addwiz_paste;
using namespace classlib;

// Every field takes a paste of the longest command line whole, by each of
// the three roads: the field's own limit must not cut it. The option field
// takes a shorter one as well.
TEST_F(AddWizPasteTest, EachFieldTakesTheLongestCommandLineByEveryRoad)
{
    for (const Field* field : {&Program, &Option, &Folder})
        for (Road road : {Road::CtrlV, Road::ShiftInsert, Road::Menu})
            Paste({field, road, Start::Empty, Longest});
    Paste({&Option, Road::CtrlV, Start::Empty, 31000});
}

namespace {

// Another thread holds the clipboard open with a window of its own, as a
// program that takes its time over the clipboard does, until it is let go
// (at the latest when the object goes).
class ClipboardHolder {
public:
    ClipboardHolder() : held_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
                        release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this] { Hold(); }) {}
    ~ClipboardHolder()
    {
        Release();
        thread_.join();
    }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;
    // Whether the thread holds the clipboard (it said so within 5 s).
    bool Held() const { return WaitForSingleObject(held_.Get(), 5000) == WAIT_OBJECT_0 && holding_; }
    void Release() { SetEvent(release_.Get()); }

private:
    void Hold()
    {
        HWND window = CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        holding_ = window && OpenClipboard(window);
        SetEvent(held_.Get());
        // Never longer than a dialog's script may take.
        WaitForSingleObject(release_.Get(), 2 * DialogDeadlineMs);
        if (holding_)
            CloseClipboard();
        if (window)
            DestroyWindow(window);
    }

    KernelHandle held_, release_;
    std::atomic<bool> holding_{false};
    std::thread thread_;
};

} // namespace

// Another program holds the clipboard past the paste's wait for it: the text
// on it cannot be read, so its length is not known. The paste is refused with
// a message that says the clipboard could not be read, and nothing is pasted
// (the field's own paste would take the text later, unchecked, and cut it).
// Once the clipboard is free again, the same paste goes through.
TEST_F(AddWizPasteTest, APasteWhoseClipboardCannotBeReadIsRefusedWithAWord)
{
    Store(ValidEntry());
    const std::wstring text = Words(100);
    ASSERT_TRUE(SetClipboardText(nullptr, text)) << "the clipboard took no text";
    auto holder = std::make_unique<ClipboardHolder>();
    ASSERT_TRUE(holder->Held()) << "the other thread could not open the clipboard";
    TKovrinAddWizForm f;
    const std::wstring before = f.TXTOpt.Text();
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    std::unique_ptr<test::KeyReleases> released;
    std::wstring whileHeld, afterwards;
    size_t boxesWhileHeld = 0;
    auto pressCtrlV = [&] {
        released.reset();   // one counter at a time
        released = std::make_unique<test::KeyReleases>('V');
        test::PressKeyWith(VK_CONTROL, 'V');
    };
    const int result = ShowDialog(
        f, {{[&] { return SetForegroundWindow(f.Handle()) != FALSE && GetForegroundWindow() == f.Handle(); },
             [&] { test::ClickAt(f.TXTOpt.Handle()); }},
            {[&] { return GetFocus() == f.TXTOpt.Handle(); }, pressCtrlV},
            // The key's release comes after the paste it made, and after the
            // box that refused it.
            {[&] { return released->Count() >= 1 && !BoxOpen(); },
             [&] {
                 whileHeld = f.TXTOpt.Text();
                 boxesWhileHeld = errors.Count();
                 holder.reset();
                 pressCtrlV();
             }},
            {[&] { return released->Count() >= 1 && !BoxOpen(); },
             [&] {
                 afterwards = f.TXTOpt.Text();
                 test::ClickAt(f.BTOk.Handle());
             }}});
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(whileHeld == before) << "pasted while held: " << test::WideToUtf8(whileHeld);
    ASSERT_EQ(boxesWhileHeld, 1u) << "the refusal says why";
    EXPECT_TRUE(errors.Texts()[0] == L"クリップボードを読み取れなかったため、貼り付けませんでした。\r\n"
                                     L"他のプログラムがクリップボードを使用中の可能性があります。")
        << test::WideToUtf8(errors.Texts()[0]);
    EXPECT_EQ(errors.Count(), 1u) << "the paste on a free clipboard is not refused";
    EXPECT_EQ(afterwards.size(), before.size() + text.size()) << "the paste on a free clipboard went through";
    EXPECT_NE(afterwards.find(text), std::wstring::npos);
    EXPECT_TRUE(EntryBuffer.Option == afterwards);
}
