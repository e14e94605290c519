/*
 * The program is the root group that covers the driver's screen and owns the desktop, the optional
 * menu bar and the status line, all published through static pointers. Events come from the
 * pending_ queue first and then from the driver, through takeEvent. Each one passes intake before
 * it is dispatched. When nothing waits, getEvent runs idle, paints the view tree into screen_ and
 * flushes it to the driver, then sleeps. Driver ticks time double clicks and mouse auto-repeat.
 * TApplication adds the tile and cascade commands on top.
 */
#include "tv/Program.h"

namespace tv {

// Set by the constructor; the destructor clears them only while this object is still the
// registered application.
TProgram* TProgram::application = nullptr;
TDeskTop* TProgram::deskTop = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TStatusLine* TProgram::statusLine = nullptr;

namespace {

// The standard colour application palette, entries 1 to 127.
const uint8_t colorEntries[127] = {
    0x71, 0x70, 0x78, 0x74, 0x20, 0x28, 0x24, 0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x1F, 0x37, 0x3F, 0x3A, 0x13,
    0x13, 0x3E, 0x21, 0x3F, 0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x7E, 0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70,
    0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30, 0x3F, 0x3E, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30,
    0x2F, 0x3E, 0x31, 0x13, 0x38, 0x00, 0x17, 0x1F, 0x1A, 0x71, 0x71, 0x1E, 0x17, 0x1F, 0x1E, 0x20, 0x2B, 0x2F, 0x78,
    0x2E, 0x10, 0x30, 0x3F, 0x3E, 0x70, 0x2F, 0x7A, 0x20, 0x12, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38, 0x00,
    0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x30, 0x3F, 0x3E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x30, 0x70, 0x7F, 0x7E, 0x1F,
    0x2F, 0x1A, 0x20, 0x32, 0x31, 0x71, 0x70, 0x2F, 0x7E, 0x71, 0x13, 0x78, 0x00,
};

// Black and white: light backgrounds become gray, dark ones black; bright
// text stays bright, gray text on gray marks what is unavailable.
uint8_t toBlackWhite(uint8_t a) {
    if (a == 0) return 0;
    // Only bits 4 to 6 count as the background, so the blink bit is ignored.
    int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    bool lightBg = bg == 2 || bg == 3 || bg == 6 || bg == 7;
    bool bright = fg & 0x08;
    if (lightBg) {
        // Tested before the bright bit: 8 has that bit set and would otherwise come out bright.
        if (fg == 8) return 0x78;
        return bright ? 0x7F : 0x70;
    }
    if (fg == 8) return 0x08;
    return bright ? 0x0F : 0x07;
}

// Monochrome knows normal, bright, underlined and reversed text only.
uint8_t toMonochrome(uint8_t a) {
    // 0x07 from toBlackWhite falls to the default and stays 0x07.
    uint8_t bw = toBlackWhite(a);
    switch (bw) {
    case 0x00: return 0x00;
    case 0x7F: return 0x70;
    case 0x78: return 0x07;
    case 0x70: return 0x70;
    case 0x08: return 0x01;
    case 0x0F: return 0x0F;
    default: return 0x07;
    }
}

// A null conv copies the entries unchanged.
TPalette makePalette(uint8_t (*conv)(uint8_t)) {
    TPalette p;
    for (uint8_t e : colorEntries) p += static_cast<char>(conv ? conv(e) : e);
    return p;
}

uint8_t noConv(uint8_t a) { return a; }

}  // namespace

TProgram::TProgram(TDriver& driver)
    : TGroup(TRect(TPoint{0, 0}, driver.size())), driver_(driver), mode_(driver.colourMode()) {
    application = this;
    theTopView = nullptr;
    state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    options = 0;
    resetCommands();
    disableCommands({cmZoom, cmClose, cmResize, cmNext, cmPrev});
    takeCommandSetChanged();
    screen_.resize(size.x, size.y);
    // The desktop covers the whole screen until layout runs from setMenuBar or setStatusLine.
    deskTop = new TDeskTop(getExtent());
    insert(deskTop);
    menuBar = nullptr;
    statusLine = nullptr;
    requestRedraw();
}

// Shutting the group down before collecting garbage frees views that were still pending. Clearing
// the statics only when this is the application leaves another program's pointers intact.
TProgram::~TProgram() {
    TGroup::shutDown();
    collectGarbage();
    if (application == this) {
        application = nullptr;
        deskTop = nullptr;
        menuBar = nullptr;
        statusLine = nullptr;
        theTopView = nullptr;
    }
}

// Each palette is built once, on first use; an unknown mode gets the colour one.
const TPalette& TProgram::getPalette() const {
    static const TPalette color = makePalette(noConv);
    static const TPalette bw = makePalette(toBlackWhite);
    static const TPalette mono = makePalette(toMonochrome);
    switch (mode_) {
    case apBlackWhite: return bw;
    case apMonochrome: return mono;
    default: return color;
    }
}

void TProgram::layout() {
    // A one-row bar at the top and a status line at row 24 of 25 give the desktop TRect(0, 1,
    // width, 24).
    int top = menuBar ? menuBar->origin.y + menuBar->size.y : 0;
    int bottom = statusLine ? statusLine->origin.y : size.y;
    if (deskTop) deskTop->changeBounds(TRect(0, top, size.x, bottom));
}

// The old bar is removed and deleted, so this takes ownership of bar; passing nullptr drops the
// bar and the desktop grows upward.
void TProgram::setMenuBar(TMenuBar* bar) {
    if (menuBar) {
        TMenuBar* old = menuBar;
        remove(old);
        delete old;
    }
    menuBar = bar;
    if (bar) insert(bar);
    layout();
}

void TProgram::setStatusLine(TStatusLine* line) {
    if (statusLine) {
        TStatusLine* old = statusLine;
        remove(old);
        delete old;
    }
    statusLine = line;
    if (line) {
        insert(line);
        // Picks the status definition before the line is first drawn.
        line->update();
    }
    layout();
}

TWindow* TProgram::insertWindow(TWindow* w) {
    if (!w) return nullptr;
    // A window that fails cmValid is deleted, so after a null result the caller must not use w.
    if (!w->valid(cmValid)) {
        delete w;
        return nullptr;
    }
    deskTop->insert(w);
    return w;
}

uint16_t TProgram::executeDialog(TDialog* d) {
    if (!d) return cmCancel;
    uint16_t r = deskTop->execView(d);
    // The dialog is freed whatever it returned, so it must be heap-allocated and not used
    // afterwards.
    delete d;
    return r;
}

uint16_t TProgram::currentHelpCtx() {
    TView* p = topView();
    return p ? p->getHelpCtx() : hcNoContext;
}

void TProgram::checkResize() {
    TPoint s = driver_.size();
    // Zero or negative sizes from the driver are ignored.
    if (s != size && s.x > 0 && s.y > 0) {
        screen_.resize(s.x, s.y);
        changeBounds(TRect(TPoint{0, 0}, s));
        redrawAll();
    }
}

bool TProgram::fetchDriverEvent(TEvent& event) {
    checkResize();
    TEvent e;
    if (driver_.pollEvent(e)) {
        if (e.what & evMouse) {
            mouseWhere_ = e.mouse.where;
            if (e.what == evMouseDown) {
                uint32_t t = ticks();
                // A down counts as a double click when it comes within doubleDelay ticks, with the
                // same buttons and at the same place, of a down that was not itself a double.
                // Downs at ticks 100, 104 and 106 make only the second a double. Unsigned
                // subtraction keeps the interval right across tick wrap.
                bool dbl = !lastWasDouble_ && e.mouse.buttons == lastDownButtons_ && e.mouse.where == lastDownWhere_ &&
                           t - lastDownTick_ <= doubleDelay;
                if (dbl) e.mouse.eventFlags |= meDoubleClick;
                lastWasDouble_ = dbl;
                lastDownTick_ = t;
                lastDownButtons_ = e.mouse.buttons;
                lastDownWhere_ = e.mouse.where;
                autoTick_ = t + repeatDelay;
                // Held buttons drive auto-repeat; the up and move events below update them, so a
                // release stops the repeat.
                buttons_ = e.mouse.buttons;
            } else if (e.what == evMouseUp || e.what == evMouseMove) {
                buttons_ = e.mouse.buttons;
            }
        }
        event = e;
        return true;
    }
    // The driver may have learnt of a new terminal size just now: lay out
    // before this pass paints, not after the next wait.
    checkResize();
    if (buttons_ && ticks() >= autoTick_) {
        // At most one evMouseAuto per tick once repeatDelay has passed.
        autoTick_ = ticks() + 1;
        event = TEvent::mouseEvent(evMouseAuto, mouseWhere_, buttons_);
        return true;
    }
    return false;
}

bool TProgram::takeEvent(TEvent& event) {
    // Views learn of command set changes before the next event reaches them.
    if (takeCommandSetChanged()) message(this, evBroadcast, cmCommandSetChanged, nullptr);
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
    } else if (!fetchDriverEvent(event)) {
        return false;
    }
    intake(event);
    return true;
}

void TProgram::intake(TEvent& event) {
    filterEvent(event);
    if (event.what == evNothing) return;
    // Only a status line this program owns sees key downs, and mouse downs that land on it. It may
    // turn a key into a command, which the check below then screens.
    if (statusLine && statusLine->owner == this &&
        (event.what == evKeyDown || (event.what == evMouseDown && viewAt(this, event.mouse.where) == statusLine)))
        statusLine->handleEvent(event);
    // A disabled command is refused where it enters, before anyone acts on it.
    if (event.what == evCommand && !commandEnabled(event.message.command)) event = TEvent{};
    if (event.what != evNothing) keyCommandFilter(event);
}

void TProgram::getEvent(TEvent& event) {
    // Views destroyed while handling events are freed once no modal view
    // other than the program runs, so none of them is still executing.
    if (!theTopView) collectGarbage();
    // With nothing waiting, the caller gets evNothing after idle, a paint and a sleep. The sleep
    // is skipped when idle queued events.
    if (takeEvent(event)) return;
    idle();
    paint();
    if (pending_.empty()) driver_.wait(idleWaitMs());
    event = TEvent{};
}

void TProgram::putEvent(const TEvent& event) { pending_.push_back(event); }

bool TProgram::takeKeyPress() {
    // Events fetched while looking for a key are queued without intake; they go through it when
    // takeEvent later dequeues them. The key found is consumed.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->what == evKeyDown) {
            pending_.erase(it);
            return true;
        }
    TEvent e;
    while (fetchDriverEvent(e)) {
        if (e.what == evKeyDown) return true;
        if (e.what != evNothing) pending_.push_back(e);
    }
    return false;
}

void TProgram::idle() {
    // Guards against idle being re-entered from the status update or the broadcast handlers.
    if (inIdle_) return;
    inIdle_ = true;
    if (statusLine) statusLine->update();
    if (takeCommandSetChanged()) message(this, evBroadcast, cmCommandSetChanged, nullptr);
    inIdle_ = false;
}

void TProgram::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        char c = getAltChar(event.keyDown.keyCode);
        // Alt+1 to Alt+9 is offered to the desktop as a window number. If the desktop clears the
        // broadcast, a window took it and the key is consumed.
        if (c >= '1' && c <= '9' && deskTop) {
            TEvent b = TEvent::broadcast(cmSelectWindowNum);
            b.message.infoLong = c - '0';
            deskTop->handleEvent(b);
            if (b.what == evNothing) {
                clearEvent(event);
                return;
            }
        }
    }
    TGroup::handleEvent(event);
    // cmQuit is acted on only after the group has had its turn, so a view may clear it first.
    if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

uint16_t TProgram::run() {
    // Requests a full repaint so the first idle pass draws everything; execute runs the modal loop
    // until endModal.
    requestRedraw();
    return execute();
}

void TProgram::processEvents() {
    TEvent e;
    // The cap stops a handler that keeps putting events from looping forever.
    for (int guard = 0; guard < 100000 && takeEvent(e); ++guard) {
        if (e.what != evNothing) handleEvent(e);
        idle();
        if (!theTopView) collectGarbage();
    }
    idle();
    paint();
}

void TProgram::paint() {
    const bool redrawn = takeRedrawRequest();
    if (redrawn) {
        // Blanks the buffer first, so cells no view covers show as spaces.
        screen_.fill(TScreenCell{' ', 0x07});
        paintViewTree(this, screen_);
    }
    TPoint where;
    bool visible = findCursor(this, where);
    // An idle pass that changed nothing sends nothing.
    if (!redrawn && !flushAll_ && where == flushedCursor_ && visible == flushedCursorVisible_) return;
    driver_.flush(screen_, where, visible);
    flushAll_ = false;
    flushedCursor_ = where;
    flushedCursorVisible_ = visible;
}

void TProgram::redrawAll() {
    // Sets flushAll_ so the next paint flushes even if the cursor has not moved.
    driver_.invalidate();
    flushAll_ = true;
    requestRedraw();
}

void TProgram::setScreenMode(TColourMode mode) {
    mode_ = mode;
    redrawAll();
}

void TProgram::suspend() { driver_.suspend(); }

void TProgram::resume() {
    driver_.resume();
    // The terminal may have changed size while suspended.
    checkResize();
    redrawAll();
    paint();
}

// ---- TApplication ----------------------------------------------------------

TApplication::TApplication(TDriver& driver) : TProgram(driver) {}

// Tiling and cascading use the whole desktop unless a subclass narrows it.
TRect TApplication::getTileRect() { return deskTop->getExtent(); }
void TApplication::tile() { deskTop->tile(getTileRect()); }
void TApplication::cascade() { deskTop->cascade(getTileRect()); }

void TApplication::handleEvent(TEvent& event) {
    // Runs after TProgram and its views, so they can take cmTile and cmCascade first.
    TProgram::handleEvent(event);
    if (event.what == evCommand) {
        if (event.message.command == cmTile) {
            tile();
            clearEvent(event);
        } else if (event.message.command == cmCascade) {
            cascade();
            clearEvent(event);
        }
    }
}

}  // namespace tv
