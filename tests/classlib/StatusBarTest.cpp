// The status bar: one simple text at the bottom of its window.
#include "classlib/Form.h"
#include "classlib/StatusBar.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

TEST(StatusBar, SimpleTextAtTheBottom)
{
    classlib::Form form({.caption = L"StatusForm", .clientWidth = 300, .clientHeight = 200});
    classlib::StatusBar bar;
    bar.Create(form, 19);
    form.Show();
    EXPECT_EQ(bar.Height(), 19);
    EXPECT_EQ(bar.Top(), form.ClientHeight() - 19);
    EXPECT_EQ(bar.Width(), form.ClientWidth());
    bar.SetSimpleText(L"C:\\a&b.exe /x");
    EXPECT_EQ(bar.SimpleText(), L"C:\\a&b.exe /x");
    wchar_t shown[64] = {};
    // In simple mode the bar answers its simple text for part 0 (Wine answers
    // nothing for SB_SIMPLEID).
    SendMessageW(bar.Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, L"C:\\a&b.exe /x");
    EXPECT_TRUE(SendMessageW(bar.Handle(), SB_ISSIMPLE, 0, 0));
}

} // namespace
