// Unit Quenby: the suite's shared helpers. One header per group of helpers;
// include this one to get them all.
#pragma once

#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/QuenbyWindows.h"
#include "common/QuenbyExeName.h"
#include "common/QuenbyIcons.h"
