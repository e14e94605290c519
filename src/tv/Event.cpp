/*
 * Converts between characters and key codes with Alt held, and reads captions that mark their hot
 * key with tildes. Such a key code has a zero low byte and its scan code in the high byte, which
 * getAltChar relies on to turn a code back into a character.
 */
#include "tv/Event.h"

namespace tv {

namespace {
// Scan codes of the letters A..Z on the PC keyboard.
constexpr uint8_t letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
}  // namespace

char upCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Letters of either case give the table's scan code in the high byte. Digits 1 to 9 are spaced
// 0x100 apart from kbAlt1, so '3' gives kbAlt1 + 0x200. Any other character gives 0.
uint16_t getAltCode(char c) {
    c = upCase(c);
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(letterScan[c - 'A'] << 8);
    if (c == '0') return kbAlt0;
    if (c >= '1' && c <= '9') return static_cast<uint16_t>(kbAlt1 + ((c - '1') << 8));
    if (c == ' ') return kbAltSpace;
    if (c == '-') return kbAltMinus;
    if (c == '=') return kbAltEqual;
    return 0;
}

char getAltChar(uint16_t keyCode) {
    // A nonzero low byte carries a character, so the key was not an Alt combination.
    if ((keyCode & 0xFF) != 0) return 0;
    uint8_t scan = keyCode >> 8;
    for (int i = 0; i < 26; ++i)
        if (letterScan[i] == scan) return static_cast<char>('A' + i);
    if (keyCode == kbAlt0) return '0';
    // Inverts the digit spacing of getAltCode: kbAlt1 + 0x200 shifts down to 2, giving '3'. There
    // is no case for kbAltMinus or kbAltEqual.
    if (keyCode >= kbAlt1 && keyCode <= kbAlt9) return static_cast<char>('1' + ((keyCode - kbAlt1) >> 8));
    if (keyCode == kbAltSpace) return ' ';
    return 0;
}

// Only the first tilde counts, and its next character is upcased, so "F~i~les" gives 'I'. No
// tilde, or a tilde at the very end, gives 0.
char hotKey(const std::string& caption) {
    auto p = caption.find('~');
    if (p == std::string::npos || p + 1 >= caption.size()) return 0;
    return upCase(caption[p + 1]);
}

// Screen width of a caption, with the tildes dropped: "~F~iles" counts 5.
int cstrlen(const std::string& caption) {
    int n = 0;
    for (char c : caption)
        if (c != '~') ++n;
    return n;
}

}  // namespace tv
