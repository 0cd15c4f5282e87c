// Stand-ins for the system's name look-up (classlib::NameAttributesStep) and
// its replace (classlib::ReplaceFileStep): a share that drops for a moment, a
// card reader without its card, a drive that answers every name as taken, a
// replace that fails half-way, none of which can be had here. Each is in
// place for one test, whichever way it ends.
#pragma once

#include "classlib/Exception.h"
#include "classlib/NameLookup.h"
#include "classlib/WholeFile.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace test {

// Puts `step` in the place of one of the system steps (a plain function
// pointer) for the lifetime of the object: a captureless forwarder stands in
// the pointer and calls the step, which may capture what it likes.
template <auto& Slot, typename Signature>
class StepInPlace;

template <auto& Slot, typename R, typename... Args>
class StepInPlace<Slot, R(Args...)> {
public:
    using Step = std::function<R(Args...)>;
    explicit StepInPlace(Step step) : saved_(Slot)
    {
        Current() = std::move(step);
        Slot = [](Args... args) { return Current()(args...); };
    }
    ~StepInPlace()
    {
        Slot = saved_;
        Current() = nullptr;
    }
    StepInPlace(const StepInPlace&) = delete;
    StepInPlace& operator=(const StepInPlace&) = delete;

private:
    static Step& Current()
    {
        static Step step;
        return step;
    }
    R (*saved_)(Args...);
};

// The name look-up, with GetFileAttributesW's contract: the attributes, or
// INVALID_FILE_ATTRIBUTES with the last error set.
using NameLookupInPlace = StepInPlace<classlib::NameAttributesStep, unsigned long(const std::wstring& path)>;
using NameLookupStep = NameLookupInPlace::Step;

// The replace: the path, the replacement and the backup name.
using ReplaceStepInPlace = StepInPlace<classlib::ReplaceFileStep, bool(const std::wstring& path,
                                                                      const std::wstring& replacement,
                                                                      const std::wstring& backup)>;
using ReplaceStep = ReplaceStepInPlace::Step;

// The system's replace (ReplaceFileW), which stand-ins call or replace.
inline bool SystemReplace(const std::wstring& path, const std::wstring& replacement, const std::wstring& backup)
{
    return ReplaceFileW(path.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != FALSE;
}

// The system's own answer, for the names a stand-in does not play.
inline unsigned long SystemLookUp(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str());
}

// The look-up's failure with `error`.
inline unsigned long LookUpFails(unsigned long error)
{
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
}

inline bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The system's text for an error, as the suite's file errors quote it after
// their first sentence.
inline std::wstring SystemText(unsigned long error)
{
    const std::wstring lead = L"を作成できません。";
    try {
        classlib::RaiseCreateError(L"", error);
    } catch (const classlib::EFileError& e) {
        const std::wstring message = e.Message();
        const std::size_t at = message.find(lead);
        if (at != std::wstring::npos)
            return message.substr(at + lead.size());
    }
    return L"(no text)";
}

} // namespace test
