// The editor's shortcut loader as it works on Windows: the show command comes
// from the file's own header, which Wine's shell-link object does not report.
#pragma once

#include "kovrin/components/MakeShortCut.h"

namespace editortest {

// Loads the shortcut through the shell, then takes the show command from the
// file's header.
void LoadAsWindowsDoes(MakeShortCut::TMakeShortCut& maker);

// Puts LoadAsWindowsDoes in the editor's place for loading shortcuts while
// it lives.
class ShortcutsLoadedAsWindowsDoes {
public:
    ShortcutsLoadedAsWindowsDoes();
    ~ShortcutsLoadedAsWindowsDoes();
    ShortcutsLoadedAsWindowsDoes(const ShortcutsLoadedAsWindowsDoes&) = delete;
    ShortcutsLoadedAsWindowsDoes& operator=(const ShortcutsLoadedAsWindowsDoes&) = delete;

private:
    void (*saved_)(MakeShortCut::TMakeShortCut&);
};

} // namespace editortest
