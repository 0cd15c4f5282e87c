/*
 * Reads and writes Unicode text on the clipboard. ClipboardScope opens the clipboard with up to
 * ten tries and closes it when the scope ends. GetClipboardText copies the locked block up to its
 * first null. SetClipboardText fills a GlobalMemory block before it opens the clipboard and gives
 * up ownership only after SetClipboardData succeeds, so the block is freed on any earlier failure.
 */
#include "classlib/ClipboardText.h"

#include <cstring>

namespace classlib {

ClipboardScope::ClipboardScope(HWND owner)
{
    // There are at most ten tries with a 5 ms sleep after each failure, so a holder that never
    // lets go costs about 50 ms before Open() reports false.
    for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
        open_ = OpenClipboard(owner) != FALSE;
        if (!open_)
            Sleep(5);
    }
}

ClipboardScope::~ClipboardScope()
{
    if (open_)
        CloseClipboard();
}

namespace {

// Global memory that is ours until the clipboard takes it over.
class GlobalMemory {
public:
    explicit GlobalMemory(size_t bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
    ~GlobalMemory()
    {
        if (memory_)
            GlobalFree(memory_);
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    HGLOBAL Get() const { return memory_; }
    // Hands the block over, so the destructor no longer frees it.
    HGLOBAL Release()
    {
        HGLOBAL memory = memory_;
        memory_ = nullptr;
        return memory;
    }

private:
    HGLOBAL memory_;
};

} // namespace

bool ClipboardHasText()
{
    return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
}

std::optional<std::wstring> GetClipboardText(HWND owner)
{
    ClipboardScope clipboard(owner);
    if (!clipboard.Open())
        return std::nullopt;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return std::nullopt;
    auto* chars = static_cast<const wchar_t*>(GlobalLock(data));
    if (!chars)
        return std::nullopt;
    // The block may be larger than the text; the text ends at its first null.
    size_t limit = GlobalSize(data) / sizeof(wchar_t);
    size_t length = 0;
    while (length < limit && chars[length] != L'\0')
        ++length;
    std::wstring text(chars, length);
    GlobalUnlock(data);
    return text;
}

bool SetClipboardText(HWND owner, const std::wstring& text)
{
    // One wchar_t more than the text, for the terminating null that c_str() supplies: "ab" with a
    // 2-byte wchar_t takes 6 bytes.
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(bytes);
    if (!memory.Get())
        return false;
    void* target = GlobalLock(memory.Get());
    if (!target)
        return false;
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.Get());
    ClipboardScope clipboard(owner);
    if (!clipboard.Open() || !EmptyClipboard())
        return false;
    if (!SetClipboardData(CF_UNICODETEXT, memory.Get()))
        return false;
    memory.Release();   // the clipboard owns it now
    return true;
}

} // namespace classlib
