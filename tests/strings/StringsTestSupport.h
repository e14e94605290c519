#pragma once
// What the string-table tests share: a scratch directory, file helpers, and
// a reader of string.res written from the byte layout alone (resource
// header, index, string list), apart from the program's own reader.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "support/ScratchFiles.h"

namespace strings_test {

namespace fs = std::filesystem;

inline fs::path scratchDir(const std::string& tag) { return quillon::testing::scratchDir("strings", tag); }

using quillon::testing::readBytes;
using quillon::testing::writeBytes;

// Texts by key as a reader of the format finds them, or nothing when the
// bytes break the layout.
class LayoutReader {
 public:
  explicit LayoutReader(std::string bytes) : b_(std::move(bytes)) {}

  std::optional<std::map<uint16_t, std::string>> strings(const std::string& key = "Strings") {
    if (b_.size() < 12 || b_.compare(0, 4, "FBPR") != 0) return std::nullopt;
    const uint32_t resSize = u32(4), indexPos = u32(8);
    if (resSize + 8 > b_.size() || indexPos + 6 > resSize) return std::nullopt;
    if (b_.compare(resSize, 4, "FBBL") != 0 || u32(resSize + 4) != resSize + 8) return std::nullopt;
    size_t p = indexPos;
    const uint16_t count = u16(p);
    p += 6;  // count, limit, delta
    std::optional<uint32_t> objectPos;
    for (uint16_t i = 0; i < count; ++i) {
      const uint32_t pos = u32(p), size = u32(p + 4);
      const uint8_t len = static_cast<uint8_t>(b_.at(p + 8));
      const std::string k = b_.substr(p + 9, len);
      p += 9 + len;
      if (k == key && pos + size <= indexPos) objectPos = pos;
    }
    if (!objectPos) return std::nullopt;
    p = *objectPos;
    if (u16(p) != 52) return std::nullopt;
    const uint16_t space = u16(p + 2);
    const size_t data = p + 4;
    const size_t records = data + space;
    const uint16_t recordCount = u16(records);
    std::map<uint16_t, std::string> out;
    for (uint16_t r = 0; r < recordCount; ++r) {
      const size_t rec = records + 2 + 6u * r;
      const uint16_t first = u16(rec), n = u16(rec + 2), offset = u16(rec + 4);
      size_t s = data + offset;
      for (uint16_t k = 0; k < n; ++k) {
        const uint8_t len = static_cast<uint8_t>(b_.at(s));
        const uint16_t id = static_cast<uint16_t>(first + k);
        // The first group holding a key wins, as readers scan in order.
        if (!out.count(id)) out[id] = b_.substr(s + 1, len);
        s += 1 + len;
      }
    }
    return out;
  }

 private:
  uint16_t u16(size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(b_.at(at)) | static_cast<uint8_t>(b_.at(at + 1)) << 8);
  }
  uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
  std::string b_;
};

}  // namespace strings_test
