// The system's font choices are read once; a change the user makes meanwhile
// reaches the controls made after it.
#include "classlib/Form.h"
#include "classlib/Graphics.h"
#include "classlib/Label.h"

#include <gtest/gtest.h>

#include <string>

using namespace classlib;

namespace {

// Sets the user's message font face and tells every window, as the display
// settings do; the old choice comes back with the end of the test (the tests
// run in a Wine prefix of their own).
class MessageFontChoice {
public:
    explicit MessageFontChoice(const std::wstring& face)
    {
        saved_.cbSize = sizeof saved_;
        ok_ = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof saved_, &saved_, 0) != FALSE;
        if (!ok_)
            return;
        NONCLIENTMETRICSW changed = saved_;
        lstrcpynW(changed.lfMessageFont.lfFaceName, face.c_str(), LF_FACESIZE);
        ok_ = SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof changed, &changed, Told) != FALSE;
    }
    ~MessageFontChoice()
    {
        if (saved_.cbSize)
            SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof saved_, &saved_, Told);
    }
    MessageFontChoice(const MessageFontChoice&) = delete;
    MessageFontChoice& operator=(const MessageFontChoice&) = delete;
    bool Ok() const { return ok_; }

private:
    // Kept in the user's settings, and every top-level window told.
    static constexpr UINT Told = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;
    NONCLIENTMETRICSW saved_{};
    bool ok_ = false;
};

class PlainForm : public Form {
public:
    PlainForm() : Form({.caption = L"フォント", .clientWidth = 200, .clientHeight = 80})
    {
        Text.Create(*this, {.left = 8, .top = 8, .width = 150, .height = 20, .text = L"テキスト"});
    }
    Label Text;
};

TEST(SystemFonts, ControlsMadeAfterTheUserChangedTheMessageFontTakeTheNewFace)
{
    const std::wstring before = MessageFontName();
    ASSERT_FALSE(before.empty());
    PlainForm first;
    EXPECT_EQ(first.Text.GetFont().name, before);
    EXPECT_EQ(MessageFontName(), before) << "asked twice, the answer changed by itself";

    const std::wstring other = before == L"Courier New" ? L"Arial" : L"Courier New";
    {
        MessageFontChoice choice(other);
        ASSERT_TRUE(choice.Ok()) << "the message font could not be changed";
        EXPECT_EQ(MessageFontName(), other);
        PlainForm second;
        EXPECT_EQ(second.Text.GetFont().name, other);
        EXPECT_EQ(first.Text.GetFont().name, before) << "a control already made changed its font";
    }
    EXPECT_EQ(MessageFontName(), before) << "the old choice did not come back";
}

} // namespace
