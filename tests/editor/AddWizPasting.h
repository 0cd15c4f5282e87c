// The entry dialog's long fields pasted into as the user does: the program,
// option and working-folder fields, the three ways of pasting, and one paste
// played out in the dialog with what became of it checked.
#pragma once

#include "AddWizFixture.h"

#include <cstddef>
#include <string>

namespace addwiz_paste {

using addwiz_test::EntryFields;
using addwiz_test::TKovrinAddWizForm;
using KovrinAddWiz::LongTextEdit;

constexpr std::size_t Longest = LongTextEdit::LongestEditable;

// Words and blanks, as options are: a long run of digits alone would keep
// Wine's field laying out its line for seconds.
std::wstring Words(std::size_t length);

// The three ways the user pastes into a field.
enum class Road { CtrlV, ShiftInsert, Menu };

struct Field {
    const char* name;
    LongTextEdit TKovrinAddWizForm::*edit;
    std::wstring EntryFields::*stored;
};
extern const Field Program, Option, Folder;

// What the field holds when the dialog opens.
enum class Start {
    Empty,      // nothing: what is pasted is all it holds
    AsEntered,  // the entry's own valid value
    Selected,   // 300 characters of words, the part before the click point
                // selected by Shift+Home: the paste replaces it
};

struct Case {
    const Field* field;
    Road road;
    Start start;
    // The field's length after the paste, what it replaces counted off.
    std::size_t total;
};

class AddWizPasteTest : public addwiz_test::AddWizTest {
protected:
    // One paste into the dialog as the user makes it: the field focused by a
    // click (and its start selected by keys), the text put on the clipboard,
    // the paste keys pressed or the field's menu clicked; then what the field
    // shows, what OK or Cancel hands back, and the refusal's message when
    // the paste goes beyond the longest command line.
    static void Paste(const Case& c);
};

} // namespace addwiz_paste
