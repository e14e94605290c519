/*
 * A text editor over a gap buffer. The text lies in buf_, with an unused gap at gapPos_, and every
 * change goes through replaceRange: it moves the gap, grows storage, shifts the cursor and
 * selection, and records undo steps. Edits only set the textChanged_ and cursorMoved_ flags.
 * doUpdate turns those flags into scroll limits, scrolling, the indicator, command states and a
 * redraw. handleEvent brackets each event with lock and unlock, so doUpdate runs once per event.
 * Static members hold the clipboard editor, the dialog function, and the find and replace state
 * shared by all editors. TMemo and TFileEditor build on this class.
 */
#include "tv/Editor.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/CaseConversion.h"
#include "platform/Paths.h"

namespace tv {

// Set by newClipboardWindow, and cleared when that editor shuts down or is destroyed.
TEditor* TEditor::clipboard = nullptr;
TEditorDialog TEditor::editorDialog = stdEditorDialog;
uint16_t TEditor::editorFlags = efBackupFiles | efPromptOnReplace;
std::string TEditor::findStr;
std::string TEditor::replaceStr;

namespace {

bool isEol(char c) { return c == '\r' || c == '\n'; }

bool isWordChar(char ch) {
    auto c = static_cast<unsigned char>(ch);
    // ASCII letters and digits, "_" and the accented letters of code page 437.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 128 && c <= 165);
}

// Always advances at least one column. With tabSize 8, column 5 goes to 8 and column 8 goes to 16.
int nextTab(int col) { return (col / TEditor::tabSize + 1) * TEditor::tabSize; }

// Undo keeps at most this much removed text and this many steps.
constexpr size_t maxUndoBytes = 0x10000;
constexpr size_t maxUndoGroups = 500;

}  // namespace

// ---- construction ----------------------------------------------------------

TEditor::TEditor(const TRect& bounds, TScrollBar* h, TScrollBar* v, TIndicator* ind, uint32_t aBufSize)
    : TView(bounds), hScrollBar(h), vScrollBar(v), indicator(ind), bufSize(aBufSize) {
    growMode = gfGrowHiX | gfGrowHiY;
    options |= ofSelectable | ofFirstClick;
    eventMask = evMouseDown | evMouseWheel | evKeyDown | evCommand | evBroadcast;
    // bufSize is the logical limit on text length, and buf_.size() is the physical storage.
    // Storage is at least 1024 bytes even when bufSize is 0, as TFileEditor passes.
    buf_.resize(std::max<uint32_t>(aBufSize, 1024));
    showCursor();
    doUpdate();
}

TEditor::~TEditor() {
    // Keeps the static pointer from outliving this editor.
    if (clipboard == this) clipboard = nullptr;
}

void TEditor::shutDown() {
    if (clipboard == this) clipboard = nullptr;
    // These views may be destroyed during shutdown. Every later use of the three pointers checks
    // for null.
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    indicator = nullptr;
}

const TPalette& TEditor::getPalette() const {
    static const TPalette p("\x06\x07", 2);
    return p;
}

// Only cmValid consults isValid, which TFileEditor sets false when a load fails; every other
// command passes.
bool TEditor::valid(uint16_t command) { return command != cmValid || isValid; }

void TEditor::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    // Keep the cursor line in view after a resize.
    cursorMoved_ = true;
    doUpdate();
}

void TEditor::setState(uint16_t aState, bool enable) {
    TView::setState(aState, enable);
    // Gaining or losing the active state shows or hides the bars and indicator, and refreshes the
    // command states.
    if (aState & sfActive) {
        for (TView* v :
             {static_cast<TView*>(hScrollBar), static_cast<TView*>(vScrollBar), static_cast<TView*>(indicator)})
            if (v) v->setState(sfVisible, enable);
        updateCommands();
    }
}

void TEditor::disableEditorCommands() {
    disableCommands({cmUndo, cmCut, cmCopy, cmPaste, cmClear, cmFind, cmReplace, cmSearchAgain, cmSave, cmSaveAs});
}

namespace {
// Enabled only while the editor is active, as the framework's editors do.
void setCmdState(const TView* v, uint16_t command, bool enable) {
    if (enable && (v->state & sfActive))
        TView::enableCommand(command);
    else
        TView::disableCommand(command);
}
}  // namespace

void TEditor::updateCommands() {
    setCmdState(this, cmUndo, canUndoNow());
    bool clip = isClipboard();
    setCmdState(this, cmCut, !clip && hasSelection());
    setCmdState(this, cmCopy, !clip && hasSelection());
    // Paste takes the clipboard's selection, not its whole text, so it is enabled only while that
    // selection is non-empty.
    setCmdState(this, cmPaste, !clip && clipboard && clipboard->hasSelection());
    setCmdState(this, cmClear, hasSelection());
    setCmdState(this, cmFind, true);
    setCmdState(this, cmReplace, true);
    setCmdState(this, cmSearchAgain, true);
}

// ---- the buffer ------------------------------------------------------------

std::string TEditor::getText(uint32_t from, uint32_t to) const {
    // Text before gapPos_ sits at its own index, and text after it sits gapLen() further on. With
    // gapPos_ 3 and a gap of 10, getText(1, 5) copies buf_[1..2] and then buf_[13..14].
    to = std::min(to, bufLen);
    if (from >= to) return {};
    std::string s;
    s.reserve(to - from);
    if (from < gapPos_) s.append(buf_.data() + from, std::min(to, gapPos_) - from);
    if (to > gapPos_) {
        uint32_t a = std::max(from, gapPos_);
        s.append(buf_.data() + a + gapLen(), to - a);
    }
    return s;
}

// Only the bytes between the old and new gap positions are moved. Moving left shifts [p, gapPos_)
// up by the gap length, and moving right shifts the following bytes down into the old gap.
void TEditor::moveGap(uint32_t p) {
    uint32_t g = gapLen();
    if (p < gapPos_) {
        std::memmove(buf_.data() + p + g, buf_.data() + p, gapPos_ - p);
    } else if (p > gapPos_) {
        std::memmove(buf_.data() + gapPos_, buf_.data() + gapPos_ + g, p - gapPos_);
    }
    gapPos_ = p;
}

bool TEditor::setBufSize(uint32_t newSize) {
    // Refuses sizes above maxBufSize or below the current text length.
    if (newSize > maxBufSize || newSize < bufLen) return false;
    bufSize = newSize;
    return true;
}

bool TEditor::ensureCapacity(uint32_t newLen) {
    if (newLen <= bufSize) return true;
    // Ask for some room to spare first, then for just what is needed.
    uint32_t roomy = std::min<uint32_t>((newLen + 0xFFF) & ~0xFFFu, maxBufSize);
    if (roomy > newLen && setBufSize(roomy) && newLen <= bufSize) return true;
    if (setBufSize(newLen) && newLen <= bufSize) return true;
    editorDialog(edOutOfMemory, nullptr);
    return false;
}

// Replaces [from, to) with s after clamping both ends to the text. It returns false with nothing
// changed when s is too long or capacity can't grow. Every edit and undo goes through here.
bool TEditor::replaceRange(uint32_t from, uint32_t to, const std::string& s, bool recordUndo) {
    from = std::min(from, bufLen);
    to = std::max(from, std::min(to, bufLen));
    uint32_t delLen = to - from;
    auto insLen = static_cast<uint32_t>(s.size());
    if (s.size() > 0xFFFFFFu) return false;
    // Computed in 64 bits so that a large insertion can't wrap around.
    uint64_t newLen = static_cast<uint64_t>(bufLen) - delLen + insLen;
    if (newLen > bufLen && !ensureCapacity(static_cast<uint32_t>(newLen))) return false;
    std::string removed;
    // Captured before the buffer changes, since the bytes are gone afterwards.
    if (recordUndo && canUndo) removed = getText(from, to);

    moveGap(from);
    // Once the gap is at from, the deleted bytes lie just after it. Lowering bufLen lets the gap
    // absorb them.
    bufLen -= delLen;
    if (gapLen() < insLen) {
        // Grow the storage, keeping the text after the gap at the end.
        size_t cap = std::max<size_t>(buf_.size() * 2, static_cast<size_t>(bufLen) + insLen + 1024);
        std::vector<char> nb(cap);
        uint32_t tail = bufLen - gapPos_;
        std::memcpy(nb.data(), buf_.data(), gapPos_);
        // The text after the gap goes to the end of the new storage, so the gap stays between the
        // two parts.
        std::memcpy(nb.data() + cap - tail, buf_.data() + buf_.size() - tail, tail);
        buf_.swap(nb);
    }
    if (insLen) std::memcpy(buf_.data() + gapPos_, s.data(), insLen);
    gapPos_ += insLen;
    bufLen += insLen;

    // Positions after the change move with their text.
    auto adjust = [&](uint32_t p, bool stickRight) {
        if (p > to || (p == to && (delLen > 0 || stickRight))) return p - delLen + insLen;
        if (p > from) return from + (stickRight ? insLen : 0);
        return p;
    };
    bool nonEmpty = selStart < selEnd;
    // selStart sticks right only when a non-empty selection starts at a pure insertion point.
    // selEnd never sticks right, so text typed at either edge of a selection stays outside it.
    selStart = adjust(selStart, nonEmpty && selStart == from && delLen == 0);
    selEnd = adjust(selEnd, false);
    if (selStart > selEnd) selStart = selEnd;
    // The cursor always sticks right, so after an insert it stands past the new text.
    curPtr = adjust(curPtr, true);
    // Keeps the cursor from resting between the CR and LF of a pair.
    curPtr = normalize(curPtr);

    if (recordUndo && canUndo) recordEdit(from, to, removed, insLen);
    modified = true;
    textChanged_ = true;
    cursorMoved_ = true;
    return true;
}

// An undo group holds a start, the count of bytes inserted there, and the text deleted there.
// Undoing puts deleted back in place of [start, start + insCount). While a group is open, edits
// that touch its end are merged into it.
void TEditor::recordEdit(uint32_t from, uint32_t to, const std::string& removed, uint32_t inserted) {
    if (groupOpen_ && !undoStack_.empty()) {
        UndoGroup& g = undoStack_.back();
        uint32_t end = g.start + g.insCount;
        // For example, with a group starting at 10 with insCount 3, typing at 13 raises insCount
        // to 4.
        if (from == end) {
            // Typing, deleting forward or overwriting right after the group.
            g.deleted += removed;
            g.insCount += inserted;
            undoBytes_ += removed.size();
            return;
        }
        // Example: a group starting at 10 with insCount 3. Deleting [11, 13) gives k 2 and r 0,
        // leaving insCount 1. Deleting [8, 13) gives k 3 and r 2, so the two bytes from 8 are
        // prepended, start becomes 8 and insCount 0.
        if (to == end && inserted == 0 && from < to) {
            // Backspace: first takes back what the group inserted, then
            // text that stood before it.
            uint32_t k = std::min(to - from, g.insCount);
            uint32_t r = (to - from) - k;
            g.insCount -= k;
            g.deleted.insert(0, removed.substr(0, r));
            g.start = from;
            undoBytes_ += r;
            return;
        }
    }
    undoStack_.push_back({from, inserted, removed});
    undoBytes_ += removed.size();
    groupOpen_ = true;
    // The oldest groups are dropped while there are too many or they hold too many bytes. The
    // newest group is always kept, even if it alone exceeds the byte limit.
    while (undoStack_.size() > 1 && (undoStack_.size() > maxUndoGroups || undoBytes_ > maxUndoBytes)) {
        undoBytes_ -= undoStack_.front().deleted.size();
        undoStack_.erase(undoStack_.begin());
    }
}

void TEditor::clearUndo() {
    undoStack_.clear();
    undoBytes_ = 0;
    groupOpen_ = false;
    if (!lockCount) doUpdate();
}

// The restore is not recorded, so an undo cannot itself be undone. The cursor ends after the
// restored text, with no selection.
void TEditor::undo() {
    if (!canUndoNow()) return;
    UndoGroup g = std::move(undoStack_.back());
    undoStack_.pop_back();
    undoBytes_ -= g.deleted.size();
    // Closing the group makes the next edit start a new undo step.
    groupOpen_ = false;
    blockMarked = false;
    if (replaceRange(g.start, g.start + g.insCount, g.deleted, false)) {
        curPtr = normalize(g.start + static_cast<uint32_t>(g.deleted.size()));
        selStart = selEnd = curPtr;
    }
    if (!lockCount) doUpdate();
}

bool TEditor::setText(const std::string& s) {
    // The capacity request is capped at 32 bits; the check below still refuses text that does not
    // fit.
    if (s.size() > bufSize && !ensureCapacity(static_cast<uint32_t>(std::min<size_t>(s.size(), 0xFFFFFFFFu))))
        return false;
    if (s.size() > bufSize) return false;
    // Storage never shrinks and always gets 1024 bytes to spare.
    buf_.assign(std::max<size_t>(s.size() + 1024, buf_.size()), '\0');
    std::memcpy(buf_.data(), s.data(), s.size());
    bufLen = static_cast<uint32_t>(s.size());
    // The gap sits at the end of the text.
    gapPos_ = bufLen;
    curPtr = selStart = selEnd = 0;
    delta = {0, 0};
    blockMarked = false;
    // Drops any pending ^K or ^Q chord.
    keyState_ = 0;
    undoStack_.clear();
    undoBytes_ = 0;
    groupOpen_ = false;
    modified = false;
    textChanged_ = true;
    cursorMoved_ = true;
    if (!lockCount) doUpdate();
    return true;
}

// ---- lines and positions ---------------------------------------------------

uint32_t TEditor::normalize(uint32_t p) const {
    // For "a\r\nb", position 2 (between CR and LF) becomes 1.
    p = std::min(p, bufLen);
    if (p > 0 && p < bufLen && bufChar(p - 1) == '\r' && bufChar(p) == '\n') --p;
    return p;
}

uint32_t TEditor::lineStart(uint32_t p) const {
    p = std::min(p, bufLen);
    while (p > 0 && !isEol(bufChar(p - 1))) --p;
    return p;
}

uint32_t TEditor::lineEnd(uint32_t p) const {
    while (p < bufLen && !isEol(bufChar(p))) ++p;
    return std::min(p, bufLen);
}

// Returns 2 for CR LF, 1 for a lone CR or LF, and 0 anywhere else or at the end of the text.
int TEditor::lineEndLen(uint32_t p) const {
    if (p >= bufLen) return 0;
    char c = bufChar(p);
    if (c == '\r') return (p + 1 < bufLen && bufChar(p + 1) == '\n') ? 2 : 1;
    return c == '\n' ? 1 : 0;
}

uint32_t TEditor::nextLine(uint32_t p) const {
    uint32_t e = lineEnd(p);
    return e + static_cast<uint32_t>(lineEndLen(e));
}

// Steps back over the previous line's break, both bytes of a CR LF pair, then finds that line's
// start. From the first line it returns 0.
uint32_t TEditor::prevLine(uint32_t p) const {
    uint32_t s = lineStart(p);
    if (s == 0) return 0;
    uint32_t q = s - 1;
    if (bufChar(q) == '\n' && q > 0 && bufChar(q - 1) == '\r') --q;
    return lineStart(q);
}

uint32_t TEditor::nextChar(uint32_t p) const {
    if (p >= bufLen) return bufLen;
    // Steps over a CR LF pair as one character.
    return p + (lineEndLen(p) == 2 ? 2 : 1);
}

uint32_t TEditor::prevChar(uint32_t p) const {
    if (p == 0) return 0;
    p = std::min(p, bufLen);
    if (p >= 2 && bufChar(p - 1) == '\n' && bufChar(p - 2) == '\r') return p - 2;
    return p - 1;
}

// Skips the rest of the current word, then any non-word characters including line breaks, and
// lands on the next word's start or the end of the text.
uint32_t TEditor::nextWord(uint32_t p) const {
    while (p < bufLen && isWordChar(bufChar(p))) p = nextChar(p);
    while (p < bufLen && !isWordChar(bufChar(p))) p = nextChar(p);
    return p;
}

// The mirror of nextWord: skips non-word characters backwards, then the word, and lands on the
// word's first character.
uint32_t TEditor::prevWord(uint32_t p) const {
    while (p > 0 && !isWordChar(bufChar(prevChar(p)))) p = prevChar(p);
    while (p > 0 && isWordChar(bufChar(prevChar(p)))) p = prevChar(p);
    return p;
}

// Screen column of target within the line that starts at p, with tabs expanded; it stops at the
// line end. With tabSize 8, in "\tab" the 'b' is at column 9.
int TEditor::charPos(uint32_t p, uint32_t target) const {
    int col = 0;
    for (uint32_t q = p; q < target && q < bufLen; ++q) {
        char c = bufChar(q);
        if (isEol(c)) break;
        col = c == '\t' ? nextTab(col) : col + 1;
    }
    return col;
}

// The inverse of charPos: the last position whose column does not pass target, so a tab that
// straddles target is not entered. In "\tab" with tabSize 8, target 4 gives 0 and target 8 gives
// 1.
uint32_t TEditor::charPtr(uint32_t p, int target) const {
    int col = 0;
    uint32_t q = p;
    while (q < bufLen) {
        char c = bufChar(q);
        if (isEol(c)) break;
        int n = c == '\t' ? nextTab(col) : col + 1;
        if (n > target) break;
        col = n;
        ++q;
    }
    return q;
}

// Keeps the column across lines. It stops at the first or last line, and charPtr clamps the column
// on a shorter line.
uint32_t TEditor::lineMove(uint32_t p, int count) const {
    uint32_t s = lineStart(p);
    int col = charPos(s, p);
    for (; count > 0; --count) {
        uint32_t e = lineEnd(s);
        if (e >= bufLen) break;
        s = e + static_cast<uint32_t>(lineEndLen(e));
    }
    for (; count < 0; ++count) {
        if (s == 0) break;
        s = prevLine(s);
    }
    return charPtr(s, col);
}

// Zero-based, counting a CR LF pair as one break; it scans from the start of the text every time.
int TEditor::lineNumber(uint32_t p) const {
    p = std::min(p, bufLen);
    int n = 0;
    for (uint32_t q = 0; q < p; ++q) {
        char c = bufChar(q);
        if (c == '\r') {
            ++n;
            if (q + 1 < bufLen && bufChar(q + 1) == '\n') ++q;
        } else if (c == '\n') {
            ++n;
        }
    }
    return n;
}

// A line number past the last line gives the start of the last line.
uint32_t TEditor::lineOffset(int line) const {
    uint32_t p = 0;
    for (; line > 0; --line) {
        uint32_t e = lineEnd(p);
        if (e >= bufLen) break;
        p = e + static_cast<uint32_t>(lineEndLen(e));
    }
    return p;
}

uint32_t TEditor::getMousePtr(TPoint where) const {
    TPoint m = makeLocal(where);
    // The row is clamped to the view and to the last line; the column is clamped to 0..size.x and
    // then offset by delta.x.
    int line = std::max(0, std::min(delta.y + std::max(0, std::min(m.y, size.y - 1)), limit.y - 1));
    int col = std::max(0, delta.x + std::max(0, std::min(m.x, size.x)));
    return charPtr(lineOffset(line), col);
}

// ---- cursor, selection and view --------------------------------------------

void TEditor::setCurPtr(uint32_t p, uint8_t selectMode) {
    p = normalize(p);
    // The anchor is whichever selection end the cursor is not on, so Shift-movement keeps the far
    // end fixed. If there is no selection, the anchor is the old cursor.
    if (selectMode & smExtend) {
        uint32_t anchor = curPtr;
        if (hasSelection() && curPtr == selStart)
            anchor = selEnd;
        else if (hasSelection() && curPtr == selEnd)
            anchor = selStart;
        blockMarked = false;
        selStart = std::min(anchor, p);
        selEnd = std::max(anchor, p);
    } else if (!blockMarked) {
        selStart = selEnd = p;
    }
    if (p != curPtr) cursorMoved_ = true;
    curPtr = p;
    // While locked, the update is left to unlock.
    if (!lockCount) doUpdate();
}

void TEditor::setSelect(uint32_t newStart, uint32_t newEnd, bool curStart) {
    newStart = normalize(newStart);
    newEnd = normalize(newEnd);
    if (newStart > newEnd) std::swap(newStart, newEnd);
    blockMarked = false;
    selStart = newStart;
    selEnd = newEnd;
    curPtr = curStart ? selStart : selEnd;
    cursorMoved_ = true;
    if (!lockCount) doUpdate();
}

void TEditor::hideSelect() {
    blockMarked = false;
    selStart = selEnd = curPtr;
    if (!lockCount) doUpdate();
}

void TEditor::scrollTo(int x, int y) {
    // Offsets are clamped to 0..limit - size on each axis.
    x = std::max(0, std::min(x, std::max(0, limit.x - size.x)));
    y = std::max(0, std::min(y, std::max(0, limit.y - size.y)));
    if (x != delta.x || y != delta.y) {
        delta = {x, y};
        drawView();
    }
    // The bars and the hardware cursor are refreshed even when the offsets did not change.
    updateBars();
    setCursor(curPos.x - delta.x, curPos.y - delta.y);
}

void TEditor::trackCursor(bool center) {
    if (center) {
        scrollTo(curPos.x - size.x + 1, curPos.y - size.y / 2);
    } else {
        scrollTo(std::max(curPos.x - size.x + 1, std::min(delta.x, curPos.x)),
                 std::max(curPos.y - size.y + 1, std::min(delta.y, curPos.y)));
    }
}

void TEditor::updateBars() {
    // The bars tell the editor of their new values by broadcast; those
    // values are the editor's own here, so the broadcasts are not heeded.
    if (updatingBars_) return;
    updatingBars_ = true;
    TPoint d = delta;
    // A horizontal page step is half the width, and a vertical one is one line less than the
    // height.
    if (hScrollBar) hScrollBar->setParams(d.x, 0, std::max(0, limit.x - size.x), std::max(1, size.x / 2), 1);
    if (vScrollBar) vScrollBar->setParams(d.y, 0, std::max(0, limit.y - size.y), std::max(1, size.y - 1), 1);
    updatingBars_ = false;
}

void TEditor::doUpdate() {
    // Recounting lines and the widest line scans the whole buffer, so it runs only after a text
    // change.
    if (textChanged_) {
        // Lines and the widest line, for the scroll limits.
        int lines = 1, widest = 0, col = 0;
        for (uint32_t q = 0; q < bufLen; ++q) {
            char c = bufChar(q);
            if (isEol(c)) {
                if (c == '\r' && q + 1 < bufLen && bufChar(q + 1) == '\n') ++q;
                widest = std::max(widest, col);
                col = 0;
                ++lines;
            } else {
                col = c == '\t' ? nextTab(col) : col + 1;
            }
        }
        widest = std::max(widest, col);
        // One column more than the widest line, so the cursor can sit past the end of the longest
        // line.
        limit = {widest + 1, lines};
    }
    curPos = position(curPtr);
    // The view follows the cursor only when it moved or the text changed; otherwise the current
    // offsets are just clamped again.
    if (cursorMoved_ || textChanged_)
        trackCursor(centerCursor_);
    else
        scrollTo(delta.x, delta.y);
    // Cleared so that the next update does not scroll or recount again.
    textChanged_ = cursorMoved_ = centerCursor_ = false;
    if (indicator) indicator->setValue(curPos, modified);
    if (overwrite)
        blockCursor();
    else
        normalCursor();
    if (state & sfActive) updateCommands();
    drawView();
}

void TEditor::unlock() {
    if (lockCount > 0 && --lockCount == 0) doUpdate();
}

void TEditor::toggleInsMode() {
    overwrite = !overwrite;
    if (!lockCount) doUpdate();
}

void TEditor::draw() {
    uint16_t colors = getColor(0x0201);
    auto normal = static_cast<uint8_t>(colors & 0xFF);
    auto selected = static_cast<uint8_t>(colors >> 8);
    // Drawing starts at the first visible line.
    uint32_t p = lineOffset(delta.y);
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', normal, size.x);
        if (delta.y + y < limit.y && p <= bufLen) {
            int col = 0;
            uint32_t q = p;
            while (q < bufLen) {
                char c = bufChar(q);
                if (isEol(c)) break;
                uint8_t a = (q >= selStart && q < selEnd) ? selected : normal;
                int n = c == '\t' ? nextTab(col) : col + 1;
                // A tab fills every column up to the next tab stop.
                for (int k = col; k < n; ++k) {
                    int x = k - delta.x;
                    if (x >= 0 && x < size.x) {
                        b.putChar(x, c == '\t' ? ' ' : c);
                        b.putAttribute(x, a);
                    }
                }
                col = n;
                ++q;
                // Past the right edge, the line is skipped to its end so the line-end selection
                // check and the next line start work.
                if (col - delta.x >= size.x) {
                    q = lineEnd(q);
                    break;
                }
            }
            // A selected line end shows as the rest of the row selected.
            if (q < bufLen && q >= selStart && q < selEnd)
                for (int x = std::max(0, col - delta.x); x < size.x; ++x) b.putAttribute(x, selected);
            p = nextLine(p);
            // bufLen + 1 marks that the last line is drawn; the rows below stay blank.
            if (q >= bufLen) p = bufLen + 1;  // no more lines
        }
        writeLine(0, y, size.x, 1, b);
    }
}

// ---- editing ---------------------------------------------------------------

bool TEditor::insertText(const std::string& s, bool selectText) {
    // Closing the group before and after makes this insert its own undo step.
    closeUndoGroup();
    bool replace = cursorAtSelection();
    uint32_t from = replace ? selStart : curPtr;
    uint32_t to = replace ? selEnd : curPtr;
    bool ok = replaceRange(from, to, s, true);
    if (ok) {
        curPtr = normalize(from + static_cast<uint32_t>(s.size()));
        // With selectText, the inserted text becomes the selection. The clipboard relies on this
        // so that its selection is the latest copy.
        if (selectText) {
            blockMarked = false;
            selStart = from;
            selEnd = curPtr;
        } else if (replace || !blockMarked) {
            blockMarked = false;
            selStart = selEnd = curPtr;
        }
    }
    closeUndoGroup();
    if (!lockCount) doUpdate();
    return ok;
}

bool TEditor::insertFrom(TEditor* editor) {
    if (!editor) return false;
    // The selected text is selected again only when this editor is the clipboard.
    return insertText(editor->selectedText(), isClipboard());
}

void TEditor::deleteRange(uint32_t from, uint32_t to) {
    closeUndoGroup();
    replaceRange(from, to, std::string(), true);
    closeUndoGroup();
    if (!lockCount) doUpdate();
}

void TEditor::deleteSelect() {
    if (!hasSelection()) return;
    closeUndoGroup();
    uint32_t s = selStart;
    if (replaceRange(selStart, selEnd, std::string(), true)) {
        blockMarked = false;
        curPtr = selStart = selEnd = s;
    }
    closeUndoGroup();
    if (!lockCount) doUpdate();
}

// The undo group is not closed here, so consecutive typing merges into one step. The view update
// is left to the caller's unlock in handleEvent.
void TEditor::insertChar(char c) {
    uint32_t from = curPtr, to = curPtr;
    // Typing replaces a Shift selection but not a ^K block.
    if (!blockMarked && hasSelection()) {
        from = selStart;
        to = selEnd;
    } else if (overwrite && lineEndLen(curPtr) == 0 && curPtr < bufLen) {
        to = curPtr + 1;
    }
    if (replaceRange(from, to, std::string(1, c), true)) {
        curPtr = from + 1;
        if (!blockMarked) selStart = selEnd = curPtr;
    }
}

void TEditor::newLine() {
    uint32_t s = lineStart(curPtr);
    std::string indent;
    // Copies the blanks that lead the current line, up to the cursor, onto the new line.
    if (autoIndent)
        for (uint32_t q = s; q < curPtr && (bufChar(q) == ' ' || bufChar(q) == '\t'); ++q) indent += bufChar(q);
    uint32_t from = curPtr, to = curPtr;
    if (!blockMarked && hasSelection()) {
        from = selStart;
        to = selEnd;
    }
    // The break is always CR LF, whatever the loaded text uses.
    std::string text = "\r\n" + indent;
    if (replaceRange(from, to, text, true)) {
        curPtr = from + static_cast<uint32_t>(text.size());
        if (!blockMarked) selStart = selEnd = curPtr;
    }
}

void TEditor::deleteLeft(bool word) {
    if (!blockMarked && hasSelection()) {
        deleteSelect();
        return;
    }
    // prevChar takes a CR LF pair together, so one backspace removes both bytes.
    uint32_t from = word ? prevWord(curPtr) : prevChar(curPtr);
    if (from < curPtr) replaceRange(from, curPtr, std::string(), true);
    if (!blockMarked) selStart = selEnd = curPtr;
}

void TEditor::deleteRight(bool word) {
    if (!blockMarked && hasSelection()) {
        deleteSelect();
        return;
    }
    uint32_t to = word ? nextWord(curPtr) : nextChar(curPtr);
    if (to > curPtr) replaceRange(curPtr, to, std::string(), true);
    if (!blockMarked) selStart = selEnd = curPtr;
}

void TEditor::deleteLine() {
    closeUndoGroup();
    uint32_t s = lineStart(curPtr);
    // Removes the line together with its break; on a last line without a break, only its text
    // goes.
    replaceRange(s, nextLine(curPtr), std::string(), true);
    curPtr = s;
    if (!blockMarked) selStart = selEnd = curPtr;
    closeUndoGroup();
}

void TEditor::deleteToLineEnd() {
    closeUndoGroup();
    replaceRange(curPtr, lineEnd(curPtr), std::string(), true);
    if (!blockMarked) selStart = selEnd = curPtr;
    closeUndoGroup();
}

void TEditor::deleteToLineStart() {
    closeUndoGroup();
    replaceRange(lineStart(curPtr), curPtr, std::string(), true);
    if (!blockMarked) selStart = selEnd = curPtr;
    closeUndoGroup();
}

// ---- blocks and clipboard --------------------------------------------------

void TEditor::markBlockBegin() {
    blockMarked = true;
    selStart = curPtr;
    // If the old end lies before the new begin, the block collapses to an empty one at the begin.
    if (selEnd < selStart) selEnd = selStart;
    if (!lockCount) doUpdate();
}

void TEditor::markBlockEnd() {
    blockMarked = true;
    selEnd = curPtr;
    if (selStart > selEnd) selStart = selEnd;
    if (!lockCount) doUpdate();
}

void TEditor::copyBlock() {
    if (!hasSelection()) return;
    closeUndoGroup();
    std::string block = selectedText();
    uint32_t at = curPtr;
    // The copy is inserted at the cursor; the original block is left as it is.
    if (replaceRange(at, at, block, true)) {
        // The copy becomes the block; the cursor stays at its start.
        blockMarked = true;
        selStart = at;
        selEnd = at + static_cast<uint32_t>(block.size());
        curPtr = at;
    }
    closeUndoGroup();
    if (!lockCount) doUpdate();
}

void TEditor::moveBlock() {
    // Refuses when the cursor lies strictly inside the block.
    if (!hasSelection() || (curPtr > selStart && curPtr < selEnd)) return;
    closeUndoGroup();
    std::string block = selectedText();
    uint32_t s = selStart, e = selEnd, c = curPtr;
    auto len = static_cast<uint32_t>(block.size());
    // One replacement, so that one undo step takes the move back.
    bool ok;
    uint32_t newStart;
    if (c >= e) {
        // Block [2, 5) of 3 bytes with the cursor at 8: [2, 8) becomes text[5, 8) followed by the
        // block, and the block now starts at 8 - 3 = 5.
        ok = replaceRange(s, c, getText(e, c) + block, true);
        newStart = c - len;
    } else {
        // Cursor 0 and block [2, 5): [0, 5) becomes the block followed by text[0, 2), so the block
        // starts at 0.
        ok = replaceRange(c, e, block + getText(c, s), true);
        newStart = c;
    }
    if (ok) {
        blockMarked = true;
        selStart = newStart;
        selEnd = newStart + len;
        curPtr = newStart;
    }
    closeUndoGroup();
    if (!lockCount) doUpdate();
}

void TEditor::deleteBlock() { deleteSelect(); }

bool TEditor::clipCopy() {
    // Fails without a selection, without a clipboard, or when this editor is the clipboard.
    if (!hasSelection() || !clipboard || isClipboard()) return false;
    std::string clip = selectedText();
    // A full clipboard starts afresh rather than refusing the copy.
    if (static_cast<uint64_t>(clipboard->bufLen) + clip.size() > clipboard->maxBufSize)
        clipboard->setText(std::string());
    // The copy becomes the clipboard's selection, which clipPaste reads.
    bool ok = clipboard->insertText(clip, true);
    if (!lockCount) doUpdate();
    return ok;
}

void TEditor::clipCut() {
    // The text is deleted only when the copy succeeded.
    if (clipCopy()) deleteSelect();
}

void TEditor::clipPaste() {
    if (!clipboard || isClipboard() || !clipboard->hasSelection()) return;
    std::string clip = clipboard->selectedText();
    if (blockMarked) {
        // A ^K block stays where it is; the text goes in at the cursor.
        closeUndoGroup();
        uint32_t at = curPtr;
        if (replaceRange(at, at, clip, true)) curPtr = normalize(at + static_cast<uint32_t>(clip.size()));
        closeUndoGroup();
        if (!lockCount) doUpdate();
    } else {
        insertText(clip, false);
    }
}

// ---- find and replace --------------------------------------------------------

bool TEditor::search(const std::string& what, uint16_t opts) {
    // Searches forward from the cursor to the end of the text, without wrapping around.
    if (what.empty()) return false;
    // With the gap at the end the text lies in one piece.
    moveGap(bufLen);
    std::string_view all(buf_.data(), bufLen);
    const unsigned char* up = quillon::upCaseTable();
    bool cs = opts & efCaseSensitive;
    size_t n = what.size();
    std::string key = what;
    if (!cs)
        for (char& c : key) c = static_cast<char>(up[static_cast<unsigned char>(c)]);
    // Since a match leaves the cursor at its end, repeating the search finds the next match.
    for (size_t pos = curPtr; pos + n <= all.size(); ++pos) {
        size_t i = 0;
        for (; i < n; ++i) {
            auto c = static_cast<unsigned char>(all[pos + i]);
            if (static_cast<char>(cs ? c : up[c]) != key[i]) break;
        }
        if (i < n) continue;
        // A whole-word match needs non-word characters, or the text edge, on both sides.
        if ((opts & efWholeWordsOnly) &&
            ((pos > 0 && isWordChar(all[pos - 1])) || (pos + n < all.size() && isWordChar(all[pos + n]))))
            continue;
        auto s = static_cast<uint32_t>(pos);
        int line = lineNumber(s);
        // A match out of sight is brought to the middle of the view.
        centerCursor_ = line < delta.y || line >= delta.y + size.y;
        closeUndoGroup();
        setSelect(s, s + static_cast<uint32_t>(n), false);
        return true;
    }
    return false;
}

// With efReplaceAll set, the loop repeats until a search fails or the prompt answers cmCancel. An
// answer of cmNo skips that match and goes on to the next one.
void TEditor::doSearchReplace() {
    if (findStr.empty()) return;
    uint16_t i;
    do {
        i = cmCancel;
        if (!search(findStr, editorFlags)) {
            // The failure message is left out for replace-all, where running out of matches ends
            // the loop.
            if ((editorFlags & (efReplaceAll | efDoReplace)) != (efReplaceAll | efDoReplace))
                editorDialog(edSearchFailed, nullptr);
        } else if (editorFlags & efDoReplace) {
            i = cmYes;
            if (editorFlags & efPromptOnReplace) {
                // The match is shown before the question.
                doUpdate();
                // The dialog gets the cursor's position in global coordinates.
                TPoint c = makeGlobal(cursor);
                i = editorDialog(edReplacePrompt, &c);
            }
            if (i == cmYes) insertText(replaceStr, false);
        }
    } while (i != cmCancel && (editorFlags & efReplaceAll));
    if (!lockCount) doUpdate();
}

void TEditor::find() {
    TFindDialogRec rec{findStr, editorFlags};
    if (editorDialog(edFind, &rec) == cmCancel) return;
    findStr = rec.find;
    // Keeps efBackupFiles from the current flags, takes the other flags from the dialog, and
    // clears efDoReplace so that search-again only finds.
    editorFlags = static_cast<uint16_t>((editorFlags & efBackupFiles) | (rec.options & ~(efDoReplace | efBackupFiles)));
    doSearchReplace();
}

void TEditor::replace() {
    TReplaceDialogRec rec{findStr, replaceStr, editorFlags};
    if (editorDialog(edReplace, &rec) == cmCancel) return;
    findStr = rec.find;
    replaceStr = rec.replace;
    // Replace always sets efDoReplace, so search-again after it also replaces.
    editorFlags = static_cast<uint16_t>((editorFlags & efBackupFiles) | (rec.options & ~efBackupFiles) | efDoReplace);
    doSearchReplace();
}

// ---- events ------------------------------------------------------------------

bool TEditor::handleCommand(uint16_t command) {
    switch (command) {
    case cmCut: clipCut(); break;
    case cmCopy: clipCopy(); break;
    case cmPaste: clipPaste(); break;
    case cmUndo: undo(); break;
    case cmClear: deleteSelect(); break;
    case cmFind: find(); break;
    case cmReplace: replace(); break;
    case cmSearchAgain: doSearchReplace(); break;
    default: return false;
    }
    return true;
}

bool TEditor::handleChord(int prefix, uint8_t key) {
    closeUndoGroup();
    // ^K chords work on blocks; any other prefix (^Q) moves the cursor or finds.
    if (prefix == 'K') {
        switch (key) {
        case 'B': markBlockBegin(); return true;
        case 'K': markBlockEnd(); return true;
        case 'H': hideSelect(); return true;
        case 'C': copyBlock(); return true;
        case 'V': moveBlock(); return true;
        case 'Y': deleteBlock(); return true;
        default: return false;
        }
    }
    switch (key) {
    case 'F': find(); return true;
    case 'A': replace(); return true;
    case 'Y': deleteToLineEnd(); return true;
    case 'H': deleteToLineStart(); return true;
    case 'S': setCurPtr(lineStart(curPtr), 0); return true;
    case 'D': setCurPtr(lineEnd(curPtr), 0); return true;
    case 'R': setCurPtr(0, 0); return true;
    case 'C': setCurPtr(bufLen, 0); return true;
    case 'B':
        if (hasSelection()) setCurPtr(selStart, 0);
        return true;
    case 'K':
        if (hasSelection()) setCurPtr(selEnd, 0);
        return true;
    default: return false;
    }
}

bool TEditor::handleKey(TEvent& event) {
    uint16_t code = event.keyDown.keyCode;
    uint16_t shiftState = event.keyDown.controlKeyState;
    uint8_t ch = event.keyDown.charCode();
    // keyState_ holds the prefix set by ^K or ^Q; the next key completes the chord.
    if (keyState_) {
        int prefix = keyState_;
        keyState_ = 0;
        // The second key counts as its letter, typed with Ctrl or without.
        uint8_t k = 0;
        // Ctrl-letter codes 1-26 map to their letters, so ^B (2) gives 'B'. Lower case is folded
        // by clearing bit 0x20.
        if (ch >= 1 && ch <= 26)
            k = static_cast<uint8_t>('A' + ch - 1);
        else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
            k = static_cast<uint8_t>(ch & ~0x20);
        if (k) {
            handleChord(prefix, k);
            return true;
        }
        // Any other key ends the chord and acts as itself.
    }
    // Shift makes cursor moves extend the selection.
    uint8_t mode = (shiftState & kbShift) ? smExtend : 0;
    auto move = [&](uint32_t p) {
        closeUndoGroup();
        setCurPtr(p, mode);
        return true;
    };
    // One line fewer than the view, so one line stays visible across a page move.
    int page = std::max(1, size.y - 1);
    switch (code) {
    case kbCtrlK: keyState_ = 'K'; return true;
    case kbCtrlQ: keyState_ = 'Q'; return true;
    case kbLeft:
    case kbCtrlS: return move(prevChar(curPtr));
    case kbRight:
    case kbCtrlD: return move(nextChar(curPtr));
    case kbCtrlLeft:
    case kbCtrlA: return move(prevWord(curPtr));
    case kbCtrlRight:
    case kbCtrlF: return move(nextWord(curPtr));
    case kbHome: return move(lineStart(curPtr));
    case kbEnd: return move(lineEnd(curPtr));
    case kbUp:
    case kbCtrlE: return move(lineMove(curPtr, -1));
    case kbDown:
    case kbCtrlX: return move(lineMove(curPtr, 1));
    case kbPgUp:
    // The view and the cursor move by the same number of lines, so the cursor keeps its row on the
    // screen.
    case kbCtrlR: scrollTo(delta.x, delta.y - page); return move(lineMove(curPtr, -page));
    case kbPgDn:
    case kbCtrlC: scrollTo(delta.x, delta.y + page); return move(lineMove(curPtr, page));
    case kbCtrlPgUp: return move(0);
    case kbCtrlPgDn: return move(bufLen);
    // Goes to the top line of the view, keeping the column.
    case kbCtrlHome: return move(charPtr(lineOffset(delta.y), curPos.x));
    case kbCtrlEnd: return move(charPtr(lineOffset(std::min(delta.y + size.y - 1, limit.y - 1)), curPos.x));
    case kbBack:
    case kbCtrlH: deleteLeft(false); return true;
    case kbCtrlBack: deleteLeft(true); return true;
    case kbDel:
    case kbCtrlG: deleteRight(false); return true;
    case kbCtrlT: deleteRight(true); return true;
    case kbIns:
    case kbCtrlV: toggleInsMode(); return true;
    case kbCtrlO: toggleAutoIndent(); return true;
    case kbCtrlY: deleteLine(); return true;
    case kbCtrlU: undo(); return true;
    case kbCtrlL: doSearchReplace(); return true;
    case kbEnter:
    case kbCtrlM: newLine(); return true;
    case kbTab:
    case kbCtrlI: insertChar('\t'); return true;
    case kbCtrlIns: clipCopy(); return true;
    case kbShiftIns: clipPaste(); return true;
    case kbShiftDel: clipCut(); return true;
    case kbCtrlDel: deleteSelect(); return true;
    default: break;
    }
    // Printable characters typed without Ctrl or Alt are inserted.
    if (ch >= ' ' && code != kbCtrlBack && !(shiftState & (kbCtrlShift | kbAltShift))) {
        insertChar(static_cast<char>(ch));
        return true;
    }
    return false;
}

void TEditor::mouseTrack(TEvent& event) {
    uint32_t p = getMousePtr(event.mouse.where);
    if (event.mouse.eventFlags & meDoubleClick) {
        // A double click selects the word under the mouse.
        uint32_t s = p, e = p;
        while (s > 0 && isWordChar(bufChar(s - 1))) --s;
        while (e < bufLen && isWordChar(bufChar(e))) ++e;
        closeUndoGroup();
        setSelect(s, e, false);
        return;
    }
    bool extend = event.mouse.controlKeyState & kbShift;
    closeUndoGroup();
    uint32_t anchor = curPtr;
    // When extending, the anchor is the selection end away from the cursor; a plain click anchors
    // at the click point.
    if (extend && hasSelection() && curPtr == selStart)
        anchor = selEnd;
    else if (extend && hasSelection() && curPtr == selEnd)
        anchor = selStart;
    if (!extend) anchor = p;
    if (extend)
        setCurPtr(p, smExtend);
    else
        setCurPtr(p, 0);
    // handleEvent holds the lock, so setCurPtr did not update; this shows the click before
    // dragging starts.
    doUpdate();
    // Loops while the button stays down, extending the selection from the anchor to the mouse.
    while (mouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint m = makeLocal(event.mouse.where);
        if (event.what == evMouseAuto) {
            // Held outside the text: scroll towards the mouse.
            int dx = m.x < 0 ? -1 : m.x >= size.x ? 1 : 0;
            int dy = m.y < 0 ? -1 : m.y >= size.y ? 1 : 0;
            if (dx || dy) scrollTo(delta.x + dx, delta.y + dy);
        }
        uint32_t q = getMousePtr(event.mouse.where);
        // Nothing is redrawn while the mouse stays on the same text position.
        if (q == curPtr) continue;
        blockMarked = false;
        selStart = std::min(anchor, q);
        selEnd = std::max(anchor, q);
        curPtr = q;
        cursorMoved_ = true;
        doUpdate();
    }
}

void TEditor::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evBroadcast) {
        // Scroll bar changes are followed only when they come from this editor's own bars and not
        // from updateBars' own setParams.
        if (event.message.command == cmScrollBarChanged && event.message.infoPtr && !updatingBars_ &&
            (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
            TPoint d = delta;
            if (hScrollBar) d.x = hScrollBar->value;
            if (vScrollBar) d.y = vScrollBar->value;
            if (d != delta) {
                delta = d;
                setCursor(curPos.x - delta.x, curPos.y - delta.y);
                drawView();
            }
        }
        // Broadcasts never reach the key, mouse or command handling below.
        return;
    }
    if (event.what == evNothing) return;
    // Locking turns the several changes one event can make into a single doUpdate at unlock.
    lock();
    switch (event.what) {
    case evMouseDown:
        if (event.mouse.buttons & mbLeftButton) {
            mouseTrack(event);
            clearEvent(event);
        }
        break;
    case evMouseWheel:
        // Scrolls three lines for each unit of wheel movement.
        scrollTo(delta.x, delta.y + event.mouse.wheel * 3);
        clearEvent(event);
        break;
    case evKeyDown:
        if (handleKey(event)) clearEvent(event);
        break;
    case evCommand:
        if (handleCommand(event.message.command)) clearEvent(event);
        break;
    default: break;
    }
    unlock();
}

// ---- TMemo -------------------------------------------------------------------

TMemo::TMemo(const TRect& bounds, TScrollBar* h, TScrollBar* v, TIndicator* ind, uint32_t aBufSize)
    : TEditor(bounds, h, v, ind, aBufSize) {}

const TPalette& TMemo::getPalette() const {
    static const TPalette p("\x1A\x1B", 2);
    return p;
}

void TMemo::handleEvent(TEvent& event) {
    // Tab belongs to the dialog: it moves to the next control.
    if (event.what == evKeyDown && (event.keyDown.keyCode == kbTab || event.keyDown.keyCode == kbShiftTab)) return;
    TEditor::handleEvent(event);
}

// ---- TFileEditor -------------------------------------------------------------

std::string backupName(const std::string& fileName) {
    // Drops parts.ext, appends ".bak", and keeps the directory part of fileName as written.
    quillon::PathParts parts = quillon::splitPath(fileName);
    // Keep the directory as written (with "\" or "/").
    std::string dir = fileName.substr(0, fileName.size() - parts.name.size() - parts.ext.size());
    return dir + parts.name + ".bak";
}

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* h, TScrollBar* v, TIndicator* ind,
                         const std::string& aFileName)
    : TEditor(bounds, h, v, ind, 0), fileName(aFileName) {
    // A failed load leaves isValid false, which valid(cmValid) then reports.
    if (!fileName.empty()) isValid = loadFile();
}

void TFileEditor::shutDown() {
    disableCommands({cmSave, cmSaveAs});
    TEditor::shutDown();
}

bool TFileEditor::loadFile() {
    if (!quillon::fileExists(fileName)) {
        // A new file: it is created when saved.
        setText(std::string());
        return true;
    }
    int64_t size = quillon::fileSize(fileName);
    std::string data;
    // Files of maxFileSize bytes or more are refused. The size is checked before reading and again
    // after, since the file can change in between.
    if (size < 0 || size >= static_cast<int64_t>(maxFileSize) || !quillon::readFile(fileName, data) ||
        data.size() >= maxFileSize || !setText(data)) {
        editorDialog(edReadError, &fileName);
        return false;
    }
    return true;
}

bool TFileEditor::saveFile() {
    // The file's current contents are written as the backup before it is overwritten; if the
    // backup cannot be written, the save stops.
    if (editorFlags & efBackupFiles) {
        std::string old;
        if (quillon::fileExists(fileName) && quillon::readFile(fileName, old)) {
            std::string bak = backupName(fileName);
            if (!quillon::writeFileAtomically(bak, old)) {
                editorDialog(edCreateError, &bak);
                return false;
            }
        }
    }
    if (!quillon::writeFileAtomically(fileName, text())) {
        // Reports a write error when the file exists and a create error when it does not.
        editorDialog(quillon::fileExists(fileName) ? edWriteError : edCreateError, &fileName);
        return false;
    }
    modified = false;
    if (!lockCount) doUpdate();
    return true;
}

bool TFileEditor::saveAs() {
    std::string name = fileName;
    if (editorDialog(edSaveAs, &name) != cmOK || name.empty()) return false;
    fileName = name;
    // The title broadcast goes out before saving, so the window shows the new name even if the
    // save fails.
    message(owner, evBroadcast, cmUpdateTitle, nullptr);
    return saveFile();
}

bool TFileEditor::save() { return fileName.empty() ? saveAs() : saveFile(); }

bool TFileEditor::valid(uint16_t command) {
    if (command == cmValid) return isValid;
    // Unchanged text and the clipboard never ask before closing. Otherwise cmNo discards the
    // changes by clearing modified, and any other answer blocks the close.
    if (!modified || isClipboard()) return true;
    switch (editorDialog(fileName.empty() ? edSaveUntitled : edSaveModify, &fileName)) {
    case cmYes: return save();
    case cmNo: modified = false; return true;
    default: return false;
    }
}

void TFileEditor::updateCommands() {
    TEditor::updateCommands();
    setCmdState(this, cmSave, true);
    setCmdState(this, cmSaveAs, true);
}

void TFileEditor::handleEvent(TEvent& event) {
    TEditor::handleEvent(event);
    // The base handler does not take cmSave or cmSaveAs, so they are handled here after it.
    if (event.what == evCommand && (event.message.command == cmSave || event.message.command == cmSaveAs)) {
        if (event.message.command == cmSave)
            save();
        else
            saveAs();
        clearEvent(event);
    }
}

}  // namespace tv
