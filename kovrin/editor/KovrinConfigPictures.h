// The pictures of the editor's tool bar, drawn in code so that they follow
// the image list's size and need no resource files.
#pragma once

#include "classlib/ImageList.h"

namespace KovrinConfig {

// Adds the eleven tool bar pictures in this order: new, open, save, add,
// edit, copy, delete, up, down, exit, run.
void AddToolPictures(classlib::ImageList& images);

// The tool bar picture `index` (in the order above) as a 16 x 16 bitmap on
// the menu's colour, for a menu item; the caller owns it.
HBITMAP MenuPicture(int index);

// The system's shield as a 16 x 16 bitmap on the menu's colour, for the items
// that act for all users; the caller owns it.
HBITMAP ShieldMenuPicture();

} // namespace KovrinConfig
