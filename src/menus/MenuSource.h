#pragma once
// Converters of the menu list: the Pascal source that builds the menus, the
// MENU resources of a Windows resource script, and the menu compiler's
// renewal of the warnings file.

#include <cstdint>
#include <string>

#include "common/Progress.h"
#include "menus/MenuList.h"

namespace quillon {

// The whole exported source text, CR LF line ends.
std::string menuSourceText(const TMenuList& list);
// Writes it through a temporary file; false and *why on failure.
[[nodiscard]] bool exportMenuSource(const TMenuList& list, const std::string& path, std::string* why = nullptr);

// Named apart from the string tables' import result: both live in one
// program, and two classes of one name would share their inline members.
struct MenuRcImportResult {
  bool opened = false;
  int added = 0;
  std::string reason;  // why the file could not be read
};
// Appends the MENU resources of the script's text (or file) to the list and
// renumbers. A file must be a regular file of at most kMaxMenuScriptSize bytes.
// Every few bytes of a script can make an entry: the cap keeps a runaway
// file from filling the memory.
inline constexpr int64_t kMaxMenuScriptSize = int64_t{16} << 20;
MenuRcImportResult importRcText(TMenuList& list, const std::string& scriptText);
MenuRcImportResult importRcFile(TMenuList& list, const std::string& path);

// Scans the constants, then renews the menu compiler's section of the
// project's warning.map. False and *why when warning.map could not be written.
[[nodiscard]] bool compileMenu(const std::string& workDir, const std::string& projectName, Progress& progress,
                               std::string* why = nullptr);

}  // namespace quillon
