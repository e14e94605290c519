#pragma once
// Tokens of the help source: a run of identifier characters ("A"-"Z",
// "a"-"z", "0"-"9", "_", "+") or one other character; blanks (32 and 8)
// separate them.

#include <string>
#include <string_view>

namespace quillon {

inline bool isSourceBlank(char c) { return c == ' ' || c == '\b'; }
inline bool isIdentChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+';
}

struct Token {
  std::string_view text;  // empty at the end of the line
  size_t start = 0;       // index of the token's first character
  size_t end = 0;         // index after it
};

// The token at or after pos.
inline Token nextToken(std::string_view line, size_t pos) {
  while (pos < line.size() && isSourceBlank(line[pos])) ++pos;
  Token t;
  t.start = pos;
  if (pos >= line.size()) {
    t.end = pos;
    return t;
  }
  size_t e = pos + 1;
  if (isIdentChar(line[pos]))
    while (e < line.size() && isIdentChar(line[e])) ++e;
  t.end = e;
  t.text = line.substr(pos, e - pos);
  return t;
}

}  // namespace quillon
