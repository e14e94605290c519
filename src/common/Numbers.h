#pragma once
// Numbers typed into dialogs or read from settings: decimal, or hexadecimal
// after "$"; reading stops at the first other character.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

struct ParsedNumber {
  int64_t value = 0;   // 0 when no digit was read
  size_t length = 0;   // characters consumed, "$" included
  bool valid = false;  // at least one digit
};

// Reads a number at the start of s (no leading blanks are skipped). The value
// saturates rather than overflowing on absurdly long digit runs.
ParsedNumber parseNumber(std::string_view s);
// The value, or 0.
int64_t numberValue(std::string_view s);
// Like numberValue after leading blanks.
int64_t numberValueSkipBlanks(std::string_view s);

// Hexadecimal in capitals without leading zeros beyond minDigits.
std::string hexText(uint32_t v, int minDigits = 1);

}  // namespace quillon
