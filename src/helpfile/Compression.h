#pragma once
// Paragraph compression of help files: a per-topic table of the 14 most
// frequent bytes, 4-bit codes, and runs of equal bytes. Pure functions so
// that the writer, the reader and the tests share one definition.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::helpcomp {

inline constexpr int kTableSize = 14;
using CodeTable = std::array<uint8_t, kTableSize>;

inline constexpr uint8_t kMethodNewTable = 2;   // header carries a code table
inline constexpr uint8_t kMethodSameTable = 3;  // uses the topic's last table
inline constexpr size_t kNewTableHeader = 17;   // method, size, table
inline constexpr size_t kSameTableHeader = 3;   // method, size

inline constexpr uint8_t kCodeRun = 14;
inline constexpr uint8_t kCodeLiteral = 15;
inline constexpr size_t kMaxRun = 250;

// Length of the run of equal bytes at text[0..n): 0 when there is none.
// Runs of 16 and 17 are cut to 14 and 15 so that the count fits one code.
inline size_t runAt(const uint8_t* text, size_t n) {
  // Most positions start no run: decide that with two compares.
  if (n < 3 || text[1] != text[0] || text[2] != text[0]) return 0;
  const uint8_t c = text[0];
  const size_t limit = n < kMaxRun ? n : kMaxRun;
  size_t r = 3;
  while (r < limit && text[r] == c) ++r;
  if (r == 16 || r == 17) r -= 2;
  return r;
}

// Counts byte frequencies over the texts (a run counted once) and returns the
// 14 most frequent values, most frequent first, ties by smaller value; unused
// entries are 0.
CodeTable chooseCodeTable(const std::vector<std::string>& texts);
// Adds the frequencies of one text to counts; chooseCodeTable is this plus
// tableFromCounts. Lets a caller avoid copying texts into a vector.
void countBytes(const std::string& text, std::array<uint32_t, 256>& counts);
CodeTable tableFromCounts(const std::array<uint32_t, 256>& counts);

// Codes text[0..n) with the table into out (resized as needed, reused across
// calls). With giveUp, coding stops as soon as it cannot be shorter than the
// text and the result is 0 (0 is also the result for an empty text);
// otherwise the whole text is coded. Returns the number of code bytes.
size_t compress(const uint8_t* text, size_t n, const CodeTable& table, std::vector<uint8_t>& out, bool giveUp = true);

// Decodes codes[0..codeBytes) into out[0..size). Never reads past the codes
// and never writes past size; false when the codes end before size bytes
// were produced.
bool decompress(const uint8_t* codes, size_t codeBytes, const CodeTable& table, uint8_t* out, size_t size);

// The most bytes that codeBytes of codes can produce: a reader checks a
// stated uncompressed size against it before allocating.
inline size_t maxDecodedSize(size_t codeBytes) {
  // The densest form is a long run: 5 codes (14, 14, two count codes, table
  // code) for 252 bytes.
  return (codeBytes * 2 / 5 + 1) * 252;
}

}  // namespace quillon::helpcomp
