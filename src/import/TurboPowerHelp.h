#pragma once
// TurboPower help files (Turbo Professional, Object Professional) and their
// conversion into help source.
//
// The file, little-endian throughout, begins with its 4-byte signature:
// "T" or "O", "PH" and a digit (letters in either case); kind 10 + digit for
// "T", 20 + digit for "O". Kinds 11 and 12 have a 28-byte header:
//    0  signature            4  16-bit topic count n
//    6  16-bit largest decompressed topic size
//    8  16-bit size r of a name record (0: no names)
//   10  reserved             12  16-byte compression table
// followed by the name table (n records of r bytes, topic 1 first: a
// length byte and the name) and the topic table. Kind 21 has a 34-byte
// header:
//    0  signature            4  16-bit topic count n
//    6  16-bit largest decompressed topic size
//    8  32-bit position of the name index: n 16-bit offsets into the name
//       block, topic 1 first (FFFFh: no name)
//   12  32-bit position of the name block    16  16-bit size of the name block
//   18  16-byte compression table
// followed by the topic table. The name block holds length-prefixed names,
// every byte of it (lengths included) stored complemented.
//
// Topic table: per topic 6 bytes, a 32-bit file offset of its compressed
// text (0: none) and its 16-bit decompressed size. Compressed text: 4-bit
// codes, the low half of each byte first; 0-14 an entry of the compression
// table, 15 a literal byte from the next two codes (low half first).
//
// Decompressed text, up to a zero byte: bytes 1-3 switch the attributes 1-3,
// byte 4 and a 16-bit topic number begin a link to that topic, byte 5 ends
// it, byte 13 ends a line and byte 12 a paragraph.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Progress.h"
#include "import/TopicFileOutput.h"

namespace quillon {

struct TurboPowerHelpFile {
  std::string signature;  // the 4 characters as written
  int kind = 0;           // 11, 12, 21; others are not read
  uint16_t largestTopic = 0;
  std::array<unsigned char, 16> table{};
  struct Topic {
    uint32_t offset = 0;  // 0: none
    uint16_t size = 0;
    std::string name;  // as stored, empty when none
  };
  std::vector<Topic> topics;  // topic i at index i - 1
};

enum class TurboPowerRead { ok, notTurboPower, unknownKind, damaged };

TurboPowerRead readTurboPowerHelp(std::string_view bytes, TurboPowerHelpFile& file, std::string& detail);
// The decompressed text of topic i (from 1).
TurboPowerRead readTurboPowerTopic(std::string_view bytes, const TurboPowerHelpFile& file, size_t i, std::string& text,
                                   std::string& detail);

// The topic names: the stored name (else "page" + (i - 1)) without leading
// blanks and with letters and digits only, made unique without regard to
// case; index 0 is topic 1.
std::vector<std::string> turboPowerTopicNames(const TurboPowerHelpFile& file);

Conversion convertTurboPowerHelp(std::string_view bytes, const ConversionSettings& settings, Progress& progress);

}  // namespace quillon
