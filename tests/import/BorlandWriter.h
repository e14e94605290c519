#pragma once
// Writes Borland IDE help files for the tests, field by field from the
// format description, independently of the reader.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillon::testing {

struct BorlandRefOut {
  int line = 1, start = 1, end = 1;  // columns before the bias is added
  uint16_t target = 0;
};

struct BorlandTopicOut {
  std::string text;  // as decompressed: 0 ends a line, level 6 markers 01h-1Fh
  uint16_t previous = 0, next = 0;
  std::vector<BorlandRefOut> refs;  // levels 4 and 5
  std::vector<uint16_t> targets;    // level 6
  bool compress = true;             // else every character a literal
};

struct BorlandFileOut {
  std::string stamp = "Borland Pascal Help File";
  bool stampEndsInZero = true;
  int version = 4;
  uint16_t indexTopic = 0;
  uint8_t bias = 0;
  std::string table = std::string(" etaoinsrhldu.");  // 14 entries
  std::vector<int> contextTopic;  // per context number: topic index or -1
  std::vector<std::pair<std::string, uint16_t>> index;
  std::vector<BorlandTopicOut> topics;
};

class BorlandBytes {
 public:
  void u8(unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
  void u16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void u24(uint32_t v) {
    u16(v & 0xFFFF);
    u8(v >> 16);
  }
  std::string s;
};

// 4-bit codes, low half first: table entries, 15 and a literal, 14 and a
// run. An odd number of codes is padded with 15.
inline std::string compressBorland(const std::string& text, const std::string& table, bool compress) {
  std::vector<int> codes;
  auto literal = [&](unsigned char c) {
    codes.push_back(c & 15);
    codes.push_back(c >> 4);
  };
  auto character = [&](unsigned char c, bool inRun) {
    size_t t = compress ? table.find(static_cast<char>(c)) : std::string::npos;
    if (t != std::string::npos && t < 14) {
      codes.push_back(static_cast<int>(t));
    } else {
      codes.push_back(inRun ? 14 : 15);  // after a run count 14 and 15 both give a literal
      literal(c);
    }
  };
  for (size_t i = 0; i < text.size();) {
    size_t run = 1;
    while (compress && i + run < text.size() && text[i + run] == text[i] && run < 17) ++run;
    if (run >= 3) {
      codes.push_back(14);
      codes.push_back(static_cast<int>(run - 2));
      character(static_cast<unsigned char>(text[i]), true);
      i += run;
    } else {
      character(static_cast<unsigned char>(text[i]), false);
      ++i;
    }
  }
  if (codes.size() % 2) codes.push_back(15);
  std::string out;
  for (size_t k = 0; k < codes.size(); k += 2) out.push_back(static_cast<char>(codes[k] | (codes[k + 1] << 4)));
  return out;
}

inline std::string writeBorland(const BorlandFileOut& f) {
  BorlandBytes b;
  b.s = f.stamp;
  if (f.stampEndsInZero) b.u8(0);
  b.u8(0x1A);
  b.s += "$*$* &&&&$*$";
  b.u8(0);
  b.u8(f.version);
  // Header: options, index topic, largest screen, height, width, bias, reserved.
  b.u16(0);
  b.u16(f.indexTopic);
  b.u16(4000);
  b.u8(25);
  b.u8(80);
  b.u8(f.bias);
  for (int k = 0; k < (f.version == 2 ? 1 : 8); ++k) b.u8(0);
  std::string table = f.table;
  table.resize(14, '\0');
  b.s += table;
  // Context table, offsets filled in below.
  b.u8(1);
  b.u16(static_cast<unsigned>(2 + 3 * f.contextTopic.size()));
  b.u16(static_cast<unsigned>(f.contextTopic.size()));
  const size_t offsetsAt = b.s.size();
  for (size_t k = 0; k < f.contextTopic.size(); ++k) b.u24(0);
  // Index: each keyword reuses what it shares with the one before.
  b.u8(2);
  b.u16(0);
  b.u16(static_cast<unsigned>(f.index.size()));
  std::string previous;
  for (const auto& [keyword, context] : f.index) {
    size_t reuse = 0;
    while (reuse < 7 && reuse < keyword.size() && reuse < previous.size() && keyword[reuse] == previous[reuse])
      ++reuse;
    std::string added = keyword.substr(reuse);
    b.u8(static_cast<unsigned>((reuse << 5) | added.size()));
    b.s += added;
    b.u16(context);
    previous = keyword;
  }
  std::vector<uint32_t> topicAt;
  for (const BorlandTopicOut& t : f.topics) {
    topicAt.push_back(static_cast<uint32_t>(b.s.size()));
    std::string data = compressBorland(t.text, f.table, t.compress);
    b.u8(4);
    b.u16(static_cast<unsigned>(data.size()));
    b.s += data;
    b.u8(5);
    b.u16(0);
    b.u16(t.previous);
    b.u16(t.next);
    if (f.version == 2 || f.version == 4) {
      b.u8(static_cast<unsigned>(t.refs.size()));
      for (const BorlandRefOut& r : t.refs) {
        b.u8(r.line);
        b.u8(r.start + f.bias);
        b.u8(r.end + f.bias);
        b.u16(0);
        b.u16(0);
        b.u16(r.target);
      }
    } else {
      b.u16(static_cast<unsigned>(t.targets.size()));
      for (uint16_t target : t.targets) b.u16(target);
    }
  }
  for (size_t k = 0; k < f.contextTopic.size(); ++k) {
    uint32_t v = f.contextTopic[k] < 0 ? 0xFFFFFF : topicAt[static_cast<size_t>(f.contextTopic[k])];
    for (int j = 0; j < 3; ++j) b.s[offsetsAt + 3 * k + j] = static_cast<char>((v >> (8 * j)) & 0xFF);
  }
  return b.s;
}

}  // namespace quillon::testing
