#pragma once
// Finding the first of two byte values in a short text eight bytes to a
// step: source lines are too short for a library search per value to pay.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillon {

// Index of the first byte in s[from, n) equal to a or b; n when there is none.
inline size_t findFirstOf(const char* s, size_t from, size_t n, unsigned char a, unsigned char b) {
  size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    // The high bit of every byte equal to c; the lowest one set is exact
    // (a borrow can only mark bytes above a match).
    const auto equalTo = [](uint64_t w, unsigned char c) {
      const uint64_t x = w ^ (kOnes * c);
      return (x - kOnes) & ~x & kHighs;
    };
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, s + i, 8);
      const uint64_t m = equalTo(w, a) | equalTo(w, b);
      if (m) return i + static_cast<size_t>(std::countr_zero(m)) / 8;
    }
  }
  while (i < n && static_cast<unsigned char>(s[i]) != a && static_cast<unsigned char>(s[i]) != b) ++i;
  return i;
}

}  // namespace quillon
