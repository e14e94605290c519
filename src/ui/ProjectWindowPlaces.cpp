/*
 * Helpers for the project windows: project names without blanks, and a check for whether another
 * desktop window takes the project commands.
 */
#include "ui/ProjectWindowPlaces.h"

#include "ui/WindowRoles.h"

namespace quillon {

std::string projectNameWithoutBlanks(const std::string& typed) {
  std::string out;
  for (char c : typed)
    if (c != ' ') out += c;
  return out;
}

bool anyProjectWindowBut(const tv::TWindow* self) {
  if (!tv::TProgram::deskTop) return false;
  for (tv::TWindow* w : tv::TProgram::deskTop->windows())
    if (w != self && dynamic_cast<ProjectCommandTarget*>(w)) return true;
  return false;
}

}  // namespace quillon
