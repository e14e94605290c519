#pragma once
// Date and time texts by pattern: "dd.mm.yy", "dd.mm.yyyy", "hh:mm:ss".
// Each run of pattern letters becomes the value, right-aligned and padded
// with zeros to the run's width (a shorter run keeps the value's last digits).

#include <string>

namespace quillon {

struct DateTimeValue {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

DateTimeValue now();
// Letters: d day, m month, y year.
std::string formatDate(const std::string& pattern, const DateTimeValue& v);
// Letters: h hour (24-hour clock), m minute, s second.
std::string formatTime(const std::string& pattern, const DateTimeValue& v);

}  // namespace quillon
