// The help source the benchmarks share, so that their numbers stay
// comparable: one generator, one text.
#pragma once

#include <cstddef>
#include <string>

namespace quillon::bench {

// A help source of `topics` topics with links forward and backward; each
// topic holds `lines` lines of text.
inline std::string makeSource(int topics, int lines) {
  std::string s;
  s.reserve(static_cast<size_t>(topics) * (lines * 72 + 40));
  for (int i = 0; i < topics; ++i) {
    s += ".topic Topic" + std::to_string(i) + "\r\n";
    for (int l = 0; l < lines; ++l) {
      int back = i > 3 ? i - 3 : 0, fwd = (i + 7 + l) % topics;
      s += "Text of line " + std::to_string(l) + " with a {link back:Topic" + std::to_string(back) +
           "} and one {forward:Topic" + std::to_string(fwd) + "} in it.\r\n";
      if (l % 4 == 3) s += "\r\n  a fixed line of the topic\r\n\r\n";
    }
  }
  return s;
}

}  // namespace quillon::bench
