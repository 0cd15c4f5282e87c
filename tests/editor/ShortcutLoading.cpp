/*
 * Swaps the editor's shortcut loader for one that calls SCLoad and then overwrites SCShowCmd from
 * the show command stored in the file. The swap lasts as long as a ShortcutsLoadedAsWindowsDoes
 * object, whose destructor puts back the saved loader.
 */
#include "ShortcutLoading.h"

#include "kovrin/editor/KovrinAddWiz.h"

#include "support/ShortcutFile.h"

#include <windows.h>

namespace editortest {

void LoadAsWindowsDoes(MakeShortCut::TMakeShortCut& maker)
{
    maker.SCLoad();
    switch (test::StoredShowCommand(maker.SCFileName)) {
    // A result of -1 keeps the value SCLoad set.
    case -1:
        break;
    case SW_SHOWMINNOACTIVE:
        maker.SCShowCmd = MakeShortCut::tsMin;
        break;
    case SW_SHOWMAXIMIZED:
        maker.SCShowCmd = MakeShortCut::tsMax;
        break;
    default:
        maker.SCShowCmd = MakeShortCut::tsNormal;
        break;
    }
}

ShortcutsLoadedAsWindowsDoes::ShortcutsLoadedAsWindowsDoes() : saved_(KovrinAddWiz::LoadShortcutFile)
{
    KovrinAddWiz::LoadShortcutFile = LoadAsWindowsDoes;
}

ShortcutsLoadedAsWindowsDoes::~ShortcutsLoadedAsWindowsDoes() { KovrinAddWiz::LoadShortcutFile = saved_; }

} // namespace editortest
