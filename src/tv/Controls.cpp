/*
 * Implements the text-mode controls: push buttons, static text and labels, check-box and
 * radio-button clusters, an input line with filter and range validators, and a position indicator.
 * Each control draws with colours taken from its own palette and reacts to mouse, key and
 * broadcast events. Buttons share default status by broadcasting cmGrabDefault and
 * cmReleaseDefault to their owner, and they follow command enabling through cmCommandSetChanged.
 * Labels recheck their linked view on each focus broadcast. The input line takes a snapshot of its
 * text, cursor and selection before each key, so a validator rejection can put everything back.
 */
#include "tv/Controls.h"

#include <algorithm>

#include "tv/MsgBox.h"

namespace tv {

// ---- TButton ---------------------------------------------------------------

TButton::TButton(const TRect& bounds, const std::string& aTitle, uint16_t aCommand, uint8_t aFlags)
    : TView(bounds), title(aTitle), command(aCommand), flags(aFlags), amDefault((aFlags & bfDefault) != 0) {
    // Pre- and post-processing let the button see its hot key while another view has the focus;
    // ofFirstClick lets a click on an unfocused button also press it.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    // The button starts disabled when its command is off; cmCommandSetChanged broadcasts keep this
    // in step later.
    if (!commandEnabled(command)) state |= sfDisabled;
}

const TPalette& TButton::getPalette() const {
    static const TPalette p("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
    return p;
}

void TButton::draw() { drawState(down_); }

// The colour priority is: disabled, then selected in an active owner, then default in an active
// owner, then normal. The low byte of the pair fills the face and the whole pair goes to moveCStr
// for the title.
void TButton::drawState(bool down) {
    uint16_t cButton;
    if (state & sfDisabled)
        cButton = getColor(0x0404);
    else {
        cButton = getColor(0x0501);
        if (state & sfActive) {
            if (state & sfSelected)
                cButton = getColor(0x0703);
            else if (amDefault)
                cButton = getColor(0x0602);
        }
    }
    uint8_t cShadow = mapColor(8);
    int W = size.x;
    // T is the title row, the middle of the face rows above the shadow row. With 2 or 3 rows T is
    // 0; with 4 rows T is 1.
    int T = size.y > 1 ? size.y / 2 - 1 : 0;
    // Face rows are 0 to size.y-2. A one-row button draws only row 0 and leaves through the break
    // below.
    for (int y = 0; y <= size.y - 2 || (size.y == 1 && y == 0); ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', cShadow, W);
        // A pressed button draws its face one column to the right and without its right shadow.
        int s = down ? 1 : 0;
        b.moveChar(s, ' ', cButton & 0xFF, W - 1);
        if (!down && size.y > 1) b.moveChar(W - 1, y == 0 ? '\xDC' : '\xDB', cShadow, 1);
        if (y == T && !title.empty()) {
            // The title is centred in the W-1 face columns, with at least one column of margin.
            // For example, W=14 and "Cancel" (6 wide) gives l=(13-6)/2=3.
            int l = (flags & bfLeftJust) ? 1 : (W - 1 - cstrlen(title)) / 2;
            if (l < 1) l = 1;
            b.moveCStr(s + l, title, cButton);
            // Monochrome screens cannot show the focus by colour.
            if ((state & sfSelected) && (state & sfActive) && mapColor(1) == mapColor(3)) {
                b.putChar(s, '\x10');
                b.putChar(s + W - 2, '\x11');
            }
        }
        writeLine(0, y, W, 1, b);
        if (size.y == 1) break;
    }
    // The last row is the bottom shadow strip, offset by one column unless the button is down.
    if (size.y > 1) {
        TDrawBuffer b;
        b.moveChar(0, ' ', cShadow, W);
        if (!down) b.moveChar(1, '\xDF', cShadow, W - 1);
        writeLine(0, size.y - 1, W, 1, b);
    }
}

void TButton::setState(uint16_t aState, bool enable) {
    TView::setState(aState, enable);
    // A button that gains the focus claims default status from the owner's bfDefault button, and
    // it gives that status back when it loses the focus.
    if (aState & sfFocused) makeDefault(enable);
}

void TButton::makeDefault(bool enable) {
    // A bfDefault button never broadcasts here; it only reacts to the grab and release broadcasts
    // of other buttons.
    if (flags & bfDefault) return;
    message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    amDefault = enable;
    drawView();
}

void TButton::press() {
    // The owner's views receive cmRecordHistory before the button's command is sent or queued.
    message(owner, evBroadcast, cmRecordHistory, nullptr);
    // A bfBroadcast button sends its command at once to the owner's views, with itself as info;
    // otherwise the command is queued as an event.
    if (flags & bfBroadcast)
        message(owner, evBroadcast, command, this);
    else
        putEvent(TEvent::command(command, this));
}

void TButton::handleEvent(TEvent& event) {
    TRect clickRect = getExtent();
    // The right-hand shadow column does not count as part of the button for clicks.
    clickRect.b.x--;
    if (event.what == evMouseDown) {
        if (state & sfDisabled) {
            clearEvent(event);
            return;
        }
        TView::handleEvent(event);
        if (event.what == evNothing && !(options & ofFirstClick)) return;
        bool in = true;
        down_ = true;
        drawView();
        TEvent e = event;
        // The button looks pressed only while the pointer is over it. It presses only if the mouse
        // is released inside it; releasing outside cancels.
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {
            bool d = clickRect.contains(makeLocal(e.mouse.where));
            if (d != in) {
                in = d;
                down_ = d;
                drawView();
            }
        }
        in = clickRect.contains(makeLocal(e.mouse.where));
        down_ = false;
        drawView();
        if (in) press();
        clearEvent(event);
        return;
    }
    TView::handleEvent(event);
    if (event.what == evKeyDown) {
        char c = hotKey(title);
        uint16_t k = event.keyDown.keyCode;
        // Three things press the button: Alt plus its hot key; the plain hot-key letter during the
        // owner's post-process phase; or Space on the focused button. A disabled button still
        // swallows the key without pressing.
        if ((c && k == getAltCode(c)) ||
            (owner && owner->phase == phPostProcess && c && upCase(static_cast<char>(event.keyDown.charCode())) == c &&
             event.keyDown.charCode() >= ' ') ||
            ((state & sfFocused) && event.keyDown.charCode() == ' ')) {
            if (!(state & sfDisabled)) press();
            clearEvent(event);
        }
    } else if (event.what == evBroadcast) {
        switch (event.message.command) {
        // Whichever button holds default status presses on cmDefault, and no other button does.
        case cmDefault:
            if (amDefault && !(state & sfDisabled)) {
                press();
                clearEvent(event);
            }
            break;
        case cmGrabDefault:
        case cmReleaseDefault:
            if (flags & bfDefault) {
                // The bfDefault button loses its default look when another button grabs default
                // status and regains it on release.
                amDefault = event.message.command == cmReleaseDefault;
                drawView();
            }
            break;
        case cmCommandSetChanged:
            // The button redraws only when its disabled state disagrees with the command's current
            // enabled state.
            if (((state & sfDisabled) != 0) == commandEnabled(command)) {
                setState(sfDisabled, !commandEnabled(command));
                drawView();
            }
            break;
        default: break;
        }
    }
}

// ---- TStaticText -----------------------------------------------------------

TStaticText::TStaticText(const TRect& bounds, const std::string& aText) : TView(bounds), text(aText) {
    // The right edge of the text follows the owner when the owner grows.
    growMode |= gfGrowHiX;
}

const TPalette& TStaticText::getPalette() const {
    static const TPalette p("\x06", 1);
    return p;
}

// Splits the text into paragraphs at "\r", "\n" or "\r\n", and wraps each paragraph at blanks to
// fit the width. A paragraph that starts with byte 3 is centred. For example, at width 10, "hello
// big world" becomes "hello big" and "world".
std::vector<std::string> TStaticText::formatLines(const std::string& s, int width) {
    std::vector<std::string> out;
    if (width <= 0) return out;
    size_t i = 0;
    // Because the test is <=, an empty string still yields one empty line.
    while (i <= s.size()) {
        size_t end = s.find_first_of("\r\n", i);
        if (end == std::string::npos) end = s.size();
        std::string para = s.substr(i, end - i);
        bool centre = !para.empty() && para[0] == '\x03';
        if (centre) para.erase(0, 1);
        // Wrap at blanks; a word longer than the width is cut.
        std::vector<std::string> lines;
        size_t p = 0;
        if (para.empty()) lines.push_back("");
        while (p < para.size()) {
            size_t len = para.size() - p;
            if (static_cast<int>(len) <= width) {
                lines.push_back(para.substr(p));
                break;
            }
            // The search for a blank stops at p+width, so a blank exactly there still allows a
            // full-width line. If no blank lies after p, the text is cut hard at the width.
            size_t brk = para.rfind(' ', p + width);
            if (brk == std::string::npos || brk < p || brk == p) {
                lines.push_back(para.substr(p, width));
                p += width;
            } else {
                lines.push_back(para.substr(p, brk - p));
                p = brk + 1;
            }
            while (p < para.size() && para[p] == ' ') ++p;
        }
        for (auto& l : lines) {
            if (centre) {
                while (!l.empty() && l.back() == ' ') l.pop_back();
                // For example, width 20 and a 6-character line gives a pad of 7.
                int pad = (width - static_cast<int>(l.size())) / 2;
                if (pad > 0) l = std::string(pad, ' ') + l;
            }
            out.push_back(l);
        }
        // A paragraph without a line end is the last one.
        if (end >= s.size()) break;
        // "\r\n" counts as one line end.
        i = end + ((s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n') ? 2 : 1);
        // A trailing line end adds no empty line: "a\r\n" yields only "a".
        if (i == s.size()) break;
    }
    return out;
}

void TStaticText::draw() {
    uint8_t c = mapColor(1);
    // Lines beyond the view's height are dropped, and rows past the text are left blank.
    auto lines = formatLines(getText(), size.x);
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', c, size.x);
        if (y < static_cast<int>(lines.size())) b.moveStr(0, lines[y], c, size.x);
        writeLine(0, y, size.x, 1, b);
    }
}

// ---- TLabel ----------------------------------------------------------------

TLabel::TLabel(const TRect& bounds, const std::string& aText, TView* aLink) : TStaticText(bounds, aText), link(aLink) {
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    // Unlike plain static text, a label keeps its size when the owner is resized.
    growMode = 0;
}

const TPalette& TLabel::getPalette() const {
    static const TPalette p("\x07\x08\x09\x09\x0D\x0D", 6);
    return p;
}

// The colour comes from the state of the link and the label: disabled link first, then a focused
// link (light), then normal. The text starts at column 1.
void TLabel::draw() {
    uint16_t color;
    if (link && (link->state & sfDisabled))
        color = getColor(0x0505);
    else if (light)
        color = getColor(0x0402);
    else
        color = getColor(0x0301);
    TDrawBuffer b;
    b.moveChar(0, ' ', color & 0xFF, size.x);
    b.moveCStr(1, text, color);
    writeLine(0, 0, size.x, 1, b);
}

void TLabel::handleEvent(TEvent& event) {
    TStaticText::handleEvent(event);
    auto focusLink = [&] {
        // The event is cleared even when the link is disabled or not selectable and so gets no
        // focus.
        if (link && !(link->state & sfDisabled) && (link->options & ofSelectable)) link->focus();
        clearEvent(event);
    };
    if (event.what == evMouseDown) {
        focusLink();
    } else if (event.what == evKeyDown) {
        char c = hotKey(text);
        if (c && (event.keyDown.keyCode == getAltCode(c) ||
                  (owner && owner->phase == phPostProcess && event.keyDown.charCode() >= ' ' &&
                   upCase(static_cast<char>(event.keyDown.charCode())) == c)))
            focusLink();
    } else if (event.what == evBroadcast &&
               (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
        // Any focus change in the owner makes the label check again whether its own link holds the
        // focus.
        light = link && (link->state & sfFocused);
        drawView();
    }
}

// ---- TCluster --------------------------------------------------------------

TCluster::TCluster(const TRect& bounds, std::vector<std::string> aStrings)
    : TView(bounds), strings(std::move(aStrings)) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    // Column 2 is the marker position inside the icon of item 0.
    setCursor(2, 0);
    showCursor();
}

const TPalette& TCluster::getPalette() const {
    static const TPalette p("\x10\x11\x12\x12\x1F", 5);
    return p;
}

bool TCluster::buttonState(int item) const {
    // Items 32 and above have no bit in enableMask and count as enabled; negative items count as
    // disabled. For example, buttonState(40) is true and buttonState(-1) is false.
    if (item < 0 || item >= 32) return item >= 0;
    return (enableMask >> item) & 1;
}

void TCluster::setButtonState(uint32_t mask, bool enable) {
    if (enable)
        enableMask |= mask;
    else
        enableMask &= ~mask;
    bool any = false;
    // The cluster becomes unselectable when every item is disabled. If the current item was
    // disabled, the selection moves forward to the next enabled item.
    for (int i = 0; i < itemCount(); ++i) any = any || buttonState(i);
    if (any)
        options |= ofSelectable;
    else
        options &= ~ofSelectable;
    if (!buttonState(sel)) moveSel(sel, 1);
    drawView();
}

uint16_t TCluster::getHelpCtx() {
    // Uses the help context of the selected item when one is set, else the view's own help
    // context.
    if (sel >= 0 && sel < static_cast<int>(itemHelp_.size()) && itemHelp_[sel] != hcNoContext) return itemHelp_[sel];
    return TView::getHelpCtx();
}

int TCluster::column(int item) const {
    // x of the column holding item; columns are as wide as their longest text.
    int x = 0;
    int rows = std::max(1, size.y);
    int col = item / rows;
    for (int c = 0; c < col; ++c) {
        int w = 0;
        for (int i = c * rows; i < (c + 1) * rows && i < itemCount(); ++i) w = std::max(w, cstrlen(strings[i]));
        // Each column is 5 icon columns plus 1 gap wider than its longest text. In a one-row
        // cluster with "Replace ~e~xisting" (17 wide) first, item 1 starts at x=23.
        x += w + 6;
    }
    return x;
}

TPoint TCluster::itemPos(int item) const {
    int rows = std::max(1, size.y);
    return {column(item), item % rows};
}

int TCluster::findSel(TPoint p) const {
    if (!getExtent().contains(p)) return -1;
    for (int i = 0; i < itemCount(); ++i) {
        TPoint ip = itemPos(i);
        // An item's hit area ends where the item in the same row of the next column begins; the
        // last column reaches the right edge.
        int next = (i + std::max(1, size.y) < itemCount()) ? column(i + std::max(1, size.y)) : size.x;
        if (ip.y == p.y && p.x >= ip.x && p.x < next) return i;
    }
    return -1;
}

void TCluster::drawBox(const std::string& icon, char marker) {
    uint16_t cNorm = getColor(0x0301), cSel = getColor(0x0402), cDis = getColor(0x0505);
    int nrows = std::max(0, size.y);
    // Every row is built first and written afterwards, because items of several columns share each
    // row.
    std::vector<TDrawBuffer> rows(static_cast<size_t>(nrows));
    for (int y = 0; y < nrows; ++y) rows[y].moveChar(0, ' ', cNorm & 0xFF, size.x);
    for (int i = 0; i < itemCount(); ++i) {
        TPoint p = itemPos(i);
        if (p.y >= nrows) continue;
        uint16_t c = cNorm;
        if (!buttonState(i))
            c = cDis;
        else if (i == sel && (state & sfFocused))
            c = cSel;
        rows[p.y].moveStr(p.x, icon, c & 0xFF);
        if (mark(i)) rows[p.y].putChar(p.x + 2, marker);
        rows[p.y].moveCStr(p.x + 5, strings[i], c);
    }
    for (int y = 0; y < nrows; ++y) writeLine(0, y, size.x, 1, rows[y]);
    // The cursor goes to the marker of the selected item; a negative selection is treated as item
    // 0.
    TPoint sp = itemPos(std::max(0, sel));
    setCursor(sp.x + 2, sp.y);
}

void TCluster::setState(uint16_t aState, bool enable) {
    TView::setState(aState, enable);
    if (aState & sfSelected) drawView();
}

void TCluster::moveSel(int to, int step) {
    int n = itemCount();
    if (n == 0) return;
    for (int k = 0; k < n; ++k) {
        // The search wraps at both ends and tries each item once. For example, with n=3, to=-1 and
        // step -1, it tries 2 first. If every item is disabled, sel stays where it was.
        int i = ((to + k * step) % n + n) % n;
        if (buttonState(i)) {
            sel = i;
            return;
        }
    }
}

void TCluster::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // A cluster with no enabled item ignores everything after base handling.
    if (!(options & ofSelectable)) return;
    if (event.what == evMouseDown) {
        int i = findSel(makeLocal(event.mouse.where));
        TEvent e = event;
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {}
        // An item is pressed only when the mouse is released over the same enabled item it went
        // down on.
        if (i >= 0 && findSel(makeLocal(e.mouse.where)) == i && buttonState(i)) {
            sel = i;
            press(i);
            movedTo(i);
            drawView();
        }
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        uint16_t k = event.keyDown.keyCode;
        if (state & sfFocused) {
            int rows = std::max(1, size.y);
            bool moved = true;
            switch (k) {
            case kbUp: moveSel(sel - 1, -1); break;
            case kbDown: moveSel(sel + 1, 1); break;
            // Right and Left jump to the same row of the next or previous column; when there is
            // none, they step to the next or previous item.
            case kbRight: moveSel(sel + rows < itemCount() ? sel + rows : sel + 1, 1); break;
            case kbLeft: moveSel(sel - rows >= 0 ? sel - rows : sel - 1, -1); break;
            default: moved = false;
            }
            if (moved) {
                movedTo(sel);
                drawView();
                clearEvent(event);
                return;
            }
            if (event.keyDown.charCode() == ' ') {
                if (buttonState(sel)) press(sel);
                drawView();
                clearEvent(event);
                return;
            }
        }
        for (int i = 0; i < itemCount(); ++i) {
            char c = hotKey(strings[i]);
            if (!c) continue;
            // Alt plus the letter always hits. The plain letter hits only while the cluster is
            // focused or the owner is in its post-process phase. A disabled item, or a failed
            // focus, swallows the key without selecting anything.
            bool hit = k == getAltCode(c) ||
                       (((owner && owner->phase == phPostProcess) || (state & sfFocused)) &&
                        event.keyDown.charCode() >= ' ' && upCase(static_cast<char>(event.keyDown.charCode())) == c);
            if (hit) {
                if (buttonState(i) && focus()) {
                    sel = i;
                    movedTo(sel);
                    press(sel);
                    drawView();
                }
                clearEvent(event);
                return;
            }
        }
    }
}

void TCluster::draw() {}

// Each item owns one bit of value; items from 32 up are never marked, and pressing them does
// nothing.
bool TCheckBoxes::mark(int item) { return item < 32 && ((value >> item) & 1); }
void TCheckBoxes::press(int item) {
    if (item < 32) value ^= (1u << item);
}
void TCheckBoxes::draw() { drawBox(" [ ] ", 'X'); }

// value holds the index of the one marked item. Pressing an item marks it, and in this class so
// does moving the selection onto it.
bool TRadioButtons::mark(int item) { return value == static_cast<uint32_t>(item); }
void TRadioButtons::press(int item) { value = static_cast<uint32_t>(item); }
void TRadioButtons::movedTo(int item) { value = static_cast<uint32_t>(item); }
void TRadioButtons::draw() { drawBox(" ( ) ", '\x07'); }

// ---- validators ------------------------------------------------------------

bool TFilterValidator::isValidInput(std::string& s, bool) {
    // Every character must be in validChars, so an empty string passes.
    return std::all_of(s.begin(), s.end(), [&](char c) { return validChars.find(c) != std::string::npos; });
}

bool TFilterValidator::isValid(const std::string& s) {
    std::string t = s;
    return isValidInput(t, false);
}

void TFilterValidator::error() { messageBox("Invalid character in input", mfError | mfOKButton); }

// The minus sign is allowed only when the range reaches below zero.
TRangeValidator::TRangeValidator(long aMin, long aMax)
    : TFilterValidator(aMin < 0 ? "0123456789+-" : "0123456789+"), min(aMin), max(aMax) {}

bool TRangeValidator::isValid(const std::string& s) {
    if (!TFilterValidator::isValid(s)) return false;
    size_t i = 0;
    bool neg = false;
    // One leading sign is allowed. A sign alone, or an empty string, fails. The filter accepts
    // signs anywhere, but the loop below rejects any sign after the first position.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Digits are accumulated only up to 10^10, so long long cannot overflow; any longer number
        // fails whatever min and max are.
        if (v > 10000000000LL) return false;
    }
    if (neg) v = -v;
    return v >= min && v <= max;
}

void TRangeValidator::error() {
    messageBox("Value not in the range " + std::to_string(min) + " to " + std::to_string(max), mfError | mfOKButton);
}

// ---- TInputLine ------------------------------------------------------------

TInputLine::TInputLine(const TRect& bounds, int aMaxLen, std::unique_ptr<TValidator> aValidator)
    : TView(bounds), maxLen(aMaxLen), validator(std::move(aValidator)) {
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

const TPalette& TInputLine::getPalette() const {
    static const TPalette p("\x13\x13\x14\x15", 4);
    return p;
}

bool TInputLine::canScroll(int delta) const {
    if (delta < 0) return firstPos > 0;
    // The line can scroll right while the text from firstPos on does not fit in size.x-2 columns.
    // For example, size.x=12, 15 characters and firstPos=4 give 13 > 12.
    return static_cast<int>(data.size()) - firstPos + 2 > size.x;
}

void TInputLine::draw() {
    uint8_t color = (state & sfFocused) ? mapColor(2) : mapColor(1);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    // Text occupies columns 1 to size.x-2; columns 0 and size.x-1 hold the scroll marks.
    if (firstPos < static_cast<int>(data.size())) b.moveStr(1, data.substr(firstPos), color, size.x - 2);
    if (canScroll(1)) b.moveChar(size.x - 1, '\x10', mapColor(4), 1);
    if (state & sfFocused) {
        if (canScroll(-1)) b.moveChar(0, '\x11', mapColor(4), 1);
        // The selection highlight is clipped to the visible text columns.
        int l = std::max(0, selStart - firstPos), r = std::min(size.x - 2, selEnd - firstPos);
        for (int i = l; i < r; ++i) b.putAttribute(i + 1, mapColor(3));
    }
    writeLine(0, 0, size.x, size.y, b);
    setCursor(curPos - firstPos + 1, 0);
}

// Keeps the cursor inside the visible text. For example, with size.x=10 (w=8), curPos=12 and
// firstPos=0, firstPos becomes 5, which puts the cursor at column 8.
void TInputLine::adjustFirst() {
    curPos = std::max(0, std::min(curPos, static_cast<int>(data.size())));
    if (firstPos > curPos) firstPos = curPos;
    int w = size.x - 2;
    if (curPos - firstPos >= w) firstPos = curPos - w + 1;
    firstPos = std::max(0, firstPos);
}

int TInputLine::mouseDelta(const TEvent& e) const {
    TPoint p = makeLocal(e.mouse.where);
    // The edge columns report -1 or +1, so an auto-repeat during a drag scrolls the text.
    if (p.x <= 0) return -1;
    if (p.x >= size.x - 1) return 1;
    return 0;
}

int TInputLine::mousePos(const TEvent& e) const {
    TPoint p = makeLocal(e.mouse.where);
    // A click in the left mark column counts as the first text column.
    int x = std::max(p.x, 1);
    int pos = x + firstPos - 1;
    return std::max(0, std::min(pos, static_cast<int>(data.size())));
}

void TInputLine::deleteSelect() {
    if (selStart < selEnd) {
        data.erase(selStart, selEnd - selStart);
        curPos = selStart;
    }
    selStart = selEnd = curPos;
}

// The validator works on a copy of the text. A rejection restores the snapshot taken at the start
// of the key. Accepted text may be changed by the validator and is cut to maxLen.
bool TInputLine::checkValid(bool noAutoFill) {
    if (!validator) return true;
    std::string s = data;
    if (!validator->isValidInput(s, noAutoFill)) {
        data = oldData_;
        curPos = oldCurPos_;
        selStart = oldSelStart_;
        selEnd = oldSelEnd_;
        return false;
    }
    if (static_cast<int>(s.size()) > maxLen) s.resize(maxLen);
    data = s;
    return true;
}

void TInputLine::selectAll(bool enable) {
    selStart = 0;
    selEnd = enable ? static_cast<int>(data.size()) : 0;
    curPos = selEnd;
    // firstPos is chosen so the end of the text is visible when all of it is selected.
    firstPos = std::max(0, curPos - size.x + 2);
    drawView();
}

void TInputLine::setData(const std::string& s) {
    // A negative maxLen leaves the line empty.
    data = s.substr(0, std::max(0, maxLen));
    selectAll((state & sfFocused) != 0);
}

void TInputLine::setState(uint16_t aState, bool enable) {
    TView::setState(aState, enable);
    // Selecting the line selects its text; a menu or a modal view on top
    // takes only the focus and leaves the text as it is.
    if (aState == sfSelected || (aState == sfActive && (state & sfSelected))) selectAll(enable);
}

bool TInputLine::valid(uint16_t command) {
    // cmCancel, cmValid and cmReleasedFocus pass without validating. Any other command with
    // invalid text selects the line and is refused.
    if (validator && command != cmCancel && command != cmValid && command != cmReleasedFocus) {
        if (!validator->validate(data)) {
            select();
            return false;
        }
    }
    return true;
}

void TInputLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Only the selected line reacts to the mouse and keys.
    if (!(state & sfSelected)) return;
    if (event.what == evMouseDown) {
        if (event.mouse.eventFlags & meDoubleClick) {
            selectAll(true);
            clearEvent(event);
            return;
        }
        // The press point is the anchor, and dragging selects from it in either direction.
        int anchor = mousePos(event);
        curPos = anchor;
        selStart = selEnd = anchor;
        adjustFirst();
        drawView();
        TEvent e = event;
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {
            if (e.what == evMouseAuto) {
                int d = mouseDelta(e);
                if (canScroll(d)) firstPos += d;
            }
            curPos = mousePos(e);
            selStart = std::min(anchor, curPos);
            selEnd = std::max(anchor, curPos);
            adjustFirst();
            drawView();
        }
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown) return;
    // This snapshot is what checkValid restores when the validator rejects the edit.
    oldData_ = data;
    oldCurPos_ = curPos;
    oldSelStart_ = selStart;
    oldSelEnd_ = selEnd;
    bool extend = (event.keyDown.controlKeyState & kbShift) != 0;
    // The anchor is the selection end opposite the cursor. For example, with selection 2..5 and
    // cursor 5, Shift+Left gives 2..4.
    int anchor = (selStart == selEnd) ? curPos : (curPos == selStart ? selEnd : selStart);
    uint16_t k = event.keyDown.keyCode;
    auto isWordChar = [](char c) { return c != ' ' && c != '\t'; };
    bool moved = true;
    switch (k) {
    case kbLeft: --curPos; break;
    case kbRight: ++curPos; break;
    case kbHome: curPos = 0; break;
    case kbEnd: curPos = static_cast<int>(data.size()); break;
    // A word is a run of characters other than space and tab. Ctrl+Left skips blanks, then the
    // word, and stops at the word's start.
    case kbCtrlLeft:
        while (curPos > 0 && !isWordChar(data[curPos - 1])) --curPos;
        while (curPos > 0 && isWordChar(data[curPos - 1])) --curPos;
        break;
    case kbCtrlRight:
        while (curPos < static_cast<int>(data.size()) && isWordChar(data[curPos])) ++curPos;
        while (curPos < static_cast<int>(data.size()) && !isWordChar(data[curPos])) ++curPos;
        break;
    default: moved = false;
    }
    if (moved) {
        curPos = std::max(0, std::min(curPos, static_cast<int>(data.size())));
        if (extend) {
            selStart = std::min(anchor, curPos);
            selEnd = std::max(anchor, curPos);
        } else {
            selStart = selEnd = curPos;
        }
    } else {
        switch (k) {
        case kbBack:
            if (selStart < selEnd)
                deleteSelect();
            else if (curPos > 0) {
                data.erase(curPos - 1, 1);
                --curPos;
                selStart = selEnd = curPos;
            }
            checkValid(true);
            break;
        case kbDel:
            if (selStart < selEnd)
                deleteSelect();
            else if (curPos < static_cast<int>(data.size()))
                data.erase(curPos, 1);
            checkValid(true);
            break;
        // Ins switches between insert and overwrite mode.
        case kbIns: setState(sfCursorIns, !(state & sfCursorIns)); break;
        // Ctrl+Y clears the line without asking the validator.
        case kbCtrlY:
            data.clear();
            curPos = 0;
            selStart = selEnd = 0;
            break;
        default: {
            uint8_t ch = event.keyDown.charCode();
            // Plain characters only: Ctrl codes and keys without a character pass on.
            if (ch < ' ' || (event.keyDown.controlKeyState & (kbCtrlShift | kbAltShift))) return;
            if (selStart < selEnd) deleteSelect();
            bool overwrite = (state & sfCursorIns) != 0;
            // Overwriting at the end of the text falls back to inserting. Inserting at maxLen
            // drops the character silently.
            if (overwrite && curPos < static_cast<int>(data.size())) {
                data[curPos] = static_cast<char>(ch);
                ++curPos;
            } else if (static_cast<int>(data.size()) < maxLen) {
                data.insert(data.begin() + curPos, static_cast<char>(ch));
                ++curPos;
            }
            selStart = selEnd = curPos;
            checkValid(false);
            break;
        }
        }
    }
    // Every key handled above ends here; a key that was not handled returned earlier with its
    // event left in place.
    adjustFirst();
    drawView();
    clearEvent(event);
}

// ---- TIndicator ------------------------------------------------------------

TIndicator::TIndicator(const TRect& bounds) : TView(bounds) { growMode = gfGrowLoY | gfGrowHiY; }

const TPalette& TIndicator::getPalette() const {
    static const TPalette p("\x02\x03", 2);
    return p;
}

// Draws a double line normally and a single line while the owner is dragged. A modified mark goes
// at column 0.
void TIndicator::draw() {
    bool dragging = (state & sfDragging) != 0;
    uint8_t color = dragging ? mapColor(2) : mapColor(1);
    TDrawBuffer b;
    b.moveChar(0, dragging ? '\xC4' : '\xCD', color, size.x);
    if (modified) b.putChar(0, '\x0F');
    std::string s(1, ' ');
    s.append(std::to_string(location.y + 1)).append(1, ':').append(std::to_string(location.x + 1)).append(1, ' ');
    int colon = static_cast<int>(s.find(':'));
    // The one-based row:column is placed so the colon sits at column 8. For example, location
    // (4,11) gives " 12:5 ", which starts at column 5.
    b.moveStr(std::max(1, 8 - colon), s, color);
    writeLine(0, 0, size.x, 1, b);
}

void TIndicator::setState(uint16_t aState, bool enable) {
    TView::setState(aState, enable);
    // Redraws when dragging starts or stops, so the line style follows.
    if (aState == sfDragging) drawView();
}

void TIndicator::setValue(TPoint aLocation, bool aModified) {
    // Redraws only when the position or the modified flag changes.
    if (location != aLocation || modified != aModified) {
        location = aLocation;
        modified = aModified;
        drawView();
    }
}

}  // namespace tv
