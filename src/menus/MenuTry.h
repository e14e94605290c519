#pragma once
// Checking a menu list before it is tried, finding the menu to try around
// the focused entry, and building it as a tree of items whose help contexts
// are resolved through the project's constant table. The window turns the
// tree into the framework's menu views.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/MenuList.h"
#include "scanner/ConstantScanner.h"

namespace quillon {

inline constexpr uint16_t kTryCommand = 0xFFFF;        // what an emulated item sends
inline constexpr uint16_t kTryHelpContext = 161;       // heads, unknown contexts, the bar, the dialog
inline constexpr uint16_t kTryPopupHelpContext = 162;  // top-level items of a tried popup

struct TryProblem {
  int index;            // the entry to focus
  std::string message;  // "Empty submenus are not allowed." / "Menueitems must be in a submenu."
};
std::optional<TryProblem> checkBeforeTry(const TMenuList& list);

struct TryRange {
  int start = 0;
  int end = 0;
  bool popup = false;
};
TryRange findMenuToTry(const TMenuList& list, int focused);

struct TryNode {
  enum Kind { item, line, submenu } kind = item;
  std::string text;
  std::string hotkeyText;
  uint16_t helpContext = kTryHelpContext;
  std::vector<TryNode> children;  // of a submenu
};

struct TryMenu {
  bool popup = false;
  std::vector<TryNode> items;  // the bar's submenus, or the popup's items
};

// Builds the menu of the range backwards; registers unknown commands and
// help contexts in the table. The top-level items of a popup carry
// kTryPopupHelpContext already. Nullopt (with *why) when the builder gives
// up: a submenu of more than 1000 entries, or a line between two menus.
std::optional<TryMenu> buildTryMenu(const TMenuList& list, const TryRange& range, TConstantTable& table,
                                    std::string* why = nullptr);

// The help file the emulation's F1 shows: NAME/NAME.HLP.
std::string tryHelpFile(const std::string& projectName);

}  // namespace quillon
