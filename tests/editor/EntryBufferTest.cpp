/*
 * Checks the entry dialog's start values from NewEntryValues, and that a batch slot passed through
 * FieldsOf and then SlotOf comes back unchanged except that it is always enabled.
 */
#include "kovrin/editor/EntryBuffer.h"

#include <gtest/gtest.h>

using namespace KovrinAddWiz;

TEST(EntryBuffer, NewEntryValuesDifferFromAnEmptySlotOnlyWhereTheDialogWantsThem)
{
    EntryFields e = NewEntryValues();
    EXPECT_EQ(e.WaitTime, 1);
    EXPECT_TRUE(e.WaitExec);
    EXPECT_TRUE(e.WExec);
    EXPECT_FALSE(e.Window);
    EXPECT_FALSE(e.StartWait || e.EndWait || e.InputOption || e.StartWaitSW);
    EXPECT_TRUE(e.Title.empty() && e.Command.empty() && e.Option.empty() && e.Work.empty() &&
                e.IconFile.empty());
    EXPECT_EQ(e.WindowStyle + e.Priority + e.IconIndex + e.X + e.Y + e.W + e.H, 0);
}

TEST(EntryBuffer, EveryFieldTravelsBetweenSlotAndBufferAndAStoredSlotIsEnabled)
{
    ME::BatchEntry slot;
    // Starting disabled makes the round trip's switch to enabled visible.
    slot.Enabled = false;
    // Every field gets a value unlike its default, such as a non-ASCII title and a negative Y, so
    // a dropped or reset field fails the comparison.
    slot.Title = L"タイトル";
    slot.Command = L"C:\\a\\b.exe";
    slot.Option = L"/x \"y\"";
    slot.Work = L"C:\\a";
    slot.InputOption = true;
    slot.WindowStyle = 3;
    slot.Priority = 4;
    slot.StartWait = true;
    slot.EndWait = true;
    slot.StartWaitSW = true;
    slot.WaitTime = 600;
    slot.WaitExec = true;
    slot.WExec = true;
    slot.Window = true;
    slot.IconFile = L"C:\\i.ico";
    slot.IconIndex = 7;
    slot.X = 1;
    slot.Y = -2;
    slot.W = 3;
    slot.H = 4;

    ME::BatchEntry back = SlotOf(FieldsOf(slot));
    EXPECT_TRUE(back.Enabled);
    // Resetting Enabled lets the whole-slot equality check every other field.
    back.Enabled = false;
    EXPECT_EQ(back, slot);
}
