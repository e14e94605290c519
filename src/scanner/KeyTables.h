#pragma once
// The two key-name lists shipped with the program: kbcode.dat (key constant
// names) and hotcode.dat (a hotkey text and its key constant per line).

#include <optional>
#include <string>
#include <vector>

namespace quillon {

inline constexpr const char* kKeyCodeTable = "kbcode.dat";  // named "keyboard"
inline constexpr const char* kHotKeyTable = "hotcode.dat";  // named "hotkey"

// The directory holding the key tables: workDir when it has a kbcode.dat,
// else programDir.
std::string keyTableDirectory(const std::string& workDir, const std::string& programDir);

// The non-empty lines of a key table as a sorted pick list; nullopt when the
// file cannot be read.
std::optional<std::vector<std::string>> readKeyTable(const std::string& path);

// The token rule shared with the resource-script import: after leading
// blanks and commas, the longest run of letters, digits and "+-.:\".
// Consumes it (and what was skipped) from `rest`.
std::string nextToken(std::string& rest);

}  // namespace quillon
