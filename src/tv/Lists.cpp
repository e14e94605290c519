/*
 * Implements scroll bars, a scroller that follows its bars, a multi-column list viewer and a
 * string list box on top of TView. A TScrollBar clamps its value in setParams and, when the value
 * changes, broadcasts cmScrollBarChanged to its owner; a click first broadcasts
 * cmScrollBarClicked. TScroller and TListViewer listen for those broadcasts and reread the bar's
 * value. scrollTo and focusItem push positions into the bars, and the resulting broadcasts pull
 * them back through scrollDraw or focusItemNum, so a bar and its client stay in step whichever
 * moves first. TListBox supplies item strings through getText and resets focus when a new list is
 * installed.
 */
#include "tv/Lists.h"

#include <algorithm>

namespace tv {

// ---- TScrollBar ------------------------------------------------------------

namespace {
// Parts of a bar as returned by partAt: the two end arrows, the page areas on either side of the
// indicator, and the indicator itself.
enum { sbArrowLo = 0, sbArrowHi = 1, sbPageLo = 2, sbPageHi = 3, sbIndicator = 4 };
}

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    // Auto-repeat and move events drive the hold and drag loops in handleEvent. The wheel is acted
    // on only by vertical bars.
    eventMask |= evMouseAuto | evMouseMove | evMouseWheel;
    // A vertical bar keeps to its owner's right edge and stretches with its height. A horizontal
    // bar keeps to the bottom edge and stretches with the width.
    if (vertical())
        growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    else
        growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

const TPalette& TScrollBar::getPalette() const {
    static const TPalette p("\x04\x05\x05", 3);
    return p;
}

// Cells between the two arrows. This is zero or negative when the bar is too short to have a
// track.
int TScrollBar::trackLength() const { return (vertical() ? size.y : size.x) - 2; }

// Maps value linearly onto track cells 1..len with rounding to nearest, so minVal lands on the
// first cell after the low arrow and maxVal on the last cell before the high arrow. Example: len
// 10, range 0..100, value 50 gives 1 + (50*9+50)/100 = 6. An empty track or a zero-width range
// puts the indicator at cell 1.
int TScrollBar::indicatorPos() const {
    int len = trackLength();
    if (len <= 0) return 1;
    if (maxVal == minVal) return 1;
    long span = maxVal - minVal;
    return 1 + static_cast<int>(((static_cast<long>(value) - minVal) * (len - 1) + span / 2) / span);
}

void TScrollBar::draw() {
    int len = vertical() ? size.y : size.x;
    TDrawBuffer b;
    uint8_t cPage = mapColor(1), cArrow = mapColor(2), cInd = mapColor(3);
    // Fills the whole length with the page pattern, then overwrites both ends with the arrows. The
    // indicator is drawn only when a track exists between them.
    b.moveChar(0, static_cast<char>(0xB1), cPage, len);
    b.moveChar(0, vertical() ? '\x1E' : '\x11', cArrow, 1);
    b.moveChar(len - 1, vertical() ? '\x1F' : '\x10', cArrow, 1);
    if (len > 2) b.moveChar(indicatorPos(), static_cast<char>(0xFE), cInd, 1);
    // The buffer is built as one horizontal run. For a vertical bar, each cell is copied into its
    // own one-cell buffer and written on its own row.
    if (vertical()) {
        for (int y = 0; y < len; ++y) {
            TDrawBuffer c;
            c[0] = b[y];
            writeLine(0, y, 1, 1, c);
        }
    } else {
        writeLine(0, 0, len, 1, b);
    }
}

// Max is raised to min when inverted, and the value is clamped into [min, max] before anything is
// stored, so value always lies in range; setParams(120, 0, 100, ...) stores 100. Only a change of
// value, not of range or steps, sends cmScrollBarChanged. It is sent after the fields are stored,
// so listeners read the new value.
void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
    if (aMax < aMin) aMax = aMin;
    aValue = std::max(aMin, std::min(aValue, aMax));
    bool changed = aValue != value;
    if (aValue != value || aMin != minVal || aMax != maxVal) drawView();
    value = aValue;
    minVal = aMin;
    maxVal = aMax;
    pgStep = aPgStep;
    arStep = aArStep;
    if (changed) message(owner, evBroadcast, cmScrollBarChanged, this);
}

// Hit-tests along the bar's axis. Positions at or before 0, or at or after the last cell, count as
// the arrows even outside the view. The indicator cell is matched exactly, and the rest splits
// into the two page areas.
int TScrollBar::partAt(TPoint p) const {
    int len = vertical() ? size.y : size.x;
    int pos = vertical() ? p.y : p.x;
    if (pos <= 0) return sbArrowLo;
    if (pos >= len - 1) return sbArrowHi;
    int ind = indicatorPos();
    if (pos == ind) return sbIndicator;
    return pos < ind ? sbPageLo : sbPageHi;
}

void TScrollBar::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Moves by one arrow or page step. setValue clamps, so repeated steps stop at the ends. The
    // indicator has no step.
    auto step = [&](int part) {
        switch (part) {
        case sbArrowLo: setValue(value - arStep); break;
        case sbArrowHi: setValue(value + arStep); break;
        case sbPageLo: setValue(value - pgStep); break;
        case sbPageHi: setValue(value + pgStep); break;
        default: break;
        }
    };
    switch (event.what) {
    case evMouseDown: {
        // Announced before any movement, so the client view can react to the click first.
        message(owner, evBroadcast, cmScrollBarClicked, this);
        int part = partAt(makeLocal(event.mouse.where));
        if (part == sbIndicator) {
            int len = trackLength();
            // Dragging the indicator reverses indicatorPos: mouse cell 1..len maps onto
            // minVal..maxVal with rounding, until the button is released. Example: len 10, range
            // 0..100, mouse on cell 6 gives pos 5 and (5*100+4)/9 = 56.
            while (mouseEvent(event, evMouseMove | evMouseAuto)) {
                TPoint p = makeLocal(event.mouse.where);
                int pos = std::max(1, std::min((vertical() ? p.y : p.x), len)) - 1;
                if (len > 1)
                    setValue(minVal + static_cast<int>((static_cast<long>(pos) * (maxVal - minVal) + (len - 1) / 2) /
                                                       (len - 1)));
            }
        } else {
            step(part);
            // Holding the button repeats the step on each auto event, but only while the mouse
            // stays over the part first pressed. Repeating therefore stops once, for example, the
            // indicator arrives under the mouse.
            while (mouseEvent(event, evMouseAuto | evMouseMove)) {
                if (event.what == evMouseAuto && mouseInView(event.mouse.where) &&
                    partAt(makeLocal(event.mouse.where)) == part)
                    step(part);
            }
        }
        clearEvent(event);
        break;
    }
    case evMouseWheel:
        if (vertical()) {
            // Each wheel notch moves three arrow steps. Horizontal bars leave wheel events
            // untouched.
            setValue(value + event.mouse.wheel * 3 * arStep);
            clearEvent(event);
        }
        break;
    case evKeyDown:
        // A bar handles keys only while visible; otherwise the event passes on unchanged.
        if (!(state & sfVisible)) break;
        {
            uint16_t k = event.keyDown.keyCode;
            bool handled = true;
            // Vertical bars use Up/Down for arrow steps, PgUp/PgDn for pages, and Ctrl+PgUp/PgDn
            // to jump to the ends. Horizontal bars use Left/Right, Ctrl+Left/Right for pages, and
            // Home/End for the ends. Any other key stays in the event.
            if (vertical()) {
                switch (k) {
                case kbUp: step(sbArrowLo); break;
                case kbDown: step(sbArrowHi); break;
                case kbPgUp: step(sbPageLo); break;
                case kbPgDn: step(sbPageHi); break;
                case kbCtrlPgUp: setValue(minVal); break;
                case kbCtrlPgDn: setValue(maxVal); break;
                default: handled = false;
                }
            } else {
                switch (k) {
                case kbLeft: step(sbArrowLo); break;
                case kbRight: step(sbArrowHi); break;
                case kbCtrlLeft: step(sbPageLo); break;
                case kbCtrlRight: step(sbPageHi); break;
                case kbHome: setValue(minVal); break;
                case kbEnd: setValue(maxVal); break;
                default: handled = false;
                }
            }
            if (handled) clearEvent(event);
        }
        break;
    default: break;
    }
}

// ---- TScroller -------------------------------------------------------------

TScroller::TScroller(const TRect& bounds, TScrollBar* h, TScrollBar* v) : TView(bounds), hScrollBar(h), vScrollBar(v) {
    // Broadcasts carry the bars' change notices; the wheel scrolls vertically in handleEvent.
    options |= ofSelectable;
    eventMask |= evBroadcast | evMouseWheel;
}

const TPalette& TScroller::getPalette() const {
    static const TPalette p("\x06\x07", 2);
    return p;
}

// Reapplying the current limit after a resize recomputes each bar's range and page step from the
// new size.
void TScroller::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    setLimit(limit.x, limit.y);
}

// Each bar's range is the limit minus the visible size, never below zero. A page is one less than
// the visible size, and at least 1. Example: limit.y 100 with 20 rows gives a vertical range of
// 0..80 and a page step of 19. Each bar keeps its value, clamped by setParams.
void TScroller::setLimit(int x, int y) {
    limit = {x, y};
    if (hScrollBar) hScrollBar->setParams(hScrollBar->value, 0, std::max(0, x - size.x), std::max(1, size.x - 1), 1);
    if (vScrollBar) vScrollBar->setParams(vScrollBar->value, 0, std::max(0, y - size.y), std::max(1, size.y - 1), 1);
    scrollDraw();
}

// Clamps the target to 0..limit-size on each axis. Where a bar exists, the position goes through
// the bar and is read back by scrollDraw; an axis without a bar stores delta directly.
void TScroller::scrollTo(int x, int y) {
    x = std::max(0, std::min(x, std::max(0, limit.x - size.x)));
    y = std::max(0, std::min(y, std::max(0, limit.y - size.y)));
    if (hScrollBar) hScrollBar->setValue(x);
    if (vScrollBar) vScrollBar->setValue(y);
    if (!hScrollBar || !vScrollBar) {
        if (!hScrollBar) delta.x = x;
        if (!vScrollBar) delta.y = y;
    }
    scrollDraw();
}

// Takes the offset from the bars where they exist and from delta otherwise, then clamps it to the
// scrollable range. It redraws only when the offset actually moved, so repeated calls from
// broadcasts draw nothing new.
void TScroller::scrollDraw() {
    TPoint d = delta;
    if (hScrollBar) d.x = hScrollBar->value;
    if (vScrollBar) d.y = vScrollBar->value;
    d.x = std::max(0, std::min(d.x, std::max(0, limit.x - size.x)));
    d.y = std::max(0, std::min(d.y, std::max(0, limit.y - size.y)));
    if (d != delta) {
        delta = d;
        drawView();
    }
}

void TScroller::setState(uint16_t aState, bool enable) { TView::setState(aState, enable); }

void TScroller::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // A change on either of this view's own bars moves the view. The trailing non-null test stops
    // a null infoPtr from matching a missing bar.
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
        (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar) && event.message.infoPtr) {
        scrollDraw();
    } else if (event.what == evMouseWheel) {
        // The wheel scrolls vertically only, three rows per notch, with clamping left to scrollTo.
        scrollTo(delta.x, delta.y + event.mouse.wheel * 3);
        clearEvent(event);
    }
}

// ---- TListViewer -----------------------------------------------------------

TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* h, TScrollBar* v)
    : TView(bounds), numCols(std::max(1, aNumCols)), hScrollBar(h), vScrollBar(v) {
    // Selectable, and told to act on the click that selects it.
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast | evMouseWheel;
    // The vertical bar counts items, so its page is one screenful across all columns less one
    // item. The horizontal bar's value is a text indent, paged by one column width.
    if (vScrollBar) vScrollBar->setStep(std::max(1, size.y * numCols - 1), 1);
    if (hScrollBar) hScrollBar->setStep(std::max(1, size.x / numCols), 1);
}

const TPalette& TListViewer::getPalette() const {
    // In a dialog the list colours; in a plain window the scroller colours.
    static const TPalette inDialog("\x1A\x1A\x1B\x1C\x1D", 5);
    static const TPalette inWindow("\x06\x06\x07\x06\x06", 5);
    // Only the size of the owner's palette decides. A non-empty palette shorter than 0x1D entries
    // selects the window mapping; no owner, an empty palette or a longer one selects the dialog
    // mapping.
    if (owner && owner->getPalette().size() < 0x1D && !owner->getPalette().empty()) return inWindow;
    return inDialog;
}

// After a resize the bar's page is recomputed, and focusItem scrolls topItem so the focused item
// is back on screen.
void TListViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    updateBars();
    focusItem(focused);
}

// The base viewer has no text of its own; subclasses override this.
std::string TListViewer::getText(int, int) { return {}; }

// Only the vertical bar tracks focus: its value is the focused index and its range covers every
// item. The horizontal bar is not touched here.
void TListViewer::updateBars() {
    if (vScrollBar) vScrollBar->setParams(focused, 0, std::max(0, range - 1), std::max(1, size.y * numCols - 1), 1);
}

// Items run down each column, then across to the next. Each column is size.x/numCols cells plus
// one for the divider. Example: width 40, two columns, 10 rows, topItem 0: point (25, 3) is in
// column 25/21 = 1, which gives item 13. A point past the last item gives -1.
int TListViewer::itemAt(TPoint p) const {
    if (!getExtent().contains(p)) return -1;
    int colWidth = size.x / numCols + 1;
    int item = (p.x / colWidth) * size.y + p.y + topItem;
    return item < range ? item : -1;
}

void TListViewer::draw() {
    // Full normal colour, the focus highlight and the cursor all require the view to be both
    // selected and active.
    bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    uint8_t cNormal = active ? mapColor(1) : mapColor(2);
    uint8_t cFocused = mapColor(3), cSelected = mapColor(4), cDivider = mapColor(5);
    int colWidth = size.x / numCols + 1;
    int indent = hScrollBar ? hScrollBar->value : 0;
    for (int row = 0; row < size.y; ++row) {
        TDrawBuffer b;
        b.moveChar(0, ' ', cNormal, size.x);
        for (int col = 0; col < numCols; ++col) {
            // Uses the same column-major layout as itemAt. The last column takes all the remaining
            // width, so rounding leaves no gap.
            int item = col * size.y + row + topItem;
            int x = col * colWidth;
            int w = std::min(colWidth - 1, size.x - x);
            if (col == numCols - 1) w = size.x - x;
            uint8_t c = cNormal;
            if (item < range) {
                if (active && item == focused)
                    c = cFocused;
                else if (isSelected(item))
                    c = cSelected;
                b.moveChar(x, ' ', c, w);
                // Text is fetched at up to 255 characters. Its first indent characters, the
                // horizontal bar's value, are dropped, and a shorter string shows as blank. Text
                // starts one cell in from the column edge.
                std::string t = getText(item, 255);
                if (indent < static_cast<int>(t.size()))
                    t = t.substr(indent);
                else
                    t.clear();
                b.moveStr(x + 1, t, c, std::max(0, w - 1));
                // The cursor is placed at the start of the focused item's text.
                if (active && item == focused && range > 0) setCursor(x + 1, row);
            }
            // A divider is drawn at the right edge of every column but the last.
            if (col < numCols - 1 && x + colWidth - 1 < size.x) b.moveChar(x + colWidth - 1, '\xB3', cDivider, 1);
        }
        writeLine(0, row, size.x, 1, b);
    }
}

// Stores the focus and scrolls just enough to bring it on screen. Above the view, topItem becomes
// the item itself in one column, or the first item of its column otherwise. Below the view, one
// column puts the item on the last row, and several columns put its column last. Example: 10 rows,
// 3 columns, focusing 45 from top 0 gives 45 - 5 - 20 = 20, showing 20..49. No range check is made
// here.
void TListViewer::focusItem(int item) {
    focused = item;
    int perPage = size.y * numCols;
    if (item < topItem)
        topItem = numCols == 1 ? item : item - item % size.y;
    else if (perPage > 0 && item >= topItem + perPage)
        topItem = numCols == 1 ? item - size.y + 1 : item - item % size.y - (numCols - 1) * size.y;
    topItem = std::max(0, topItem);
    // Setting the bar sends its change broadcast. If that broadcast reaches this view, handleEvent
    // finds the bar value already equal to focused and does not refocus.
    if (vScrollBar && vScrollBar->value != item) vScrollBar->setValue(item);
    drawView();
}

// Does nothing on an empty list; otherwise clamps the target to 0..range-1 before focusing.
void TListViewer::focusItemNum(int item) {
    if (range <= 0) return;
    item = std::max(0, std::min(item, range - 1));
    focusItem(item);
}

// Notifies the owner with this view as infoPtr; the item number itself is not sent.
void TListViewer::selectItem(int) { message(owner, evBroadcast, cmListItemSelected, this); }

// A negative size counts as empty. focused and topItem are pulled back to the last item, or to 0
// for an empty list, so neither points past the end.
void TListViewer::setRange(int aRange) {
    range = std::max(0, aRange);
    if (focused >= range) focused = std::max(0, range - 1);
    if (topItem >= range) topItem = std::max(0, range - 1);
    updateBars();
    drawView();
}

// Selection and activation change the colours and focus highlight chosen in draw.
void TListViewer::setState(uint16_t aState, bool enable) {
    TView::setState(aState, enable);
    if (aState & (sfSelected | sfActive)) drawView();
}

void TListViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        int item = itemAt(makeLocal(event.mouse.where));
        // A double click on an item focuses and picks it at once, and ends without drag tracking.
        if (item >= 0 && (event.mouse.eventFlags & meDoubleClick)) {
            focusItemNum(item);
            selectItem(focused);
            clearEvent(event);
            return;
        }
        if (item >= 0) focusItemNum(item);
        // Dragging past the edges scrolls.
        while (mouseEvent(event, evMouseMove | evMouseAuto)) {
            TPoint p = makeLocal(event.mouse.where);
            // Above the top edge, focus moves up one item per event; below the bottom edge, down
            // one. Inside the view it follows the item under the mouse. focusItemNum clamps at the
            // ends.
            if (p.y < 0)
                focusItemNum(focused - 1);
            else if (p.y >= size.y)
                focusItemNum(focused + 1);
            else {
                int it = itemAt(p);
                if (it >= 0) focusItemNum(it);
            }
        }
        clearEvent(event);
    } else if (event.what == evMouseWheel) {
        focusItemNum(focused + event.mouse.wheel * 3);
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        // Space picks the focused item, but only when the list has items.
        if (event.keyDown.charCode() == ' ' && range > 0) {
            selectItem(focused);
            clearEvent(event);
            return;
        }
        int perPage = size.y * numCols;
        int n = focused;
        switch (event.keyDown.keyCode) {
        case kbUp: n = focused - 1; break;
        case kbDown: n = focused + 1; break;
        // Left and Right jump a whole column in multi-column lists. In a single column they return
        // without clearing, so the event passes on.
        case kbRight:
            if (numCols > 1)
                n = focused + size.y;
            else
                return;
            break;
        case kbLeft:
            if (numCols > 1)
                n = focused - size.y;
            else
                return;
            break;
        case kbPgDn: n = focused + perPage; break;
        case kbPgUp: n = focused - perPage; break;
        // Home and End go to the first and last position of the current screen. Ctrl+PgUp and
        // Ctrl+PgDn go to the ends of the list. Targets out of range are clamped by focusItemNum.
        case kbHome: n = topItem; break;
        case kbEnd: n = topItem + perPage - 1; break;
        case kbCtrlPgDn: n = range - 1; break;
        case kbCtrlPgUp: n = 0; break;
        default: return;
        }
        focusItemNum(n);
        clearEvent(event);
    } else if (event.what == evBroadcast) {
        if ((options & ofSelectable) && event.message.command == cmScrollBarClicked &&
            (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar) && event.message.infoPtr) {
            // A click on either of this view's bars selects the list.
            select();
        } else if (event.message.command == cmScrollBarChanged && event.message.infoPtr &&
                   event.message.infoPtr == vScrollBar) {
            // The vertical bar's value is an item index, so following it moves the focus. The
            // inequality guard ignores the echo of focusItem's own update.
            if (vScrollBar->value != focused) focusItemNum(vScrollBar->value);
        } else if (event.message.command == cmScrollBarChanged && event.message.infoPtr &&
                   event.message.infoPtr == hScrollBar) {
            // The horizontal bar's value is the text indent, which draw reads afresh.
            drawView();
        }
    }
}

// ---- TListBox --------------------------------------------------------------

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* v) : TListViewer(bounds, numCols, nullptr, v) {}

// Items out of range give an empty string. Longer strings are cut to maxLen bytes.
std::string TListBox::getText(int item, int maxLen) {
    if (item < 0 || item >= static_cast<int>(items_.size())) return {};
    const std::string& s = items_[item];
    return static_cast<int>(s.size()) > maxLen ? s.substr(0, maxLen) : s;
}

// Replaces the strings and restarts at the top: focus and scroll position are zeroed before
// setRange. The first item is focused, which also moves the bar, only when the list is not empty.
void TListBox::newList(std::vector<std::string> items) {
    items_ = std::move(items);
    focused = 0;
    topItem = 0;
    setRange(static_cast<int>(items_.size()));
    if (range > 0) focusItem(0);
}

}  // namespace tv
