#pragma once
// string.lst: three lines per entry (id in decimal, constant, text in caret
// notation), CR LF, no header; string.bak holds the list before its last
// rewrite.

#include <string>
#include <vector>

#include "strings/StringEntry.h"

namespace quillon {

inline constexpr const char* kStringListName = "string.lst";
inline constexpr const char* kStringBackupName = "string.bak";
inline constexpr const char* kStringResName = "string.res";
inline constexpr const char* kStringPasName = "string.pas";
// A list of 65536 entries of the longest kind stays well below this.
inline constexpr int64_t kMaxStringListSize = int64_t{64} << 20;

// A line of the file that was not taken as it stood.
struct StringListProblem {
  int line = 0;  // 1-based
  std::string text;
};

enum class StringListStatus { ok, missing, unreadable };

struct StringListLoad {
  TStringEntryList list;
  StringListStatus status = StringListStatus::missing;
  std::string reason;                       // why the file could not be read
  std::vector<StringListProblem> problems;  // entries left out or cut
  bool damaged() const { return status == StringListStatus::unreadable || !problems.empty(); }
};

// The entries of a list file's text.
StringListLoad parseStringList(const std::string& text);
// Reads the file; a missing file is an empty list.
StringListLoad loadStringList(const std::string& path);
// The file's text for the list.
std::string stringListText(const TStringEntryList& list);

struct StringListSave {
  bool ok = true;
  std::string file;  // the file that failed
  std::string reason;
};
// Copies the old list to string.bak beside it, then writes the list through
// a temporary file that takes the old one's place.
StringListSave saveStringList(const std::string& path, const TStringEntryList& list);

}  // namespace quillon
