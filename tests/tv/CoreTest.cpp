#include "Fixture.h"

using namespace tvtest;

namespace {

// A dialog with an input line, two check boxes and OK / Cancel.
struct SmallDialog {
    TDialog* d;
    TInputLine* name;
    TCheckBoxes* boxes;
    TButton* ok;
    TButton* cancel;
    explicit SmallDialog(TRect r = TRect(10, 3, 50, 15)) {
        d = new TDialog(r, "Small");
        name = new TInputLine(TRect(12, 2, 35, 3), 20);
        d->insert(name);
        d->insert(new TLabel(TRect(2, 2, 11, 3), "~N~ame", name));
        boxes = new TCheckBoxes(TRect(2, 4, 30, 6), {"~F~irst", "~S~econd"});
        d->insert(boxes);
        ok = new TButton(TRect(2, 8, 12, 10), "O~K~", cmOK, bfDefault);
        cancel = new TButton(TRect(14, 8, 24, 10), "Cancel", cmCancel, bfNormal);
        d->insert(ok);
        d->insert(cancel);
    }
};

}  // namespace

TEST_F(Fixture, TabOrderFollowsInsertionAndSkipsDisabled) {
    SmallDialog s;
    s.boxes->setState(sfDisabled, true);
    std::vector<TView*> seen;
    drv.call([&] { seen.push_back(s.d->current); });
    drv.key(kbTab);
    drv.call([&] { seen.push_back(s.d->current); });
    drv.key(kbTab);
    drv.call([&] { seen.push_back(s.d->current); });
    drv.key(kbTab);
    drv.call([&] { seen.push_back(s.d->current); });
    drv.key(kbShiftTab);
    drv.call([&] { seen.push_back(s.d->current); });
    drv.key(kbEsc);
    EXPECT_EQ(exec(s.d), cmCancel);
    std::vector<TView*> want{s.name, s.ok, s.cancel, s.name, s.cancel};
    EXPECT_EQ(seen, want);
}

TEST_F(Fixture, ModalDialogReturnsTheCommandThatEndedIt) {
    struct Case { std::function<void(HeadlessDriver&, SmallDialog&)> script; uint16_t want; };
    std::vector<Case> cases = {
        {[](HeadlessDriver& d, SmallDialog&) { d.key(kbEnter); }, cmOK},         // Enter presses the default
        {[](HeadlessDriver& d, SmallDialog&) { d.key(kbEsc); }, cmCancel},
        {[](HeadlessDriver& d, SmallDialog&) { d.key(kbAltK); }, cmOK},          // hot key of O~K~
        {[](HeadlessDriver& d, SmallDialog&) { d.key(kbTab); d.key(kbTab); d.key(kbTab); d.key(kbEnter); }, cmCancel},
        // Positions are taken once the dialog is on the desktop.
        {[](HeadlessDriver& d, SmallDialog& s) { d.call([&d, &s] { d.click(s.cancel->makeGlobal({3, 0})); }); }, cmCancel},
        {[](HeadlessDriver& d, SmallDialog& s) { d.call([&d, &s] { d.click(s.d->makeGlobal({3, 0})); }); }, cmCancel},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        SmallDialog s;
        drv.call([&] { app->paint(); });
        cases[i].script(drv, s);
        EXPECT_EQ(exec(s.d), cases[i].want) << "case " << i;
        EXPECT_TRUE(drv.scriptEmpty());
    }
}

TEST_F(Fixture, EnterGoesToAFocusedButtonInsteadOfTheDefault) {
    SmallDialog s;
    drv.call([&] { s.cancel->focus(); });
    drv.key(kbEnter);
    EXPECT_EQ(exec(s.d), cmCancel);
}

TEST_F(Fixture, DisabledCommandIsGreyedInMenuAndStatusLineAndRefused) {
    // F2 Save is disabled: grey in the status line, ignored as a key.
    TPoint p = at("F2 Save");
    uint8_t grey = app->mapColor(3);
    EXPECT_EQ(drv.attr(p.x, p.y), grey);
    EXPECT_NE(drv.attr(at("Alt+X").x, p.y), grey);
    drv.key(kbF2);
    drv.command(cmProjectThing);
    run();
    EXPECT_TRUE(app->commands.empty());
    // In the open menu the item is grey too.
    drv.key(kbAltF);
    drv.call([&] {
        app->paint();
        TPoint s = at("Save");
        EXPECT_EQ(drv.attr(s.x, s.y), grey);
        TPoint o = at("Open...");
        EXPECT_NE(drv.attr(o.x, o.y), grey);
    });
    drv.key('s');   // hot key of the disabled item does nothing
    drv.key(kbEsc);
    drv.key(kbEsc);
    run();
    EXPECT_TRUE(app->commands.empty());
    // Enabled again: the status line and a key reach it.
    TView::enableCommand(cmProjectThing);
    drv.key(kbF2);
    run();
    EXPECT_NE(drv.attr(p.x, p.y), grey);
    ASSERT_EQ(app->commands.size(), 1u);
    EXPECT_EQ(app->commands[0], cmProjectThing);
}

// Events handled in passes and events a modal view fetches take the same
// road in: the program's filter, the status line, then disabled commands are
// refused before the key-command filter or anyone else acts on them.
TEST_F(Fixture, IntakeRefusesDisabledCommandsAlikeInAndOutOfModalViews) {
    app->filter = [](TEvent& e) {
        if (e.what != evKeyDown) return;
        if (e.keyDown.keyCode == 'q') e = TEvent::command(cmProjectThing);  // disabled
        if (e.keyDown.keyCode == 'w') e = TEvent::command(cmOpenThing);
    };
    TView::enableCommand(cmNext);  // F6 in the status line
    auto script = [&] {
        drv.key('q');
        drv.command(cmNeverEnabled);
        drv.key('w');
        drv.key(kbF6);
        drv.key(kbF2);  // bound to the disabled Save: stays a key
    };
    const std::vector<uint16_t> want{cmOpenThing, cmNext};
    script();
    run();
    EXPECT_EQ(app->keyCommands, want);
    EXPECT_EQ(app->commands, want);

    app->keyCommands.clear();
    SmallDialog s;
    script();
    drv.key(kbEsc);
    EXPECT_EQ(exec(s.d), cmCancel);
    EXPECT_EQ(app->keyCommands, (std::vector<uint16_t>{cmOpenThing, cmNext, cmCancel}));
}

TEST_F(Fixture, CommandSetChangeIsBroadcast) {
    struct Listener : TView {
        int heard = 0;
        Listener() : TView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override {
            if (e.what == evBroadcast && e.message.command == cmCommandSetChanged) ++heard;
        }
    };
    auto* l = new Listener;
    app->deskTop->insert(l);
    run();
    l->heard = 0;
    run();
    EXPECT_EQ(l->heard, 0);
    TView::disableCommand(cmOpenThing);
    TView::disableCommand(cmOpenThing);  // no change the second time
    run();
    EXPECT_EQ(l->heard, 1);
    EXPECT_FALSE(TView::commandEnabled(cmOpenThing));
}

TEST_F(Fixture, MenuByKeys) {
    drv.key(kbF10);                  // status line -> cmMenu, first title highlighted
    drv.key(kbDown);                 // opens File
    drv.key(kbDown);                 // Open -> Save
    drv.key(kbDown);                 // Save -> More (separator skipped)
    drv.call([&] {
        EXPECT_EQ(app->currentHelpCtx(), 1003);
    });
    drv.key(kbRight);                // opens More
    drv.key(kbDown);                 // Disabled -> Thing
    drv.key(kbEnter);
    run();
    ASSERT_EQ(app->commands.size(), 2u);
    EXPECT_EQ(app->commands[0], cmMenu);
    EXPECT_EQ(app->commands[1], 120);
    // Right arrow on the bar moves to Window; a hot letter picks its item.
    app->commands.clear();
    drv.key(kbAltF);
    drv.key(kbRight);
    drv.key('c');  // ~C~lose is disabled: highlighted, not chosen
    drv.call([&] { EXPECT_EQ(app->currentHelpCtx(), 2004); });
    drv.key(kbEsc);
    drv.key(kbEsc);
    run();
    EXPECT_TRUE(app->commands.empty());  // Close is disabled without a window
}

TEST_F(Fixture, MenuByMouse) {
    TPoint file = at("File");
    drv.click(file);  // opens the box
    drv.call([&] { app->paint(); });
    drv.call([&] {
        TPoint open = at("Open...");
        drv.mouseDown(open);
        drv.mouseUp(open);
    });
    run();
    ASSERT_FALSE(app->commands.empty());
    EXPECT_EQ(app->commands.back(), cmOpenThing);
    // A click outside closes the menu without a command.
    app->commands.clear();
    drv.click(file);
    drv.call([&] { drv.click({60, 12}); });
    run();
    EXPECT_TRUE(app->commands.empty());
    EXPECT_EQ(TView::theTopView, nullptr);
}

TEST_F(Fixture, LocalMenuMovesToFitNearTheScreenEdge) {
    TMenu m{TMenuItem::item("~O~ne", 201, kbNoKey, 0, "enter"), TMenuItem::item("~T~wo", 202),
            TMenuItem::item("T~h~ree", 203)};
    TRect seen;
    drv.call([&] {
        app->paint();
        TMenuPopup* p = dynamic_cast<TMenuPopup*>(TView::theTopView);
        ASSERT_NE(p, nullptr);
        seen = p->getBounds();
    });
    drv.key(kbDown);
    drv.key(kbEnter);
    uint16_t c = popupMenu({78, 22}, m);
    EXPECT_EQ(c, 202);
    TRect desk = app->deskTop->getBounds();
    EXPECT_LE(seen.b.x, desk.b.x);
    EXPECT_LE(seen.b.y, desk.b.y);
    EXPECT_EQ(seen.b.x, 80);
    EXPECT_EQ(seen.b.y, 24);
    // Near the top left it stays where asked.
    drv.key(kbEsc);
    drv.call([&] { seen = TView::theTopView->getBounds(); });
    EXPECT_EQ(popupMenu({3, 4}, m), 0);
}

TEST_F(Fixture, StatusLineFollowsHelpContext) {
    EXPECT_TRUE(drv.find("Alt+X Exit"));
    auto* w = window("Help", TRect(5, 3, 40, 15));
    w->helpCtx = 550;
    run();
    EXPECT_TRUE(drv.find("Esc Leave"));
    EXPECT_FALSE(drv.find("Alt+X Exit"));
    // Its key binding works: Esc -> cmClose closes the window.
    drv.key(kbEsc);
    run();
    EXPECT_TRUE(app->deskTop->windows().empty());
    EXPECT_TRUE(drv.find("Alt+X Exit"));
}

TEST_F(Fixture, FilterSeesEveryEventFirstAlsoDuringModalViews) {
    std::vector<uint16_t> keys;
    app->filter = [&](TEvent& e) {
        if (e.what == evKeyDown) {
            keys.push_back(e.keyDown.keyCode);
            if (e.keyDown.keyCode == kbF9) e = TEvent::key(kbEsc);  // the filter may rewrite
        }
    };
    SmallDialog s;
    drv.key('a');
    drv.key(kbF9);
    EXPECT_EQ(exec(s.d), cmCancel);
    EXPECT_EQ(keys, (std::vector<uint16_t>{'a', kbF9}));
}

TEST_F(Fixture, WindowMoveResizeZoomByMouseAndKeys) {
    auto* w = window("Mover", TRect(10, 5, 40, 15), 1);
    run();
    // Drag the title bar 5 right and 2 down.
    TPoint title = w->makeGlobal({10, 0});
    drv.mouseDown(title);
    drv.mouseMove(title + TPoint{5, 2});
    drv.mouseUp(title + TPoint{5, 2});
    run();
    EXPECT_EQ(w->getBounds(), TRect(15, 7, 45, 17));
    // Drag the corner: grow by 4 x 3.
    TPoint corner = w->makeGlobal({w->size.x - 1, w->size.y - 1});
    drv.mouseDown(corner);
    drv.mouseMove(corner + TPoint{4, 3});
    drv.mouseUp(corner + TPoint{4, 3});
    run();
    EXPECT_EQ(w->getBounds(), TRect(15, 7, 49, 20));
    // Shrinking stops at the smallest size.
    corner = w->makeGlobal({w->size.x - 1, w->size.y - 1});
    drv.mouseDown(corner);
    drv.mouseMove(corner - TPoint{60, 60});
    drv.mouseUp(corner - TPoint{60, 60});
    run();
    EXPECT_EQ(w->size, w->minSize);
    // Keyboard: Ctrl+F5 style resize command, arrows move, Shift+arrows grow.
    drv.command(cmResize);
    drv.key(kbLeft);
    drv.key(kbRight, kbShift);
    drv.key(kbEnter);
    run();
    EXPECT_EQ(w->getBounds(), TRect(14, 7, 31, 13));
    // Zoom fills the desktop and back.
    drv.command(cmZoom);
    run();
    EXPECT_EQ(w->getBounds(), app->deskTop->getExtent());
    drv.click(w->makeGlobal({w->size.x - 4, 0}));  // zoom icon
    run();
    EXPECT_EQ(w->getBounds(), TRect(14, 7, 31, 13));
}

TEST_F(Fixture, TileAndCascade) {
    auto* a = window("A", TRect(0, 0, 20, 8), 1);
    auto* b = window("B", TRect(2, 2, 22, 10), 2);
    auto* c = window("C", TRect(4, 4, 24, 12), 3);
    TRect desk = app->deskTop->getExtent();  // 80 x 23
    drv.command(cmTile);
    run();
    // Two columns; the front window (C) is top left.
    EXPECT_EQ(c->getBounds(), TRect(0, 0, 40, 23));
    EXPECT_EQ(b->getBounds(), TRect(40, 0, 80, 11));
    EXPECT_EQ(a->getBounds(), TRect(40, 11, 80, 23));
    drv.command(cmCascade);
    run();
    EXPECT_EQ(a->getBounds(), TRect(0, 0, desk.b.x, desk.b.y));
    EXPECT_EQ(b->getBounds(), TRect(1, 1, desk.b.x, desk.b.y));
    EXPECT_EQ(c->getBounds(), TRect(2, 2, desk.b.x, desk.b.y));
}

TEST_F(Fixture, RectanglesFromALargerScreenAreFittedToTheDesktop) {
    const std::pair<TRect, TRect> table[] = {
        {TRect(10, 5, 40, 15), TRect(10, 5, 40, 15)},    // fits: unchanged
        {TRect(100, 40, 140, 52), TRect(40, 11, 80, 23)}, // moved on
        {TRect(0, 0, 119, 49), TRect(0, 0, 80, 23)},      // shrunk to the desktop
        {TRect(70, 20, 72, 21), TRect(64, 17, 80, 23)},   // grown to the smallest size
    };
    for (const auto& [kept, want] : table) EXPECT_EQ(app->deskTop->fitted(kept, {16, 6}), want);
}

TEST_F(Fixture, WindowNumbersNextAndWalkingTheDesktop) {
    auto* a = window("Alpha", TRect(0, 0, 20, 8), 1);
    auto* b = window("Beta", TRect(2, 2, 22, 10), 2);
    EXPECT_EQ(app->deskTop->current, b);
    drv.key(kbAlt1);
    run();
    EXPECT_EQ(app->deskTop->current, a);
    auto ws = app->deskTop->windows();
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[0]->getTitle(255), "Alpha");
    EXPECT_EQ(ws[1]->number, 2);
    drv.key(kbF6);  // status line: F6 -> cmNext
    run();
    EXPECT_EQ(app->deskTop->current, b);
    EXPECT_EQ(app->deskTop->windows().front(), b);
    // Closing the front window focuses the next one.
    drv.command(cmClose);
    run();
    EXPECT_EQ(app->deskTop->current, a);
    EXPECT_EQ(app->deskTop->windows().size(), 1u);
}

TEST_F(Fixture, MouseHitsTheInnermostView) {
    struct Probe : TView {
        int hits = 0;
        TPoint last;
        explicit Probe(TRect r) : TView(r) {}
        void handleEvent(TEvent& e) override {
            if (e.what == evMouseDown) { ++hits; last = makeLocal(e.mouse.where); clearEvent(e); }
        }
    };
    auto* outer = window("Outer", TRect(10, 2, 50, 20), 1);
    auto* inner = new TGroup(TRect(5, 3, 30, 12));
    outer->insert(inner);
    auto* deep = new Probe(TRect(2, 2, 10, 5));
    auto* beside = new Probe(TRect(12, 2, 20, 5));
    inner->insert(deep);
    inner->insert(beside);
    // A window in front covers part of deep.
    auto* cover = window("Cover", TRect(0, 0, 20, 7), 2);
    auto* coverProbe = new Probe(TRect(1, 1, 19, 6));
    cover->insert(coverProbe);
    run();
    // deep's global origin: window 10,2 + desktop row 1 + inner 5,3 + 2,2 = 17,8
    EXPECT_EQ(deep->makeGlobal({0, 0}), TPoint(17, 8));
    drv.click({12, 5});    // deep's cell under the front window: the front window's probe
    drv.click({19, 9});    // deep, not covered (its window comes to the front)
    drv.click({17, 7});    // above deep: inner group itself
    drv.click({29, 9});    // beside
    run();
    EXPECT_EQ(deep->hits, 1);
    EXPECT_EQ(deep->last, TPoint(2, 1));
    EXPECT_EQ(beside->hits, 1);
    EXPECT_EQ(coverProbe->hits, 1);
    EXPECT_EQ(viewAt(app.get(), {19, 9}), deep);
}

TEST_F(Fixture, ShadowDarkensCellsBesideAndBelow) {
    auto* w = window("Shadowed", TRect(10, 5, 30, 10), 1);
    run();
    TPoint g = w->makeGlobal({0, 0});
    EXPECT_EQ(drv.attr(g.x + w->size.x, g.y + 1), shadowAttr);
    EXPECT_EQ(drv.attr(g.x + w->size.x + 1, g.y + w->size.y), shadowAttr);
    EXPECT_EQ(drv.attr(g.x + 2, g.y + w->size.y), shadowAttr);
    EXPECT_NE(drv.attr(g.x + 1, g.y + w->size.y), shadowAttr);
    EXPECT_NE(drv.attr(g.x + w->size.x, g.y), shadowAttr);
}

TEST_F(Fixture, PalettesMapThroughOwners) {
    auto* w = window("Blue", TRect(0, 0, 20, 8), 1);
    TDialog d(TRect(0, 0, 30, 10), "Gray");
    auto* b = new TButton(TRect(1, 1, 10, 3), "OK", cmOK, bfDefault);
    d.insert(b);
    app->deskTop->insert(&d);
    // Active frame of a blue window: window entry 2 -> application entry 9 = 1F.
    EXPECT_EQ(w->frame->mapColor(3), 0x1F);
    // Default button text in a gray dialog: entry 11 -> 0x2B.
    EXPECT_EQ(b->mapColor(2), 0x2B);
    app->setScreenMode(apMonochrome);
    uint8_t m = b->mapColor(2);
    EXPECT_TRUE(m == 0x07 || m == 0x0F || m == 0x70 || m == 0x01) << int(m);
    app->setScreenMode(apColor);
    app->deskTop->remove(&d);
}

TEST_F(Fixture, DoubleClickAndAutoRepeatOnTheTickClock) {
    std::vector<std::pair<uint16_t, bool>> got;
    app->filter = [&](TEvent& e) {
        if (e.what & (evMouseDown | evMouseAuto)) got.push_back({e.what, (e.mouse.eventFlags & meDoubleClick) != 0});
        if (e.what & evMouse) e.what = evNothing;
    };
    drv.click({40, 12});
    drv.click({40, 12});           // same tick: double click
    drv.advance(20);
    drv.click({40, 12});           // too late: single
    drv.advance(20);
    drv.mouseDown({40, 12});
    drv.advance(TProgram::repeatDelay);   // held: auto-repeat begins
    drv.call([] {});
    run();
    std::vector<std::pair<uint16_t, bool>> want{{evMouseDown, false}, {evMouseDown, true}, {evMouseDown, false},
                                                {evMouseDown, false}, {evMouseAuto, false}};
    EXPECT_EQ(got, want);
}

TEST_F(Fixture, OnlyChangedCellsAreSent) {
    run();
    app->paint();
    EXPECT_EQ(drv.changedCells(), 0);
    auto* w = window("Tiny", TRect(0, 0, 16, 6), 1);
    run();
    int withWindow = drv.changedCells();
    EXPECT_GT(withWindow, 0);
    EXPECT_LT(withWindow, 80 * 25 / 2);
    w->title = "Tinx";
    w->drawView();
    app->paint();
    EXPECT_EQ(drv.changedCells(), 1);
}

TEST_F(Fixture, ScreenResizeResizesTheDesktop) {
    drv.setSize(100, 30);
    run();
    EXPECT_EQ(app->size, TPoint(100, 30));
    EXPECT_EQ(app->deskTop->getBounds(), TRect(0, 1, 100, 29));
    EXPECT_EQ(app->statusLine->getBounds(), TRect(0, 29, 100, 30));
    EXPECT_EQ(app->menuBar->size.x, 100);
}

TEST_F(Fixture, SuspendAndResumeRepaintEverything) {
    run();
    app->suspend();
    app->resume();
    EXPECT_EQ(drv.suspends(), 1);
    EXPECT_EQ(drv.resumes(), 1);
    EXPECT_TRUE(drv.find("Alt+X Exit"));
}

TEST_F(Fixture, MenuKeyBindingsAndStatusLineClicks) {
    drv.key(kbF3);  // bound in the menu only
    drv.click(at("Alt+X Exit") + TPoint{2, 0});
    drv.click(at("F2 Save") + TPoint{1, 0});  // disabled: nothing
    run();
    EXPECT_EQ(app->commands, (std::vector<uint16_t>{cmOpenThing, cmQuit}));
}

TEST_F(Fixture, OpeningAMenuKeepsTheInputLineAsItWas) {
    auto* w = window("Edit", TRect(5, 3, 40, 10), 1);
    auto* in = new TInputLine(TRect(2, 2, 30, 3), 20);
    w->insert(in);
    in->focus();
    drv.keys("abc");
    drv.key(kbLeft);
    drv.key(kbF10);
    drv.key(kbEsc);
    drv.key('X');
    run();
    EXPECT_EQ(in->getData(), "abXc");
}

TEST_F(Fixture, SmallDialogsKeepTheirSizeWhenMoved) {
    auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 5), "Status");
    app->deskTop->insert(d.get());
    d->moveTo(10, 4);
    EXPECT_EQ(d->getBounds(), TRect(10, 4, 40, 9));
    d->growTo(30, 4);  // a new size is held to the smallest size
    EXPECT_EQ(d->size, TPoint(30, 6));
    app->deskTop->remove(d.get());
}

TEST_F(Fixture, ModalViewsLeaveTheWindowsBehindAsTheyWere) {
    auto* back = window("Back", TRect(0, 0, 30, 10), 1);
    auto* front = window("Front", TRect(5, 2, 40, 12), 2);
    SmallDialog s;
    drv.call([&] {
        // A message box over the modal dialog, then back in the dialog.
        drv.key(kbEnter);
        drv.key(kbEsc);
        messageBox("Note", mfInformation | mfOKButton);
        EXPECT_EQ(TView::theTopView, s.d);
        EXPECT_EQ(app->deskTop->current, s.d);
        EXPECT_TRUE(front->getState(sfActive | sfSelected));  // still drawn active behind the dialog
    });
    EXPECT_EQ(exec(s.d), cmCancel);
    EXPECT_EQ(app->deskTop->current, front);
    EXPECT_TRUE(front->getState(sfActive | sfSelected));
    EXPECT_FALSE(back->getState(sfActive));
}
