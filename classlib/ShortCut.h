// The shortcut value of menus and hot keys: a virtual-key code in the low
// byte with the modifier flags above it, and its text form ("Ctrl+F11").
#pragma once

#include "classlib/Control.h"

#include <windows.h>

#include <string>

namespace classlib {

using TShortCut = WORD;

constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The shortcut of a key with the modifiers in `shift`.
TShortCut ShortCut(WORD key, ShiftState shift);

// Splits a shortcut into its key code (without the modifier flags) and its
// modifiers.
void ShortCutToKey(TShortCut shortCut, WORD& key, ShiftState& shift);

// "Shift+Ctrl+Alt+" as far as held, then the key's name; empty for scNone
// or a key without a name.
std::wstring ShortCutToText(TShortCut shortCut);

// The shortcut that a text such as "Ctrl+F11" names. The modifiers may come in
// any order and letter case is ignored; a text that names no key gives scNone.
TShortCut TextToShortCut(const std::wstring& text);

} // namespace classlib
