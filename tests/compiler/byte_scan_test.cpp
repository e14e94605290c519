// The scans behind line ends and links, checked against a byte-by-byte
// search at every length and place, so that block edges and the masked
// last block are all crossed.
#include <gtest/gtest.h>

#include <string>

#include "compiler/ByteScan.h"

namespace quillon::testing {
namespace {

size_t naiveFirstOf(const std::string& s, size_t from, const std::string& set) {
  for (size_t i = from; i < s.size(); ++i)
    if (set.find(s[i]) != std::string::npos) return i;
  return s.size();
}

TEST(ByteScan, FirstOfAgreesWithByteByByteSearch) {
  for (size_t n = 0; n <= 40; ++n) {
    for (size_t hit = 0; hit <= n; ++hit) {
      // One match at hit (none when hit == n), another two bytes later.
      std::string s(n, 'x');
      if (hit < n) s[hit] = '}';
      if (hit + 2 < n) s[hit + 2] = ':';
      for (size_t from = 0; from <= n; ++from) {
        SCOPED_TRACE("n=" + std::to_string(n) + " hit=" + std::to_string(hit) + " from=" + std::to_string(from));
        EXPECT_EQ(findFirstOf(s.data(), from, n, '}', '\\', ':'), naiveFirstOf(s, from, "}\\:"));
        EXPECT_EQ(findFirstOf(s.data(), from, n, '{', ':'), naiveFirstOf(s, from, "{:"));
      }
    }
  }
}

TEST(ByteScan, LineEndAndMarksBeforeIt) {
  for (size_t n = 0; n <= 40; ++n) {
    for (size_t end = 0; end <= n; ++end) {
      for (size_t mark : {size_t{0}, end / 2, end, end + 1}) {
        for (size_t esc : {size_t{0}, end / 3, end, end + 1}) {
          std::string s(n, 'a');
          if (end < n) s[end] = end % 2 ? '\r' : '\n';
          if (mark < n && mark != end) s[mark] = static_cast<char>(1 + mark % 3);
          if (esc < n && esc != end && esc != mark) s[esc] = esc % 2 ? '#' : '\\';
          // Readable bytes past n (a line end, a mark, an escape) are none of the line's.
          s += "\r\x01\\#\n" + std::string(15, 'b');
          for (size_t readable : {n, n + 20}) {
            bool marks = false, escapes = false;
            SCOPED_TRACE("n=" + std::to_string(n) + " end=" + std::to_string(end) + " mark=" + std::to_string(mark) +
                         " esc=" + std::to_string(esc) + " readable=" + std::to_string(readable));
            EXPECT_EQ(findLineEnd(s.data(), n, readable, marks, escapes), end);
            // Only a mark or escape before the line end counts.
            EXPECT_EQ(marks, mark < end);
            EXPECT_EQ(escapes, esc < end && esc != mark);
          }
        }
      }
    }
  }
  // Bytes 0 and 4 are no marks, and neither they nor "$" or "[" are escapes.
  bool marks = false, escapes = false;
  EXPECT_EQ(findLineEnd("\0\4\0\4\0\4$[\0\4\0\4\0\4\0\4\0\4\r", 19, 19, marks, escapes), 18u);
  EXPECT_FALSE(marks);
  EXPECT_FALSE(escapes);
}

TEST(ByteScan, HardSpacesReplaceBlanksOnly) {
  // Every length up to three words, with blanks at each place and the
  // bytes on either side of a blank ("!" is one above it, 0x1F and 0xA0
  // differ in one bit) left alone.
  const std::string others =
      "!\x1f\xa0\xff"
      "a0";
  for (size_t n = 0; n <= 24; ++n) {
    for (size_t blank = 0; blank <= n; ++blank) {
      std::string s;
      for (size_t i = 0; i < n; ++i) s += i == blank || i == blank + 3 ? ' ' : others[i % others.size()];
      std::string want = s;
      for (char& c : want) c = c == ' ' ? '\xff' : c;
      SCOPED_TRACE("n=" + std::to_string(n) + " blank=" + std::to_string(blank));
      std::string copy(s.size(), '?');
      copyHardened(copy.data(), s.data(), s.size());
      EXPECT_EQ(copy, want);
      hardenSpaces(s.data(), s.size());
      EXPECT_EQ(s, want);
    }
  }
}

}  // namespace
}  // namespace quillon::testing
