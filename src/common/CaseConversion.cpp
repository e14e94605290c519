/*
 * Maps case for code page 437 bytes through two 256-entry tables that tables() builds on first
 * use; every function here reads them byte by byte. The up table maps ASCII letters and every
 * accented small letter. The lo table maps ASCII capitals and the paired capitals only, so
 * lowercasing does not undo uppercasing for accented letters that lack a capital of their own.
 */
#include "common/CaseConversion.h"

#include <array>

namespace quillon {

namespace {

struct Tables {
  std::array<unsigned char, 256> up{}, lo{};
  Tables() {
    // Every byte starts as itself, so bytes not listed below stay unchanged.
    for (int i = 0; i < 256; ++i) up[i] = lo[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) {
      // E.g. 'a' (97) becomes 'A' (65), and lo maps 65 back to 97.
      up[c] = static_cast<unsigned char>(c - 32);
      lo[c - 32] = static_cast<unsigned char>(c);
    }
    // Small letters with a capital of their own in code page 437.
    const unsigned char pairs[][2] = {{129, 154}, {130, 144}, {132, 142}, {134, 143},
                                      {135, 128}, {145, 146}, {148, 153}, {164, 165}};
    for (auto& p : pairs) {
      up[p[0]] = p[1];
      lo[p[1]] = p[0];
    }
    // The other accented small letters become the plain capital.
    for (int c : {131, 133, 160, 166}) up[c] = 'A';
    for (int c : {136, 137, 138}) up[c] = 'E';
    for (int c : {139, 140, 141, 161}) up[c] = 'I';
    for (int c : {147, 149, 162, 167}) up[c] = 'O';
    for (int c : {150, 151, 163}) up[c] = 'U';
    up[152] = 'Y';
  }
};

const Tables& tables() {
  // A function-local static is built once, on the first call.
  static const Tables t;
  return t;
}

}  // namespace

const unsigned char* upCaseTable() { return tables().up.data(); }
unsigned char upCase(unsigned char c) { return tables().up[c]; }
unsigned char loCase(unsigned char c) { return tables().lo[c]; }

std::string upperCase(std::string_view s) {
  const auto& t = tables().up;
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
  return r;
}

std::string lowerCase(std::string_view s) {
  const auto& t = tables().lo;
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
  return r;
}

int compareNoCase(std::string_view a, std::string_view b) {
  const auto& t = tables().up;
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int x = t[static_cast<unsigned char>(a[i])], y = t[static_cast<unsigned char>(b[i])];
    // The difference of the uppercased bytes orders the strings by up-table value.
    if (x != y) return x - y;
  }
  // With an equal common prefix the shorter string sorts first; e.g. "ab" against "ABC" gives -1.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Comparing sizes first skips the byte loop for strings of different length.
bool equalNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && compareNoCase(a, b) == 0; }

}  // namespace quillon
