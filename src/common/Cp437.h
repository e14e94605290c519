#pragma once
// Code page 437 where text meets people. Files hold CP437 bytes and are
// never converted; the terminal's cells, the text the batch verbs print and
// the keys typed are Unicode, and all of them go through the one table here.
//
// Control codes, decided once:
// - Cells: every code is a picture. 0 is a blank, 1-31 and 127 are the PC's
//   graphic glyphs (1 ☺ ... 31 ▼, 127 ⌂), 128-255 the letters, lines and
//   symbols of the code page. Nothing in a cell ever acts on the terminal.
// - Text printed for people: CR, LF and TAB stay as they are, so lines keep
//   their shape; every other code is shown as in a cell. No byte of a file
//   can reach the terminal as a control character.
// - Back from Unicode: each glyph gives its code, and the ASCII characters,
//   controls included, are their own codes. A character without a code has
//   none (-1).

#include <string>

namespace quillon {

// The character a CP437 code shows as.
char32_t cp437ToUnicode(unsigned char c);
// The CP437 code of a Unicode character, or -1 when it has none.
int unicodeToCp437(char32_t u);
// Every byte as the character a cell shows for it.
std::string cp437ToUtf8(const std::string& text);
// Text for people: CR, LF and TAB kept, every other byte as in a cell.
std::string cp437TextToUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t u);
// UTF-8 from people (arguments, typed names) as CP437: characters without
// a code become "?", bytes that are no UTF-8 pass unchanged.
std::string utf8ToCp437(const std::string& utf8);

}  // namespace quillon
