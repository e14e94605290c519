/*
 * Gives each remembered window kind its key name in "[Quillon]"; any value outside the five kinds
 * gives the empty string.
 */
#include "uikit/Settings.h"

namespace quillon {

const char* rememberedRectKey(RememberedRect kind) {
  switch (kind) {
  case RememberedRect::editor: return "Editor";
  case RememberedRect::helpView: return "HelpView";
  case RememberedRect::project: return "Projekt";
  case RememberedRect::stringTable: return "Stringtable";
  case RememberedRect::menu: return "Menu";
  }
  return "";
}


}  // namespace quillon
