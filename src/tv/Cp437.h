#pragma once
// Code page 437 <-> Unicode, used only at the terminal boundary.

#include <cstdint>
#include <string>

namespace tv {

char32_t cp437ToUnicode(uint8_t c);     // the glyph shown for a cell (0 shows as a blank)
int unicodeToCp437(char32_t u);         // -1 when the character has no CP437 code
std::string cp437ToUtf8(const std::string& s);
void appendUtf8(std::string& out, char32_t u);

}  // namespace tv
