#pragma once
// A screen without a terminal: any size, a script of events, every cell
// readable. Used by tests.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "tv/Screen.h"

namespace tv {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the event script ran out while a view waited for input") {}
};

class HeadlessDriver : public TDriver {
public:
    HeadlessDriver(int width = 80, int height = 25);

    TPoint size() const override { return size_; }
    bool pollEvent(TEvent& event) override;
    void wait(int timeoutMs) override;
    uint32_t ticks() override { return ticks_; }
    void flush(const TScreenBuffer& screen, TPoint cursor, bool cursorVisible) override;
    void invalidate() override { ++invalidations_; }
    TColourMode colourMode() const override { return mode_; }
    void suspend() override { ++suspends_; }
    void resume() override { ++resumes_; }

    // Script.
    void key(uint16_t keyCode, uint16_t shift = 0);
    void keys(const std::string& text);  // each character as a key
    void command(uint16_t cmd);
    void mouseDown(TPoint where, uint8_t buttons = mbLeftButton);
    void mouseUp(TPoint where, uint8_t buttons = 0);
    void mouseMove(TPoint where, uint8_t buttons = mbLeftButton);
    void click(TPoint where, uint8_t buttons = mbLeftButton);  // down and up
    void wheel(TPoint where, int8_t direction);
    void event(const TEvent& e);
    void advance(uint32_t ticks);        // the clock moves when this step is reached
    void call(std::function<void()> f);  // runs when this step is reached
    bool scriptEmpty() const { return script_.empty(); }

    void setSize(int width, int height) { size_ = {width, height}; }
    void setColourMode(TColourMode m) { mode_ = m; }
    // Waits allowed with an empty script before ScriptExhausted is thrown.
    int idleLimit = 200;

    // Screen as last flushed.
    const TScreenCell& cell(int x, int y) const { return shown_.at(x, y); }
    std::string line(int y) const;                // characters of a row
    std::string text(int x, int y, int w) const;  // part of a row
    uint8_t attr(int x, int y) const { return cell(x, y).attr; }
    TPoint cursor() const { return cursor_; }
    bool cursorVisible() const { return cursorVisible_; }
    int flushes() const { return flushes_; }
    int changedCells() const { return changed_; }  // cells that differed at the last flush
    int suspends() const { return suspends_; }
    int resumes() const { return resumes_; }
    // Finds text on the screen; false when absent.
    bool find(const std::string& s, TPoint* at = nullptr) const;

private:
    struct Step {
        enum Kind { Event, Advance, Call } kind;
        TEvent event;
        uint32_t ticks = 0;
        std::function<void()> fn;
    };
    std::deque<Step> script_;
    TPoint size_;
    uint32_t ticks_ = 1000;
    int idleWaits_ = 0;
    TColourMode mode_ = apColor;
    TScreenBuffer shown_;
    TPoint cursor_;
    bool cursorVisible_ = false;
    int flushes_ = 0, changed_ = 0, invalidations_ = 0, suspends_ = 0, resumes_ = 0;
};

}  // namespace tv
