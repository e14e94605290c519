/*
 * Maps each remembered window kind to its key in quillon.ini, and holds the one settings object
 * and the working directory string, each created on first use.
 */
#include "ui/Settings.h"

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

Settings& programSettings() {
  static Settings settings;
  return settings;
}

std::string& programWorkDir() {
  static std::string dir;
  return dir;
}

}  // namespace quillon
