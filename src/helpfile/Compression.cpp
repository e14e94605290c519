#include "helpfile/Compression.h"

#include <algorithm>

namespace quillon::helpcomp {

void countBytes(const std::string& text, std::array<uint32_t, 256>& counts) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    ++counts[p[i]];
    const size_t r = runAt(p + i, n - i);
    i += r ? r : 1;
  }
}

CodeTable tableFromCounts(const std::array<uint32_t, 256>& counts) {
  std::array<uint8_t, 256> order;
  for (int v = 0; v < 256; ++v) order[v] = static_cast<uint8_t>(v);
  std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return counts[a] > counts[b]; });
  CodeTable table{};
  for (int i = 0; i < kTableSize && counts[order[i]] > 0; ++i) table[i] = order[i];
  return table;
}

CodeTable chooseCodeTable(const std::vector<std::string>& texts) {
  std::array<uint32_t, 256> counts{};
  for (const auto& t : texts) countBytes(t, counts);
  return tableFromCounts(counts);
}

namespace {

// Appends 4-bit codes to a byte buffer, low nibble first. Codes gather in a
// 64-bit word that is stored 4 bytes at a time.
class NibbleWriter {
 public:
  explicit NibbleWriter(uint8_t* out) : out_(out) {}
  // Appends nbits / 4 codes held in v, the first in the lowest bits.
  void put(uint32_t v, unsigned nbits) {
    acc_ |= static_cast<uint64_t>(v) << bits_;
    bits_ += nbits;
    if (bits_ >= 32) {
      store(4);
      bytes_ += 4;
      acc_ >>= 32;
      bits_ -= 32;
    }
  }
  // Bytes used, a half-filled byte included.
  size_t size() const { return bytes_ + (bits_ + 4) / 8; }
  // Stores the codes still held; returns size().
  size_t finish() {
    store((bits_ + 4) / 8);
    return size();
  }

 private:
  void store(unsigned n) {
    for (unsigned i = 0; i < n; ++i) out_[bytes_ + i] = static_cast<uint8_t>(acc_ >> (8 * i));
  }

  uint8_t* out_;
  size_t bytes_ = 0;
  uint64_t acc_ = 0;
  unsigned bits_ = 0;
};

// The codes that stand for one byte: its table code, or the literal escape
// and the byte's two halves.
struct ByteCodes {
  uint16_t codes[256];
  uint8_t bits[256];
  explicit ByteCodes(const CodeTable& table) {
    for (int b = 0; b < 256; ++b) {
      codes[b] = static_cast<uint16_t>(kCodeLiteral | ((b & 0x0F) << 4) | ((b >> 4) << 8));
      bits[b] = 12;
    }
    // The first equal entry wins.
    for (int i = kTableSize - 1; i >= 0; --i) {
      codes[table[i]] = static_cast<uint16_t>(i);
      bits[table[i]] = 4;
    }
  }
};

}  // namespace

size_t compress(const uint8_t* text, size_t n, const CodeTable& table, std::vector<uint8_t>& out, bool giveUp) {
  if (n == 0) return 0;
  // Worst case per step: a run (7 codes) or a literal (3 codes per byte).
  // The writer stores whole 4-byte words.
  const size_t need = (giveUp ? n + 50 : n + n / 2 + 50) + 8;
  if (out.size() < need) out.resize(need);

  const ByteCodes byteCodes(table);
  NibbleWriter w(out.data());
  size_t p = 0;
  while (p < n) {
    const uint8_t b = text[p];
    const size_t r = runAt(text + p, n - p);
    if (r) {
      if (r < 18) {
        w.put(kCodeRun | static_cast<uint32_t>(r - 2) << 4, 8);
      } else {
        w.put(kCodeRun | kCodeRun << 4 | static_cast<uint32_t>(r - 2) << 8, 16);
      }
      p += r;
    } else {
      ++p;
    }
    w.put(byteCodes.codes[b], byteCodes.bits[b]);
    if (giveUp && w.size() > n - 1) return 0;
  }
  const size_t bytes = w.finish();
  if (giveUp && bytes >= n) return 0;
  return bytes;
}

bool decompress(const uint8_t* codes, size_t codeBytes, const CodeTable& table, uint8_t* out, size_t size) {
  const size_t total = codeBytes * 2;
  size_t next = 0;  // code index
  size_t produced = 0;
  // -1 once the codes are used up.
  auto code = [&]() -> int {
    if (next >= total) return -1;
    uint8_t b = codes[next / 2];
    int c = (next & 1) ? (b >> 4) : (b & 0x0F);
    ++next;
    return c;
  };
  auto byteValue = [&]() -> int {
    int lo = code();
    int hi = code();
    if (lo < 0 || hi < 0) return -1;
    return lo | (hi << 4);
  };

  while (produced < size) {
    int c = code();
    if (c < 0) return false;
    if (c < kCodeRun) {
      out[produced++] = table[c];
    } else if (c == kCodeLiteral) {
      int v = byteValue();
      if (v < 0) return false;
      out[produced++] = static_cast<uint8_t>(v);
    } else {
      int k = code();
      if (k < 0) return false;
      size_t count;
      if (k == kCodeRun) {
        int v = byteValue();
        if (v < 0) return false;
        count = static_cast<size_t>(v) + 2;
      } else {
        count = static_cast<size_t>(k) + 2;
      }
      int b = code();
      if (b < 0) return false;
      uint8_t value;
      if (b < kCodeRun) {
        value = table[b];
      } else {
        int v = byteValue();
        if (v < 0) return false;
        value = static_cast<uint8_t>(v);
      }
      count = std::min(count, size - produced);
      std::fill_n(out + produced, count, value);
      produced += count;
    }
  }
  return true;
}

}  // namespace quillon::helpcomp
