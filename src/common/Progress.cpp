/*
 * Turns a status text with drawing marks into plain lines for writing out.
 */
#include "common/Progress.h"

namespace quillon {

std::string plainStatusText(const std::string& text) {
  std::string out;
  size_t i = 0;
  // Uses "<=" so a trailing "\r" yields a final empty line. A line of at least 4 characters
  // beginning "#$" loses those and the next two characters.
  while (i <= text.size()) {
    size_t j = text.find('\r', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    if (line.size() >= 4 && line[0] == '#' && line[1] == '$') line.erase(0, 4);
    std::string clean;
    for (char c : line)
      if (c != 3) clean += c;
    if (i > 0) out += '\n';
    out += clean;
    i = j + 1;
    if (j == text.size()) break;
  }
  return out;
}

}  // namespace quillon
