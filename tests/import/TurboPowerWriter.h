/*
 * Builds TurboPower help file images in memory for the import tests. writeTurboPower lays out a
 * header, a 16-byte code table and a table of topics, then appends each present topic's text
 * packed by compressTurboPower. The first character of the signature picks the layout: 'O' or 'o'
 * gives 32-bit pointers to a name index and a complemented name block, and any other gives
 * fixed-size name records. Offsets known only after later parts are appended are first written as
 * zeros and patched afterwards, so each placeholder position is recorded before anything follows
 * it.
 */
#pragma once
// Writes TurboPower help files for the tests, field by field from the
// format description, independently of the reader.

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::testing {

struct TurboPowerTopicOut {
  std::string name;  // empty: none
  std::string text;  // as decompressed
  // When false, no text is appended and the topic's table offset stays zero, though its length is
  // still written.
  bool present = true;
};

struct TurboPowerFileOut {
  std::string signature = "TPH1";
  std::string table = "etaoinsrhl dcu.";  // 15 entries used, the 16th unused
  uint16_t recordSize = 20;                // kinds 11 and 12
  std::vector<TurboPowerTopicOut> topics;
};

class TurboPowerBytes {
 public:
  void u8(unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
  void u16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void put32(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  }
  std::string s;
};

// 4-bit codes, low half first: 0-14 table entries, 15 and a literal byte.
inline std::string compressTurboPower(const std::string& text, const std::string& table) {
  // With the default table, "ex" gives code 0 for 'e' and 15, 8, 7 for 'x' (78h), packed as bytes
  // F0h and 78h. An odd count is padded with a zero code.
  std::vector<int> codes;
  for (unsigned char c : text) {
    size_t t = table.find(static_cast<char>(c));
    if (t != std::string::npos && t < 15) {
      codes.push_back(static_cast<int>(t));
    } else {
      codes.push_back(15);
      codes.push_back(c & 15);
      codes.push_back(c >> 4);
    }
  }
  if (codes.size() % 2) codes.push_back(0);
  std::string out;
  for (size_t k = 0; k < codes.size(); k += 2) out.push_back(static_cast<char>(codes[k] | (codes[k + 1] << 4)));
  return out;
}

inline std::string writeTurboPower(const TurboPowerFileOut& f) {
  TurboPowerBytes b;
  const bool long21 = f.signature[0] == 'O' || f.signature[0] == 'o';
  const size_t n = f.topics.size();
  size_t largest = 0;
  for (const auto& t : f.topics) largest = std::max(largest, t.text.size());
  std::string table = f.table;
  // The header holds 16 entries; the compressor still searches the unpadded table.
  table.resize(16, '\0');
  b.s = f.signature;
  b.u16(static_cast<unsigned>(n));
  b.u16(static_cast<unsigned>(largest));
  size_t topicTable, nameIndexAt = 0, nameBlockAt = 0;
  if (!long21) {
    b.u16(f.recordSize);
    b.u16(0);
    b.s += table;
    for (const auto& t : f.topics) {
      // A length byte then the name, cut or zero-padded to recordSize.
      std::string record(f.recordSize, '\0');
      if (f.recordSize > 0) {
        record[0] = static_cast<char>(t.name.size());
        record.replace(1, t.name.size(), t.name);
        record.resize(f.recordSize);
      }
      b.s += record;
    }
    topicTable = b.s.size();
  } else {
    nameIndexAt = b.s.size();
    b.u32(0);
    nameBlockAt = b.s.size();
    b.u32(0);
    b.u16(0);
    b.s += table;
    topicTable = b.s.size();
  }
  // Six bytes per topic: an offset patched below, then the decompressed length.
  for (size_t i = 0; i < n; ++i) {
    b.u32(0);
    b.u16(static_cast<unsigned>(f.topics[i].text.size()));
  }
  if (long21) {
    // The name index, then the block of names, every byte complemented.
    std::string block;
    std::vector<unsigned> offsets;
    for (const auto& t : f.topics) {
      if (t.name.empty()) {
        // 0xFFFF marks a topic without a name; other entries are offsets into the block before it
        // is complemented.
        offsets.push_back(0xFFFF);
        continue;
      }
      offsets.push_back(static_cast<unsigned>(block.size()));
      block.push_back(static_cast<char>(t.name.size()));
      block += t.name;
    }
    b.put32(nameIndexAt, static_cast<uint32_t>(b.s.size()));
    for (unsigned o : offsets) b.u16(o);
    b.put32(nameBlockAt, static_cast<uint32_t>(b.s.size()));
    // The 16-bit field after the block pointer takes the block's length.
    b.s[nameBlockAt + 4] = static_cast<char>(block.size() & 0xFF);
    b.s[nameBlockAt + 5] = static_cast<char>(block.size() >> 8);
    for (char c : block) b.s.push_back(static_cast<char>(~c));
  }
  for (size_t i = 0; i < n; ++i) {
    if (!f.topics[i].present) continue;
    b.put32(topicTable + 6 * i, static_cast<uint32_t>(b.s.size()));
    b.s += compressTurboPower(f.topics[i].text, f.table);
  }
  return b.s;
}

}  // namespace quillon::testing
