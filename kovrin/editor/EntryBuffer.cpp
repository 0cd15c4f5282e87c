/*
 * Keeps the entry under edit and converts it to and from table slots, clearing the enabled flag on
 * the way in and setting it on the way out.
 */
#include "kovrin/editor/EntryBuffer.h"

namespace KovrinAddWiz {

EntryFields EntryBuffer;
bool ImportMode = false;

EntryFields NewEntryValues()
{
    EntryFields e;
    e.WaitTime = 1;
    e.WaitExec = true;
    e.WExec = true;
    return e;
}

EntryFields FieldsOf(const ME::BatchEntry& s)
{
    EntryFields f;
    // Assigning through the base copies every slot field at once.
    static_cast<ME::BatchEntry&>(f) = s;
    f.Enabled = false;
    return f;
}

ME::BatchEntry SlotOf(const EntryFields& f)
{
    ME::BatchEntry s = f;
    s.Enabled = true;
    return s;
}

} // namespace KovrinAddWiz
