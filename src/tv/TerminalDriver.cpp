/*
 * Drives a curses terminal. It puts the terminal in raw mode with mouse and key-modifier
 * reporting, and turns standard input bytes into events through decoder_. It draws by sending only
 * the cells that differ from shown_, its copy of what the terminal shows. Window resizes reach the
 * loop through a pipe written by the SIGWINCH handler and drained in checkResize(), and wait()
 * polls both that pipe and standard input. start()/stop() and suspend()/resume() pair around
 * running_, and terminalTaken tells the fatal-signal handler whether the modes must be switched
 * off.
 */
#include "tv/TerminalDriver.h"

#ifndef _XOPEN_SOURCE_EXTENDED
// Must come before curses.h so the wide-character calls used in flush() are declared.
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <string>

#include "common/Cp437.h"

namespace tv {

namespace {

// The SIGWINCH handler writes here; checkResize() drains the pipe and wait() polls it.
int resizePipe[2] = {-1, -1};
// The handler in place before the driver, restored by the destructor.
struct sigaction oldWinch;

// A global, since onFatal() has no driver to ask.
bool terminalTaken = false;

// A program ended by a signal still gives the terminal back.
void onFatal(int sig) {
    if (terminalTaken) {
        const char* off = "\x1b[>4;0m\x1b[?1006l\x1b[?1002l\x1b[?1000l";
        ssize_t r = ::write(STDOUT_FILENO, off, std::strlen(off));
        (void)r;
        endwin();
    }
    // Restores the default action and raises the signal again, so the process ends by the same
    // signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

// Writes a single byte, which wakes a poll in wait() and marks that the size changed.
void onWinch(int) {
    if (resizePipe[1] >= 0) {
        char c = 1;
        ssize_t r = ::write(resizePipe[1], &c, 1);
        (void)r;
    }
}

long nowMs() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void writeRaw(const char* s) {
    // Sends anything stdio still holds before the raw sequence, keeping the two in order.
    fflush(stdout);
    ssize_t r = ::write(STDOUT_FILENO, s, std::strlen(s));
    (void)r;
}

// Mouse reporting with button motion in SGR form; modifyOtherKeys so keys
// like Ctrl+Enter can be told apart where the terminal supports it.
constexpr const char* terminalModesOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[>4;1m";
constexpr const char* terminalModesOff = "\x1b[>4;0m\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// PC colour index -> curses colour.
const short pcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How long a lone ESC waits for further bytes before it counts as a key of its own.
constexpr int escapeDelayMs = 40;

}  // namespace

bool TerminalDriver::available() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

TerminalDriver::TerminalDriver() {
    // The cells are written as UTF-8: make sure the C library encodes it.
    std::setlocale(LC_ALL, "");
    const char* cs = nl_langinfo(CODESET);
    // When the chosen locale is not UTF-8, switches only character handling to C.UTF-8.
    if (!cs || std::strcmp(cs, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    // The pipe is made once per process. Non-blocking ends lets the handler's write never stall
    // and lets checkResize()'s read loop end once the pipe is empty.
    if (resizePipe[0] < 0 && ::pipe(resizePipe) == 0) {
        for (int fd : resizePipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    start();
    struct sigaction sa {};
    sa.sa_handler = onWinch;
    sigemptyset(&sa.sa_mask);
    // Restarts system calls the signal interrupts.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &oldWinch);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) signal(sig, onFatal);
}

TerminalDriver::~TerminalDriver() {
    // Signals are restored before the terminal, so no resize byte arrives for a driver that is
    // going away.
    sigaction(SIGWINCH, &oldWinch, nullptr);
    stop();
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
}

void TerminalDriver::start() {
    initscr();
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);  // keys are decoded here, from the raw bytes
    meta(stdscr, TRUE);
    // getch calls return at once instead of waiting.
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    mode_ = apMonochrome;
    sixteen_ = false;
    if (has_colors()) {
        start_color();
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        mode_ = apColor;
        // Sixteen colours use one pair per attribute byte, so 256 pairs are needed.
        sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 256;
        // One flag per pair, all false, set as pairs are initialised.
        pairReady_.reset(new bool[256]());
    }
    int h = 0, w = 0;
    getmaxyx(stdscr, h, w);
    size_ = {w, h};
    shown_.resize(w, h);
    // Marks shown_ stale so the first flush sends every cell. cursorVisible_ = -1 makes that flush
    // also set the cursor's visibility.
    shownValid_ = false;
    cursor_ = {-1, -1};
    cursorVisible_ = -1;
    refresh();
    writeRaw(terminalModesOn);
    running_ = true;
    terminalTaken = true;
}

void TerminalDriver::stop() {
    // Stopping twice does nothing the second time.
    if (!running_) return;
    terminalTaken = false;
    writeRaw(terminalModesOff);
    curs_set(1);
    endwin();
    running_ = false;
}

void TerminalDriver::requestRows(int rows) {
    // xterm's window manipulation: resize the text area to rows x columns.
    // Terminals that do not honour it ignore it; a resize that happens
    // arrives as any other.
    if (!running_ || rows <= 0) return;
    // Asks for the new row count while keeping the current number of columns.
    const std::string seq = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(size_.x) + "t";
    writeRaw(seq.c_str());
}

void TerminalDriver::suspend() {
    if (!running_) return;
    terminalTaken = false;
    writeRaw(terminalModesOff);
    // Saves the curses terminal mode for reset_prog_mode() in resume().
    def_prog_mode();
    endwin();
    running_ = false;
}

void TerminalDriver::resume() {
    if (running_) return;
    reset_prog_mode();
    writeRaw(terminalModesOn);
    running_ = true;
    terminalTaken = true;
    // Picks up any resize made while suspended. clearok and invalidate then make the next refresh
    // and flush redraw everything.
    checkResize();
    clearok(curscr, TRUE);
    invalidate();
    refresh();
}

// Milliseconds times 182/10000, i.e. 18.2 ticks per second: 1000 ms gives 18. The value wraps at
// 32 bits.
uint32_t TerminalDriver::ticks() { return static_cast<uint32_t>(static_cast<long long>(nowMs()) * 182 / 10000); }

void TerminalDriver::checkResize() {
    char buf[64];
    bool signalled = false;
    while (resizePipe[0] >= 0 && ::read(resizePipe[0], buf, sizeof buf) > 0) signalled = true;
    if (!signalled) return;
    struct winsize ws {};
    // A failed query or a zero size leaves the old size in place.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        resizeterm(ws.ws_row, ws.ws_col);
        size_ = {ws.ws_col, ws.ws_row};
        shown_.resize(size_.x, size_.y);
        shownValid_ = false;
        clearok(curscr, TRUE);
    }
}

void TerminalDriver::readInput() {
    char buf[512];
    for (;;) {
        // Only read what is there: a read must never block the event loop.
        struct pollfd p {
            STDIN_FILENO, POLLIN, 0
        };
        // A zero timeout: only reads when bytes are ready now.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;
        decoder_.feed(std::string(buf, static_cast<size_t>(n)));
        // The time of the latest bytes, from which a pending escape is timed.
        lastInputMs_ = nowMs();
    }
}

bool TerminalDriver::pollEvent(TEvent& event) {
    if (!running_) return false;
    checkResize();
    // Queued events come first, then newly read bytes, and last a lone ESC once 40 ms have passed
    // since the latest input.
    if (decoder_.next(event)) return true;
    readInput();
    if (decoder_.next(event)) return true;
    if (decoder_.pendingEscape() && nowMs() - lastInputMs_ >= escapeDelayMs) {
        decoder_.expire();
        return decoder_.next(event);
    }
    return false;
}

void TerminalDriver::wait(int timeoutMs) {
    if (!running_) return;
    // With an escape pending, waits no longer than its delay, so pollEvent() can expire it in
    // time.
    if (decoder_.pendingEscape()) timeoutMs = std::min(timeoutMs, escapeDelayMs);
    // A wait of about one tick ends at the next tick, so that idle work
    // keeps step with the clock; longer waits are the program's choice.
    long now = nowMs();
    // 10000/182 is 54 ms in integer division. If now % 54 is 50, untilTick is 4 and a 50 ms wait
    // becomes 5 ms.
    long tickMs = 10000 / 182;
    long untilTick = tickMs - (now % tickMs);
    if (timeoutMs <= tickMs && untilTick < timeoutMs) timeoutMs = static_cast<int>(untilTick) + 1;
    struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
    ::poll(p, resizePipe[0] >= 0 ? 2 : 1, timeoutMs);
}

void TerminalDriver::invalidate() { shownValid_ = false; }

short TerminalDriver::pairFor(uint8_t attr) {
    // Pairs are numbered by attribute, arranged so that light gray on black
    // (0x07) falls on pair 0, the terminal's default colours.
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
    short pair, cf, cb;
    if (sixteen_) {
        // The pair is the attribute XOR 0x07: 0x07 gives 0, 0x00 gives 7, 0x1F gives 0x18.
        pair = static_cast<short>(attr ^ 0x07);
        // Bright colours are the curses colour plus 8.
        cf = static_cast<short>(pcToCurses[fg & 7] + ((fg & 8) ? 8 : 0));
        cb = static_cast<short>(pcToCurses[bg & 7] + ((bg & 8) ? 8 : 0));
    } else {
        // Eight colours drop the bright bits, leaving 64 pairs numbered in the same way.
        pair = static_cast<short>((((bg & 7) << 3) | (fg & 7)) ^ 0x07);
        cf = pcToCurses[fg & 7];
        cb = pcToCurses[bg & 7];
    }
    // Pair 0 holds the default colours and is never set up. Pairs the terminal lacks fall back to
    // it.
    if (pair == 0 || pair >= COLOR_PAIRS) return 0;
    if (!pairReady_[pair]) {
        init_pair(pair, cf, cb);
        pairReady_[pair] = true;
    }
    return pair;
}

void TerminalDriver::cellAttrs(uint8_t attr, unsigned& attrs, short& pair) {
    attrs = A_NORMAL;
    pair = 0;
    if (mode_ == apMonochrome) {
        // Reverse for light backgrounds, bold for bright text, underline for blue.
        if ((attr & 0x70) == 0x70) attrs |= A_REVERSE;
        if (attr & 0x08) attrs |= A_BOLD;
        if ((attr & 0x77) == 0x01) attrs |= A_UNDERLINE;
        return;
    }
    pair = pairFor(attr);
    // With eight colours, a bright foreground is shown as bold.
    if (!sixteen_ && (attr & 0x08)) attrs |= A_BOLD;
}

void TerminalDriver::flush(const TScreenBuffer& screen, TPoint cursor, bool cursorVisible) {
    if (!running_) return;
    bool changed = false;
    // A buffer of another size replaces shown_ and forces a full redraw.
    if (shown_.width() != screen.width() || shown_.height() != screen.height()) {
        shown_.resize(screen.width(), screen.height());
        shownValid_ = false;
    }
    // Only the overlap of buffer and terminal is drawn.
    int w = std::min(screen.width(), size_.x), h = std::min(screen.height(), size_.y);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TScreenCell& c = screen.at(x, y);
            // Unchanged cells are skipped once shown_ is valid.
            if (shownValid_ && shown_.at(x, y) == c) continue;
            shown_.at(x, y) = c;
            unsigned attrs;
            short pair;
            cellAttrs(c.attr, attrs, pair);
            // The cell byte is a CP437 code, sent as its Unicode character.
            wchar_t wc[2] = {static_cast<wchar_t>(quillon::cp437ToUnicode(c.ch)), 0};
            cchar_t cc;
            setcchar(&cc, wc, attrs, pair, nullptr);
            mvadd_wch(y, x, &cc);
            changed = true;
        }
    }
    shownValid_ = true;
    int vis = cursorVisible ? 1 : 0;
    if (vis != cursorVisible_) {
        curs_set(vis);
        cursorVisible_ = vis;
        changed = true;
    }
    if (cursorVisible && cursor != cursor_) {
        cursor_ = cursor;
        changed = true;
    }
    if (changed) {
        // The cursor is moved last so it ends where asked. refresh() runs only when a cell or the
        // cursor changed.
        if (cursorVisible) move(cursor.y, cursor.x);
        refresh();
    }
}

}  // namespace tv
