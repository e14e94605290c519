#pragma once
// Places the shell finds at start that windows deep in the tree need: the
// directory of the running program (where its data files lie) and the help
// file F1 reads while a window overrides the program's own.

#include <string>

namespace quillon {

// The directory of the executable with a trailing "/" ("" when unknown).
inline std::string& programDir() {
  static std::string dir;
  return dir;
}

// While not empty, F1 shows help from this file instead of the program's
// own help file (a menu try shows the menu project's help).
inline std::string& contextHelpFile() {
  static std::string file;
  return file;
}

}  // namespace quillon
