#pragma once
// The pick lists behind the "Select" button of the menu entry dialog: the
// command and help-context constants of the project's sources, and the two
// key tables.

#include <string>

#include "scanner/ConstantScanner.h"

namespace quillon {

// The "Select" list of a scan or key table: 25 by 25, centred on the
// desktop (no taller than the desktop). The chosen line, or empty.
std::string pickFromList(const std::vector<std::string>& items);

// Scans in mode 0 or 1 under a status window, then shows the names; an
// empty scan shows "No CM's found." or "No HC's found." instead. The
// chosen name, or empty. workDir "" is the current directory.
std::string pickConstant(ScanMode mode, const std::string& projectName, const std::string& workDir = "");

// The non-empty lines of a key table to choose from; "No keyboard table
// found." (or hotkey) when the file cannot be read. The chosen line, or
// empty. tableName is msg::kKeyboardTableName or msg::kHotkeyTableName.
std::string pickKeyLine(const std::string& fileName, const std::string& tableName);

// The file of a key table (kKeyCodeTable or kHotKeyTable) where the
// program looks for it: the working directory when it holds kbcode.dat,
// else the program's directory.
std::string keyTablePath(const std::string& workDir, const std::string& programDir, const char* table);

}  // namespace quillon
