// Resource numbers of Kovrin's program file, shared by resources/kovrin.rc and
// the code that loads them. Plain #defines only: the resource compiler reads it.
#pragma once

#define IDI_KOVRIN          1   // program, runner window and tray icon
#define IDI_KOVRIN_MISSING  2   // an entry whose program file is missing
#define IDB_PAUSE_GLYPH     101 // four images: up, disabled, pressed, down
#define IDB_PLAY_GLYPH      102 // four images: up, disabled, pressed, down
#define IDB_SKIP_GLYPH      103
#define IDB_YES_GLYPH       104
#define IDB_NO_GLYPH        105
