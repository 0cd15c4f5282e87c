// The entry being edited: the editor copies a table slot (or the values of a
// new entry) into EntryBuffer, shows the entry dialog, and on OK copies
// EntryBuffer back into a slot. The dialog and the icon picker read and write
// it; nothing else of the dialog outlives its showing.
#pragma once

#include "kovrin/document/ME.h"

#include <string>

namespace KovrinAddWiz {

// One entry's fields as the dialog edits them: a batch entry without its
// enabled flag (a slot stored from the dialog is always enabled).
struct EntryFields {
    std::wstring Title;
    std::wstring Command;
    std::wstring Option;
    std::wstring Work;
    int WindowStyle = 0;
    int Priority = 0;
    bool StartWait = false;
    bool EndWait = false;
    bool InputOption = false;
    bool StartWaitSW = false;
    int WaitTime = 0;
    bool WaitExec = false;
    bool WExec = false;
    bool Window = false;
    std::wstring IconFile;
    int IconIndex = 0;
    int X = 0, Y = 0, W = 0, H = 0;

    bool operator==(const EntryFields&) const = default;
};

extern EntryFields EntryBuffer;

// True only while the editor imports dropped files one dialog after another.
extern bool ImportMode;

// A new entry: everything empty, 0 or false except WaitTime 1, WaitExec and
// WExec true (Window stays off, although a file entry without the key reads
// as on).
EntryFields NewEntryValues();

// The slot's fields, and a slot holding the fields (enabled).
EntryFields FieldsOf(const ME::BatchEntry& slot);
ME::BatchEntry SlotOf(const EntryFields& fields);

} // namespace KovrinAddWiz
