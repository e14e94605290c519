#pragma once
// What may be a project name or a topic's name line. A project name becomes
// a directory and the start of every output path, so it is held to the
// characters that survive project.ini, the desktop lines of quillon.ini and
// the file system alike: no separators, no "..", nothing that an upper-case
// comparison would fold onto another name.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

inline constexpr size_t kMaxProjectName = 8;
inline constexpr size_t kMaxNameLine = 255;

enum class [[nodiscard]] NameCheck{
    ok,
    empty,
    tooLong,
    badCharacter,
};

// Letters A to Z (either case), digits, "+" and "-"; the first a letter or
// a digit; 1 to 8 characters.
NameCheck checkProjectName(std::string_view name);
// No control characters (below 32, and 127), at most 255 characters.
NameCheck checkNameLine(std::string_view nameLine);

// The rule a refused name broke, for the message box or diagnostic.
std::string projectNameRuleText();
std::string nameLineRuleText();

}  // namespace quillon
