#pragma once
// Upper- and lower-case conversion of code page 437 text. Every comparison
// of names without regard to case and every sort of names goes through
// these; the C library's locale functions are never used for it.

#include <string>
#include <string_view>

namespace quillon {

// The conversion as a table of 256 entries, for loops that run per byte.
const unsigned char* upCaseTable();
unsigned char upCase(unsigned char c);
unsigned char loCase(unsigned char c);
std::string upperCase(std::string_view s);
std::string lowerCase(std::string_view s);
// <0, 0, >0 comparing the upper-case forms byte by byte.
int compareNoCase(std::string_view a, std::string_view b);
bool equalNoCase(std::string_view a, std::string_view b);

}  // namespace quillon
