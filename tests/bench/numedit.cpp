// Typing into the numeric edit: 1,000 keystrokes (digits and Backspaces)
// sent through messages to the focused control, each painted at once.
// Prints the median and spread per keystroke and how much of the box each
// keystroke invalidates (only the text's rectangle should be repainted).
#include "classlib/Application.h"
#include "classlib/Form.h"
#include "kovrin/components/KoNumEdit.h"

#include "BenchClock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Shows a form holding one numeric edit, gives it the focus, then times 1,000 keystrokes, each a
// key-down, char and key-up message followed by a synchronous repaint. Before each repaint it
// reads the pending update rectangle and keeps the largest share of the client area. Beeps go to
// Silent so rejected keys cost no sound. Times are sorted once at the end for the percentiles.
class BenchForm : public classlib::Form {
public:
    BenchForm() : Form({.caption = L"数値入力ベンチ", .left = 100, .top = 100, .clientWidth = 300, .clientHeight = 60})
    {
        Num.Create(*this, {.left = 10, .top = 10, .width = 200});
        DoCreate();
    }
    KoNumEdit::TKoNumEdit Num;
};

BOOL WINAPI Silent(UINT) { return TRUE; }

// Handles only what is already queued and returns once the queue is empty; it never waits.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int wmain()
{
    classlib::App().Initialize();
    KoNumEdit::MessageBeepFunction = Silent;
    BenchForm form;
    form.Show();
    SetForegroundWindow(form.Handle());
    form.Num.SetFocus();
    // Lets the focus and activation messages arrive before GetFocus is checked.
    Pump();
    HWND h = form.Num.Handle();
    if (GetFocus() != h) {
        std::printf("the numeric edit did not get the focus\n");
        return 1;
    }
    // Puts the caret at the end, so the digits append and each Backspace removes the last one
    // typed.
    SendMessageW(h, WM_KEYDOWN, VK_END, 1);
    UpdateWindow(h);

    RECT client{};
    GetClientRect(h, &client);
    // The client rectangle starts at 0,0, so right times bottom is its area.
    const double clientArea = double(client.right) * client.bottom;
    std::vector<double> times;
    double largestShare = 0;
    int largestWidth = 0;
    const int keystrokes = 1000;
    for (int i = 0; i < keystrokes; ++i) {
        // Six digits, then six Backspaces, over and over.
        bool digit = (i / 6) % 2 == 0;
        // Virtual-key codes for '1' to '9' equal their characters; i=0 gives '1', i=12 gives '4'.
        WORD vk = digit ? static_cast<WORD>('1' + i % 9) : VK_BACK;
        wchar_t ch = digit ? static_cast<wchar_t>(vk) : L'\b';
        const double start = NowMs();
        SendMessageW(h, WM_KEYDOWN, vk, 1);
        SendMessageW(h, WM_CHAR, ch, 1);
        // Repeat count 1, with the previous-state and transition bits of a real release.
        SendMessageW(h, WM_KEYUP, vk, 0xC0000001);
        RECT dirty{};
        // Read before UpdateWindow validates it; nothing invalid gives an empty rectangle and a
        // share of 0.
        GetUpdateRect(h, &dirty, FALSE);
        UpdateWindow(h);
        times.push_back(NowMs() - start);
        double share = double(dirty.right - dirty.left) * (dirty.bottom - dirty.top) / clientArea;
        if (share > largestShare) {
            largestShare = share;
            largestWidth = dirty.right - dirty.left;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("numeric edit, %d keystrokes through messages, painted each time\n", keystrokes);
    std::printf("per keystroke: min %.3f ms   median %.3f ms   90%% %.3f ms   max %.3f ms\n", times.front(),
                times[times.size() / 2], times[times.size() * 9 / 10], times.back());
    std::printf("largest repainted area: %.0f%% of the client area (%d of %ld pixels wide)\n", largestShare * 100,
                largestWidth, client.right);
    return 0;
}
