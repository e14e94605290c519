#pragma once
// Borland IDE help files (".TPH") and their conversion into help source.
//
// The file, little-endian throughout:
//   stamp         text ended by a zero byte, or 40 characters without one
//   1 byte        skipped
//   13 bytes      signature "$*$* &&&&$*$" and a zero byte
//   1 byte        version: 2 is format level 4, 4 is level 5, any other level 6
//   header        10 bytes for version 2, else 17:
//                   0  16-bit options           2  16-bit index topic
//                   4  16-bit largest screen    6  8-bit height, 7 8-bit width
//                   8  8-bit column bias of the cross references (levels 4, 5)
//                   9  reserved to the end
//   14 bytes      compression table
//   context table 3-byte record head, 16-bit count, per context number
//                 0 .. count-1 a 24-bit offset of its text record (high
//                 byte FFh: no text)
//   index         3-byte record head, 16-bit count, entries: a byte whose top
//                 3 bits tell how many characters of the previous keyword
//                 are reused and whose low 5 bits how many new ones follow,
//                 the new characters, the 16-bit context number
// A text record (at a context's offset): type byte, 16-bit length, that
// many bytes of compressed text. The record after it: 3-byte head, 16-bit
// previous and next page (0: none), then the cross references: for levels
// 4 and 5 an 8-bit count and per reference line, start and end column (8
// bits each, columns counted from 1 after the bias is taken off, the end
// column inclusive), 4 further bytes and the 16-bit target; for level 6 a
// 16-bit count (above 1000: none) and the 16-bit targets in text order.
//
// Compressed text: 4-bit codes, the low half of each byte first. 0-13: entry
// of the compression table; 15: a literal byte from the next two codes, low
// half first; 14: the next code + 2 is a repeat count and the code after it
// the character (0-13 from the table, 14 or 15 a literal from the two codes
// after it). A code left without the codes it needs at the end of the data
// is padding (an odd number of codes ends in 15). Character 0 ends a line. At level 6 the characters 01h-1Fh are
// markers (01h "A" ends the text, 02h "B" begins and ends a cross reference,
// 03h "C" is nothing, 05h "E" switches highlighting, 06h "F" ends it; others
// are dropped).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Progress.h"
#include "import/TopicFileOutput.h"

namespace quillon {

inline constexpr size_t kBorlandStampLength = 40;
inline constexpr const char kBorlandSignature[] = "$*$* &&&&$*$";  // and a zero byte
// The decompressed text of one topic never exceeds the work area.
inline constexpr size_t kBorlandWorkArea = 30000;
inline constexpr uint16_t kBorlandLevel4IndexTopic = 100;

struct BorlandIndexEntry {
  std::string keyword;  // at most 32 characters
  uint16_t context = 0;
};

struct BorlandHelpFile {
  std::string stamp;
  int version = 0;
  int level = 0;  // 4, 5 or 6
  uint16_t indexTopic = 0;
  uint8_t columnBias = 0;
  std::array<unsigned char, 14> table{};
  std::vector<uint32_t> offsets;  // per context number
  std::vector<BorlandIndexEntry> index;

  static bool noText(uint32_t offset) { return (offset >> 16) == 0xFF; }
};

struct BorlandCrossRef {
  int line = 0;   // from 1
  int start = 0;  // columns from 1, bias taken off
  int end = 0;    // inclusive
  uint16_t target = 0;
};

struct BorlandTopic {
  std::string text;  // decompressed
  uint16_t previous = 0;
  uint16_t next = 0;
  std::vector<BorlandCrossRef> refs;  // levels 4 and 5
  std::vector<uint16_t> targets;      // level 6
};

enum class BorlandRead { ok, notBorland, damaged };

// The file's head, context table and index.
BorlandRead readBorlandHelp(std::string_view bytes, BorlandHelpFile& file, std::string& detail);
// The text and cross references of the record at offset.
BorlandRead readBorlandTopic(std::string_view bytes, const BorlandHelpFile& file, uint32_t offset, BorlandTopic& topic,
                             std::string& detail);

// The whole file as topic sections: names from the index keywords ("X" +
// number for a context without one, "Index_Page" for the index topic), the
// index entries as ".INDEX" lines, links to the previous and next page.
Conversion convertBorlandHelp(std::string_view bytes, const ConversionSettings& settings, Progress& progress);

}  // namespace quillon
