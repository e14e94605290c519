/*
 * Builds date and time texts by replacing letter runs in a pattern with zero-padded values, and
 * reads the current local time.
 */
#include "common/DateTime.h"

#include <ctime>

namespace quillon {

namespace {

// Any character that is not one of the three letters is copied as it is. A run of a letter takes
// the value's last `run` digits, padded with zeros. For the year 2024 under "yy", the digits
// "2024" are cut to "24". For month 3 under "mm", the result is "03". A negative value makes its
// letter literal.
std::string fill(const std::string& pattern, char a, int va, char b, int vb, char c, int vc) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    char ch = pattern[i];
    int value = -1;
    if (ch == a)
      value = va;
    else if (ch == b)
      value = vb;
    else if (ch == c)
      value = vc;
    if (value < 0) {
      out += ch;
      ++i;
      continue;
    }
    size_t run = 0;
    while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
    std::string digits = std::to_string(value);
    if (digits.size() > run) digits = digits.substr(digits.size() - run);
    out.append(run - digits.size(), '0');
    out += digits;
    i += run;
  }
  return out;
}

}  // namespace

DateTimeValue now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r is the POSIX thread-safe form; it fills tm in place.
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string formatDate(const std::string& pattern, const DateTimeValue& v) {
  return fill(pattern, 'd', v.day, 'm', v.month, 'y', v.year);
}

std::string formatTime(const std::string& pattern, const DateTimeValue& v) {
  return fill(pattern, 'h', v.hour, 'm', v.minute, 's', v.second);
}

}  // namespace quillon
