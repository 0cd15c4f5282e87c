// An edit field for a program path, an option text or a folder, which a
// batch file may store at any length. Up to the longest text that a program
// start can use it is a plain edit field, made to take every character up
// to that length (SetMaxLength(LongestEditable)). A longer text set from
// code (loaded from a file) is kept whole and unchanged: Text gives it back,
// however the field is reached, so nothing is lost on OK, while the field
// shows its length and its beginning, read-only; a later SetText (a browse
// button, a dropped file, a tool) replaces it and makes the field editable
// again. A paste that would make the text longer than a program start can
// use is refused with a message: the field keeps what it had, still
// editable. So is a paste whose clipboard text could not be read, since its
// length cannot be known.
//
// The system's edit control lays out its whole line on every change and
// paint; Wine's does so in a time that grows with the square of a long run
// of digits (100,000 of them hold the dialog for many seconds). A text no
// program can take is not worth that wait, nor editing by hand.
#pragma once

#include "classlib/Edit.h"

#include <cstddef>
#include <string>

namespace KovrinAddWiz {

class LongTextEdit : public classlib::Edit {
public:
    // The longest command line a program can be started with.
    static constexpr std::size_t LongestEditable = 32767;
    // How much of a longer text the field shows.
    static constexpr std::size_t ShownWhenHeld = 200;

    // The field's value: the whole kept text while one is held.
    std::wstring Text() const override;
    void SetText(const std::wstring& text) override;
    // Whether the field keeps a text longer than it shows.
    bool Held() const { return held_; }

    // What the field shows for a held text.
    static std::wstring HeldView(const std::wstring& text);

protected:
    LRESULT WndProc(classlib::Message& m) override;
    void KeyDown(WORD& key, classlib::ShiftState shift) override;
    void KeyPress(wchar_t& key) override;

private:
    // Whether a paste of the clipboard's text would go beyond the longest
    // text, or the clipboard holds text that could not be read; if so the
    // user is told, and nothing is pasted.
    bool RefusedPaste();

    std::wstring whole_;
    bool held_ = false;
    bool readOnlyBefore_ = false;
};

} // namespace KovrinAddWiz
