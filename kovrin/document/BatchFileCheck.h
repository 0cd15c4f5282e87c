// The test whether a file that the editor is asked to read is a batch file
// at all, before anything of it goes into a document: a program or a text
// opened by mistake would otherwise load as an empty list under its name,
// and the next save would write that list over it.
#pragma once

#include "classlib/MemIniFile.h"

namespace ME {

// True for a file that is missing, holds no byte, or holds a byte-order mark
// and nothing after it but white space (an empty document), and for one
// holding at least one section the readers take: "RUN", "Form",
// "Index", or "Program" followed by an entry number as the writer writes it
// (1, 2, ..., without sign or leading zero). Names are compared as the INI
// reader compares them: trimmed, letter case ignored.
bool HoldsBatchSections(const classlib::MemIniFile& ini);

// Raises classlib::EFileError naming the file when HoldsBatchSections is false.
void RefuseForeignFile(const classlib::MemIniFile& ini);

} // namespace ME
