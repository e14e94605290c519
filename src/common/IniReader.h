#pragma once
// Reading rules of the program's settings files: a section is found by its
// header in upper case; each line has its leading blanks removed and is
// tested through its upper-case copy; a key matches at the very start of
// the line and the first matching key consumes the line.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillon {

struct IniLine {
  std::string text;   // leading blanks removed, as written
  std::string upper;  // upper-case copy
};

// Every line of every section named `section` (any case, without brackets),
// in file order. A second section with the same header is read as well.
std::vector<IniLine> iniSectionLines(const std::string& fileText, const std::string& section);

// Splits text at CR LF, CR or LF.
std::vector<std::string> splitLines(const std::string& text);

// Values as the settings reader takes them.
// A flag of "[Quillon]": on when the line holds "JA", "YES" or "1".
bool iniQuillonFlag(const IniLine& line);
// A flag of "[Compiler]" (and project files): on when it holds "JA" or "YES".
bool iniCompilerFlag(const IniLine& line);
// The number after the first "=", leading blanks removed; decimal or "$" hex.
long iniNumber(const IniLine& line);
// Everything after the first "= ", as written; empty when there is none.
std::string iniText(const IniLine& line);

}  // namespace quillon

namespace quillon {
// The settings file holds some hundred lines and the input line histories:
// a larger file, or one that is no regular file, is not read.
inline constexpr int64_t kMaxSettingsFileSize = int64_t{1} << 20;
}  // namespace quillon
