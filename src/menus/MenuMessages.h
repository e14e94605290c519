/*
 * Gathers, as constants in quillon::msg, the fixed texts shown by the menu window, written into
 * menu.lst notes and printed by the batch verbs; nothing here computes.
 */
#pragma once
// The texts of menu projects, for the menu window and the batch verbs. A
// "\r" is a line break of a message box.

// The scanner's texts, kNotAMenuProject among them, are in
// scanner/ScannerMessages.h, which this table stands on.
#include "scanner/ScannerMessages.h"

namespace quillon::msg {

inline constexpr const char* kMenuTitlePrefix = "Menu: ";
inline constexpr const char* kMenuListLabel = "~M~en\x81";  // code page 437 u umlaut
inline constexpr const char* kEditMenuItemTitle = "Edit menuitem";
inline constexpr const char* kMenuImportRcMenu = "~I~mport RC";
inline constexpr const char* kMenuExportSourceMenu = "~E~xport Source";
inline constexpr const char* kMenuImportRcTitle = "Import RC";
inline constexpr const char* kMenuImportRcLabel = "~R~esource";
inline constexpr const char* kMenuExportTitle = "Export Source";
inline constexpr const char* kMenuExportLabel = "~F~ile";

// Editing.
inline constexpr const char* kSubmenuEndNotDeletable = "A submenu-end can not be deleted.";
inline constexpr const char* kLineNotEditable = "A line can not be edited.";
inline constexpr const char* kSubmenuEndNotEditable = "A submenu-end can not be edited.";
inline constexpr const char* kMoveFocusTarget = "Focus new position for item and press MOVE again!";
inline constexpr const char* kMoveWholeSubmenu = "Move entire submenu?";
inline constexpr const char* kNoWarningsAvailable = "No warnings available";
inline constexpr const char* kNoWarningsForProject = "for project ";

// Trying a menu.
inline constexpr const char* kEmptySubmenu = "Empty submenus are not allowed.";
inline constexpr const char* kItemOutsideSubmenu = "Menueitems must be in a submenu.";
inline constexpr const char* kBuildingMenuTitle = "Building menu...";
// The literal is split after "\x03" because a hex escape takes every hex digit that follows, and
// "C" is one: "\x03Creating" would read as a single escape.
inline constexpr const char* kCreatingCommands =
    "\r\x03"
    "Creating cm's...";
inline constexpr const char* kTryStatusText = " Try modus   Press button to end   F1-help-emulator available";
inline constexpr const char* kMenuEmulationTitle = "Menu emulation";
inline constexpr const char* kEndEmulation = "End emulation";
// Each "\r" breaks the box text, giving four lines.
inline constexpr const char* kMenuNotBuildable =
    "This menu can not be tried:\ra submenu holds more than 1000\rentries, or a line stands\rbetween two menus.";

// menu.lst.
inline constexpr const char* kMenuListBadKind = "the kind is no number from 1 to 4: the entry (8 lines) is left out";
inline constexpr const char* kMenuListBadNumber = "no number: taken as 0";
inline constexpr const char* kMenuListUnmatchedEnd = "a submenu end without its submenu: left out";
inline constexpr const char* kMenuListOutsideMenu = "after an unmatched submenu end, outside any menu: left out";
inline constexpr const char* kMenuListEndsInEntry = "the list ends inside an entry: the missing lines are empty";
inline constexpr const char* kMenuListTextCut = "longer than the field allows: cut";
// Both end in a line break, so anything appended after them starts on a new line of the box.
inline constexpr const char* kMenuListUnreadable = "menu.lst cannot be read:\r";
inline constexpr const char* kMenuListNotSaved = "The menu list was not saved:\r";

// Batch verbs.
inline constexpr const char* kMenuEntriesImported = " entries imported.";

}  // namespace quillon::msg
