#pragma once
// The program: owner of the desktop, menu bar and status line, source of
// all events, and the main event loop.

#include <deque>

#include "tv/Menus.h"
#include "tv/Screen.h"
#include "tv/Window.h"

namespace tv {

class TProgram : public TGroup {
public:
    explicit TProgram(TDriver& driver);
    ~TProgram() override;

    static TProgram* application;
    static TDeskTop* deskTop;
    static TMenuBar* menuBar;
    static TStatusLine* statusLine;

    void getEvent(TEvent& event) override;
    void putEvent(const TEvent& event) override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    virtual void idle();
    // How long an idle program sleeps for input: one tick by default; a
    // program with nothing to animate may rest longer.
    virtual int idleWaitMs() { return 55; }
    // Every event fetched, also during modal views, passes here first; a
    // handler may change or clear it.
    virtual void filterEvent(TEvent&) {}
    // Runs after the status line has turned its keys into commands and
    // disabled commands have been refused, for commands the program takes
    // wherever they arise (help, for one).
    virtual void keyCommandFilter(TEvent&) {}

    uint16_t run();
    // Handles everything queued (put back or scripted) without waiting.
    void processEvents();
    // For work running inside one command: true when a key press waits
    // (it is taken); other waiting input stays queued for later.
    bool takeKeyPress();
    void setMenuBar(TMenuBar* bar);
    void setStatusLine(TStatusLine* line);
    TWindow* insertWindow(TWindow* w);
    // Runs a dialog on the desktop and frees it; returns the ending command.
    uint16_t executeDialog(TDialog* d);
    // The help context of the focused view of the innermost modal view.
    uint16_t currentHelpCtx();

    void setScreenMode(TColourMode mode);
    TColourMode screenMode() const { return mode_; }
    // Draws what changed and sends it to the driver now.
    void paint();
    // Makes the next paint resend every cell.
    void redrawAll();
    void suspend();
    void resume();
    uint32_t ticks() { return driver_.ticks(); }
    // Where the mouse was last seen.
    TPoint mousePosition() const { return mouseWhere_; }
    TDriver& driver() { return driver_; }
    const TScreenBuffer& screen() const { return screen_; }

    static constexpr uint32_t doubleDelay = 8;  // ticks between the clicks of a double click
    static constexpr uint32_t repeatDelay = 8;  // ticks before auto-repeat starts

protected:
    void layout();

private:
    bool fetchDriverEvent(TEvent& event);
    // The next event that waits, put back or from the driver, through the
    // intake; false when none waits.
    bool takeEvent(TEvent& event);
    // What every fetched event passes before it is dispatched.
    void intake(TEvent& event);
    void checkResize();
    TDriver& driver_;
    TScreenBuffer screen_;
    std::deque<TEvent> pending_;
    TColourMode mode_;
    // Mouse state for double clicks and auto-repeat.
    uint8_t buttons_ = 0;
    TPoint mouseWhere_;
    uint32_t lastDownTick_ = 0;
    uint8_t lastDownButtons_ = 0;
    TPoint lastDownWhere_;
    bool lastWasDouble_ = false;
    uint32_t autoTick_ = 0;
    bool inIdle_ = false;
    // What the last flush sent, so that a pass without changes sends nothing.
    bool flushAll_ = true;
    TPoint flushedCursor_{-1, -1};
    bool flushedCursorVisible_ = false;
};

class TApplication : public TProgram {
public:
    explicit TApplication(TDriver& driver);
    void handleEvent(TEvent& event) override;
    virtual TRect getTileRect();
    void tile();
    void cascade();
};

}  // namespace tv
