/*
 * Uppercases both the name line and the name, then checks the characters around each occurrence
 * for word boundaries.
 */
#include "analysis/ProjectTopicMatch.h"

#include <string>

#include "common/CaseConversion.h"

namespace quillon {

bool nameLineNames(std::string_view nameLine, std::string_view name) {
  if (name.empty()) return false;
  const std::string line = upperCase(nameLine);
  const std::string word = upperCase(name);
  // Searching again from one past each hit finds later occurrences. In "Intro2, Intro" the first
  // hit fails at "2" and the second matches.
  for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
    const bool startsWord = at == 0 || line[at - 1] == ' ' || line[at - 1] == '+' || line[at - 1] == ',';
    const size_t after = at + word.size();
    const bool endsWord = after == line.size() || line[after] == ' ' || line[after] == ',' || line[after] == '=';
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace quillon
