// The length a paste into the entry dialog's long fields would make: beyond
// the longest command line a program start can take, the paste is refused
// with a message that says why, and the field keeps what it had; what the
// paste replaces is counted off. Pasted as the user does (AddWizPasting.h).
#include "AddWizPasting.h"

using namespace addwiz_paste;

// Beyond the longest command line a paste is refused with a message that
// gives the length it would have made, whichever field and road.
TEST_F(AddWizPasteTest, APasteBeyondTheLongestCommandLineIsRefusedWithAWord)
{
    const Case cases[] = {
        {&Option, Road::CtrlV, Start::Empty, Longest + 1},
        {&Option, Road::CtrlV, Start::Empty, 40000},
        {&Option, Road::ShiftInsert, Start::Empty, 40000},
        {&Option, Road::Menu, Start::Empty, 40000},
        {&Program, Road::CtrlV, Start::AsEntered, 40000},
        {&Program, Road::Menu, Start::AsEntered, Longest + 1},
        {&Folder, Road::CtrlV, Start::AsEntered, 40000},
        {&Folder, Road::ShiftInsert, Start::AsEntered, Longest + 1},
    };
    for (const Case& c : cases)
        Paste(c);
}

// What a paste replaces is counted off: a paste that fits only because it
// replaces a selection goes through whole, and one a character longer is
// refused.
TEST_F(AddWizPasteTest, TheSelectionAPasteReplacesIsCountedOff)
{
    const Case cases[] = {
        {&Program, Road::CtrlV, Start::Selected, Longest},
        {&Option, Road::ShiftInsert, Start::Selected, Longest},
        {&Folder, Road::Menu, Start::Selected, Longest},
        {&Program, Road::Menu, Start::Selected, Longest + 1},
        {&Option, Road::CtrlV, Start::Selected, Longest + 1},
        {&Folder, Road::ShiftInsert, Start::Selected, Longest + 1},
    };
    for (const Case& c : cases)
        Paste(c);
}
