/*
 * Turns raw terminal bytes into key and mouse events. feed appends bytes, and decode walks them.
 * Escape sequences go to decodeEscape and decodeCsi, while other bytes are joined into UTF-8
 * characters for pushChar. Modifiers travel as bits: 1 shift, 2 alt, 4 ctrl. A sequence cut off at
 * the end of the buffer waits in buf_ for more bytes or for expire; finished events wait in out_
 * until next takes them.
 */
#include "tv/KeyDecoder.h"

#include <vector>

#include "common/Cp437.h"

namespace tv {

namespace {

// Keys without a character, as the decoder names them internally.
enum Special {
    // Numbering starts at 1 so that tildeKey and letterKey can return 0 for no key; F1 to F10 must
    // stay consecutive because specialCode counts from kF1.
    kUp = 1,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPgUp,
    kPgDn,
    kIns,
    kDel,
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kTab,
    kEnter,
    kBack,
    kEsc,
};

uint16_t shiftState(int mods) {
    uint16_t s = 0;
    if (mods & 1) s |= kbShift;
    if (mods & 2) s |= kbAltShift;
    if (mods & 4) s |= kbCtrlShift;
    return s;
}

// When several modifiers are held, the first tested in each chain wins: Ctrl+Shift+Up gives
// kbCtrlUp.
uint16_t specialCode(int key, int mods) {
    bool shift = mods & 1, alt = mods & 2, ctrl = mods & 4;
    switch (key) {
    case kUp: return ctrl ? kbCtrlUp : kbUp;
    case kDown: return ctrl ? kbCtrlDown : kbDown;
    case kLeft: return ctrl ? kbCtrlLeft : kbLeft;
    case kRight: return ctrl ? kbCtrlRight : kbRight;
    case kHome: return ctrl ? kbCtrlHome : kbHome;
    case kEnd: return ctrl ? kbCtrlEnd : kbEnd;
    case kPgUp: return ctrl ? kbCtrlPgUp : kbPgUp;
    case kPgDn: return ctrl ? kbCtrlPgDn : kbPgDn;
    case kIns: return ctrl ? kbCtrlIns : shift ? kbShiftIns : kbIns;
    case kDel: return ctrl ? kbCtrlDel : shift ? kbShiftDel : kbDel;
    case kTab: return shift ? kbShiftTab : ctrl ? kbCtrlTab : kbTab;
    case kEnter: return ctrl ? kbCtrlEnter : alt ? kbAltEnter : kbEnter;
    case kBack: return ctrl ? kbCtrlBack : alt ? kbAltBack : kbBack;
    case kEsc: return kbEsc;
    default: break;
    }
    if (key >= kF1 && key <= kF10) {
        int n = key - kF1;
        uint16_t base = alt ? kbAltF1 : ctrl ? kbCtrlF1 : shift ? kbShiftF1 : kbF1;
        // The codes of F1 to F10 in each group are taken to be 256 apart, so Shift+F3 is kbShiftF1
        // + 0x200.
        return static_cast<uint16_t>(base + (n << 8));
    }
    if (key == kF11) return alt ? kbAltF11 : ctrl ? kbCtrlF11 : shift ? kbShiftF11 : kbF11;
    if (key == kF12) return alt ? kbAltF12 : ctrl ? kbCtrlF12 : shift ? kbShiftF12 : kbF12;
    return kbNoKey;
}

// Numbers of ESC [ n ~ sequences: Home and End each have two, and 16 and 22 give nothing.
int tildeKey(int n) {
    switch (n) {
    case 1:
    case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4:
    case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return 0;
    }
}

// Final letters of ESC [ and ESC O sequences; P to S are F1 to F4.
int letterKey(char c) {
    switch (c) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return 0;
    }
}

// Length of a UTF-8 sequence from its first byte (1 for a stray byte).
int utf8Length(unsigned char c) {
    // Continuation bytes 0x80 to 0xBF give 1, and decode then skips them as stray.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

void KeyDecoder::feed(const std::string& bytes) {
    buf_ += bytes;
    decode();
}

bool KeyDecoder::next(TEvent& e) {
    if (out_.empty()) return false;
    e = out_.front();
    out_.pop_front();
    return true;
}

void KeyDecoder::expire() {
    // Whatever is left is an incomplete sequence: a lone ESC is the Esc key,
    // ESC + something unfinished is dropped.
    if (buf_.empty()) return;
    if (buf_ == "\x1b") pushKey(kbEsc, 0);
    buf_.clear();
}

void KeyDecoder::pushKey(uint16_t code, uint16_t shift) {
    // A key that specialCode cannot name gives no event.
    if (code == kbNoKey) return;
    out_.push_back(TEvent::key(code, shift));
}

void KeyDecoder::pushSpecial(int key, int mods) { pushKey(specialCode(key, mods), shiftState(mods)); }

void KeyDecoder::pushChar(char32_t u, uint16_t mods) {
    // mods are decoder modifier bits (1 shift, 2 alt, 4 ctrl).
    bool alt = mods & 2, ctrl = mods & 4;
    uint16_t shift = shiftState(mods);
    switch (u) {
    case 13: pushSpecial(kEnter, mods); return;
    case 9: pushSpecial(kTab, mods); return;
    case 27: pushSpecial(kEsc, mods); return;
    case 127:
    case 8: pushSpecial(kBack, mods); return;
    default: break;
    }
    // Ctrl with a letter gives its control code, so Ctrl+a and Ctrl+A both give 1; with Alt also
    // held, the Alt code of the letter is used instead.
    if (ctrl && u < 128) {
        char c = static_cast<char>(u);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c >= 'A' && c <= 'Z') {
            if (alt)
                pushKey(getAltCode(c), shift);
            else
                pushKey(static_cast<uint16_t>(c - 'A' + 1), shift);
            return;
        }
        if (c == ' ' && !alt) return;  // Ctrl+Space has no code
    }
    // Alt with any other ASCII character gives its Alt code, or no event where getAltCode returns
    // 0.
    if (alt && u < 128) {
        uint16_t code = getAltCode(static_cast<char>(u));
        if (code) pushKey(code, shift);
        return;
    }
    // Bare control codes: 13, 9, 27 and 8 were handled above, 10 becomes Ctrl+Enter, 1 to 26 keep
    // their code with kbCtrlShift, and 0 and 27 to 31 give nothing.
    if (u < 32) {
        if (u == 10)
            pushKey(kbCtrlEnter, kbCtrlShift);  // Ctrl+Enter on many terminals
        else if (u >= 1 && u <= 26)
            pushKey(static_cast<uint16_t>(u), kbCtrlShift);
        return;
    }
    // Codes 1-31 are the Ctrl keys: a typed or pasted glyph of one of them
    // (an arrow, a note) must not act as one, so it is dropped like a
    // character without a code.
    int c = quillon::unicodeToCp437(u);
    if (c < 32) return;
    pushKey(static_cast<uint16_t>(c), shift);
}

void KeyDecoder::pushMouse(int b, int x, int y, bool release) {
    TEvent e;
    // Reported coordinates start at 1; event coordinates start at 0.
    e.mouse.where = {x - 1, y - 1};
    e.mouse.controlKeyState = 0;
    if (b & 4) e.mouse.controlKeyState |= kbShift;
    if (b & 8) e.mouse.controlKeyState |= kbAltShift;
    if (b & 16) e.mouse.controlKeyState |= kbCtrlShift;
    // Bit 64 marks the wheel: the low bit set means down and clear means up, and no release is
    // passed on.
    if (b & 64) {
        if (release) return;
        e.what = evMouseWheel;
        e.mouse.wheel = (b & 1) ? mwDown : mwUp;
        if ((b & 3) >= 2) return;  // horizontal wheel: not used
        e.mouse.buttons = buttons_;
        out_.push_back(e);
        return;
    }
    // The low two bits choose the button; 3 chooses none, so a release with 3 leaves buttons_
    // unchanged.
    static const uint8_t bit[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
    uint8_t btn = bit[b & 3];
    // A press reports only the new button, while moves and releases report all still held: with
    // left held and right pressed, the press has mbRightButton alone and a later move has both.
    if (b & 32) {
        e.what = evMouseMove;
    } else if (release) {
        buttons_ &= static_cast<uint8_t>(~btn);
        e.what = evMouseUp;
    } else {
        buttons_ |= btn;
        e.what = evMouseDown;
        e.mouse.buttons = btn;
        out_.push_back(e);
        return;
    }
    e.mouse.buttons = buttons_;
    out_.push_back(e);
}

// Returns 0 while the sequence is incomplete, -1 when its final byte is outside 0x40 to 0x7E, and
// otherwise the position in buf_ just past the final byte; decodeEscape turns that into a length.
int KeyDecoder::decodeCsi(size_t pos) {
    // pos is at the byte after "ESC [".
    size_t i = pos;
    char prefix = 0;
    // '<' starts a mouse report and '[' a console function key; '?' and '>' are consumed with no
    // event.
    if (i < buf_.size() && (buf_[i] == '<' || buf_[i] == '?' || buf_[i] == '>' || buf_[i] == '[')) prefix = buf_[i++];
    if (prefix == '[') {
        // Linux console: ESC [ [ A .. E are F1 .. F5.
        if (i >= buf_.size()) return 0;
        char c = buf_[i];
        if (c >= 'A' && c <= 'E') pushSpecial(kF1 + (c - 'A'), 0);
        return static_cast<int>(i + 1);
    }
    std::vector<int> params;
    int cur = -1;
    while (i < buf_.size()) {
        char c = buf_[i];
        if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing; an empty parameter counts as 0.
            cur = (cur < 0 ? 0 : cur) * 10 + (c - '0');
            if (cur > 100000) cur = 100000;
        } else if (c == ';' || c == ':') {
            params.push_back(cur < 0 ? 0 : cur);
            cur = -1;
            // Sub-parameters after ':' (CSI-u alternate keys) are skipped.
            if (c == ':') {
                while (i + 1 < buf_.size() && ((buf_[i + 1] >= '0' && buf_[i + 1] <= '9') || buf_[i + 1] == ':')) ++i;
            }
        } else {
            break;
        }
        ++i;
    }
    // No final byte yet, so the sequence is still arriving.
    if (i >= buf_.size()) return 0;
    if (cur >= 0) params.push_back(cur);
    char fin = buf_[i];
    int len = static_cast<int>(i + 1);
    if (static_cast<unsigned char>(fin) < 0x40 || static_cast<unsigned char>(fin) > 0x7E) return -1;
    auto p = [&](size_t k, int def) { return k < params.size() && params[k] > 0 ? params[k] : def; };
    // The second parameter is 1 plus the modifier bits, or 1 when absent: ESC [ 1 ; 5 A has params
    // {1, 5}, so mods is 4 and the key is kbCtrlUp.
    int mods = p(1, 1) - 1;
    if (prefix == '<') {
        // ESC [ < 0 ; 10 ; 5 M is a left press at (9, 4); final 'm' marks a release.
        if ((fin == 'M' || fin == 'm') && params.size() >= 3) pushMouse(params[0], params[1], params[2], fin == 'm');
        return len;
    }
    if (prefix) return len;  // replies we did not ask for
    if (fin == '~') {
        // params[1] is again 1 plus the modifier bits, and params[2] is the character code, which
        // pushChar handles like a typed one.
        if (p(0, 0) == 27 && params.size() >= 3) {
            // modifyOtherKeys: CSI 27 ; mods ; code ~
            pushChar(static_cast<char32_t>(params[2]), params[1] > 0 ? params[1] - 1 : 0);
        } else if (int k = tildeKey(p(0, 0))) {
            pushSpecial(k, mods);
        }
        return len;
    }
    if (fin == 'u') {
        pushChar(static_cast<char32_t>(p(0, 0)), mods);
        return len;
    }
    if (fin == 'Z') {
        // ESC [ Z is Shift+Tab.
        pushSpecial(kTab, 1);
        return len;
    }
    if (int k = letterKey(fin)) {
        pushSpecial(k, mods);
        return len;
    }
    return len;  // other sequences are ignored
}

int KeyDecoder::decodeEscape(size_t pos) {
    // pos is at the ESC.
    if (pos + 1 >= buf_.size()) return 0;
    unsigned char c = static_cast<unsigned char>(buf_[pos + 1]);
    if (c == '[') {
        int n = decodeCsi(pos + 2);
        return n <= 0 ? n : n - static_cast<int>(pos);
    }
    if (c == 'O') {
        if (pos + 2 >= buf_.size()) return 0;
        size_t i = pos + 2;
        int mods = 0;
        // A digit before the letter is 1 plus the modifier bits: ESC O 5 P gives mods 4 and
        // kbCtrlF1.
        if (buf_[i] >= '1' && buf_[i] <= '9') {
            mods = buf_[i] - '1';
            if (++i >= buf_.size()) return 0;
        }
        if (int k = letterKey(buf_[i]))
            pushSpecial(k, mods);
        else if (buf_[i] == 'M')
            pushSpecial(kEnter, mods);  // keypad Enter
        // An unknown final byte is consumed without an event.
        return static_cast<int>(i + 1 - pos);
    }
    if (c == 0x1b) {
        // ESC ESC: Esc, the second may start a sequence of its own.
        pushKey(kbEsc, 0);
        // Only the first ESC is consumed; the second is then decoded as the start of whatever
        // follows.
        return 1;
    }
    // ESC + character: Alt + that key.
    int l = utf8Length(c);
    if (pos + 1 + l > buf_.size()) return 0;
    // A control byte after ESC means Alt with a Ctrl key: ESC followed by byte 1 gives the Alt
    // code of A with both shift bits set. 13 and 127 or 8 give Alt+Enter and Alt+Backspace, and 9
    // reaches pushChar as kbTab with the Alt bit.
    if (l == 1) {
        if (c == 13)
            pushSpecial(kEnter, 2);
        else if (c == 127 || c == 8)
            pushSpecial(kBack, 2);
        else if (c >= 1 && c <= 26 && c != 9)
            pushKey(getAltCode(static_cast<char>('A' + c - 1)), kbAltShift | kbCtrlShift);
        else
            pushChar(c, 2);
    }
    return 1 + l;
}

void KeyDecoder::decode() {
    size_t pos = 0;
    while (pos < buf_.size()) {
        unsigned char c = static_cast<unsigned char>(buf_[pos]);
        if (c == 0x1b) {
            int n = decodeEscape(pos);
            if (n == 0) break;  // wait for the rest
            // A malformed sequence drops only the ESC; the bytes after it are read again as
            // ordinary input.
            if (n < 0) n = 1;
            pos += n;
            continue;
        }
        int l = utf8Length(c);
        // An incomplete character at the end stays for the next feed.
        if (pos + l > buf_.size()) break;
        char32_t u = c;
        if (l > 1) {
            // The lead byte keeps its low bits: é arrives as C3 A9, the mask 0x1F leaves 0x03, and
            // (0x03 << 6) | 0x29 gives 0xE9.
            u = c & (0xFF >> (l + 1));
            bool ok = true;
            for (int k = 1; k < l; ++k) {
                unsigned char d = static_cast<unsigned char>(buf_[pos + k]);
                if ((d & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                u = (u << 6) | (d & 0x3F);
            }
            if (!ok) {
                // A bad continuation drops only the lead byte; the bytes after it are read again
                // on their own.
                ++pos;
                continue;
            }
        } else if (c >= 0x80) {
            ++pos;  // stray continuation byte
            continue;
        }
        pushChar(u, 0);
        pos += l;
    }
    // Only consumed bytes are removed, so an unfinished sequence or character stays at the front
    // for the next feed or for expire.
    buf_.erase(0, pos);
}

}  // namespace tv
