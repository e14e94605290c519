#pragma once
// Finding the first of two byte values in a short text sixteen or eight
// bytes to a step: source lines are too short for a library search per
// value to pay.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillon {

// Index of the first byte in s[from, n) equal to a, b or c; n when there
// is none.
inline size_t findFirstOf(const char* s, size_t from, size_t n, unsigned char a, unsigned char b, unsigned char c) {
  size_t i = from;
#ifdef __SSE2__
  const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vb = _mm_set1_epi8(static_cast<char>(b)),
                vc = _mm_set1_epi8(static_cast<char>(c));
  const auto matches = [&](size_t at) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    const __m128i eq = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, va), _mm_cmpeq_epi8(w, vb)), _mm_cmpeq_epi8(w, vc));
    return static_cast<unsigned>(_mm_movemask_epi8(eq));
  };
  for (; i + 16 <= n; i += 16)
    if (const unsigned m = matches(i)) return i + static_cast<size_t>(std::countr_zero(m));
  if (i < n && n >= 16) {
    // The last sixteen bytes, those before i masked off: no read past n.
    const unsigned m = matches(n - 16) >> (i - (n - 16));
    return m ? i + static_cast<size_t>(std::countr_zero(m)) : n;
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    // The high bit of every byte equal to v; the lowest one set is exact
    // (a borrow can only mark bytes above a match).
    const auto equalTo = [](uint64_t w, unsigned char v) {
      const uint64_t x = w ^ (kOnes * v);
      return (x - kOnes) & ~x & kHighs;
    };
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, s + i, 8);
      const uint64_t m = equalTo(w, a) | equalTo(w, b) | equalTo(w, c);
      if (m) return i + static_cast<size_t>(std::countr_zero(m)) / 8;
    }
  }
#endif
  for (; i < n; ++i) {
    const auto x = static_cast<unsigned char>(s[i]);
    if (x == a || x == b || x == c) return i;
  }
  return n;
}

// The same for two byte values.
inline size_t findFirstOf(const char* s, size_t from, size_t n, unsigned char a, unsigned char b) {
  return findFirstOf(s, from, n, a, b, b);
}

}  // namespace quillon

namespace quillon {

// Index of the first CR or LF in s[0, n) (n when there is none); marks is
// set when a byte 1, 2 or 3 comes before it, escapes when a "\\" or "#"
// does: the line reader then needs no second pass over the line for them.
// Bytes up to s[readable) may be read (readable >= n): the end of a line
// is then scanned sixteen bytes at once too, the bytes past n masked off.
inline size_t findLineEnd(const char* s, size_t n, size_t readable, bool& marks, bool& escapes) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), one = _mm_set1_epi8(1), two = _mm_set1_epi8(2),
                bs = _mm_set1_epi8('\\'), hash = _mm_set1_epi8('#'), low = _mm_set1_epi8('\r');
  // One block of sixteen bytes, those from `within` on not of the line;
  // true when it ends the scan (at *at).
  const auto block = [&](size_t from, unsigned within, size_t& at) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
    const __m128i e = _mm_or_si128(_mm_cmpeq_epi8(w, bs), _mm_cmpeq_epi8(w, hash));
    // Line ends and marks are all bytes up to CR: most runs of text hold
    // none of them, nor an escape, and cost one test.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(w, low), w);
    if (!(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, e))) & within)) return false;
    const unsigned esc = static_cast<unsigned>(_mm_movemask_epi8(e)) & within;
    const unsigned ends =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, cr), _mm_cmpeq_epi8(w, lf)))) & within;
    // b - 1 <= 2 as unsigned bytes: b is 1, 2 or 3.
    const __m128i b = _mm_sub_epi8(w, one);
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(b, two), b))) & within;
    if (ends) {
      const unsigned end = static_cast<unsigned>(std::countr_zero(ends));
      const unsigned before = (1u << end) - 1;
      if (m & before) marks = true;
      if (esc & before) escapes = true;
      at = from + end;
      return true;
    }
    if (m) marks = true;
    if (esc) escapes = true;
    return false;
  };
  size_t at = n;
  for (; i + 16 <= n; i += 16)
    if (block(i, 0xFFFFu, at)) return at;
  if (i < n && i + 16 <= readable) {
    // The rest of the line in one block, the bytes after it masked off.
    block(i, (1u << (n - i)) - 1, at);
    return at;
  }
  if (i >= n) return n;
#endif
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\r' || c == '\n') return i;
    if (static_cast<unsigned char>(c - 1) < 3) marks = true;
    if (c == '\\' || c == '#') escapes = true;
  }
  return n;
}

}  // namespace quillon

namespace quillon {

namespace detail {

// Every byte of w that is a blank becomes 0xFF; the zero test is exact
// (no borrow between bytes), so bytes next to a blank stay as they are.
template <typename Word>
inline Word hardenWord(Word w) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word kLow7 = kOnes * 0x7F;
  const Word x = w ^ (kOnes * 0x20);
  const Word zero = ~(((x & kLow7) + kLow7) | x | kLow7);  // high bit of each blank
  return w | ((zero >> 7) * 0xFF);
}

template <typename Word>
inline void hardenAt(char* s, size_t at) {
  Word w;
  std::memcpy(&w, s + at, sizeof w);
  w = hardenWord(w);
  std::memcpy(s + at, &w, sizeof w);
}

// Loads a word of from, turns its blanks into hard spaces and stores it:
// the word is changed before it reaches memory, so that no load has to
// wait for a store it overlaps.
template <typename Word>
inline void copyHardenedAt(char* to, const char* from, size_t at) {
  Word w;
  std::memcpy(&w, from + at, sizeof w);
  w = hardenWord(w);
  std::memcpy(to + at, &w, sizeof w);
}

}  // namespace detail

// Copies n bytes that do not overlap: most pieces of a line are a few
// words, two overlapping word moves rather than a library call.
inline void copyShort(char* to, const char* from, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else {
    std::memcpy(to, from, n);
  }
}

// Copies from[0, n) to to with its blanks turned into hard spaces (0xFF).
inline void copyHardened(char* to, const char* from, size_t n) {
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) detail::copyHardenedAt<uint64_t>(to, from, i);
    if (i < n) detail::copyHardenedAt<uint64_t>(to, from, n - 8);
  } else if (n >= 4) {
    detail::copyHardenedAt<uint32_t>(to, from, 0);
    detail::copyHardenedAt<uint32_t>(to, from, n - 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i] == ' ' ? '\xff' : from[i];
  }
}

// Turns the blanks of s[0, n) into hard spaces (0xFF) a word at a time;
// link texts are short, so the last word may overlap the one before it.
inline void hardenSpaces(char* s, size_t n) {
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) detail::hardenAt<uint64_t>(s, i);
    if (i < n) detail::hardenAt<uint64_t>(s, n - 8);
  } else if (n >= 4) {
    detail::hardenAt<uint32_t>(s, 0);
    detail::hardenAt<uint32_t>(s, n - 4);
  } else {
    for (size_t i = 0; i < n; ++i)
      if (s[i] == ' ') s[i] = '\xff';
  }
}

}  // namespace quillon
