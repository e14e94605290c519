/*
 * Converts between code page 437 bytes and Unicode. A pair of tables is built once on first use:
 * one maps each byte to a code point, and a sorted copy maps code points back to bytes. Bytes
 * 32-126 map to themselves, 127 gets a fixed code point, and 0-31 and 128-255 take their glyphs
 * from two UTF-8 strings decoded at build time. appendUtf8 encodes code points for output, and
 * cp437ToUtf8 chains the two steps for a whole string.
 */
#include "tv/Cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tv {

namespace {

// Glyphs of codes 0-31, 127 and 128-255, as UTF-8.
constexpr const char* lowGlyphs = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr const char* highGlyphs =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Assumes well-formed UTF-8 and does not check continuation bytes. A sequence cut short by the
// terminator yields only the bits gathered so far.
std::vector<char32_t> decodeUtf8(const char* s) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p;
        int extra = 0;
        if (c >= 0xF0) { c &= 0x07; extra = 3; }
        else if (c >= 0xE0) { c &= 0x0F; extra = 2; }
        else if (c >= 0xC0) { c &= 0x1F; extra = 1; }
        ++p;
        while (extra-- > 0 && *p) c = (c << 6) | (*p++ & 0x3F);
        out.push_back(c);
    }
    return out;
}

struct Tables {
    std::array<char32_t, 256> toUni{};
    std::vector<std::pair<char32_t, uint8_t>> fromUni;  // sorted by code point
    Tables() {
        auto low = decodeUtf8(lowGlyphs);
        auto high = decodeUtf8(highGlyphs);
        for (int i = 0; i < 32; ++i) toUni[i] = low[i];
        for (int i = 32; i < 127; ++i) toUni[i] = static_cast<char32_t>(i);
        toUni[127] = U'\u2302';
        for (int i = 0; i < 128; ++i) toUni[128 + i] = high[i];
        // Byte 0 is left out of the reverse table, so no code point ever maps back to 0.
        for (int i = 1; i < 256; ++i) fromUni.emplace_back(toUni[i], static_cast<uint8_t>(i));
        // Pairs sort by code point first, which lets unicodeToCp437 binary-search the table.
        std::sort(fromUni.begin(), fromUni.end());
    }
};

// A function-local static, built on the first call and shared by every later call.
const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t c) { return tables().toUni[c]; }

int unicodeToCp437(char32_t u) {
    // Codes below 128 are returned as they are, even 0-31, whose glyphs in toUni differ. So '\n'
    // gives 10.
    if (u < 128) return static_cast<int>(u);
    const auto& v = tables().fromUni;
    // Pairing u with byte 0 makes lower_bound land on the first entry for u, if there is one.
    auto it = std::lower_bound(v.begin(), v.end(), std::make_pair(u, uint8_t{0}));
    if (it != v.end() && it->first == u) return it->second;
    return -1;
}

void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // Code points from 0x10000 up take four bytes; values above 0x10FFFF are not rejected.
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

std::string cp437ToUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) appendUtf8(out, cp437ToUnicode(c));
    return out;
}

}  // namespace tv
