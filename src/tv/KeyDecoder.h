#pragma once
// Turns the bytes a terminal sends into key and mouse events: UTF-8 text
// (mapped to CP437), control keys, ESC-prefixed Alt keys, xterm cursor and
// function keys with modifier parameters, CSI-u and modifyOtherKeys forms,
// and SGR mouse reports.

#include <deque>
#include <string>

#include "tv/Event.h"

namespace tv {

class KeyDecoder {
public:
    void feed(const std::string& bytes);
    bool next(TEvent& event);
    // An ESC with nothing after it is the Esc key once the terminal has been
    // quiet for a moment; the driver calls this then.
    void expire();
    bool pendingEscape() const { return !buf_.empty(); }

private:
    void decode();
    // Length consumed, 0 = incomplete, -1 = not understood (one byte dropped).
    int decodeEscape(size_t pos);
    int decodeCsi(size_t pos);
    void pushKey(uint16_t code, uint16_t shift);
    void pushChar(char32_t u, uint16_t shift);
    void pushSpecial(int key, int mods);
    void pushMouse(int b, int x, int y, bool release);

    std::string buf_;
    std::deque<TEvent> out_;
    uint8_t buttons_ = 0;
};

}  // namespace tv
