#pragma once
// Cells of the screen and the interface every screen driver implements.

#include <cstdint>
#include <vector>

#include "tv/Event.h"
#include "tv/Geometry.h"

namespace tv {

struct TScreenCell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

class TScreenBuffer {
public:
    void resize(int w, int h) {
        width_ = w;
        height_ = h;
        cells_.assign(static_cast<size_t>(w) * h, TScreenCell{});
    }
    int width() const { return width_; }
    int height() const { return height_; }
    TScreenCell& at(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
    const TScreenCell& at(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
    void fill(TScreenCell c) { std::fill(cells_.begin(), cells_.end(), c); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<TScreenCell> cells_;
};

// Colour modes of the application palette.
enum TColourMode { apColor = 0, apBlackWhite = 1, apMonochrome = 2 };

// A screen driver turns the terminal (or a test script) into raw events and
// shows the screen buffer. Raw mouse events carry only position and buttons;
// double clicks and auto-repeat are made by the program on the tick clock.
class TDriver {
public:
    virtual ~TDriver() = default;
    virtual TPoint size() const = 0;
    // Next raw event, without waiting; false when none is ready.
    virtual bool pollEvent(TEvent& event) = 0;
    // Sleeps until input is ready or timeoutMs has passed.
    virtual void wait(int timeoutMs) = 0;
    // Clock ticks of 1/18.2 s.
    virtual uint32_t ticks() = 0;
    // Sends the cells that changed since the previous flush.
    virtual void flush(const TScreenBuffer& screen, TPoint cursor, bool cursorVisible) = 0;
    // Forgets what the terminal shows, so the next flush sends every cell.
    virtual void invalidate() {}
    virtual TColourMode colourMode() const { return apColor; }
    // Gives the terminal back (to run another program) and takes it again.
    virtual void suspend() {}
    virtual void resume() {}
    // Asks the terminal for a number of rows; the layout follows whatever
    // size the terminal then reports.
    virtual void requestRows(int) {}
};

}  // namespace tv
