#pragma once
// The menu bar and the three status line definitions of the shell.

#include <vector>

#include "tv/Menus.h"

namespace quillon {

tv::TMenu mainMenu();
// Captions come from the program's string list.
std::vector<tv::TStatusDef> statusDefinitions();

}  // namespace quillon
