#pragma once
// The editing operations of the menu window as operations on the list:
// each returns where the focus goes and what message, if any, to show. The
// window only asks the questions (dialogs, confirmations) and redraws.

#include <optional>
#include <string>

#include "menus/MenuList.h"

namespace quillon {

// What the "Edit menuitem" dialog edits.
struct MenuItemFields {
  int kindChoice = 0;  // 0 menu item, 1 submenu
  bool insertBefore = false;
  std::string text = "~~";
  std::string hotkeyText;
  std::string keycode = "kbNoKey";
  std::string command = "cmError";
  std::string helpContext = "hcNoContext";
};

struct MenuEditResult {
  bool changed = false;              // the list was changed (sets the window's modified flag)
  std::optional<std::string> error;  // an error box to show instead
  int focus = -1;                    // index to focus afterwards, -1: leave it
};

class MenuEditor {
 public:
  explicit MenuEditor(TMenuList& list) : list_(list) {}

  // The dialog's starting fields for a new entry, or for editing the entry
  // at `focused`; an error when that entry cannot be edited.
  MenuEditResult fieldsForEdit(int focused, MenuItemFields& fields) const;
  MenuEditResult insertNew(int focused, const MenuItemFields& fields);
  MenuEditResult replace(int focused, const MenuItemFields& fields);
  MenuEditResult insertLine(int focused);
  MenuEditResult remove(int focused);
  // The menu clipboard lives for the program run, shared by all windows.
  void copy(int focused);
  MenuEditResult paste(int focused);
  static bool clipboardHoldsEntry();
  // Empties the menu clipboard (as at the program's start).
  static void clearClipboard();
  // True when the entry at source is a submenu head (the window asks
  // "Move entire submenu?" then).
  bool isSubmenuHead(int source) const;
  MenuEditResult move(int source, int target, bool wholeSubmenu);

 private:
  TMenuList& list_;
};

}  // namespace quillon
