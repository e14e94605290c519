/*
 * Keeps numbered lists of input-line texts in one process-wide map and lets the user pick from
 * them. historyAdd keeps each text once, newest last, and at most maxHistoryEntries per list.
 * THistory records its input line's text when the line loses focus, on cmRecordHistory, and just
 * before it opens a THistoryWindow. That window's THistoryViewer lists the entries newest first
 * and ends the modal run with cmOK or cmCancel.
 */
#include "tv/History.h"

#include <algorithm>
#include <memory>

namespace tv {

namespace {
// Built on the first call; every function in this file works on this one map.
std::map<int, std::vector<std::string>>& lists() {
    static std::map<int, std::vector<std::string>> l;
    return l;
}
}  // namespace

void historyAdd(int id, const std::string& s) {
    if (s.empty()) return;
    // The copy is removed before it is appended, so a repeated text moves to the end without
    // taking a second place; a 33rd entry pushes out index 0.
    auto& l = lists()[id];
    // A repeated entry moves to the newest place.
    l.erase(std::remove(l.begin(), l.end(), s), l.end());
    l.push_back(s);
    while (static_cast<int>(l.size()) > maxHistoryEntries) l.erase(l.begin());
}

int historyCount(int id) {
    auto it = lists().find(id);
    return it == lists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string historyStr(int id, int index) {
    auto it = lists().find(id);
    if (it == lists().end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
    return it->second[index];
}

const std::vector<std::string>& historyList(int id) {
    // An unknown id gets this shared empty list and adds no entry to the map.
    static const std::vector<std::string> empty;
    auto it = lists().find(id);
    return it == lists().end() ? empty : it->second;
}

const std::map<int, std::vector<std::string>>& allHistory() { return lists(); }

// Entries pass through historyAdd, so empty and repeated texts are dropped and, of a longer list,
// only the last 32 remain.
void setHistoryList(int id, std::vector<std::string> entries) {
    lists()[id].clear();
    for (const auto& e : entries) historyAdd(id, e);
}

void clearHistory() { lists().clear(); }

// ---- THistoryViewer --------------------------------------------------------

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v, int id)
    : TListViewer(bounds, 1, h, v), historyId(id) {
    // open() adds the input line's text just before the window is built, so item 0 is normally
    // that text.
    setRange(historyCount(id));
    if (range > 1) focusItem(1);  // the entry before the current text
}

const TPalette& THistoryViewer::getPalette() const {
    static const TPalette p("\x06\x06\x07\x06\x06", 5);
    return p;
}

// With 5 entries, item 0 reads index 4 and item 1 reads index 3; an index outside the list yields
// an empty string.
std::string THistoryViewer::getText(int item, int) {
    // Newest first.
    return historyStr(historyId, historyCount(historyId) - 1 - item);
}

// Both commands end the execView call in THistory::open, which copies the focused entry only on
// cmOK.
void THistoryViewer::handleEvent(TEvent& event) {
    if ((event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick)) ||
        (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
        endModal(cmOK);
        clearEvent(event);
        return;
    }
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) {
        endModal(cmCancel);
        clearEvent(event);
        return;
    }
    TListViewer::handleEvent(event);
}

// ---- THistoryWindow --------------------------------------------------------

THistoryWindow::THistoryWindow(const TRect& bounds, int id) : TWindow(bounds, "", wnNoNumber) {
    flags = wfClose;
    TScrollBar* v = standardScrollBar(true, false);
    TRect r = getExtent();
    // The viewer fills the window inside its one-cell frame.
    r.grow(-1, -1);
    viewer = new THistoryViewer(r, nullptr, v, id);
    insert(viewer);
    viewer->select();
}

const TPalette& THistoryWindow::getPalette() const {
    static const TPalette p("\x13\x13\x15\x18\x19\x13\x14", 7);
    return p;
}

std::string THistoryWindow::getSelection() { return viewer->getText(viewer->focused, 255); }

// ---- THistory --------------------------------------------------------------

THistory::THistory(const TRect& bounds, TInputLine* aLink, int id) : TView(bounds), link(aLink), historyId(id) {
    // Post-processing lets the button see a Down key the focused input line did not use;
    // broadcasts bring cmReleasedFocus and cmRecordHistory.
    options |= ofPostProcess;
    eventMask |= evBroadcast;
}

const TPalette& THistory::getPalette() const {
    static const TPalette p("\x16\x17", 2);
    return p;
}

void THistory::draw() {
    TDrawBuffer b;
    b.moveCStr(0, "\xDE~\x19~\xDD", getColor(0x0102));
    writeLine(0, 0, size.x, size.y, b);
}

void THistory::open() {
    if (!link || !owner) return;
    // If the line will not take the focus, nothing opens. Its current text is then recorded so
    // that the list begins with it.
    if (!link->focus()) return;
    historyAdd(historyId, link->getData());
    // One column wider on each side, one row above and seven below, clipped to the owner, then one
    // row shorter: a link at (3,2)-(30,3) gives (2,1)-(31,9). Under 3 rows or 6 columns nothing
    // opens.
    TRect r = link->getBounds();
    r.a.x -= 1;
    r.b.x += 1;
    r.b.y += 7;
    r.a.y -= 1;
    TRect limit = owner->getExtent();
    r.intersect(limit);
    r.b.y -= 1;
    if (r.height() < 3 || r.width() < 6) return;
    // Owned here and destroyed when open returns, after the selection has been read from it.
    auto w = std::make_unique<THistoryWindow>(r, historyId);
    uint16_t c = owner->execView(w.get());
    if (c == cmOK) {
        link->setData(w->getSelection());
        link->selectAll(true);
        link->drawView();
    }
}

void THistory::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        TEvent e = event;
        // Further moves and auto repeats are read and dropped until mouseEvent returns false, so
        // the rest of the click is used up before the window opens.
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {}
        clearEvent(event);
        open();
    } else if (event.what == evKeyDown && event.keyDown.keyCode == kbDown && link && (link->state & sfFocused)) {
        clearEvent(event);
        open();
    } else if (event.what == evBroadcast) {
        // Focus release counts only for this button's own line; cmRecordHistory makes every
        // history button record.
        if ((event.message.command == cmReleasedFocus && link && event.message.infoPtr == link) ||
            event.message.command == cmRecordHistory) {
            if (link) historyAdd(historyId, link->getData());
        }
    }
}

}  // namespace tv
