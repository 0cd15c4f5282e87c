// Owner of one COM interface pointer, and the exception for a COM call that
// must not fail (an object that cannot be created).
#pragma once

#include "classlib/Exception.h"

#include <windows.h>

#include <string>
#include <utility>

namespace classlib {

template <class T>
class ComObject {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    ~ComObject() { Reset(); }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // The slot a creating call fills; whatever was held before is released.
    T** Put()
    {
        Reset();
        return &p_;
    }
    // Another interface of the same object, or an empty owner.
    template <class U>
    HRESULT QueryInto(ComObject<U>& other) const
    {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(other.Put()));
    }
    void Reset()
    {
        if (p_)
            std::exchange(p_, nullptr)->Release();
    }

private:
    T* p_ = nullptr;
};

// A COM call failed where the caller cannot go on.
class EOleError : public Exception {
public:
    using Exception::Exception;
};

// Raises EOleError with the system's text for a failed result.
void OleCheck(HRESULT hr);

// The system's text for a failed result, trailing line breaks and blanks
// removed; empty when the system has none.
std::wstring SystemResultText(HRESULT hr);

} // namespace classlib
