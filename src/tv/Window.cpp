/*
 * Draws window frames and implements windows, dialogs and the desktop. A TFrame is a subview of
 * its TWindow and reads that window's flags, title, number and zoom state while drawing. Presses
 * on the frame either become cmClose or cmZoom commands queued with putEvent, or start a drag of
 * the window. TWindow handles those commands after TGroup::handleEvent has offered the event to
 * its subviews, and TDialog adds keys and modal endings on top. TDeskTop keeps a background view
 * among its subviews and cycles, tiles and cascades the other views.
 */
#include "tv/Window.h"

#include <algorithm>
#include <cmath>

#include "tv/Lists.h"

namespace tv {

// ---- TFrame ----------------------------------------------------------------

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    // The frame's bottom right edge follows the window's, so the frame keeps covering the whole
    // window when it is resized.
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast | evMouseUp;
}

const TPalette& TFrame::getPalette() const {
    // draw() uses entries 1 and 2 for a passive frame and title, 3 and 4 for an active or dragged
    // one, and 5 for the icons.
    static const TPalette p("\x01\x01\x02\x02\x03", 5);
    return p;
}

void TFrame::draw() {
    // With an owner that is not a TWindow, only the borders are drawn: no title, number or icons.
    auto* w = dynamic_cast<TWindow*>(owner);
    // While dragging, the frame takes the active colours but not the active line characters or
    // icons.
    bool active = (state & sfActive) && !(state & sfDragging);
    uint8_t cFrame, cTitle;
    if (state & (sfActive | sfDragging)) {
        cFrame = mapColor(3);
        cTitle = mapColor(4);
    } else {
        cFrame = mapColor(1);
        cTitle = mapColor(2);
    }
    uint8_t cIcon = mapColor(5);
    bool dbl = active;
    // dbl picks the first character of each pair for an active frame and the second otherwise.
    char h = static_cast<char>(dbl ? 0xCD : 0xC4), v = static_cast<char>(dbl ? 0xBA : 0xB3);
    char tl = static_cast<char>(dbl ? 0xC9 : 0xDA), tr = static_cast<char>(dbl ? 0xBB : 0xBF);
    char bl = static_cast<char>(dbl ? 0xC8 : 0xC0), br = static_cast<char>(dbl ? 0xBC : 0xD9);
    int W = size.x;
    TDrawBuffer b;
    // Top line with title, number and icons.
    b.moveChar(0, h, cFrame, W);
    b.putChar(0, tl);
    b.putChar(W - 1, tr);
    if (w) {
        // Ten columns are kept back for corners, icons and the number, so a 40-wide frame shows at
        // most 30 title characters.
        int room = W - 10;
        if (room > 0) {
            std::string t = w->getTitle(room);
            if (!t.empty()) {
                t = " " + t + " ";
                // The padded title is centred: a 30-character title becomes 32 wide, giving x =
                // (40 - 32) / 2 = 4.
                int x = (W - static_cast<int>(t.size())) / 2;
                b.moveStr(x, t, cTitle);
            }
        }
        if (w->number > 0 && w->number < 100) {
            std::string n = std::to_string(w->number);
            // The number ends three columns before the right edge, four further left when a zoom
            // icon is present. For W = 40, number 7 and wfZoom, x = 40 - 3 - 1 - 4 = 32.
            int x = W - 3 - static_cast<int>(n.size()) - ((w->flags & wfZoom) ? 4 : 0);
            if (x > 1) b.moveStr(x, n, cFrame);
        }
        if (active && (w->flags & wfClose) && W >= 6) {
            // The close icon covers columns 2 to 4, the range handleEvent tests.
            b.moveStr(2, "[\xFE]", cIcon);
        }
        if (active && (w->flags & wfZoom) && W >= 10) {
            // The zoom icon covers columns W-5 to W-3 and its character depends on isZoomed().
            b.moveStr(W - 5, w->isZoomed() ? "[\x12]" : "[\x18]", cIcon);
        }
    }
    writeLine(0, 0, W, 1, b);
    // Sides; the interior is blank in the frame's colour, so parts of a
    // window that no view covers show the window's background.
    TDrawBuffer s;
    s.moveChar(0, ' ', cFrame, W);
    s.putChar(0, v);
    s.putChar(W - 1, v);
    // Only rows 1 to size.y-2 are sides, so a frame one or two rows high gets none.
    for (int y = 1; y < size.y - 1; ++y) writeLine(0, y, W, 1, s);
    // Bottom line with the resize corner.
    TDrawBuffer bot;
    bot.moveChar(0, h, cFrame, W);
    bot.putChar(0, bl);
    bot.putChar(W - 1, br);
    // The resize corner takes the last two columns of the bottom row, matching the press test in
    // handleEvent.
    if (w && active && (w->flags & wfGrow) && W >= 4) {
        bot.moveStr(W - 2, "\xC4\xD9", cIcon);
    }
    // A one-row frame draws only its top line.
    if (size.y > 1) writeLine(0, size.y - 1, W, 1, bot);
}

void TFrame::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    auto* w = dynamic_cast<TWindow*>(owner);
    if (!w || event.what != evMouseDown) return;
    TPoint m = makeLocal(event.mouse.where);
    int W = size.x;
    auto trackIcon = [&](int x0, uint16_t command) {
        // The command fires when the button is released over the icon.
        TEvent e = event;
        // Move and auto-repeat events are consumed; the first other event that mouseEvent returns,
        // and its position, decide whether the command fires.
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {}
        TPoint u = makeLocal(e.mouse.where);
        if (u.y == 0 && u.x >= x0 && u.x < x0 + 3) {
            // The window goes in infoPtr, so only that window's forMe test accepts the command.
            TEvent c = TEvent::command(command, w);
            putEvent(c);
        }
        // The press is consumed even when the release lands off the icon, so sliding away cancels
        // the click.
        clearEvent(event);
    };
    if (m.y == 0) {
        if ((w->flags & wfClose) && (state & sfActive) && m.x >= 2 && m.x <= 4) {
            trackIcon(2, cmClose);
            return;
        }
        if ((w->flags & wfZoom) && (state & sfActive) && m.x >= W - 5 && m.x <= W - 3) {
            trackIcon(W - 5, cmZoom);
            return;
        }
        // A double click elsewhere on the top line zooms, even when the frame is not active.
        if ((event.mouse.eventFlags & meDoubleClick) && (w->flags & wfZoom)) {
            putEvent(TEvent::command(cmZoom, w));
            clearEvent(event);
            return;
        }
        if (w->flags & wfMove) {
            TPoint mn, mx;
            w->sizeLimits(mn, mx);
            // The owner's extent bounds the drag; a window with no owner is bounded by its own
            // extent.
            TRect limits = w->owner ? w->owner->getExtent() : w->getExtent();
            w->dragView(event, w->dragMode | dmDragMove, limits, mn, mx);
            clearEvent(event);
        }
    } else if (m.y == size.y - 1 && m.x >= W - 2 && (w->flags & wfGrow)) {
        TPoint mn, mx;
        w->sizeLimits(mn, mx);
        TRect limits = w->owner ? w->owner->getExtent() : w->getExtent();
        w->dragView(event, w->dragMode | dmDragGrow, limits, mn, mx);
        clearEvent(event);
    }
}

// ---- TWindow ---------------------------------------------------------------

TWindow::TWindow(const TRect& bounds, const std::string& aTitle, int aNumber)
    : TGroup(bounds), zoomRect(getBounds()), number(aNumber), title(aTitle) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect | ofFirstClick;
    // gfGrowRel makes the window scale with its owner rather than follow its corner.
    growMode = gfGrowAll | gfGrowRel;
    // The frame covers the whole window extent.
    frame = new TFrame(getExtent());
    insert(frame);
}

void TWindow::close() {
    // valid() may refuse; destroy() only defers freeing, so close() may run inside the window's
    // own handleEvent.
    if (valid(cmClose)) destroy(this);
}

std::string TWindow::getTitle(int maxSize) const {
    // A negative maxSize means no limit. With maxSize 4, "Project" becomes "Proj".
    if (maxSize >= 0 && static_cast<int>(title.size()) > maxSize) return title.substr(0, maxSize);
    return title;
}

const TPalette& TWindow::getPalette() const {
    static const TPalette blue("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8);
    static const TPalette cyan("\x10\x11\x12\x13\x14\x15\x16\x17", 8);
    static const TPalette gray("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8);
    // Any palette value besides cyan and gray falls back to blue.
    switch (palette) {
    case wpCyanWindow: return cyan;
    case wpGrayWindow: return gray;
    default: return blue;
    }
}

void TWindow::handleEvent(TEvent& event) {
    // Subviews see the event first and may clear it before the window's own handling.
    TGroup::handleEvent(event);
    if (event.what == evCommand) {
        uint16_t cmd = event.message.command;
        // A command with no infoPtr is taken by whichever window receives it; one carrying a
        // window pointer is taken only by that window.
        bool forMe = event.message.infoPtr == nullptr || event.message.infoPtr == this;
        if (cmd == cmResize && (flags & (wfMove | wfGrow)) && forMe) {
            TPoint mn, mx;
            sizeLimits(mn, mx);
            TRect limits = owner ? owner->getExtent() : getExtent();
            uint8_t mode = dragMode;
            if (flags & wfMove) mode |= dmDragMove;
            if (flags & wfGrow) mode |= dmDragGrow;
            // dragView works on a copy, so the original event is only cleared afterwards.
            TEvent e = event;
            dragView(e, mode, limits, mn, mx);
            clearEvent(event);
        } else if (cmd == cmClose && (flags & wfClose) && forMe) {
            clearEvent(event);
            // A modal window is not destroyed; the queued cmCancel reaches the modal branch below,
            // or TDialog's, and ends the modal run.
            if (!(state & sfModal))
                close();
            else
                putEvent(TEvent::command(cmCancel));
        } else if (cmd == cmZoom && (flags & wfZoom) && forMe) {
            zoom();
            clearEvent(event);
        } else if (cmd == cmCancel && (state & sfModal)) {
            // A window run modally ends like a dialog when it is closed.
            endModal(cmCancel);
            clearEvent(event);
        }
    } else if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbTab) {
            focusNext(true);
            clearEvent(event);
        } else if (event.keyDown.keyCode == kbShiftTab) {
            focusNext(false);
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum) {
        // The broadcast carries the number in infoLong; windows numbered 0 never answer it.
        if (event.message.infoLong == number && number != 0 && (options & ofSelectable)) {
            select();
            clearEvent(event);
        }
    }
}

void TWindow::setState(uint16_t aState, bool enable) {
    TGroup::setState(aState, enable);
    if (aState & sfSelected) {
        // sfActive follows selection. The nested call passes only sfActive, so it does not recurse
        // again.
        setState(sfActive, enable);
        if (enable) {
            // The command set is shared by all views, so the most recently selected window decides
            // which window commands are enabled.
            enableCommands({cmNext, cmPrev});
            if (flags & (wfMove | wfGrow)) enableCommand(cmResize);
            if (flags & wfClose) enableCommand(cmClose);
            if (flags & wfZoom) enableCommand(cmZoom);
        } else {
            disableCommands({cmNext, cmPrev, cmResize, cmClose, cmZoom});
        }
    }
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    // Only the minimum is replaced; the maximum stays as TView::sizeLimits gave it.
    min = minSize;
}

bool TWindow::isZoomed() const { return owner && origin == TPoint{0, 0} && size == owner->size; }

void TWindow::zoom() {
    TPoint mn, mx;
    sizeLimits(mn, mx);
    // If the window does not already fill the maximum size at the origin, its bounds are saved and
    // it grows to that size; otherwise the saved bounds come back.
    if (size != mx || origin != TPoint{0, 0}) {
        zoomRect = getBounds();
        locate(TRect(0, 0, mx.x, mx.y));
    } else {
        locate(zoomRect);
    }
}

TScrollBar* TWindow::standardScrollBar(bool vertical, bool handleKeyboard) {
    TRect r = getExtent();
    // In a 40x10 extent the vertical bar gets (39,1,40,9), between the frame's top and bottom
    // lines, and the horizontal bar gets (2,9,38,10).
    if (vertical)
        r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
    else
        r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
    auto* sb = new TScrollBar(r);
    // ofPostProcess lets the bar see keys after the focused view has passed on them.
    if (handleKeyboard) sb->options |= ofPostProcess;
    insert(sb);
    return sb;
}

// ---- TDialog ---------------------------------------------------------------

TDialog::TDialog(const TRect& bounds, const std::string& aTitle) : TWindow(bounds, aTitle, wnNoNumber) {
    // Dialogs do not follow owner resizes and can only be moved and closed.
    growMode = 0;
    flags = wfMove | wfClose;
    palette = dpGrayDialog;
}

const TPalette& TDialog::getPalette() const {
    // Each dialog palette has 32 entries of consecutive values, built once on first use.
    static const TPalette gray = [] {
        TPalette p;
        for (int i = 0x20; i <= 0x3F; ++i) p += static_cast<char>(i);
        return p;
    }();
    static const TPalette blue = [] {
        TPalette p;
        for (int i = 0x40; i <= 0x5F; ++i) p += static_cast<char>(i);
        return p;
    }();
    static const TPalette cyan = [] {
        TPalette p;
        for (int i = 0x60; i <= 0x7F; ++i) p += static_cast<char>(i);
        return p;
    }();
    switch (palette) {
    case dpBlueDialog: return blue;
    case dpCyanDialog: return cyan;
    default: return gray;
    }
}

void TDialog::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbEsc) {
            // Esc queues cmCancel and Enter broadcasts cmDefault, so whichever view answers
            // cmDefault can act.
            putEvent(TEvent::command(cmCancel));
            clearEvent(event);
        } else if (event.keyDown.keyCode == kbEnter) {
            putEvent(TEvent::broadcast(cmDefault));
            clearEvent(event);
        }
    } else if (event.what == evCommand) {
        switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
            // A non-modal dialog leaves these commands in the event for others.
            if (state & sfModal) {
                endModal(event.message.command);
                clearEvent(event);
            }
            break;
        default: break;
        }
    }
}

bool TDialog::valid(uint16_t command) {
    // Cancel is always valid, so a dialog can be left even when its subviews refuse.
    if (command == cmCancel) return true;
    return TGroup::valid(command);
}

// ---- TBackground / TDeskTop ------------------------------------------------

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
    TDrawBuffer b;
    b.moveChar(0, pattern, mapColor(1), size.x);
    // One buffer line is written with height size.y, filling every row with the pattern.
    writeLine(0, 0, size.x, size.y, b);
}

const TPalette& TBackground::getPalette() const {
    static const TPalette p("\x01", 1);
    return p;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    // The background covers the whole desktop extent.
    background = new TBackground(getExtent(), static_cast<char>(0xB0));
    insert(background);
}

TRect TDeskTop::fitted(const TRect& r, TPoint minSize) const { return fitRect(r, getExtent(), minSize); }

std::vector<TWindow*> TDeskTop::windows() const {
    std::vector<TWindow*> out;
    const auto& subs = subviews();
    // Walking the subviews in reverse yields windows from front to back.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* w = dynamic_cast<TWindow*>(*it)) out.push_back(w);
    return out;
}

void TDeskTop::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what != evCommand) return;
    if (event.message.command == cmNext) {
        // The window at the back comes to the front.
        for (TView* v : subviews())
            if (v != background && (v->options & ofSelectable) && (v->state & sfVisible) && !(v->state & sfDisabled)) {
                if (v != first()) v->select();
                break;
            }
        clearEvent(event);
    } else if (event.message.command == cmPrev) {
        // The front window goes to the back.
        if (current && current != background) current->putInFrontOf(background);
        TView* front = nullptr;
        for (auto it = subviews().rbegin(); it != subviews().rend(); ++it)
            if ((*it)->options & ofTopSelect && ((*it)->state & sfVisible)) {
                front = *it;
                break;
            }
        if (front) setCurrent(front, normalSelect);
        clearEvent(event);
    }
}

namespace {
// Only visible views with ofTileable are arranged, listed front to back.
std::vector<TView*> tileables(const TGroup& g) {
    std::vector<TView*> out;  // front to back
    const auto& subs = g.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (((*it)->options & ofTileable) && ((*it)->state & sfVisible)) out.push_back(*it);
    return out;
}
}  // namespace

void TDeskTop::tile(const TRect& r) {
    auto ws = tileables(*this);
    int n = static_cast<int>(ws.size());
    if (n == 0) return;
    // Columns are ceil(sqrt(n)) and the rightmost extra columns get one more row. For n = 5: cols
    // = 3, base = 1, extra = 2, so the columns hold 1, 2 and 2 windows.
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    int base = n / cols, extra = n % cols;
    int i = 0;
    for (int c = 0; c < cols; ++c) {
        int rows = base + (c >= cols - extra ? 1 : 0);
        // Integer division spreads the remainder: width 80 over 3 columns gives edges 0, 26, 53
        // and 80.
        int x0 = r.a.x + c * r.width() / cols, x1 = r.a.x + (c + 1) * r.width() / cols;
        for (int k = 0; k < rows && i < n; ++k, ++i) {
            int y0 = r.a.y + k * r.height() / rows, y1 = r.a.y + (k + 1) * r.height() / rows;
            ws[i]->locate(TRect(x0, y0, x1, y1));
        }
    }
}

void TDeskTop::cascade(const TRect& r) {
    auto ws = tileables(*this);
    int n = static_cast<int>(ws.size());
    for (int i = 0; i < n; ++i) {
        // The back window gets the top left corner, the front one the last step.
        int k = n - 1 - i;
        ws[i]->locate(TRect(r.a.x + k, r.a.y + k, r.b.x, r.b.y));
    }
}

}  // namespace tv
