// The clipboard-change detector in a real clipboard viewer chain of several
// detectors: one event per change for each, the chain repaired when a viewer
// leaves, the first notice ignored or not, leaving and joining again.
#include "kovrin/components/PmClipDetector.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using PmClipDetector::TPmClipDetector;

namespace {

// Puts text on the clipboard as any program's copy command does; the
// clipboard may be held by someone else for a moment.
void CopyText(const std::wstring& text)
{
    bool opened = test::PumpUntil([] { return OpenClipboard(nullptr) != FALSE; }, 3000);
    ASSERT_TRUE(opened) << "waited for the clipboard to be free";
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* p = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory))
        GlobalFree(memory);
    CloseClipboard();
}

// A detector that counts its events.
struct Counted {
    TPmClipDetector detector;
    int changes = 0;
    void Join() { detector.SetOnClipChange([this] { ++changes; }); }
};

// Copies once and waits until every detector named has seen it; then makes
// sure nothing more arrives.
void CopyAndSettle(std::initializer_list<Counted*> expected)
{
    std::vector<int> before;
    for (Counted* c : expected)
        before.push_back(c->changes);
    CopyText(L"クリップボード");
    bool all = test::PumpUntil(
        [&] {
            size_t i = 0;
            for (Counted* c : expected)
                if (c->changes == before[i++])
                    return false;
            return true;
        },
        3000);
    EXPECT_TRUE(all) << "waited for every viewer in the chain to see the copy";
    test::PumpFor(100);
}

TEST(ClipDetector, IgnoreFirstDecidesAboutTheNoticeWhileJoining)
{
    // A real change of the clipboard meanwhile (Wine passing on an earlier
    // copy from the display, another program) is a notice the viewers must
    // get: the case counts only while the clipboard stayed as it was.
    for (int attempt = 1;; ++attempt) {
        const DWORD quiet = GetClipboardSequenceNumber();
        Counted ignoring;
        ignoring.Join();
        const int ignoringAtJoin = ignoring.changes;
        Counted taking;
        taking.detector.SetIgnoreFirst(false);
        taking.Join();
        const int takingAtJoin = taking.changes;
        test::PumpFor(100);
        if (GetClipboardSequenceNumber() != quiet && attempt < 5)
            continue;
        EXPECT_EQ(ignoringAtJoin, 0);
        EXPECT_NE(ignoring.detector.Handle(), nullptr);
        EXPECT_EQ(takingAtJoin, 1);
        EXPECT_EQ(ignoring.changes, 0) << "joining is no change of the clipboard for the others";
        break;
    }
}

TEST(ClipDetector, ACopyRaisesEachViewerOfTheChainOnce)
{
    Counted first, second;
    first.Join();
    second.Join();   // at the head of the chain, first after it
    EXPECT_EQ(second.detector.NextClipViewer(), first.detector.Handle());

    CopyAndSettle({&first, &second});
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 1);
}

TEST(ClipDetector, ChainIsRepairedWhenTheViewerAfterOneLeaves)
{
    Counted last, middle, head;
    last.Join();
    middle.Join();
    head.Join();   // chain: head, middle, last

    middle.detector.SetOnClipChange(nullptr);
    EXPECT_EQ(middle.detector.Handle(), nullptr);
    EXPECT_EQ(head.detector.NextClipViewer(), last.detector.Handle());

    CopyAndSettle({&head, &last});
    EXPECT_EQ(head.changes, 1);
    EXPECT_EQ(middle.changes, 0);
    EXPECT_EQ(last.changes, 1);
}

TEST(ClipDetector, LeavingFurtherDownIsPassedOnUnchanged)
{
    auto last = std::make_unique<Counted>();
    Counted middle, head;
    last->Join();
    middle.Join();
    head.Join();

    HWND lastWindow = last->detector.Handle();
    HWND beyond = last->detector.NextClipViewer();   // whoever was in the chain before us
    last.reset();   // destroying leaves the chain
    EXPECT_FALSE(IsWindow(lastWindow));
    EXPECT_EQ(head.detector.NextClipViewer(), middle.detector.Handle());
    EXPECT_EQ(middle.detector.NextClipViewer(), beyond);

    CopyAndSettle({&head, &middle});
    EXPECT_EQ(head.changes, 1);
    EXPECT_EQ(middle.changes, 1);
}

TEST(ClipDetector, ClearingLeavesAndAssigningJoinsAgain)
{
    Counted watcher, c;
    watcher.Join();
    c.Join();
    c.detector.SetOnClipChange(nullptr);
    CopyAndSettle({&watcher});
    EXPECT_EQ(c.changes, 0);

    c.Join();
    EXPECT_EQ(c.detector.NextClipViewer(), watcher.detector.Handle());
    CopyAndSettle({&c, &watcher});
    EXPECT_EQ(c.changes, 1);
    EXPECT_EQ(watcher.changes, 2);
}

TEST(ClipDetector, ReplacingTheHandlerKeepsThePlaceAndRaisesNothing)
{
    Counted after, c;
    after.Join();
    c.detector.SetIgnoreFirst(false);
    c.Join();
    ASSERT_EQ(c.changes, 1);
    HWND window = c.detector.Handle();
    int replaced = 0;
    c.detector.SetOnClipChange([&] { ++replaced; });
    EXPECT_EQ(c.detector.Handle(), window);
    EXPECT_EQ(c.detector.NextClipViewer(), after.detector.Handle());
    EXPECT_EQ(replaced, 0);
    CopyAndSettle({&after});
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(c.changes, 1);
}

// Whatever a handler does, the viewers after it hear of the change: one that
// raises (the error goes to the application's handler), one that leaves the
// chain from inside, one that does both.
TEST(ClipDetector, TheNextViewerHearsOfTheChangeWhateverTheHandlerDoes)
{
    struct Case {
        const char* name;
        bool raises;
        bool leaves;
    };
    const Case cases[] = {
        {"a handler that raises", true, false},
        {"a handler that leaves the chain", false, true},
        {"a handler that leaves the chain and raises", true, true},
    };
    std::vector<std::wstring> errors;
    classlib::App().OnException = [&](const std::exception& e) { errors.push_back(classlib::ExceptionMessage(e)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        Counted after;
        after.Join();
        TPmClipDetector detector;
        int raised = 0;
        detector.SetOnClipChange([&] {
            ++raised;
            if (c.leaves)
                detector.SetOnClipChange(nullptr);
            if (c.raises)
                throw classlib::Exception(L"handler failed");
        });
        ASSERT_EQ(detector.NextClipViewer(), after.detector.Handle());

        CopyAndSettle({&after});
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(after.changes, 1) << "the viewer after the handler missed the change";
        EXPECT_EQ(errors, c.raises ? std::vector<std::wstring>{L"handler failed"} : std::vector<std::wstring>{});
        EXPECT_EQ(detector.Handle() == nullptr, c.leaves);

        // The chain still works for the next change.
        CopyAndSettle({&after});
        EXPECT_EQ(after.changes, 2);
        EXPECT_EQ(raised, c.leaves ? 1 : 2);
    }
    classlib::App().OnException = nullptr;
}

} // namespace
