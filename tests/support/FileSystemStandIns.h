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

// GetFileAttributesW's contract: the attributes, or INVALID_FILE_ATTRIBUTES
// with the last error set.
using NameLookupStep = std::function<unsigned long(const std::wstring& path)>;

inline NameLookupStep& CurrentNameLookup()
{
    static NameLookupStep step;
    return step;
}

class NameLookupInPlace {
public:
    explicit NameLookupInPlace(NameLookupStep step) : saved_(classlib::NameAttributesStep)
    {
        CurrentNameLookup() = std::move(step);
        classlib::NameAttributesStep = [](const std::wstring& path) { return CurrentNameLookup()(path); };
    }
    ~NameLookupInPlace()
    {
        classlib::NameAttributesStep = saved_;
        CurrentNameLookup() = nullptr;
    }
    NameLookupInPlace(const NameLookupInPlace&) = delete;
    NameLookupInPlace& operator=(const NameLookupInPlace&) = delete;

private:
    unsigned long (*saved_)(const std::wstring&);
};

using ReplaceStep = std::function<bool(const std::wstring& path, const std::wstring& replacement,
                                       const std::wstring& backup)>;

inline ReplaceStep& CurrentReplace()
{
    static ReplaceStep step;
    return step;
}

// The system's replace (ReplaceFileW), which stand-ins call or replace.
inline bool SystemReplace(const std::wstring& path, const std::wstring& replacement, const std::wstring& backup)
{
    return ReplaceFileW(path.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != FALSE;
}

class ReplaceStepInPlace {
public:
    explicit ReplaceStepInPlace(ReplaceStep step) : saved_(classlib::ReplaceFileStep)
    {
        CurrentReplace() = std::move(step);
        classlib::ReplaceFileStep = [](const std::wstring& path, const std::wstring& replacement,
                                       const std::wstring& backup) { return CurrentReplace()(path, replacement, backup); };
    }
    ~ReplaceStepInPlace()
    {
        classlib::ReplaceFileStep = saved_;
        CurrentReplace() = nullptr;
    }
    ReplaceStepInPlace(const ReplaceStepInPlace&) = delete;
    ReplaceStepInPlace& operator=(const ReplaceStepInPlace&) = delete;

private:
    bool (*saved_)(const std::wstring&, const std::wstring&, const std::wstring&);
};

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
