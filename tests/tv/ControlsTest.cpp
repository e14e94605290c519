/*
 * Exercises the text-mode controls on the headless driver: editing, scrolling, mouse selection and
 * validators in input lines, cluster items, labels, command-bound buttons, static text, list
 * boxes, scrollers, history lists, the indicator, message boxes and the input box. Most tests
 * insert controls into a non-modal dialog, queue keys or mouse events on drv, process them with
 * run, and then compare the control's fields and the cells on the driver's screen. Modal calls
 * such as messageBox and inputBox take the keys queued before them, and drv.call checks the screen
 * while such a view is open.
 */
#include "Fixture.h"

using namespace tvtest;

namespace {

// A dialog on the desktop, not modal, so tests can send events and look.
struct DialogFixture : Fixture {
    TDialog* d = nullptr;
    // The dialog is inserted into the desktop rather than executed, so events queued on drv reach
    // it each time run processes them.
    void SetUp() override {
        Fixture::SetUp();
        d = new TDialog(TRect(5, 2, 65, 20), "Test");
        app->deskTop->insert(d);
    }
    // Returns the pointer with its own type, so a test can keep using the control after inserting
    // it.
    template <class T> T* add(T* v) {
        d->insert(v);
        return v;
    }
};

}  // namespace

// Every case starts from its text with all of it selected and in insert mode, since sfCursorIns is
// cleared. A key that does not move the cursor first therefore replaces the whole text. Trace of
// the overwrite case: End puts the cursor at 3, Ins switches to overwrite, Left goes to 2, and X
// replaces c, giving abX with the cursor at 3.
TEST_F(DialogFixture, InputLineEditingKeys) {
    auto* in = add(new TInputLine(TRect(2, 2, 22, 3), 30));
    in->focus();
    struct Case { std::string start; std::vector<std::pair<uint16_t, uint16_t>> keys; std::string want; int cur; };
    std::vector<Case> cases = {
        {"", {{'a', 0}, {'b', 0}, {'c', 0}}, "abc", 3},
        {"abc", {{kbHome, 0}, {'x', 0}}, "abc", 1},          // focus selects all: typing after Home inserts
        {"abc", {{kbEnd, 0}, {kbBack, 0}}, "ab", 2},
        {"abc", {{kbHome, 0}, {kbDel, 0}}, "bc", 0},
        {"abc", {{'z', 0}}, "z", 1},                          // typing replaces the selection
        {"hello world", {{kbEnd, 0}, {kbCtrlLeft, 0}, {kbBack, 0}}, "helloworld", 5},
        {"abcdef", {{kbHome, 0}, {kbRight, kbShift}, {kbRight, kbShift}, {kbDel, 0}}, "cdef", 0},
        {"abc", {{kbCtrlY, 0}}, "", 0},
        {"abc", {{kbEnd, 0}, {kbIns, 0}, {kbLeft, 0}, {'X', 0}, {kbIns, 0}}, "abX", 3},  // overwrite mode
    };
    // Home drops the selection, so x is inserted before a, giving xabc with the cursor at 1.
    cases[1].want = "xabc";
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        in->setData(cases[i].start);
        in->selectAll(true);
        in->state &= ~sfCursorIns;
        // Each pair is a key code and its shift state, where 0 means no modifier.
        for (auto [k, s] : cases[i].keys) drv.key(k, s);
        run();
        EXPECT_EQ(in->getData(), cases[i].want);
        EXPECT_EQ(in->curPos, cases[i].cur);
    }
}

// The 10-column line shows 8 characters, with one column at each end for the arrows. Of 20 typed
// letters only 15 are kept, so pqrst are dropped. With the cursor at 15, firstPos must move past
// 0.
TEST_F(DialogFixture, InputLineMaxLengthAndHorizontalScroll) {
    auto* in = add(new TInputLine(TRect(2, 2, 12, 3), 15));  // 8 visible characters
    in->focus();
    drv.keys("abcdefghijklmnopqrst");
    run();
    EXPECT_EQ(in->getData(), "abcdefghijklmno");
    EXPECT_EQ(in->curPos, 15);
    EXPECT_GT(in->firstPos, 0);
    TPoint g = in->makeGlobal({0, 0});
    // The left arrow shows hidden text; the cursor sits after the last character.
    EXPECT_EQ(drv.cell(g.x, g.y).ch, 0x11);
    // The last 7 characters plus a column for the cursor fit in 8, so firstPos is 8 and the line
    // shows ijklmno with a blank after it.
    EXPECT_EQ(drv.text(g.x + 1, g.y, 8), "ijklmno ");  // room for the cursor after the end
    // The cursor column is curPos - firstPos + 1, where the 1 skips the arrow column: 15 - 8 + 1 =
    // 8.
    EXPECT_EQ(drv.cursor(), in->makeGlobal({in->curPos - in->firstPos + 1, 0}));
    drv.key(kbHome);
    run();
    EXPECT_EQ(in->firstPos, 0);
    EXPECT_EQ(drv.cell(g.x + 9, g.y).ch, 0x10);  // more to the right
}

TEST_F(DialogFixture, InputLineMouseSelects) {
    auto* in = add(new TInputLine(TRect(2, 2, 22, 3), 30));
    in->setData("hello world");
    in->focus();
    run();
    TPoint g = in->makeGlobal({0, 0});
    // Column 0 of the view is not text, so column 3 is position 2. Dragging to column 6 ends the
    // selection at 5, covering llo, and typing L replaces it to give heL world.
    drv.mouseDown(g + TPoint{3, 0});  // before 'l' (position 2)
    drv.mouseMove(g + TPoint{6, 0});
    drv.mouseUp(g + TPoint{6, 0});
    run();
    EXPECT_EQ(in->selStart, 2);
    EXPECT_EQ(in->selEnd, 5);
    drv.key('L');
    run();
    EXPECT_EQ(in->getData(), "heL world");
}

// The filter validator drops any typed character outside its set, so of 1a2 b3 only 123 remains.
// In the range field, - and x do not get in either, leaving 50.
TEST_F(DialogFixture, ValidatorsFilterCharactersAndCheckRanges) {
    auto* digits = add(new TInputLine(TRect(2, 2, 22, 3), 10, std::make_unique<TFilterValidator>("0123456789")));
    auto* range = add(new TInputLine(TRect(2, 4, 22, 5), 10, std::make_unique<TRangeValidator>(10, 200)));
    digits->focus();
    drv.keys("1a2 b3");
    run();
    EXPECT_EQ(digits->getData(), "123");
    range->focus();
    drv.keys("-5x0");
    run();
    EXPECT_EQ(range->getData(), "50");  // no minus sign below a minimum of 10
    EXPECT_TRUE(range->valid(cmOK));
    // 9 is below the minimum of 10, so valid(cmOK) shows the error box that the queued Enter
    // closes. valid(cmCancel) still returns true.
    range->setData("9");
    // An out-of-range value refuses OK with an error box, which Enter closes.
    bool shown = false;
    drv.call([&] {
        app->paint();
        shown = drv.find("Value not in the range 10 to 200");
    });
    drv.key(kbEnter);
    EXPECT_FALSE(range->valid(cmOK));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(range->valid(cmCancel));
}

// Bit 1 of the mask is the second item, so Two is disabled. Down then goes from One at 0 straight
// to Three at 2. Neither Two's hot key t, nor Alt+T, nor a click on its row selects it.
TEST_F(DialogFixture, DisabledRadioItemCannotBeChosen) {
    auto* r = add(new TRadioButtons(TRect(2, 2, 22, 5), {"~O~ne", "~T~wo", "T~h~ree"}));
    r->setButtonState(1u << 1, false);
    r->focus();
    run();
    drv.key(kbDown);  // skips Two
    run();
    EXPECT_EQ(r->value, 2u);
    drv.key('t');     // hot key of the disabled item
    drv.key(kbAltT);
    run();
    EXPECT_EQ(r->value, 2u);
    drv.click(r->makeGlobal({6, 1}));  // mouse on Two
    run();
    EXPECT_EQ(r->value, 2u);
    drv.click(r->makeGlobal({6, 0}));  // One is fine
    run();
    EXPECT_EQ(r->value, 0u);
    // Drawn in the disabled colour.
    TPoint two = r->makeGlobal({6, 1});
    EXPECT_EQ(drv.attr(two.x, two.y), r->mapColor(5));
}

// Space toggles the focused item: first A at bit 0, then C at bit 2 after two Downs, so value is
// 0b101. The help context follows the focused item: C gives 73, and B's 0 falls back to the
// control's own 70.
TEST_F(DialogFixture, CheckBoxesToggleAndGiveItemHelpContexts) {
    auto* c = add(new TCheckBoxes(TRect(2, 2, 22, 5), {"~A~", "~B~", "~C~"}));
    c->helpCtx = 70;
    c->setItemHelpCtx({71, 0, 73});
    c->focus();
    drv.key(' ');
    drv.key(kbDown);
    drv.key(kbDown);
    drv.key(' ');
    run();
    EXPECT_EQ(c->value, 0b101u);
    EXPECT_EQ(app->currentHelpCtx(), 73);
    drv.key(kbUp);
    run();
    EXPECT_EQ(app->currentHelpCtx(), 70);  // item without its own context
    // Column 2 of A's row shows X, because A is checked.
    EXPECT_EQ(drv.cell(c->makeGlobal({2, 0}).x, c->makeGlobal({2, 0}).y).ch, 'X');
}

// Alt with a label's hot key focuses that label's control, and the label of the focused control is
// lit. Clicking a label does the same as its hot key.
TEST_F(DialogFixture, LabelFocusesItsControlAndIsDrawnDisabledWithIt) {
    auto* a = add(new TInputLine(TRect(12, 2, 30, 3), 10));
    auto* b = add(new TInputLine(TRect(12, 4, 30, 5), 10));
    auto* la = add(new TLabel(TRect(2, 2, 11, 3), "~F~irst", a));
    auto* lb = add(new TLabel(TRect(2, 4, 11, 5), "~S~econd", b));
    (void)la;
    a->focus();
    drv.key(kbAltS);
    run();
    EXPECT_EQ(d->current, b);
    EXPECT_TRUE(lb->light);
    drv.click(la->makeGlobal({2, 0}));
    run();
    EXPECT_EQ(d->current, a);
    b->setState(sfDisabled, true);
    drv.key(kbAltS);
    run();
    EXPECT_EQ(d->current, a);  // a disabled control cannot take the focus
    TPoint p = lb->makeGlobal({2, 0});
    EXPECT_EQ(drv.attr(p.x, p.y), lb->mapColor(5));
}

// A button follows the enabled state of its command. While cmOpenThing is disabled, neither Alt+G
// nor a click issues it, and app->commands stays empty. Once the command is enabled again, a
// single Alt+G gives exactly one cmOpenThing.
TEST_F(DialogFixture, ButtonsFollowTheCommandSet) {
    auto* b = add(new TButton(TRect(2, 2, 14, 4), "~G~o", cmOpenThing, bfNormal));
    EXPECT_FALSE(b->getState(sfDisabled));
    TView::disableCommand(cmOpenThing);
    run();
    EXPECT_TRUE(b->getState(sfDisabled));
    drv.key(kbAltG);
    drv.click(b->makeGlobal({3, 0}));
    run();
    EXPECT_TRUE(app->commands.empty());
    TView::enableCommand(cmOpenThing);
    drv.key(kbAltG);
    run();
    EXPECT_EQ(app->commands, std::vector<uint16_t>{cmOpenThing});
}

// A leading \x03 centres the line it starts, \r breaks lines, and a doubled \r gives an empty
// line. Words wrap at a width of 12. Mid gets (12 - 3) / 2 = 4 leading spaces, and the drawn ab
// gets (12 - 2) / 2 = 5 spaces on each side.
TEST_F(DialogFixture, StaticTextSplitsWrapsAndCentres) {
    auto lines = TStaticText::formatLines("\x03" "Mid\rleft aligned words wrap here\r\rend", 12);
    std::vector<std::string> want{"    Mid", "left aligned", "words wrap", "here", "", "end"};
    EXPECT_EQ(lines, want);
    auto* t = add(new TStaticText(TRect(2, 2, 14, 5), "\x03" "ab"));
    run();
    TPoint g = t->makeGlobal({0, 0});
    EXPECT_EQ(drv.text(g.x, g.y, 12), "     ab     ");
}

TEST_F(DialogFixture, ListBoxScrollsAndReportsDoubleClicks) {
    auto* sb = add(new TScrollBar(TRect(30, 2, 31, 8)));
    // Shows 40 items in 6 rows. PgDn moves the focus by one page, from 0 to 6, and scrolls only
    // enough to keep it on the bottom row, so topItem is 1. Ctrl+PgDn goes to item 39, with
    // topItem 39 - 5 = 34.
    auto* lb = add(new TListBox(TRect(2, 2, 30, 8), 1, sb));  // 6 rows
    std::vector<std::string> items;
    for (int i = 0; i < 40; ++i) items.push_back("item " + std::to_string(i));
    lb->newList(items);
    lb->focus();
    drv.key(kbPgDn);
    run();
    EXPECT_EQ(lb->focused, 6);
    EXPECT_EQ(lb->topItem, 1);
    EXPECT_EQ(sb->value, 6);
    drv.key(kbCtrlPgDn);
    run();
    EXPECT_EQ(lb->focused, 39);
    EXPECT_EQ(lb->topItem, 34);
    TPoint g = lb->makeGlobal({0, 0});
    EXPECT_EQ(drv.text(g.x, g.y + 5, 8), " item 39");
    // Clicking the scroll bar's up arrow moves the list.
    drv.click(sb->makeGlobal({0, 0}));
    drv.advance(10);
    run();
    EXPECT_EQ(lb->focused, 38);
    // The wheel scrolls by three.
    drv.wheel(g + TPoint{2, 2}, mwUp);
    run();
    EXPECT_EQ(lb->focused, 35);
    // A double click on an item selects it: the owner hears cmListItemSelected.
    int heard = -1;
    // A one-cell view that accepts broadcasts and records lb's focused item when
    // cmListItemSelected names lb.
    struct Ear : TView {
        int* heard;
        TListBox* lb;
        Ear(int* h, TListBox* l) : TView(TRect(0, 0, 1, 1)), heard(h), lb(l) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override {
            if (e.what == evBroadcast && e.message.command == cmListItemSelected && e.message.infoPtr == lb) *heard = lb->focused;
        }
    };
    add(new Ear(&heard, lb));
    drv.advance(20);
    // Both clicks land on row 1 of the list, so the item selected is the one there, topItem + 1.
    drv.click(g + TPoint{3, 1});
    drv.click(g + TPoint{3, 1});
    run();
    EXPECT_EQ(heard, lb->topItem + 1);
}

// The scroller is 28 by 8, so setLimit(100, 50) gives maxima of 100 - 28 = 72 and 50 - 8 = 42.
// scrollTo clamps row 100 to 42. Setting the vertical bar moves delta with it.
TEST_F(DialogFixture, ScrollerFollowsItsBars) {
    auto* h = add(new TScrollBar(TRect(2, 10, 30, 11)));
    auto* v = add(new TScrollBar(TRect(30, 2, 31, 10)));
    auto* s = add(new TScroller(TRect(2, 2, 30, 10), h, v));
    s->setLimit(100, 50);
    EXPECT_EQ(v->maxVal, 42);
    EXPECT_EQ(h->maxVal, 72);
    s->scrollTo(5, 100);
    EXPECT_EQ(s->delta, TPoint(5, 42));
    v->setValue(3);
    EXPECT_EQ(s->delta, TPoint(5, 3));
}

// historyAdd keeps one copy of each string with the newest at the back, skips empty strings, and
// drops the oldest entries beyond maxHistoryEntries. After maxHistoryEntries + 5 adds, e0 to e4
// are gone and e5 comes first.
TEST_F(DialogFixture, HistoryListsKeepOrderAndCanBeRestored) {
    historyAdd(7, "one");
    historyAdd(7, "two");
    historyAdd(7, "one");  // a repeat moves to the newest place
    historyAdd(7, "");     // empty entries are not kept
    EXPECT_EQ(historyList(7), (std::vector<std::string>{"two", "one"}));
    for (int i = 0; i < maxHistoryEntries + 5; ++i) historyAdd(8, "e" + std::to_string(i));
    EXPECT_EQ(historyCount(8), maxHistoryEntries);
    EXPECT_EQ(historyStr(8, 0), "e5");  // oldest dropped first
    // saved is a copy of every list, taken before clearHistory, and setHistoryList restores each
    // list from it.
    auto saved = allHistory();
    clearHistory();
    EXPECT_EQ(historyCount(7), 0);
    for (auto& [id, list] : saved) setHistoryList(id, list);
    EXPECT_EQ(historyList(7), (std::vector<std::string>{"two", "one"}));
    // The history button records the line's text when a button is pressed
    // and offers the list newest first.
    auto* in = add(new TInputLine(TRect(2, 2, 22, 3), 30));
    add(new THistory(TRect(22, 2, 25, 3), in, 7));
    auto* ok = add(new TButton(TRect(2, 5, 12, 7), "O~K~", cmOK, bfDefault));
    in->focus();
    drv.keys("three");
    run();
    // Pressing the button makes THistory record the line's text, three, as the newest entry of
    // list 7.
    ok->press();
    EXPECT_EQ(historyList(7).back(), "three");
    // Down in the focused input line opens the list, newest first.
    drv.key(kbDown);
    drv.call([&] {
        app->paint();
        TPoint t{-1, -1}, o{-1, -1};
        EXPECT_TRUE(drv.find(" three", &t));
        EXPECT_TRUE(drv.find(" one", &o));
        EXPECT_LT(t.y, o.y);
    });
    drv.key(kbEnter);  // the list opens on the entry before the current text
    run();
    EXPECT_EQ(in->getData(), "one");
}

TEST_F(DialogFixture, IndicatorShowsPositionAndModifiedMark) {
    auto* ind = add(new TIndicator(TRect(2, 2, 16, 3)));
    ind->setValue({4, 11}, true);
    run();
    TPoint g = ind->makeGlobal({0, 0});
    EXPECT_EQ(drv.cell(g.x, g.y).ch, 0x0F);
    EXPECT_EQ(drv.text(g.x + 5, g.y, 6), " 12:5 ");
    EXPECT_EQ(drv.cell(g.x + 8, g.y).ch, ':');  // the colon keeps its column
}

// Each case queues its key before calling messageBox, which runs modally and consumes it, while
// drv.call checks the title and buttons first. Esc answers cmCancel, and Enter answers the default
// button: OK, or Yes when Yes and No are offered.
TEST_F(Fixture, MessageBoxesSizeButtonsAndAnswers) {
    struct Case { std::string text; uint16_t options; uint16_t key; uint16_t want; std::vector<std::string> shown; };
    std::vector<Case> cases = {
        {"Disk full", mfError | mfOKButton, kbEnter, cmOK, {"Error", "Disk full", "OK"}},
        {"Save?", mfConfirmation | mfYesNoCancel, kbAltN, cmNo, {"Confirm", "Yes", "No", "Cancel"}},
        {"Save?", mfConfirmation | mfYesNoCancel, kbEsc, cmCancel, {}},
        {"Careful", mfWarning | mfYesButton | mfNoButton, kbEnter, cmYes, {"Warning"}},
        {"Note", mfInformation | mfOKButton, kbEnter, cmOK, {"Information"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        drv.call([&, i] {
            app->paint();
            for (auto& s : cases[i].shown) EXPECT_TRUE(drv.find(s)) << s;
        });
        drv.key(cases[i].key);
        EXPECT_EQ(messageBox(cases[i].text, cases[i].options), cases[i].want);
    }
    // A long line widens the box; a caller's size is kept and centred.
    std::string wide(60, 'w');
    // theTopView is the open box, so drv.call reads its bounds before the queued Enter closes it.
    // 55 columns centred on 80 start at (80 - 55) / 2 = 12.
    TRect seen;
    drv.call([&] { seen = TView::theTopView->getBounds(); });
    drv.key(kbEnter);
    messageBox(wide, mfInformation | mfOKButton);
    EXPECT_GE(seen.width(), 64);
    drv.call([&] { seen = TView::theTopView->getBounds(); });
    drv.key(kbEnter);
    messageBoxRect(TRect(0, 0, 55, 9), "Agree?", mfConfirmation | mfYesButton | mfNoButton);
    EXPECT_EQ(seen.width(), 55);
    EXPECT_EQ(seen.height(), 9);
    EXPECT_EQ(seen.a.x, (80 - 55) / 2);
    // A rectangle elsewhere is where the box stands.
    drv.call([&] { seen = TView::theTopView->getBounds(); });
    drv.key(kbEnter);
    messageBoxRect(TRect(3, 4, 43, 13), "Here", mfInformation | mfOKButton);
    EXPECT_EQ(seen, TRect(3, 4, 43, 13));
}

// Keys queued before inputBox go to its line, and the typed text replaces old. Esc returns
// cmCancel and leaves s unchanged, while Enter returns cmOK and copies new into s.
TEST_F(Fixture, InputBoxChangesTheTextOnlyOnOK) {
    std::string s = "old";
    drv.keys("new");
    drv.key(kbEsc);
    EXPECT_EQ(inputBox("Title", "~V~alue", s, 20), cmCancel);
    EXPECT_EQ(s, "old");
    drv.keys("new");
    drv.key(kbEnter);
    EXPECT_EQ(inputBox("Title", "~V~alue", s, 20), cmOK);
    EXPECT_EQ(s, "new");
}
