#pragma once
// Code page 437 at the boundary to people: UTF-8 output and Unicode input.

#include <cstdint>
#include <string>

namespace quillon {

// The Unicode character of a CP437 byte, the graphic glyphs of 1-31 and 127 included.
char32_t cp437ToUnicode(unsigned char c);
// The CP437 byte of a Unicode character, or -1 when it has none.
int unicodeToCp437(char32_t u);
std::string cp437ToUtf8(const std::string& text);
// Control characters (0-31) are kept as they are rather than shown as glyphs,
// for text meant for a terminal line.
std::string cp437TextToUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t u);

}  // namespace quillon
