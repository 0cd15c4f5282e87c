// The pictures of the editor's tool bar, drawn in code so that they follow
// the image list's size and need no resource files.
#pragma once

#include "classlib/ImageList.h"

namespace KovrinConfig {

// Adds the eleven tool bar pictures in this order: new, open, save, add,
// edit, copy, delete, up, down, exit, run.
void AddToolPictures(classlib::ImageList& images);

} // namespace KovrinConfig
