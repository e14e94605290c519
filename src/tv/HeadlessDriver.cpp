/*
 * Plays a queued script in place of a terminal and keeps a copy of the last flushed screen, so
 * tests can read every cell. The input helpers append steps, and pollEvent consumes them in order.
 * wait only moves the clock; once the script has been empty for more than idleLimit waits, it
 * throws ScriptExhausted, so a view that keeps waiting for input ends the test instead of looping.
 */
#include "tv/HeadlessDriver.h"

namespace tv {

HeadlessDriver::HeadlessDriver(int width, int height) : size_(width, height) { shown_.resize(width, height); }

// Clock moves and calls run on the way to the next event, so a step queued before an event has
// taken effect by the time that event is returned. Returns false once only non-event steps or
// nothing remained.
bool HeadlessDriver::pollEvent(TEvent& e) {
    while (!script_.empty()) {
        Step s = std::move(script_.front());
        script_.pop_front();
        switch (s.kind) {
        case Step::Event:
            idleWaits_ = 0;
            e = s.event;
            return true;
        case Step::Advance: ticks_ += s.ticks; break;
        case Step::Call: s.fn(); break;
        }
    }
    return false;
}

// Each wait adds one tick, whatever the timeout. Only waits with an empty script count towards
// idleLimit, and the count restarts after the throw, so the driver can be scripted again.
void HeadlessDriver::wait(int) {
    if (script_.empty()) {
        if (++idleWaits_ > idleLimit) {
            idleWaits_ = 0;
            throw ScriptExhausted();
        }
    }
    ++ticks_;
}

void HeadlessDriver::flush(const TScreenBuffer& screen, TPoint cursor, bool cursorVisible) {
    ++flushes_;
    if (shown_.width() != screen.width() || shown_.height() != screen.height())
        shown_.resize(screen.width(), screen.height());
    // changed_ counts only the cells copied below, so a flush of an unchanged screen reports 0.
    changed_ = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (!(shown_.at(x, y) == screen.at(x, y))) {
                shown_.at(x, y) = screen.at(x, y);
                ++changed_;
            }
    cursor_ = cursor;
    cursorVisible_ = cursorVisible;
}

void HeadlessDriver::event(const TEvent& e) { script_.push_back({Step::Event, e, 0, {}}); }
void HeadlessDriver::key(uint16_t keyCode, uint16_t shift) { event(TEvent::key(keyCode, shift)); }

void HeadlessDriver::keys(const std::string& text) {
    for (unsigned char c : text) key(c);
}

void HeadlessDriver::command(uint16_t cmd) { event(TEvent::command(cmd)); }
void HeadlessDriver::mouseDown(TPoint w, uint8_t b) { event(TEvent::mouseEvent(evMouseDown, w, b)); }
void HeadlessDriver::mouseUp(TPoint w, uint8_t b) { event(TEvent::mouseEvent(evMouseUp, w, b)); }
void HeadlessDriver::mouseMove(TPoint w, uint8_t b) { event(TEvent::mouseEvent(evMouseMove, w, b)); }

// The release carries no buttons, unlike the press.
void HeadlessDriver::click(TPoint w, uint8_t b) {
    mouseDown(w, b);
    mouseUp(w, 0);
}

void HeadlessDriver::wheel(TPoint w, int8_t direction) {
    TEvent e = TEvent::mouseEvent(evMouseWheel, w, 0);
    e.mouse.wheel = direction;
    event(e);
}

void HeadlessDriver::advance(uint32_t t) { script_.push_back({Step::Advance, {}, t, {}}); }
void HeadlessDriver::call(std::function<void()> f) { script_.push_back({Step::Call, {}, 0, std::move(f)}); }

std::string HeadlessDriver::line(int y) const { return text(0, y, shown_.width()); }

std::string HeadlessDriver::text(int x, int y, int w) const {
    std::string s;
    // One byte per cell, so a byte index in the result is also a column; a width past the right
    // edge is cut off.
    for (int i = x; i < x + w && i < shown_.width(); ++i) s += static_cast<char>(shown_.at(i, y).ch);
    return s;
}

// Rows are searched top down, so the match reported is the leftmost one in the highest row that
// has any.
bool HeadlessDriver::find(const std::string& s, TPoint* at) const {
    for (int y = 0; y < shown_.height(); ++y) {
        auto p = line(y).find(s);
        if (p != std::string::npos) {
            if (at) *at = {static_cast<int>(p), y};
            return true;
        }
    }
    return false;
}

}  // namespace tv
