#pragma once
// The screen driver for a real terminal, through ncursesw.

#include <memory>

#include "tv/KeyDecoder.h"
#include "tv/Screen.h"

namespace tv {

class TerminalDriver : public TDriver {
public:
    TerminalDriver();
    ~TerminalDriver() override;
    TerminalDriver(const TerminalDriver&) = delete;
    TerminalDriver& operator=(const TerminalDriver&) = delete;

    TPoint size() const override { return size_; }
    bool pollEvent(TEvent& event) override;
    void wait(int timeoutMs) override;
    uint32_t ticks() override;
    void flush(const TScreenBuffer& screen, TPoint cursor, bool cursorVisible) override;
    void invalidate() override;
    TColourMode colourMode() const override { return mode_; }
    void suspend() override;
    void resume() override;
    void requestRows(int rows) override;

    // Bytes written to the terminal so far (to check that idle means quiet).
    static bool available();  // is there a terminal on standard input and output?

private:
    void start();
    void stop();
    void readInput();
    void checkResize();
    short pairFor(uint8_t attr);
    void cellAttrs(uint8_t attr, unsigned& attrs, short& pair);

    TPoint size_;
    KeyDecoder decoder_;
    TScreenBuffer shown_;
    bool shownValid_ = false;
    TPoint cursor_{-1, -1};
    int cursorVisible_ = -1;
    TColourMode mode_ = apColor;
    bool sixteen_ = false;
    bool running_ = false;
    long lastInputMs_ = 0;
    std::unique_ptr<bool[]> pairReady_;
};

}  // namespace tv
