/*
 * Parses decimal or "$"-prefixed hexadecimal numbers without overflow, and formats hexadecimal
 * text.
 */
#include "common/Numbers.h"

namespace quillon {

ParsedNumber parseNumber(std::string_view s) {
  ParsedNumber r;
  size_t i = 0;
  // Once the value reaches 2^40, further digits are consumed but no longer added, so the value
  // stays below 2^44.
  const int64_t limit = int64_t(1) << 40;
  if (i < s.size() && s[i] == '$') {
    ++i;
    for (; i < s.size(); ++i) {
      char c = s[i];
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        break;
      // "$" alone, or "$" followed by a non-digit, leaves valid false.
      r.valid = true;
      if (r.value < limit) r.value = r.value * 16 + d;
    }
  } else {
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      r.valid = true;
      if (r.value < limit) r.value = r.value * 10 + (s[i] - '0');
    }
  }
  // An invalid read consumes nothing, even a "$" that was passed. "$1G" gives value 1 and length
  // 2.
  r.length = r.valid ? i : 0;
  return r;
}

int64_t numberValue(std::string_view s) { return parseNumber(s).value; }

int64_t numberValueSkipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return numberValue(s.substr(i));
}

std::string hexText(uint32_t v, int minDigits) {
  static const char* digits = "0123456789ABCDEF";
  std::string r;
  // The do-while yields "0" for v = 0. hexText(255, 4) gives "FF", padded to "00FF"; extra digits
  // are never cut.
  do {
    r.insert(r.begin(), digits[v & 15]);
    v >>= 4;
  } while (v != 0);
  while (static_cast<int>(r.size()) < minDigits) r.insert(r.begin(), '0');
  return r;
}

}  // namespace quillon
