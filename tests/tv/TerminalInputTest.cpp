/*
 * Tests the decoder that turns raw terminal bytes into key and mouse events. The bytes it takes in
 * include escape sequences in their xterm, application-mode, Linux-console and CSI-u forms, UTF-8
 * text mapped to code-page 437 codes, and SGR mouse reports. The decode helper feeds all the bytes
 * at once, optionally releases a trailing lone ESC, and drains every event next() gives. The other
 * tests feed bytes in pieces to show that the decoder waits for an incomplete sequence or
 * character.
 */
#include <gtest/gtest.h>

#include "tv/KeyDecoder.h"

using namespace tv;

namespace {

// expire is true by default, so a trailing ESC is released as the Esc key; pass false to leave it
// held.
std::vector<TEvent> decode(const std::string& bytes, bool expire = true) {
    KeyDecoder d;
    d.feed(bytes);
    if (expire) d.expire();
    std::vector<TEvent> out;
    TEvent e;
    while (d.next(e)) out.push_back(e);
    return out;
}

}  // namespace

TEST(KeyDecoder, KeysInTheirTerminalForms) {
    struct Case { const char* name; std::string bytes; uint16_t code; uint16_t shift; };
    // The CSI modifier parameter follows the table: ;2 is Shift, ;3 is Alt and ;5 is Ctrl, for
    // cursor keys, tilde keys and CSI-u forms alike.
    const Case cases[] = {
        {"letter", "a", 'a', 0},
        {"enter", "\r", kbEnter, 0},
        {"line feed is Ctrl+Enter", "\n", kbCtrlEnter, kbCtrlShift},
        {"tab", "\t", kbTab, 0},
        {"backspace DEL", "\x7f", kbBack, 0},
        {"backspace BS", "\x08", kbBack, 0},
        {"ctrl+y", "\x19", kbCtrlY, kbCtrlShift},
        {"lone escape", "\x1b", kbEsc, 0},
        {"alt+x as ESC prefix", "\x1bx", kbAltX, kbAltShift},
        {"alt+0", "\x1b" "0", kbAlt0, kbAltShift},
        {"up", "\x1b[A", kbUp, 0},
        {"up in application mode", "\x1bOA", kbUp, 0},
        {"shift+up", "\x1b[1;2A", kbUp, kbShift},
        {"ctrl+left", "\x1b[1;5D", kbCtrlLeft, kbCtrlShift},
        {"home", "\x1b[H", kbHome, 0},
        {"end as tilde", "\x1b[4~", kbEnd, 0},
        {"ctrl+pgdn", "\x1b[6;5~", kbCtrlPgDn, kbCtrlShift},
        {"insert", "\x1b[2~", kbIns, 0},
        {"shift+insert", "\x1b[2;2~", kbShiftIns, kbShift},
        {"ctrl+insert", "\x1b[2;5~", kbCtrlIns, kbCtrlShift},
        {"shift+delete", "\x1b[3;2~", kbShiftDel, kbShift},
        {"ctrl+delete", "\x1b[3;5~", kbCtrlDel, kbCtrlShift},
        {"f1 ss3", "\x1bOP", kbF1, 0},
        {"shift+f1 xterm", "\x1b[1;2P", kbShiftF1, kbShift},
        {"f5", "\x1b[15~", kbF5, 0},
        {"f10", "\x1b[21~", kbF10, 0},
        {"alt+f10", "\x1b[21;3~", kbAltF10, kbAltShift},
        {"ctrl+f10", "\x1b[21;5~", kbCtrlF10, kbCtrlShift},
        {"shift+f10", "\x1b[21;2~", kbShiftF10, kbShift},
        {"ctrl+f9", "\x1b[20;5~", kbCtrlF9, kbCtrlShift},
        {"alt+f3", "\x1b[1;3R", kbAltF3, kbAltShift},
        {"f12", "\x1b[24~", kbF12, 0},
        {"linux console f1", "\x1b[[A", kbF1, 0},
        {"shift+tab", "\x1b[Z", kbShiftTab, 0 | kbShift},
        {"csi-u ctrl+enter", "\x1b[13;5u", kbCtrlEnter, kbCtrlShift},
        {"modifyOtherKeys ctrl+enter", "\x1b[27;5;13~", kbCtrlEnter, kbCtrlShift},
        {"csi-u ctrl+a", "\x1b[97;5u", kbCtrlA, kbCtrlShift},
        {"csi-u alt+x", "\x1b[120;3u", kbAltX, kbAltShift},
        {"csi-u escape", "\x1b[27u", kbEsc, 0},
        {"csi-u shift+tab", "\x1b[9;2u", kbShiftTab, kbShift},
        {"utf-8 e acute to cp437", "\xC3\xA9", 0x82, 0},
        {"utf-8 box drawing", "\xE2\x95\x94", 0xC9, 0},
        {"utf-8 house glyph is code 127", "\xE2\x8C\x82", 0x7F, 0},
        {"utf-8 no-break space is code 255", "\xC2\xA0", 0xFF, 0},
    };
    for (const auto& c : cases) {
        auto ev = decode(c.bytes);
        // Each form must produce exactly one key-down event, with both its key code and its shift
        // state matching.
        ASSERT_EQ(ev.size(), 1u) << c.name;
        EXPECT_EQ(ev[0].what, evKeyDown) << c.name;
        EXPECT_EQ(ev[0].keyDown.keyCode, c.code) << c.name;
        EXPECT_EQ(ev[0].keyDown.controlKeyState, c.shift) << c.name;
    }
}

TEST(KeyDecoder, TypedCharactersWithoutAKeyAreDropped) {
    // No CP437 code (euro, emoji), or a glyph of codes 1-31, which are the
    // Ctrl keys: a pasted arrow must not act as Ctrl+Z.
    for (const char* bytes : {"\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE2\x86\x92", "\xE2\x98\xBA", "\xE2\x99\xAA"})
        EXPECT_TRUE(decode(bytes).empty()) << bytes;
    // A dropped character between two letters does not disturb them.
    auto ev = decode("a\xE2\x86\x92" "b");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].keyDown.keyCode, 'a');
    EXPECT_EQ(ev[1].keyDown.keyCode, 'b');
}

TEST(KeyDecoder, SplitSequencesWaitForTheirEnd) {
    KeyDecoder d;
    TEvent e;
    // An unfinished CSI sequence produces nothing until its final byte arrives.
    d.feed("\x1b[1");
    EXPECT_FALSE(d.next(e));
    d.feed(";5");
    EXPECT_FALSE(d.next(e));
    d.feed("C\xE2\x96");  // ctrl+right, then half a UTF-8 character
    // Only the complete sequence is decoded; the half UTF-8 character is kept back.
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.keyDown.keyCode, kbCtrlRight);
    EXPECT_FALSE(d.next(e));
    d.feed("\x91");  // U+2591 light shade = CP437 176
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.keyDown.keyCode, 176);
    // ESC alone is held until the terminal has been quiet.
    d.feed("\x1b");
    EXPECT_FALSE(d.next(e));
    // pendingEscape() tells the caller that an ESC is waiting for its time to expire.
    EXPECT_TRUE(d.pendingEscape());
    d.expire();
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.keyDown.keyCode, kbEsc);
}

TEST(KeyDecoder, SeveralKeysInOneReadAndUnknownInput) {
    // ESC followed by a second ESC is given out as Esc on its own, and the second one starts the
    // Down sequence.
    auto ev = decode("ab\x1b[Ac\x1b[99~d\xE2\x82\xAC" "e\x1b\x1b[B");
    // \x1b[99~ is unknown and the euro sign has no CP437 code: both dropped.
    std::vector<uint16_t> codes;
    for (auto& e : ev) codes.push_back(e.keyDown.keyCode);
    EXPECT_EQ(codes, (std::vector<uint16_t>{'a', 'b', kbUp, 'c', 'd', 'e', kbEsc, kbDown}));
}

TEST(KeyDecoder, SgrMouseButtonsDragAndWheel) {
    // SGR coordinates are 1-based, so (10, 5) becomes (9, 4). The final M is a press and m a
    // release. Adding 32 marks motion, 64 and 65 are the wheel, and 16 adds Ctrl.
    auto ev = decode(
        "\x1b[<0;10;5M"     // left down at 9,4
        "\x1b[<32;12;6M"    // drag
        "\x1b[<0;12;6m"     // left up
        "\x1b[<2;1;1M"      // right down
        "\x1b[<2;1;1m"
        "\x1b[<1;3;3M"      // middle down
        "\x1b[<64;4;4M"     // wheel up
        "\x1b[<65;4;4M"     // wheel down
        "\x1b[<16;2;2M");   // ctrl+left down
    ASSERT_EQ(ev.size(), 9u);
    EXPECT_EQ(ev[0].what, evMouseDown);
    EXPECT_EQ(ev[0].mouse.where, TPoint(9, 4));
    EXPECT_EQ(ev[0].mouse.buttons, mbLeftButton);
    EXPECT_EQ(ev[1].what, evMouseMove);
    EXPECT_EQ(ev[1].mouse.buttons, mbLeftButton);
    // The drag report arrives as a move with the left button still held.
    EXPECT_EQ(ev[1].mouse.where, TPoint(11, 5));
    EXPECT_EQ(ev[2].what, evMouseUp);
    // A release reports no buttons held.
    EXPECT_EQ(ev[2].mouse.buttons, 0);
    EXPECT_EQ(ev[3].mouse.buttons, mbRightButton);
    EXPECT_EQ(ev[4].what, evMouseUp);
    EXPECT_EQ(ev[5].mouse.buttons, mbMiddleButton);
    EXPECT_EQ(ev[6].what, evMouseWheel);
    EXPECT_EQ(ev[6].mouse.wheel, mwUp);
    EXPECT_EQ(ev[7].mouse.wheel, mwDown);
    EXPECT_EQ(ev[8].mouse.controlKeyState, kbCtrlShift);
}
