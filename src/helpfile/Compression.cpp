#include "helpfile/Compression.h"

#include <algorithm>

namespace quillon::helpcomp {

size_t runAt(const uint8_t* text, size_t n) {
  if (n < 3) return 0;
  const uint8_t c = text[0];
  const size_t limit = std::min(n, kMaxRun);
  size_t r = 1;
  while (r < limit && text[r] == c) ++r;
  if (r < 3) return 0;
  // 16 and 17 would need the run escape as their count code.
  if (r == 16 || r == 17) r -= 2;
  return r;
}

void countBytes(const std::string& text, std::array<uint32_t, 256>& counts) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    ++counts[p[i]];
    size_t r = runAt(p + i, n - i);
    i += r ? r : 1;
  }
}

CodeTable tableFromCounts(const std::array<uint32_t, 256>& counts) {
  std::array<uint8_t, 256> order;
  for (int v = 0; v < 256; ++v) order[v] = static_cast<uint8_t>(v);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint8_t a, uint8_t b) { return counts[a] > counts[b]; });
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

// Appends 4-bit codes to a byte buffer, low nibble first.
class NibbleWriter {
 public:
  explicit NibbleWriter(uint8_t* out) : out_(out) {}
  void code(uint8_t c) {
    if (low_) {
      out_[bytes_] = c & 0x0F;
      low_ = false;
    } else {
      out_[bytes_] = static_cast<uint8_t>(out_[bytes_] | (c << 4));
      ++bytes_;
      low_ = true;
    }
  }
  void byte(uint8_t b) {
    code(b & 0x0F);
    code(b >> 4);
  }
  // Bytes used, a half-filled byte included.
  size_t size() const { return bytes_ + (low_ ? 0 : 1); }

 private:
  uint8_t* out_;
  size_t bytes_ = 0;
  bool low_ = true;
};

}  // namespace

size_t compress(const uint8_t* text, size_t n, const CodeTable& table,
                std::vector<uint8_t>& out, bool giveUp) {
  if (n == 0) return 0;
  // Worst case per step: a run (7 codes) or a literal (3 codes per byte).
  const size_t need = giveUp ? n + 50 : n + n / 2 + 50;
  if (out.size() < need) out.resize(need);

  // Table index of each byte value: the first equal entry wins.
  int16_t index[256];
  std::fill(std::begin(index), std::end(index), int16_t{-1});
  for (int i = kTableSize - 1; i >= 0; --i) index[table[i]] = static_cast<int16_t>(i);

  NibbleWriter w(out.data());
  auto putByte = [&](uint8_t b) {
    if (index[b] >= 0) {
      w.code(static_cast<uint8_t>(index[b]));
    } else {
      w.code(kCodeLiteral);
      w.byte(b);
    }
  };

  size_t p = 0;
  while (p < n) {
    size_t r = runAt(text + p, n - p);
    if (r) {
      w.code(kCodeRun);
      if (r < 18) {
        w.code(static_cast<uint8_t>(r - 2));
      } else {
        w.code(kCodeRun);
        w.byte(static_cast<uint8_t>(r - 2));
      }
      putByte(text[p]);
      p += r;
    } else {
      putByte(text[p]);
      ++p;
    }
    if (giveUp && w.size() > n - 1) return 0;
  }
  size_t bytes = w.size();
  if (giveUp && bytes >= n) return 0;
  return bytes;
}

bool decompress(const uint8_t* codes, size_t codeBytes, const CodeTable& table,
                uint8_t* out, size_t size) {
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
