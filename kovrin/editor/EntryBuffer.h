// The entry being edited: the editor copies a table slot (or the values of a
// new entry) into EntryBuffer, shows the entry dialog, and on OK copies
// EntryBuffer back into a slot. The dialog and the icon picker read and write
// it; nothing else of the dialog outlives its showing.
#pragma once

#include "kovrin/document/ME.h"

#include <string>

namespace KovrinAddWiz {

// One entry's fields as the dialog edits them: a batch entry whose enabled
// flag the dialog leaves alone (FieldsOf clears it; a slot stored from the
// dialog is always enabled).
struct EntryFields : ME::BatchEntry {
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
