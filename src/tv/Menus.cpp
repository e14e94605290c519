/*
 * Builds menu trees and runs them as modal views: a menu bar, drop-down boxes, free-standing
 * pop-ups, and a status line that maps keys and clicks to commands. TMenuView::execute is the
 * modal loop shared by bar and box. It opens a submenu by creating a TMenuBox, running it through
 * the owner's execView, and taking back the box's exitEvent, an event the child left unconsumed,
 * which it then processes as its own. Item enabled flags are refreshed from the command set before
 * every redraw. The chosen command is returned from execute; TMenuBar and popupMenu then post or
 * send it.
 */
#include "tv/Menus.h"

#include <algorithm>

#include "tv/Program.h"
#include "tv/Window.h"

namespace tv {

// A command item. keyCode is the key findKeyBinding matches; param is the text shown at a box's
// right edge.
TMenuItem TMenuItem::item(const std::string& name, uint16_t command, uint16_t keyCode, uint16_t helpCtx,
                          const std::string& param) {
    TMenuItem i;
    i.name = name;
    i.command = command;
    i.keyCode = keyCode;
    i.helpCtx = helpCtx;
    i.param = param;
    return i;
}

TMenuItem TMenuItem::submenu(const std::string& name, TMenu menu, uint16_t helpCtx, uint16_t keyCode) {
    TMenuItem i;
    i.name = name;
    i.helpCtx = helpCtx;
    i.keyCode = keyCode;
    // The submenu is shared, so copies of the item and any open TMenuBox all see the disabled
    // flags that updateMenu writes.
    i.subMenu = std::make_shared<TMenu>(std::move(menu));
    return i;
}

TMenuItem TMenuItem::separator() { return TMenuItem{}; }

// ---- TMenuView -------------------------------------------------------------

TMenuView::TMenuView(const TRect& bounds, std::shared_ptr<TMenu> aMenu, TMenuView* parent)
    : TView(bounds), menu(std::move(aMenu)), parentMenu(parent) {
    eventMask |= evBroadcast;
}

const TPalette& TMenuView::getPalette() const {
    static const TPalette p("\x02\x03\x04\x05\x06\x07", 6);
    return p;
}

// Recurses through submenus and sets each command item's disabled flag from the current command
// set. Separators and submenu entries keep their flags.
void TMenuView::updateMenu(TMenu& m) {
    for (auto& it : m.items) {
        if (it.subMenu)
            updateMenu(*it.subMenu);
        else if (!it.isSeparator())
            it.disabled = !commandEnabled(it.command);
    }
}

// Separators are never hit, so a click on one gives -1.
int TMenuView::itemAt(TPoint local) const {
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i)
        if (!menu->items[i].isSeparator() && getItemRect(i).contains(local)) return i;
    return -1;
}

// While the menu runs modally it reports the highlighted item's help context, which the status
// line reads from the top view.
uint16_t TMenuView::getHelpCtx() {
    if (current >= 0 && current < static_cast<int>(menu->items.size()) && (state & sfModal))
        return menu->items[current].helpCtx;
    return TView::getHelpCtx();
}

// Scans at most n items from `from`, stepping by +1 or -1 and wrapping both ways; the double
// modulo keeps negative indices in range. Example: n 5, from -1, step -1 checks 4, 3, 2 and so on.
// Returns -1 for an empty menu or one holding only separators.
int TMenuView::firstSelectable(int from, int step) const {
    int n = static_cast<int>(menu->items.size());
    for (int k = 0; k < n; ++k) {
        int i = ((from + k * step) % n + n) % n;
        if (!menu->items[i].isSeparator()) return i;
    }
    return -1;
}

// Compares the upper-cased letter with each item's hotKey. A zero letter finds nothing.
int TMenuView::findHotLetter(char c) const {
    c = upCase(c);
    if (!c) return -1;
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i)
        if (hotKey(menu->items[i].name) == c) return i;
    return -1;
}

// Searches depth-first in menu order, so the first item bound to a key wins. kbNoKey never
// matches.
bool TMenuView::findKeyBinding(const TMenu& m, uint16_t keyCode, uint16_t& command) const {
    for (const auto& it : m.items) {
        if (it.subMenu) {
            if (findKeyBinding(*it.subMenu, keyCode, command)) return true;
        } else if (!it.isSeparator() && it.keyCode == keyCode && keyCode != kbNoKey) {
            command = it.command;
            return true;
        }
    }
    return false;
}

// Walks up the chain of parent menus, so a press or drag over any enclosing menu can be handed up.
bool TMenuView::hitsAncestor(TPoint where) const {
    for (TMenuView* p = parentMenu; p; p = p->parentMenu)
        if (p->mouseInView(where)) return true;
    return false;
}

// Places the child box with subMenuBounds and runs it modally through the owner; without an owner,
// 0 is returned. The box's exitEvent is copied out before the box is deleted, so the caller can
// replay it.
uint16_t TMenuView::runSubMenu(int item, TEvent& handBack) {
    TRect r = subMenuBounds(item);
    auto* box = new TMenuBox(r, menu->items[item].subMenu, this);
    box->helpCtx = menu->items[item].helpCtx;
    uint16_t cmd = owner ? owner->execView(box) : 0;
    handBack = box->exitEvent;
    delete box;
    drawView();
    return cmd;
}

// Runs until an enabled command item is chosen, returning its command, or until the menu is left,
// returning 0. On leaving, exitEvent is set when the ending event belongs to an enclosing menu.
// The loop state is current, the highlighted item, and autoOpen: when set, the next pass opens
// current's submenu instead of reading an event.
uint16_t TMenuView::execute() {
    exitEvent = TEvent{};
    int n = static_cast<int>(menu->items.size());
    if (n == 0) return 0;
    if (current < 0 || current >= n || menu->items[current].isSeparator()) current = firstSelectable(0, 1);
    // openOnStart is consumed here, so the next execute starts closed unless it is set again.
    bool autoOpen = openOnStart;
    openOnStart = false;
    bool haveEvent = false;
    TEvent e;
    auto choose = [&](int i) -> bool {
        // true when the item's command ends the menu
        if (i < 0) return false;
        current = i;
        // Choosing a submenu item opens it on the next pass. A disabled item is highlighted but
        // not returned.
        if (menu->items[i].subMenu) {
            autoOpen = true;
            return false;
        }
        return !menu->items[i].disabled;
    };
    for (;;) {
        updateMenu(*menu);
        drawView();
        if (!haveEvent) {
            if (autoOpen && current >= 0 && menu->items[current].subMenu) {
                TEvent back;
                uint16_t cmd = runSubMenu(current, back);
                if (cmd) return cmd;
                if (back.what == evNothing) {
                    // Esc in the submenu: stay here with the submenu closed.
                    autoOpen = false;
                    continue;
                }
                // Any other event the submenu handed back, such as a click on this menu or an
                // arrow for the bar, is processed below in this pass.
                e = back;
                haveEvent = true;
            } else {
                getEvent(e);
            }
        }
        haveEvent = false;
        if (e.what & evMouse) {
            // Wheel events are ignored while a menu runs.
            if (e.what == evMouseWheel) continue;
            TPoint local = makeLocal(e.mouse.where);
            if (mouseInView(e.mouse.where)) {
                int i = itemAt(local);
                if (e.what == evMouseDown) {
                    if (i >= 0) {
                        current = i;
                        if (menu->items[i].subMenu) autoOpen = true;
                    }
                } else if (e.what == evMouseMove && e.mouse.buttons) {
                    if (i >= 0 && i != current) {
                        current = i;
                        if (isBar()) {
                            if (menu->items[i].subMenu) autoOpen = true;
                        } else
                            autoOpen = menu->items[i].subMenu != nullptr;
                    }
                } else if (e.what == evMouseUp) {
                    // Release fires only the highlighted item under the mouse. Submenu entries and
                    // disabled items do nothing.
                    if (i >= 0 && i == current && !menu->items[i].subMenu && !menu->items[i].disabled)
                        return menu->items[i].command;
                }
            } else if (hitsAncestor(e.mouse.where)) {
                // A press, or a drag with a button held, over an enclosing menu ends this one and
                // hands the event up for that menu to act on.
                if (e.what == evMouseDown || (e.what == evMouseMove && e.mouse.buttons)) {
                    exitEvent = e;
                    return 0;
                }
            } else if (e.what == evMouseDown) {
                // A click outside every open menu closes them all.
                if (parentMenu) exitEvent = e;
                return 0;
            } else if (e.what == evMouseUp && isBar() && !autoOpen) {
                return 0;
            }
            continue;
        }
        if (e.what != evKeyDown) continue;
        uint16_t k = e.keyDown.keyCode;
        bool bar = isBar();
        switch (k) {
        // Esc leaves exitEvent empty, so only this level closes and its parent stays open.
        case kbEsc: return 0;
        case kbF10:
            // F10 is handed up from each nested level until the top one, which has no parent, ends
            // as well.
            if (parentMenu) exitEvent = e;
            return 0;
        case kbUp:
        case kbDown:
            // In a bar, Down opens the current submenu and Up does nothing. In a box the highlight
            // moves with wrap, skipping separators.
            if (bar) {
                if (k == kbDown) autoOpen = true;
            } else {
                current = firstSelectable(current + (k == kbDown ? 1 : -1), k == kbDown ? 1 : -1);
            }
            continue;
        case kbHome: current = firstSelectable(0, 1); continue;
        case kbEnd: current = firstSelectable(n - 1, -1); continue;
        case kbLeft:
        case kbRight:
            if (bar) {
                // Moves along the bar with wrap. If a submenu was open, autoOpen is still set, so
                // the neighbour's submenu opens next.
                current = firstSelectable(current + (k == kbRight ? 1 : -1), k == kbRight ? 1 : -1);
            } else if (k == kbRight && current >= 0 && menu->items[current].subMenu) {
                autoOpen = true;
            } else if (parentMenu) {
                // Left closes a nested box; both travel up to a menu bar.
                bool toBar = false;
                for (TMenuView* p = parentMenu; p; p = p->parentMenu) toBar = toBar || p->isBar();
                // Left in a box whose parent is another box closes only this box. With a bar
                // above, the key goes on up to the bar.
                if (k == kbLeft && !parentMenu->isBar()) return 0;
                if (toBar) {
                    exitEvent = e;
                    return 0;
                }
            }
            continue;
        case kbEnter:
            // Enter goes through choose, so a submenu opens and a disabled item stays open.
            if (choose(current)) return menu->items[current].command;
            continue;
        default: break;
        }
        // In a nested box, Alt+letter is handed up toward the bar. In a bar it highlights and
        // opens the matching item; in a top-level box it chooses that item.
        char alt = getAltChar(k);
        if (alt) {
            if (!bar && parentMenu) {
                exitEvent = e;
                return 0;
            }
            int i = findHotLetter(alt);
            if (bar && i >= 0) {
                current = i;
                autoOpen = true;
            } else if (!bar) {
                if (choose(i)) return menu->items[i].command;
            }
            continue;
        }
        // Plain printable keys choose by hot letter. No match, or a disabled item, leaves the menu
        // open.
        uint8_t ch = e.keyDown.charCode();
        if (ch >= ' ') {
            int i = findHotLetter(static_cast<char>(ch));
            if (choose(i)) return menu->items[i].command;
        }
    }
}

// While closed, a menu still answers key bindings: a key bound to an enabled command anywhere in
// the tree is queued as that command, and the key event is consumed.
void TMenuView::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evKeyDown) {
        uint16_t cmd;
        if (findKeyBinding(*menu, event.keyDown.keyCode, cmd) && commandEnabled(cmd)) {
            TEvent c = TEvent::command(cmd);
            event = c;
            // Handled by whoever takes the command next.
            putEvent(c);
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.command == cmCommandSetChanged) {
        // Enabled flags are recomputed after a command-set change, then the menu is redrawn.
        updateMenu(*menu);
        drawView();
    }
}

// ---- TMenuBar --------------------------------------------------------------

TMenuBar::TMenuBar(const TRect& bounds, TMenu aMenu)
    : TMenuView(bounds, std::make_shared<TMenu>(std::move(aMenu)), nullptr) {
    // The bar only stretches with its owner's width.
    growMode = gfGrowHiX;
    options |= ofPreProcess;
}

TRect TMenuBar::getItemRect(int item) const {
    int x = 1;
    // Items sit side by side from column 1, each taking its cstrlen width plus two for the spaces
    // on either side.
    for (int i = 0; i < item; ++i) x += cstrlen(menu->items[i].name) + 2;
    return TRect(x, 0, x + cstrlen(menu->items[item].name) + 2, 1);
}

TRect TMenuBar::subMenuBounds(int item) const {
    TPoint s = TMenuBox::boxSize(*menu->items[item].subMenu);
    TRect r = getItemRect(item);
    // The drop-down opens under the item, one column to the left. It shifts left if it would pass
    // the owner's right edge, then right if that pushed it past the left edge.
    TPoint a = origin + TPoint{r.a.x - 1, 1};
    TRect b(a, a + s);
    if (owner) {
        if (b.b.x > owner->size.x) b.move(owner->size.x - b.b.x, 0);
        if (b.a.x < 0) b.move(-b.a.x, 0);
    }
    return b;
}

void TMenuBar::draw() {
    // Each colour pairs two palette entries. Plain fills use the low byte alone, and moveCStr gets
    // the whole pair.
    uint16_t cNormal = getColor(0x0301), cDisabled = getColor(0x0202);
    uint16_t cSel = getColor(0x0604), cSelDisabled = getColor(0x0505);
    TDrawBuffer b;
    b.moveChar(0, ' ', cNormal & 0xFF, size.x);
    // The highlight appears only while the bar runs modally. Items starting past the right edge
    // are not drawn.
    bool executing = (state & sfModal) != 0;
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        const auto& it = menu->items[i];
        TRect r = getItemRect(i);
        if (r.a.x >= size.x) break;
        uint16_t c = it.disabled ? cDisabled : cNormal;
        if (executing && i == current) c = it.disabled ? cSelDisabled : cSel;
        b.moveChar(r.a.x, ' ', c & 0xFF, r.width());
        b.moveCStr(r.a.x + 1, it.name, c);
    }
    writeLine(0, 0, size.x, 1, b);
}

void TMenuBar::handleEvent(TEvent& event) {
    TMenuView::handleEvent(event);
    // Runs the bar modally through the owner, optionally opening item's submenu at once. A zero
    // result clears the highlight; a nonzero command that is still enabled is posted as a command
    // event.
    auto run = [&](int item, bool open) {
        if (item >= 0) current = item;
        openOnStart = open;
        uint16_t cmd = owner ? owner->execView(this) : 0;
        if (cmd == 0) current = -1;
        drawView();
        if (cmd && commandEnabled(cmd)) putEvent(TEvent::command(cmd));
        clearEvent(event);
    };
    // cmMenu and F10 enter the bar without opening anything, and Alt+letter opens the matching
    // item. A click opens a submenu item, or enters the bar on a plain item so that the release
    // can choose it.
    if (event.what == evCommand && event.message.command == cmMenu) {
        run(-1, false);
    } else if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbF10) {
            run(-1, false);
            return;
        }
        char c = getAltChar(event.keyDown.keyCode);
        if (c) {
            int i = findHotLetter(c);
            if (i >= 0) run(i, true);
        }
    } else if (event.what == evMouseDown) {
        int i = itemAt(makeLocal(event.mouse.where));
        if (i >= 0)
            run(i, menu->items[i].subMenu != nullptr);
        else
            clearEvent(event);
    }
}

// ---- TMenuBox --------------------------------------------------------------

TPoint TMenuBox::boxSize(const TMenu& m) {
    // Width is the widest item plus four for frame and margins, and at least 10. A parameter adds
    // its length plus three, and a submenu adds three for its marker. Height is one row per item,
    // separators included, plus two frame rows. Example: items Open and Save as with param F2 give
    // (7+2+3)+4 = 16 wide.
    int w = 10;
    for (const auto& it : m.items) {
        int l = cstrlen(it.name) + (it.param.empty() ? 0 : cstrlen(it.param) + 3) + (it.subMenu ? 3 : 0);
        w = std::max(w, l + 4);
    }
    return {w, static_cast<int>(m.items.size()) + 2};
}

TMenuBox::TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> aMenu, TMenuView* parent)
    : TMenuView(bounds, std::move(aMenu), parent) {
    // Boxes draw with a shadow.
    state |= sfShadow;
    options |= ofPreProcess;
}

// Item i occupies row i+1, between the frame columns.
TRect TMenuBox::getItemRect(int item) const { return TRect(1, item + 1, size.x - 1, item + 2); }

// A nested box opens beside its item, overlapping this box's right frame. It shifts to stay inside
// the owner: far edges are checked before near ones, so a box too large ends up at the top-left.
TRect TMenuBox::subMenuBounds(int item) const {
    TPoint s = boxSize(*menu->items[item].subMenu);
    TPoint a = origin + TPoint{size.x - 2, item + 1};
    TRect b(a, a + s);
    if (owner) {
        if (b.b.x > owner->size.x) b.move(owner->size.x - b.b.x, 0);
        if (b.b.y > owner->size.y) b.move(0, owner->size.y - b.b.y);
        if (b.a.x < 0) b.move(-b.a.x, 0);
        if (b.a.y < 0) b.move(0, -b.a.y);
    }
    return b;
}

// Draws the frame top, one row per item, and the frame bottom. Each item row has frame cells at
// both ends; separators span the full width in the frame colour.
void TMenuBox::draw() {
    uint16_t cNormal = getColor(0x0301), cDisabled = getColor(0x0202);
    uint16_t cSel = getColor(0x0604), cSelDisabled = getColor(0x0505);
    uint8_t cFrame = cNormal & 0xFF;
    int W = size.x;
    TDrawBuffer top;
    top.moveChar(0, '\xC4', cFrame, W);
    top.putChar(0, '\xDA');
    top.putChar(W - 1, '\xBF');
    writeLine(0, 0, W, 1, top);
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        const auto& it = menu->items[i];
        TDrawBuffer b;
        if (it.isSeparator()) {
            b.moveChar(0, '\xC4', cFrame, W);
            b.putChar(0, '\xC3');
            b.putChar(W - 1, '\xB4');
        } else {
            uint16_t c = it.disabled ? cDisabled : cNormal;
            if (i == current) c = it.disabled ? cSelDisabled : cSel;
            b.moveChar(0, ' ', c & 0xFF, W);
            b.moveChar(0, '\xB3', cFrame, 1);
            b.moveChar(W - 1, '\xB3', cFrame, 1);
            b.moveCStr(2, it.name, c);
            // A submenu shows a marker three cells from the right edge; otherwise any parameter is
            // right-aligned two cells from it.
            if (it.subMenu)
                b.putChar(W - 3, '\x10');
            else if (!it.param.empty())
                b.moveStr(W - 2 - cstrlen(it.param), it.param, c & 0xFF);
        }
        writeLine(0, i + 1, W, 1, b);
    }
    TDrawBuffer bot;
    bot.moveChar(0, '\xC4', cFrame, W);
    bot.putChar(0, '\xC0');
    bot.putChar(W - 1, '\xD9');
    writeLine(0, size.y - 1, W, 1, bot);
}

// ---- TMenuPopup ------------------------------------------------------------

TMenuPopup::TMenuPopup(const TRect& bounds, std::shared_ptr<TMenu> aMenu)
    : TMenuBox(bounds, std::move(aMenu), nullptr) {}

void TMenuPopup::handleEvent(TEvent& event) {
    // A local menu binds no keys while closed.
    TView::handleEvent(event);
}

// Shows the menu modally with its top-left at the global point where, shifted to fit inside the
// desktop, or the application if there is no desktop. Enabled flags are set before it is shown. A
// chosen command is sent to receiver and also returned; 0 means nothing was chosen or there is no
// application.
uint16_t popupMenu(TPoint where, TMenu m, TView* receiver) {
    TProgram* app = TProgram::application;
    if (!app) return 0;
    auto shared = std::make_shared<TMenu>(std::move(m));
    TPoint s = TMenuBox::boxSize(*shared);
    TPoint a = app->makeLocal(where);
    TRect r(a, a + s);
    TRect limit = TProgram::deskTop ? TProgram::deskTop->getBounds() : app->getExtent();
    if (r.b.x > limit.b.x) r.move(limit.b.x - r.b.x, 0);
    if (r.b.y > limit.b.y) r.move(0, limit.b.y - r.b.y);
    if (r.a.x < limit.a.x) r.move(limit.a.x - r.a.x, 0);
    if (r.a.y < limit.a.y) r.move(0, limit.a.y - r.a.y);
    TMenuView::updateMenu(*shared);
    auto popup = std::make_unique<TMenuPopup>(r, shared);
    uint16_t cmd = app->execView(popup.get());
    if (cmd && receiver) message(receiver, evCommand, cmd, nullptr);
    return cmd;
}

// ---- TStatusLine -----------------------------------------------------------

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> aDefs) : TView(bounds), defs(std::move(aDefs)) {
    // Which items show depends on the help context, chosen in update.
    options |= ofPreProcess;
    eventMask |= evBroadcast;
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    helpCtx = 0xFFFF;  // forces the first update to pick a definition
    findItems();
}

const TPalette& TStatusLine::getPalette() const {
    static const TPalette p("\x02\x03\x04\x05\x06\x07", 6);
    return p;
}

std::string TStatusLine::hint(uint16_t) { return {}; }

// Picks the first definition whose min..max range contains the help context. If none matches, cur_
// stays null and the line shows only the hint.
void TStatusLine::findItems() {
    cur_ = nullptr;
    for (const auto& d : defs)
        if (helpCtx >= d.min && helpCtx <= d.max) {
            cur_ = &d;
            break;
        }
}

void TStatusLine::update() {
    TView* p = topView();
    // Uses the top view's help context, or hcNoContext when there is no top view. The line redraws
    // only when the context changed or no definition is current.
    uint16_t h = p ? p->getHelpCtx() : hcNoContext;
    if (h != helpCtx || !cur_) {
        helpCtx = h;
        findItems();
        drawView();
    }
}

// Items sit side by side from column 0, each taking its cstrlen plus two. Empty-text items take no
// space but keep their index.
int TStatusLine::itemAt(TPoint p) const {
    if (!cur_ || p.y != 0) return -1;
    int x = 0;
    for (int i = 0; i < static_cast<int>(cur_->items.size()); ++i) {
        const auto& it = cur_->items[i];
        if (it.text.empty()) continue;
        int w = cstrlen(it.text) + 2;
        if (p.x >= x && p.x < x + w) return i;
        x += w;
    }
    return -1;
}

void TStatusLine::draw() {
    uint16_t cNormal = getColor(0x0301), cDisabled = getColor(0x0202);
    uint16_t cSel = getColor(0x0604), cSelDisabled = getColor(0x0505);
    TDrawBuffer b;
    b.moveChar(0, ' ', cNormal & 0xFF, size.x);
    int x = 0;
    if (cur_) {
        for (int i = 0; i < static_cast<int>(cur_->items.size()); ++i) {
            const auto& it = cur_->items[i];
            if (it.text.empty()) continue;
            int w = cstrlen(it.text) + 2;
            // An item that would pass the right edge, and every item after it, is not drawn.
            if (x + w > size.x) break;
            bool enabled = commandEnabled(it.command);
            uint16_t c = enabled ? cNormal : cDisabled;
            if (i == pressed_) c = enabled ? cSel : cSelDisabled;
            b.moveChar(x, ' ', c & 0xFF, w);
            b.moveCStr(x + 1, it.text, c);
            x += w;
        }
    }
    std::string h = hint(helpCtx);
    // The hint follows the items after a divider and is cut to the remaining width. It appears
    // only when at least three cells are left.
    if (!h.empty() && x + 2 < size.x) {
        b.moveStr(x, "\xB3 ", cNormal & 0xFF);
        b.moveStr(x + 2, h, cNormal & 0xFF, size.x - x - 2);
    }
    writeLine(0, 0, size.x, 1, b);
}

void TStatusLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Tracks the pressed mouse, highlighting the item under it, until release. The item under the
    // mouse at release is posted as a command if enabled; releasing off the line picks nothing.
    if (event.what == evMouseDown) {
        TEvent e = event;
        do {
            int i = mouseInView(e.mouse.where) ? itemAt(makeLocal(e.mouse.where)) : -1;
            if (i != pressed_) {
                pressed_ = i;
                drawView();
            }
        } while (mouseEvent(e, evMouseMove));
        int i = pressed_;
        pressed_ = -1;
        drawView();
        if (i >= 0 && cur_ && commandEnabled(cur_->items[i].command)) {
            event = TEvent::command(cur_->items[i].command);
            putEvent(event);
        }
        clearEvent(event);
    } else if (event.what == evKeyDown && cur_) {
        // Only keys bound in the current definition count, and only while their command is
        // enabled. The first match wins.
        for (const auto& it : cur_->items) {
            if (it.keyCode != kbNoKey && event.keyDown.keyCode == it.keyCode && commandEnabled(it.command)) {
                // The key becomes its command and travels on from here.
                event = TEvent::command(it.command);
                return;
            }
        }
    } else if (event.what == evBroadcast && event.message.command == cmCommandSetChanged) {
        // The command set changed, so the items are redrawn with their enabled or disabled
        // colours.
        drawView();
    }
}

}  // namespace tv
