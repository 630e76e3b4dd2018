// Creating the directories that a numbered data file sits in.
#pragma once

#include "pakmill/platform.h"

namespace pakmill {

// Creates every missing directory on the directory part of the absolute
// fileName, from its root down, one name at a time, like mkdir -p. It steps
// into each directory in turn and creates the next name there; a name that
// exists already or cannot be created is passed over silently. The working
// directory is saved first and restored afterwards; when it cannot be saved
// nothing is created, so that the run never stays somewhere else.
void CreateDirectoriesFor(Platform& platform, const char* fileName);

}  // namespace pakmill
