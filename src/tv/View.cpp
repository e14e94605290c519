/*
 * Implements the view tree: drawing into a shared screen buffer, coordinates and resizing, colour
 * lookup through owner palettes, focus and selection, event routing through groups, modal
 * execution and deferred destruction. paintViewTree walks the tree and sets a file-level paint
 * context, so a view's writeBuf reaches the screen only while that view's own draw runs, and only
 * inside its clip. Changes to state, bounds or the cursor only call requestRedraw, which sets a
 * flag that takeRedrawRequest reads and clears. Each group keeps its children in a vector whose
 * last element is frontmost: drawing goes back to front and mouse hit tests go front to back.
 * Views passed to destroy are detached at once and freed later by collectGarbage.
 */
#include "tv/View.h"

#include <algorithm>
#include <memory>

namespace tv {

// These statics are shared by every view. The command set is global, and commandSetChanged records
// edits until takeCommandSetChanged clears it.
TCommandSet TView::curCommandSet;
bool TView::commandSetChanged = false;
TView* TView::theTopView = nullptr;

namespace {

// Starts true, so the first takeRedrawRequest always asks for a full paint.
bool redrawRequested = true;

// Set only for the duration of one view's draw() call. writeBuf checks view and clip here before
// touching the screen.
struct PaintContext {
    TScreenBuffer* screen = nullptr;
    const TView* view = nullptr;  // view being drawn
    TRect clip;                   // global clip of that view
};
PaintContext paint;

// Views handed to destroy(), each queued at most once, waiting for collectGarbage to delete them.
std::vector<TView*> graveyard;

}  // namespace

// ---- TDrawBuffer ----------------------------------------------------------

void TDrawBuffer::moveChar(int indent, char c, uint8_t attr, int count) {
    // A zero c or zero attr leaves that half of each cell unchanged, so one call can recolour
    // without rewriting text. Negative indices still use up count. For example, indent -2 with
    // count 5 fills only cells 0..2.
    for (int i = indent; i < indent + count && i < maxWidth; ++i) {
        if (i < 0) continue;
        if (c) cells_[i].ch = static_cast<uint8_t>(c);
        if (attr) cells_[i].attr = attr;
    }
}

// Characters that fall left of zero still count toward maxCount. Copying stops at maxWidth or at
// maxCount characters.
void TDrawBuffer::moveStr(int indent, const std::string& str, uint8_t attr, int maxCount) {
    int n = 0;
    for (unsigned char c : str) {
        if (n >= maxCount) break;
        int i = indent + n++;
        if (i < 0) continue;
        if (i >= maxWidth) break;
        cells_[i].ch = c;
        if (attr) cells_[i].attr = attr;
    }
}

// Each '~' toggles the hot state and takes no cell. Hot characters get the high byte of attrs and
// the others get the low byte. For "~F~ile" with attrs 0x1F70, F gets 0x1F and "ile" gets 0x70, in
// cells 0..3.
void TDrawBuffer::moveCStr(int indent, const std::string& str, uint16_t attrs) {
    bool hot = false;
    int i = indent;
    for (unsigned char c : str) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        if (i >= maxWidth) break;
        if (i >= 0) {
            cells_[i].ch = c;
            cells_[i].attr = static_cast<uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
        }
        ++i;
    }
}

void TDrawBuffer::putAttribute(int indent, uint8_t attr) {
    if (indent >= 0 && indent < maxWidth) cells_[indent].attr = attr;
}

void TDrawBuffer::putChar(int indent, char c) {
    if (indent >= 0 && indent < maxWidth) cells_[indent].ch = static_cast<uint8_t>(c);
}

// ---- redraw and painting ---------------------------------------------------

void requestRedraw() { redrawRequested = true; }

// Reads and clears in one step, so a burst of requests made between two frames causes one repaint.
bool takeRedrawRequest() {
    bool r = redrawRequested;
    redrawRequested = false;
    return r;
}

namespace {

// Only the colour changes; the characters under the shadow stay readable.
void darken(TScreenBuffer& s, TRect r, const TRect& clip) {
    r.intersect(clip);
    for (int y = r.a.y; y < r.b.y; ++y)
        for (int x = r.a.x; x < r.b.x; ++x) s.at(x, y).attr = shadowAttr;
}

// Children are painted after their owner, so they appear on top, and later siblings cover earlier
// ones and their shadows. A child is clipped to the intersection of its owner's clip and its own
// bounds. An empty intersection skips the whole subtree.
void paintView(TView* v, const TRect& ownerClip, TScreenBuffer& screen) {
    if (!(v->state & sfVisible)) return;
    TPoint g = v->makeGlobal({0, 0});
    TRect bounds(g, g + v->size);
    TRect clip = bounds;
    clip.intersect(ownerClip);
    if (clip.empty()) return;
    // The context is restored right after draw(), so a view drawing other views from inside draw()
    // does not lose its own context.
    PaintContext saved = paint;
    paint.screen = &screen;
    paint.view = v;
    paint.clip = clip;
    v->draw();
    paint = saved;
    if (auto* grp = dynamic_cast<TGroup*>(v)) {
        for (TView* child : grp->subviews()) {
            paintView(child, clip, screen);
            // The shadow sits two columns to the right and one row below the child. For a child at
            // (10,5)-(20,8), the right strip is x 20..21, y 6..8, and the bottom strip is y 8, x
            // 12..19, both clipped to the owner.
            if ((child->state & (sfShadow | sfVisible)) == (sfShadow | sfVisible)) {
                TPoint cg = child->makeGlobal({0, 0});
                TRect cb(cg, cg + child->size);
                darken(screen, TRect(cb.b.x, cb.a.y + 1, cb.b.x + 2, cb.b.y + 1), clip);
                darken(screen, TRect(cb.a.x + 2, cb.b.y, cb.b.x, cb.b.y + 1), clip);
            }
        }
    }
}

}  // namespace

// The root is clipped to the whole screen buffer.
void paintViewTree(TView* root, TScreenBuffer& screen) {
    TRect all(0, 0, screen.width(), screen.height());
    paintView(root, all, screen);
}

// Returns the deepest visible view under the point, or nullptr if the root itself is hidden or
// missed. At each level the last matching child wins because it is frontmost.
TView* viewAt(TView* root, TPoint where) {
    if (!(root->state & sfVisible) || !root->mouseInView(where)) return nullptr;
    TView* v = root;
    for (;;) {
        auto* grp = dynamic_cast<TGroup*>(v);
        if (!grp) return v;
        TView* hit = nullptr;
        const auto& subs = grp->subviews();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            if (((*it)->state & sfVisible) && (*it)->mouseInView(where)) {
                hit = *it;
                break;
            }
        if (!hit) return v;
        v = hit;
    }
}

// Follows the chain of current views down to the leaf. The cursor is shown only if that leaf has a
// visible cursor, has the focus and holds its cursor inside its size. viewAt then checks that no
// other view covers that cell.
bool findCursor(TView* root, TPoint& where) {
    TView* v = root;
    while (auto* grp = dynamic_cast<TGroup*>(v)) {
        if (!grp->current) break;
        v = grp->current;
    }
    if (!(v->state & sfCursorVis) || !(v->state & sfFocused)) return false;
    if (v->cursor.x < 0 || v->cursor.y < 0 || v->cursor.x >= v->size.x || v->cursor.y >= v->size.y) return false;
    where = v->makeGlobal(v->cursor);
    return viewAt(root, where) == v;
}

// ---- TView ----------------------------------------------------------------

TView::TView(const TRect& bounds) : origin(bounds.a), size(bounds.b - bounds.a) {}

// Detaching keeps the owner from holding a dangling pointer after a plain delete.
TView::~TView() {
    if (owner) owner->remove(this);
}

TRect TView::getBounds() const { return TRect(origin, origin + size); }
TRect TView::getExtent() const { return TRect(0, 0, size.x, size.y); }

// Plain views only move or resize themselves. TGroup overrides this to carry the change to its
// children.
void TView::changeBounds(const TRect& bounds) {
    origin = bounds.a;
    size = bounds.b - bounds.a;
    drawView();
}

namespace {
// With gfGrowRel, the value is rescaled from the owner's old size (s - d) to its new size s,
// rounding to nearest. Example: v=10, old 40, new 80, d=40 gives (800+20)/40 = 20. Otherwise the
// edge moves by d. An old size of zero leaves v as it is.
int grow(int v, int s, int d, uint8_t mode) {
    return (mode & gfGrowRel) ? (s == d ? v : (v * s + ((s - d) >> 1)) / (s - d)) : v + d;
}
}  // namespace

// Called by the owner after it has taken its new size, so owner->size is the new size and delta is
// new minus old. Only the flagged edges move. The size is then held to sizeLimits with the
// top-left corner kept.
void TView::calcBounds(TRect& bounds, TPoint delta) {
    bounds = getBounds();
    TPoint s = owner ? owner->size : TPoint{0, 0};
    auto range = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    if (growMode & gfGrowLoX) bounds.a.x = grow(bounds.a.x, s.x, delta.x, growMode);
    if (growMode & gfGrowHiX) bounds.b.x = grow(bounds.b.x, s.x, delta.x, growMode);
    if (growMode & gfGrowLoY) bounds.a.y = grow(bounds.a.y, s.y, delta.y, growMode);
    if (growMode & gfGrowHiY) bounds.b.y = grow(bounds.b.y, s.y, delta.y, growMode);
    TPoint minLim, maxLim;
    sizeLimits(minLim, maxLim);
    bounds.b.x = bounds.a.x + range(bounds.b.x - bounds.a.x, minLim.x, maxLim.x);
    bounds.b.y = bounds.a.y + range(bounds.b.y - bounds.a.y, minLim.y, maxLim.y);
}

// Without an owner the upper limit is INT16_MAX in each direction.
void TView::sizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    max = owner ? owner->size : TPoint{INT16_MAX, INT16_MAX};
}

void TView::locate(TRect bounds) {
    // Moving keeps the size a view was built with; only a new size is held
    // to the limits.
    if (bounds.b - bounds.a == size) {
        if (bounds != getBounds()) changeBounds(bounds);
        return;
    }
    TPoint minLim, maxLim;
    sizeLimits(minLim, maxLim);
    // Example: a request to grow to width 120 inside an owner of width 80 is held to width 80 at
    // the same origin.
    bounds.b.x = bounds.a.x + std::max(minLim.x, std::min(bounds.b.x - bounds.a.x, maxLim.x));
    bounds.b.y = bounds.a.y + std::max(minLim.y, std::min(bounds.b.y - bounds.a.y, maxLim.y));
    if (bounds != getBounds()) changeBounds(bounds);
}

void TView::moveTo(int x, int y) { locate(TRect(x, y, x + size.x, y + size.y)); }
void TView::growTo(int x, int y) { locate(TRect(origin.x, origin.y, origin.x + x, origin.y + y)); }

// Origins are relative to the owner, so summing up the chain, the root included, gives screen
// coordinates. makeLocal undoes this exactly.
TPoint TView::makeGlobal(TPoint p) const {
    for (const TView* v = this; v; v = v->owner) p += v->origin;
    return p;
}

TPoint TView::makeLocal(TPoint p) const {
    for (const TView* v = this; v; v = v->owner) p -= v->origin;
    return p;
}

bool TView::mouseInView(TPoint where) const { return getExtent().contains(makeLocal(where)); }
bool TView::containsMouse(const TEvent& e) const { return (state & sfVisible) && mouseInView(e.mouse.where); }

// Paints the view's whole area in palette entry 1, blanked with spaces.
void TView::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(1) & 0xFF, size.x);
    writeLine(0, 0, size.x, size.y, b);
}

// Drawing never happens here; the next paint pass redraws the whole tree.
void TView::drawView() { requestRedraw(); }

const TPalette& TView::getPalette() const {
    static const TPalette none;
    return none;
}

// Colour indices are 1-based. Each non-empty palette up the owner chain maps the index to an entry
// of the next palette out. Example: palette {5,6} maps 2 to 6, then an owner palette maps 6
// through its 6th entry. Index 0, an out-of-range index or a zero entry gives errorAttr.
uint8_t TView::mapColor(uint8_t color) const {
    if (color == 0) return errorAttr;
    for (const TView* v = this; v; v = v->owner) {
        const TPalette& p = v->getPalette();
        if (!p.empty()) {
            if (color > p.size()) return errorAttr;
            color = static_cast<uint8_t>(p[color - 1]);
            if (color == 0) return errorAttr;
        }
    }
    return color;
}

// The low byte is the normal colour index and the high byte the optional hot one. Each is mapped
// on its own, and a zero high byte stays zero.
uint16_t TView::getColor(uint16_t pair) const {
    uint16_t r = mapColor(pair & 0xFF);
    if (pair >> 8) r |= mapColor(static_cast<uint8_t>(pair >> 8)) << 8;
    return r;
}

void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& b) {
    // Writes one buffer line per row; writeLine repeats a single line.
    if (paint.view != this || !paint.screen) return;
    TPoint g = makeGlobal({x, y});
    for (int row = 0; row < h; ++row) {
        int gy = g.y + row;
        if (gy < paint.clip.a.y || gy >= paint.clip.b.y) continue;
        for (int col = 0; col < w && col < TDrawBuffer::maxWidth; ++col) {
            int gx = g.x + col;
            if (gx < paint.clip.a.x || gx >= paint.clip.b.x) continue;
            paint.screen->at(gx, gy) = b.data()[row * 0 + col];
        }
    }
}

void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& b) { writeBuf(x, y, w, h, b); }

// colorIndex goes through mapColor, so it is a palette index, not an attribute.
void TView::writeChar(int x, int y, char c, uint8_t colorIndex, int count) {
    TDrawBuffer b;
    b.moveChar(0, c, mapColor(colorIndex), count);
    writeLine(x, y, count, 1, b);
}

void TView::writeStr(int x, int y, const std::string& s, uint8_t colorIndex) {
    TDrawBuffer b;
    b.moveStr(0, s, mapColor(colorIndex));
    writeLine(x, y, static_cast<int>(s.size()), 1, b);
}

bool TView::exposed() const {
    for (const TView* v = this; v; v = v->owner)
        if (!(v->state & sfVisible)) return false;
    return true;
}

// Only marks the frame dirty; findCursor reads cursor on the next paint.
void TView::setCursor(int x, int y) {
    cursor = {x, y};
    requestRedraw();
}
void TView::showCursor() { setState(sfCursorVis, true); }
void TView::hideCursor() { setState(sfCursorVis, false); }
void TView::normalCursor() { setState(sfCursorIns, false); }
void TView::blockCursor() { setState(sfCursorIns, true); }

// A mouse press on an enabled, selectable view that is not yet selected tries to focus it. The
// event travels on only when focusing succeeded and ofFirstClick is set; otherwise it is consumed.
void TView::handleEvent(TEvent& event) {
    if (event.what == evMouseDown) {
        if (!(state & (sfSelected | sfDisabled)) && (options & ofSelectable)) {
            if (!focus() || !(options & ofFirstClick)) clearEvent(event);
        }
    }
}

// Events come through the owner chain. A root with no owner yields evNothing here unless a
// subclass supplies events.
void TView::getEvent(TEvent& event) {
    if (owner)
        owner->getEvent(event);
    else
        event.what = evNothing;
}

void TView::putEvent(const TEvent& event) {
    if (owner) owner->putEvent(event);
}

// Storing this in infoPtr lets message() report which view handled the event.
void TView::clearEvent(TEvent& event) {
    event.what = evNothing;
    event.message.infoPtr = this;
}

// Reads events until one matches mask or is a mouse release. It returns false on the release,
// which ends callers' drag loops.
bool TView::mouseEvent(TEvent& event, uint16_t mask) {
    do {
        getEvent(event);
    } while (!(event.what & (mask | evMouseUp)));
    return event.what != evMouseUp;
}

// Peeks at the queue by taking an event and putting it back.
bool TView::eventAvail() {
    TEvent e;
    getEvent(e);
    if (e.what != evNothing) putEvent(e);
    return e.what != evNothing;
}

// The flags always change, but a view without an owner gets no redraw, reselection or focus
// broadcast.
void TView::setState(uint16_t aState, bool enable) {
    if (enable)
        state |= aState;
    else
        state &= ~aState;
    if (!owner) return;
    requestRedraw();
    if (aState & sfVisible) {
        if (options & ofSelectable) owner->resetCurrent();
    }
    if (aState & sfFocused) {
        message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
    }
    // If no other child can take the focus, the group is left with no current view.
    if ((aState & sfDisabled) && enable && owner->current == this) {
        // A disabled view cannot keep the focus.
        if (TView* next = owner->findNext(true))
            next->select();
        else
            owner->setCurrent(nullptr, normalSelect);
    }
}

// Top-select views are brought to the front, and putInFrontOf then makes them current.
void TView::select() {
    if (!(options & ofSelectable)) return;
    if (options & ofTopSelect)
        makeFirst();
    else if (owner)
        owner->setCurrent(this, normalSelect);
}

// A view already selected or modal succeeds without work. Otherwise the owner must gain focus
// first, up the chain. The owner's current view, if marked ofValidate, can refuse to give up the
// focus through valid(cmReleasedFocus).
bool TView::focus() {
    bool result = true;
    if (state & sfDisabled) return false;
    if (!(state & (sfSelected | sfModal))) {
        if (owner) {
            result = owner->focus();
            if (result) {
                TView* cur = owner->current;
                if (!cur || !(cur->options & ofValidate) || cur->valid(cmReleasedFocus))
                    select();
                else
                    result = false;
            }
        }
    }
    return result;
}

void TView::show() {
    if (!(state & sfVisible)) setState(sfVisible, true);
}
void TView::hide() {
    if (state & sfVisible) setState(sfVisible, false);
}

void TView::makeFirst() { putInFrontOf(nullptr); }

// Being later in subviews_ means drawn later and so frontmost. Inserting after target therefore
// places the view just in front of it. A target that is not found sends the view to the very
// front.
void TView::putInFrontOf(TView* target) {
    // target == nullptr: to the very front. Otherwise just in front of target.
    if (!owner || target == this) return;
    auto& subs = owner->subviews_;
    auto it = std::find(subs.begin(), subs.end(), this);
    if (it == subs.end()) return;
    subs.erase(it);
    if (!target) {
        subs.push_back(this);
    } else {
        auto t = std::find(subs.begin(), subs.end(), target);
        subs.insert(t == subs.end() ? subs.end() : t + 1, this);
    }
    if (options & ofSelectable) {
        if (owner->first() == this && (options & ofTopSelect))
            owner->setCurrent(this, normalSelect);
        else if (owner->current == this && (options & ofTopSelect))
            owner->resetCurrent();
    }
    requestRedraw();
}

bool TView::valid(uint16_t) { return true; }

// While execView runs, theTopView names the modal view and takes precedence over the nearest modal
// owner.
TView* TView::topView() {
    if (theTopView) return theTopView;
    for (TView* v = this; v; v = v->owner)
        if (v->state & sfModal) return v;
    return nullptr;
}

void TView::endModal(uint16_t command) {
    if (TView* p = topView()) p->endModal(command);
}

uint16_t TView::execute() { return cmCancel; }

uint16_t TView::getHelpCtx() {
    if (state & sfDragging) return hcDragging;
    return helpCtx;
}

void TView::dragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
    // Besides the optional dmLimit bounds, the origin is always held so at least one column and
    // row stay inside limits. With limits 0..80 and width 20, x stays in -19..79.
    auto clampMove = [&](TPoint p) {
        // Keep enough of the view inside the limits to grab it again.
        if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
        if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
        if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - size.x);
        if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - size.y);
        p.x = std::min(std::max(p.x, limits.a.x - size.x + 1), limits.b.x - 1);
        p.y = std::min(std::max(p.y, limits.a.y - size.y + 1), limits.b.y - 1);
        return p;
    };
    // The size is held between minSize and maxSize, then, with dmLimitHi flags, to the space left
    // from the current origin to the limits.
    auto clampSize = [&](TPoint s) {
        s.x = std::max(minSize.x, std::min(s.x, maxSize.x));
        s.y = std::max(minSize.y, std::min(s.y, maxSize.y));
        if (mode & dmLimitHiX) s.x = std::min(s.x, limits.b.x - origin.x);
        if (mode & dmLimitHiY) s.y = std::min(s.y, limits.b.y - origin.y);
        return s;
    };
    setState(sfDragging, true);
    if (event.what == evMouseDown) {
        if (mode & dmDragMove) {
            // The grab point stays under the mouse as the origin follows it.
            TPoint grab = makeLocal(event.mouse.where);
            do {
                TPoint ownerPt = owner ? owner->makeLocal(event.mouse.where) : event.mouse.where;
                TPoint o = clampMove(ownerPt - grab);
                locate(TRect(o, o + size));
            } while (mouseEvent(event, evMouseMove));
        } else {
            // Measured from the bottom-right corner, so that corner follows the mouse while the
            // origin stays put.
            TPoint grab = size - makeLocal(event.mouse.where);
            do {
                TPoint ownerPt = owner ? owner->makeLocal(event.mouse.where) : event.mouse.where;
                TPoint s = clampSize(ownerPt + grab - origin);
                locate(TRect(origin, origin + s));
            } while (mouseEvent(event, evMouseMove));
        }
    } else {
        // Keyboard dragging: arrows move, Shift+arrows grow, Ctrl+Left and Ctrl+Right change width
        // by 8, and Home, End, PgUp and PgDn jump to the limits. Enter keeps the result and Esc
        // restores saved.
        TRect saved = getBounds();
        for (;;) {
            TEvent e;
            getEvent(e);
            if (e.what != evKeyDown) {
                // The mouse press or command that ends the drag is not put back into the queue.
                if (e.what & (evMouseDown | evCommand)) break;  // anything else ends the keyboard drag
                continue;
            }
            TPoint p = origin, s = size;
            bool shift = (e.keyDown.controlKeyState & kbShift) != 0;
            bool grow = shift && (mode & dmDragGrow);
            bool move = !shift && (mode & dmDragMove);
            switch (e.keyDown.keyCode) {
            case kbLeft:
                if (grow)
                    --s.x;
                else if (move)
                    --p.x;
                break;
            case kbRight:
                if (grow)
                    ++s.x;
                else if (move)
                    ++p.x;
                break;
            case kbUp:
                if (grow)
                    --s.y;
                else if (move)
                    --p.y;
                break;
            case kbDown:
                if (grow)
                    ++s.y;
                else if (move)
                    ++p.y;
                break;
            case kbCtrlLeft:
                if (mode & dmDragGrow) s.x -= 8;
                break;
            case kbCtrlRight:
                if (mode & dmDragGrow) s.x += 8;
                break;
            case kbHome:
                if (move) p.x = limits.a.x;
                break;
            case kbEnd:
                if (move) p.x = limits.b.x - s.x;
                break;
            case kbPgUp:
                if (move) p.y = limits.a.y;
                break;
            case kbPgDn:
                if (move) p.y = limits.b.y - s.y;
                break;
            case kbEnter: setState(sfDragging, false); return;
            case kbEsc:
                locate(saved);
                setState(sfDragging, false);
                return;
            default: break;
            }
            p = clampMove(p);
            TPoint o = origin;
            // The origin is swapped only for the clampSize call and then restored, so locate still
            // sees the old bounds and detects the change.
            origin = p;  // clampSize measures against the new origin
            s = clampSize(s);
            origin = o;
            locate(TRect(p, p + s));
        }
    }
    setState(sfDragging, false);
}

bool TView::commandEnabled(uint16_t command) { return curCommandSet.has(command); }

void TView::enableCommand(uint16_t command) {
    if (!curCommandSet.has(command)) {
        curCommandSet.enableCmd(command);
        commandSetChanged = true;
    }
}

void TView::disableCommand(uint16_t command) {
    if (curCommandSet.has(command)) {
        curCommandSet.disableCmd(command);
        commandSetChanged = true;
    }
}

void TView::enableCommands(std::initializer_list<uint16_t> commands) {
    for (auto c : commands) enableCommand(c);
}
void TView::disableCommands(std::initializer_list<uint16_t> commands) {
    for (auto c : commands) disableCommand(c);
}

void TView::setCommands(const TCommandSet& commands) {
    if (!(commands == curCommandSet)) {
        curCommandSet = commands;
        commandSetChanged = true;
    }
}

void TView::resetCommands() {
    curCommandSet = TCommandSet();
    commandSetChanged = true;
}

bool TView::takeCommandSetChanged() {
    bool r = commandSetChanged;
    commandSetChanged = false;
    return r;
}

// Delivers a synthetic event directly to one view. It returns the handler's infoPtr when the event
// was consumed; clearEvent sets that to the handling view. Otherwise it returns nullptr.
void* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
    if (!receiver) return nullptr;
    TEvent e;
    e.what = what;
    e.message.command = command;
    e.message.infoPtr = infoPtr;
    receiver->handleEvent(e);
    return e.what == evNothing ? e.message.infoPtr : nullptr;
}

// ---- destruction ----------------------------------------------------------

void destroy(TView* p) {
    // shutDown frees the children first; the view itself is detached at once, but its memory is
    // freed only later, so code still running inside it can unwind.
    if (!p) return;
    p->shutDown();
    if (p->owner) p->owner->remove(p);
    if (std::find(graveyard.begin(), graveyard.end(), p) == graveyard.end()) graveyard.push_back(p);
}

// Deleting views can queue more views, so the loop swaps the list out and repeats until nothing is
// left.
void collectGarbage() {
    while (!graveyard.empty()) {
        std::vector<TView*> dead;
        dead.swap(graveyard);
        for (TView* v : dead) delete v;
    }
}

// ---- TGroup ---------------------------------------------------------------

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    // A full event mask lets a group receive every event class, so it can route them to its
    // children.
    options |= ofSelectable;
    eventMask = 0xFFFF;
}

TGroup::~TGroup() { shutDown(); }

// Children are removed front first. A child already queued in graveyard is only detached here,
// which keeps it from being deleted twice.
void TGroup::shutDown() {
    while (!subviews_.empty()) {
        TView* v = subviews_.back();
        remove(v);
        // A view already handed to destroy() is freed by collectGarbage.
        if (std::find(graveyard.begin(), graveyard.end(), v) == graveyard.end()) delete v;
    }
    current = nullptr;
}

int TGroup::indexOf(const TView* p) const {
    for (size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i] == p) return static_cast<int>(i);
    return -1;
}

void TGroup::insert(TView* p) { insertBefore(p, nullptr); }

// A null or already-owned view is ignored. Centring uses this group's size. A target that is not
// found places the view at the front. A visible, enabled, selectable newcomer becomes current if
// nothing is current or if it is top-select.
void TGroup::insertBefore(TView* p, TView* target) {
    if (!p || p->owner) return;
    if (p->options & ofCenterX) p->origin.x = (size.x - p->size.x) / 2;
    if (p->options & ofCenterY) p->origin.y = (size.y - p->size.y) / 2;
    int idx = target ? indexOf(target) : -1;
    if (idx < 0)
        subviews_.push_back(p);
    else
        subviews_.insert(subviews_.begin() + idx, p);
    p->owner = this;
    if (state & sfActive) p->setState(sfActive, true);
    if ((p->state & sfVisible) && (p->options & ofSelectable) && !(p->state & sfDisabled)) {
        if (!current || (p->options & ofTopSelect)) setCurrent(p, normalSelect);
    }
    requestRedraw();
}

void TGroup::remove(TView* p) {
    int idx = indexOf(p);
    if (idx < 0) return;
    // Clearing current before erasing drops the focus and selected flags while the view still has
    // its owner. resetCurrent then picks a replacement.
    bool wasCurrent = current == p;
    if (wasCurrent) setCurrent(nullptr, normalSelect);
    subviews_.erase(subviews_.begin() + idx);
    p->owner = nullptr;
    if (wasCurrent) resetCurrent();
    requestRedraw();
}

void TGroup::changeBounds(const TRect& bounds) {
    TPoint delta = (bounds.b - bounds.a) - size;
    // A pure move leaves children alone because their origins are relative to this group.
    if (delta == TPoint{0, 0}) {
        origin = bounds.a;
        requestRedraw();
        return;
    }
    origin = bounds.a;
    size = bounds.b - bounds.a;
    // Iterates over a copy, since a child's changeBounds may change the list.
    for (TView* v : std::vector<TView*>(subviews_)) {
        TRect r;
        v->calcBounds(r, delta);
        v->changeBounds(r);
    }
    requestRedraw();
}

void TGroup::draw() {}

// Disabled views still receive broadcasts, but not mouse, keyboard or command events.
void TGroup::doHandle(TView* p, TEvent& event) {
    if (!p || !contains(p)) return;
    if ((p->state & sfDisabled) && (event.what & (evMouse | evKeyboard | evCommand))) return;
    if (event.what & p->eventMask) p->handleEvent(event);
}

void TGroup::handleEvent(TEvent& event) {
    // Commands disabled in the global set are consumed before any child sees them.
    if (event.what == evCommand && !commandEnabled(event.message.command)) {
        clearEvent(event);  // disabled commands are refused
        return;
    }
    TView::handleEvent(event);
    if (event.what == evNothing) return;
    if (event.what & (evKeyboard | evCommand)) {
        // Keyboard and command events pass through three phases: ofPreProcess children front to
        // back, then the current child, then ofPostProcess children. The pass stops once the event
        // is consumed. The contains check skips children removed during dispatch.
        std::vector<TView*> snapshot(subviews_.rbegin(), subviews_.rend());
        phase = phPreProcess;
        for (TView* v : snapshot) {
            if (event.what == evNothing) break;
            if (contains(v) && (v->options & ofPreProcess)) doHandle(v, event);
        }
        phase = phFocused;
        if (event.what != evNothing) doHandle(current, event);
        phase = phPostProcess;
        for (TView* v : snapshot) {
            if (event.what == evNothing) break;
            if (contains(v) && (v->options & ofPostProcess)) doHandle(v, event);
        }
        phase = phFocused;
    } else if (event.what & evMouse) {
        // Only the frontmost visible child under the pointer gets a mouse event.
        phase = phFocused;
        for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
            if ((*it)->containsMouse(event)) {
                doHandle(*it, event);
                break;
            }
        }
    } else {
        phase = phFocused;
        // Other events, such as broadcasts, go to every child front to back until one consumes
        // them.
        std::vector<TView*> snapshot(subviews_.rbegin(), subviews_.rend());
        for (TView* v : snapshot) {
            if (event.what == evNothing) break;
            doHandle(v, event);
        }
    }
}

void TGroup::setState(uint16_t aState, bool enable) {
    TView::setState(aState, enable);
    // Active and dragging reach every child, while focus goes only down the current chain.
    if (aState & (sfActive | sfDragging)) {
        for (TView* v : subviews_) v->setState(aState & (sfActive | sfDragging), enable);
    }
    if ((aState & sfFocused) && current) current->setState(sfFocused, enable);
}

bool TGroup::valid(uint16_t command) {
    // Losing focus only needs the current child's consent, and only if it is marked ofValidate.
    // Any other command must be accepted by every child.
    if (command == cmReleasedFocus) {
        if (current && (current->options & ofValidate)) return current->valid(command);
        return true;
    }
    for (TView* v : std::vector<TView*>(subviews_))
        if (contains(v) && !v->valid(command)) return false;
    return true;
}

void TGroup::endModal(uint16_t command) {
    if (state & sfModal)
        endState = command;
    else
        TView::endModal(command);
}

// Runs until endModal sets endState. If valid() then rejects that command, the loop resets and
// carries on. Events left unhandled go to eventError.
uint16_t TGroup::execute() {
    do {
        endState = 0;
        do {
            TEvent e;
            getEvent(e);
            handleEvent(e);
            if (e.what != evNothing) eventError(e);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

// p becomes the top view, modal and current for as long as its execute() runs. Restore undoes this
// on any exit: it reinstates the top view, the focus, ownership, options and the command set, so
// commands changed inside the modal view do not leak out.
uint16_t TGroup::execView(TView* p) {
    if (!p) return cmCancel;
    uint16_t saveOptions = p->options;
    TGroup* saveOwner = p->owner;
    TView* saveCurrent = current;
    TCommandSet saveCommands = getCommands();
    TView* saveTopView = theTopView;
    theTopView = p;
    p->options &= ~ofSelectable;
    p->setState(sfModal, true);
    if (!saveOwner) insert(p);
    setCurrent(p, enterSelect);
    struct Restore {
        TGroup* g;
        TView* p;
        TGroup* saveOwner;
        TView* saveCurrent;
        uint16_t saveOptions;
        TCommandSet& saveCommands;
        TView* saveTopView;
        ~Restore() {
            theTopView = saveTopView;
            // Give the focus back first, so removing p picks no other view.
            if (g->contains(saveCurrent) && saveCurrent != p) g->setCurrent(saveCurrent, leaveSelect);
            if (!saveOwner && g->contains(p)) g->remove(p);
            if (!g->contains(saveCurrent)) g->resetCurrent();
            p->setState(sfModal, false);
            p->options = saveOptions;
            setCommands(saveCommands);
        }
    } restore{this, p, saveOwner, saveCurrent, saveOptions, saveCommands, saveTopView};
    return p->execute();
}

uint16_t TGroup::getHelpCtx() {
    uint16_t h = hcNoContext;
    if (current) h = current->getHelpCtx();
    if (h == hcNoContext) h = TView::getHelpCtx();
    return h;
}

// Order matters: the old view loses focus before selection, and the new one is selected before it
// is focused. enterSelect keeps the old view selected and leaveSelect skips selecting the new one.
void TGroup::setCurrent(TView* p, selectMode mode) {
    if (current == p) return;
    TView* old = current;
    if (old && (state & sfFocused)) old->setState(sfFocused, false);
    if (old && mode != enterSelect) old->setState(sfSelected, false);
    current = p;
    if (p && mode != leaveSelect) p->setState(sfSelected, true);
    if (p && (state & sfFocused)) p->setState(sfFocused, true);
    requestRedraw();
}

// Scans circularly from the current child. Example: with 4 children and current at 2, going
// forwards checks 3, 0 and 1, then stops on reaching 2. With no current, forwards starts at index
// 0 and backwards at the last index.
TView* TGroup::findNext(bool forwards) const {
    if (subviews_.empty()) return nullptr;
    int n = static_cast<int>(subviews_.size());
    int start = current ? indexOf(current) : (forwards ? -1 : n);
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = forwards ? i + 1 : i - 1;
        if (i >= n) i = 0;
        if (i < 0) i = n - 1;
        TView* v = subviews_[i];
        if (v == current) break;
        if ((v->state & sfVisible) && !(v->state & sfDisabled) && (v->options & ofSelectable)) return v;
    }
    return nullptr;
}

void TGroup::selectNext(bool forwards) {
    if (TView* p = findNext(forwards)) p->select();
}

// Returns true when no other candidate exists, so a lone view does not block navigation.
bool TGroup::focusNext(bool forwards) {
    TView* p = findNext(forwards);
    return p ? p->focus() : true;
}

// Returns the frontmost enabled child that has every requested state and option bit.
TView* TGroup::firstMatch(uint16_t aState, uint16_t aOptions) const {
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        TView* v = *it;
        if ((v->state & aState) == aState && (v->options & aOptions) == aOptions && !(v->state & sfDisabled)) return v;
    }
    return nullptr;
}

// Keeps the current child if it is still usable. Otherwise it picks the frontmost top-select
// child, then the first eligible child in insertion order, or nothing.
void TGroup::resetCurrent() {
    if (current && (current->state & sfVisible) && !(current->state & sfDisabled) &&
        ((current->options & ofSelectable) || (current->state & sfModal)))
        return;
    // The frontmost window, or for controls the first in tab order.
    TView* pick = nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend() && !pick; ++it)
        if (((*it)->options & ofTopSelect) && ((*it)->state & sfVisible) && ((*it)->options & ofSelectable) &&
            !((*it)->state & sfDisabled))
            pick = *it;
    for (auto it = subviews_.begin(); it != subviews_.end() && !pick; ++it)
        if (((*it)->state & sfVisible) && ((*it)->options & ofSelectable) && !((*it)->state & sfDisabled)) pick = *it;
    setCurrent(pick, normalSelect);
}

}  // namespace tv
