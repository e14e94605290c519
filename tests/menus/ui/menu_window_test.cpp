// The menu window on a headless screen over a real menu project: the tree
// and its buttons, the edit dialog with its kind switch and Select, the
// commands and keys that change the list, the two-step move, the try of a
// menu bar and of a popup, and what reaches the disk at closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "menus/ui/EditMenuItemDialog.h"
#include "menus/ui/MenuWindow.h"
#include "platform/Paths.h"
#include "support/WorkspaceFixture.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/ProgramPlaces.h"
#include "ui/Settings.h"

namespace {

using namespace tv;
using namespace quillon;
namespace fs = std::filesystem;

// One entry of menu.lst: kind, text and command (the other fields empty).
struct Line {
  int kind;
  const char* text;
  const char* command = "";
  const char* helpContext = "";
};

std::string menuFile(const std::vector<Line>& lines) {
  std::string s;
  for (const Line& l : lines)
    s += "0\r\n" + std::to_string(l.kind) + "\r\n0\r\n" + l.text + "\r\n\r\n\r\n" + l.command + "\r\n" + l.helpContext +
         "\r\n";
  return s;
}

// ~F~ile with ~O~pen and E~x~it, then a popup holding ~C~ut.
const std::vector<Line> kBarAndPopup = {
    {mkSubmenu, "~F~ile"},        {mkItem, "~O~pen", "cmOpen", "hcOpen"},
    {mkItem, "E~x~it", "cmQuit"}, {mkSubmenuEnd, ""},
    {mkSubmenu, "POPUP edit"},    {mkItem, "~C~ut", "cmCut"},
    {mkSubmenuEnd, ""},
};

struct MenuWindowTest : quillon::testing::WorkspaceFixture {
  void SetUp() override {
    enterWorkspace("mw", {"MEN"}, "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[MEN]\r\nTypus = Menu\r\n\r\n");
    programWorkDir() = "";
    contextHelpFile().clear();
    startApp();
    app->setMenuBar(new TMenuBar(TRect(0, 0, 100, 1), TMenu{TMenuItem::item("~Q~uillon", 1000)}));
  }
  void TearDown() override {
    app.reset();
    leaveWorkspace();
  }
  TMenuWindow* open(const std::vector<Line>& lines) {
    write("MEN/menu.lst", menuFile(lines));
    TMenuWindow* w = openMenuWindow("MEN");
    app->paint();
    return w;
  }
  static TEditMenuItemDialog* dialog() { return dynamic_cast<TEditMenuItemDialog*>(TProgram::deskTop->current); }
  static std::vector<std::string> texts(const TMenuWindow* w) {
    std::vector<std::string> out;
    for (const TMenuEntry& e : w->list().entries())
      out.push_back(std::to_string(e.kind) + ":" + std::to_string(e.level) + ":" + e.text.value_or(""));
    return out;
  }
  TView* buttonFor(TMenuWindow* w, uint16_t command) {
    for (TView* v : w->subviews())
      if (auto* b = dynamic_cast<TButton*>(v); b && b->command == command) return b;
    return nullptr;
  }
};

TEST_F(MenuWindowTest, LayoutTreeAndButtonsFollowTheList) {
  TMenuWindow* empty = open({});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getTitle(80), "Menu: MEN");
  EXPECT_EQ(empty->size.x, 70);
  EXPECT_EQ(empty->size.y, 15);
  EXPECT_EQ(empty->origin, (TPoint{0, 0}));
  for (uint16_t c : {cmEditItem, cmInsertLine, cmDeleteItem, cmMoveItem, cmTryMenu})
    EXPECT_FALSE(TView::commandEnabled(c)) << c;
  EXPECT_TRUE(TView::commandEnabled(cmNewItem));
  EXPECT_TRUE(TView::commandEnabled(cmMenuExtras));
  EXPECT_TRUE(TView::commandEnabled(cmCompileProject));
  empty->close();

  TMenuWindow* w = open(kBarAndPopup);
  for (uint16_t c : {cmEditItem, cmInsertLine, cmDeleteItem, cmMoveItem, cmTryMenu})
    EXPECT_TRUE(TView::commandEnabled(c)) << c;
  // The tree: heads and ends drawn across the column, inside entries indented.
  EXPECT_TRUE(onScreen("\xDA\xC4~F~ile\xC4\xC4"));
  EXPECT_TRUE(onScreen("\xB3 ~O~pen"));
  EXPECT_TRUE(onScreen("\xC0\xC4\xC4\xC4"));
  EXPECT_TRUE(onScreen("\xDA\xC4POPUP edit"));
  // Try and the local-menu button keep to the bottom edge as the window grows.
  TView* tryButton = buttonFor(w, cmTryMenu);
  TView* extras = buttonFor(w, cmMenuExtras);
  ASSERT_TRUE(tryButton && extras);
  EXPECT_EQ(tryButton->origin, (TPoint{41, 12}));
  EXPECT_EQ(extras->origin, (TPoint{55, 12}));
  w->locate(TRect(0, 0, 80, 20));
  EXPECT_EQ(w->size, (TPoint{70, 20}));  // always 70 wide
  EXPECT_EQ(tryButton->origin.y, 17);
  EXPECT_EQ(extras->origin.y, 17);
  EXPECT_EQ(buttonFor(w, cmNewItem)->origin, (TPoint{41, 2}));
  w->locate(TRect(0, 0, 70, 8));
  EXPECT_EQ(w->size.y, 15);  // never below 15 rows
}

TEST_F(MenuWindowTest, NewSubmenuThroughTheDialogDisablesTheItemFields) {
  TMenuWindow* w = open({});
  bool kindShown = false, focusOnText = false, itemLinesOff = false, itemLinesBack = false;
  drv.key(kbIns);
  drv.call([&] {
    ASSERT_NE(dialog(), nullptr);
    kindShown = dialog()->kind()->getState(sfVisible) && dialog()->before()->getState(sfVisible);
    focusOnText = dialog()->current == dialog()->textLine();
  });
  drv.key(kbAltB);  // Su~b~menu
  drv.call([&] {
    itemLinesOff = dialog()->hotkeyLine()->getState(sfDisabled) && dialog()->keycodeLine()->getState(sfDisabled) &&
                   dialog()->commandLine()->getState(sfDisabled) && !dialog()->helpContextLine()->getState(sfDisabled);
    dialog()->textLine()->setData("~E~dit");
  });
  drv.command(cmOK);
  drv.key(kbIns);  // a second entry, a menu item, after the head
  drv.call([&] {
    itemLinesBack = !dialog()->commandLine()->getState(sfDisabled);
    dialog()->textLine()->setData("~U~ndo");
  });
  drv.command(cmOK);
  script([&] { app->processEvents(); });
  EXPECT_TRUE(kindShown);
  EXPECT_TRUE(focusOnText);
  EXPECT_TRUE(itemLinesOff);
  EXPECT_TRUE(itemLinesBack);
  EXPECT_EQ(texts(w), (std::vector<std::string>{"2:0:~E~dit", "1:1:~U~ndo", "3:1:"}));
  EXPECT_EQ(w->focused(), 1);
  EXPECT_TRUE(w->modified());
  EXPECT_EQ(w->list().at(1)->command.value_or(""), "cmError");  // the dialog's default
}

TEST_F(MenuWindowTest, EditKeepsThePlaceAndRefusesLinesAndEnds) {
  TMenuWindow* w = open(kBarAndPopup);
  w->focusEntry(1);
  bool kindHidden = false;
  std::string shown;
  drv.call([&] {
    kindHidden = !dialog()->kind()->getState(sfVisible) && !dialog()->before()->getState(sfVisible);
    shown = dialog()->commandLine()->getData();
    dialog()->textLine()->setData("~R~eopen");
  });
  drv.command(cmOK);
  drv.call([&] { dialog()->textLine()->setData("never"); });
  drv.command(cmCancel);  // Cancel leaves the list alone
  script([&] {
    w->editEntry(false);
    w->editEntry(false);
  });
  EXPECT_TRUE(kindHidden);
  EXPECT_EQ(shown, "cmOpen");
  EXPECT_EQ(w->list().at(1)->text.value_or(""), "~R~eopen");
  EXPECT_EQ(w->list().size(), kBarAndPopup.size());

  bool refused = false;
  w->focusEntry(3);  // the end of ~F~ile
  drv.call([&] { refused = onScreen("A submenu-end can not be edited."); });
  drv.key(kbEnter);
  script([&] { w->editEntry(false); });
  EXPECT_TRUE(refused);
}

TEST_F(MenuWindowTest, LineDeleteCopyAndPasteThroughCommandsAndKeys) {
  TMenuWindow* w = open(kBarAndPopup);
  w->focusEntry(1);
  drv.command(cmInsertLine);  // after ~O~pen
  drv.key(kbCtrlIns);         // copies ~O~pen
  drv.key(kbShiftIns);        // and pastes it after itself
  script([&] { app->processEvents(); });
  ASSERT_EQ(w->list().size(), kBarAndPopup.size() + 2);
  EXPECT_EQ(texts(w)[1], "1:1:~O~pen");
  EXPECT_EQ(texts(w)[2], "1:1:~O~pen");
  EXPECT_EQ(w->list().at(2)->command.value_or(""), "cmOpen");
  EXPECT_EQ(texts(w)[3], "4:1:");
  EXPECT_TRUE(w->modified());

  // Deleting the head of ~F~ile drops its end too; its items move up a level.
  w->focusEntry(0);
  drv.key(kbDel);
  script([&] { app->processEvents(); });
  EXPECT_EQ(texts(w)[0], "1:0:~O~pen");
  EXPECT_EQ(w->list().size(), kBarAndPopup.size());

  // A submenu end cannot go on its own.
  bool refused = false;
  w->focusEntry(static_cast<int>(w->list().size()) - 1);
  drv.command(cmDeleteItem);
  drv.call([&] { refused = onScreen("A submenu-end can not be deleted."); });
  drv.key(kbEnter);
  script([&] { app->processEvents(); });
  EXPECT_TRUE(refused);
  EXPECT_EQ(w->list().size(), kBarAndPopup.size());
}

TEST_F(MenuWindowTest, MoveTakesTwoPressesAndIsCancelledByOtherCommands) {
  TMenuWindow* w = open(kBarAndPopup);
  // First press: the hint, then the source is remembered.
  bool hinted = false;
  w->focusEntry(2);  // E~x~it
  drv.command(cmMoveItem);
  drv.call([&] { hinted = onScreen("Focus new position for item and press MOVE again!"); });
  drv.key(kbEnter);
  script([&] { app->processEvents(); });
  EXPECT_TRUE(hinted);
  EXPECT_EQ(w->moveSource(), 2);
  // Second press on ~F~ile: Exit lands right after the head.
  w->focusEntry(0);
  drv.command(cmMoveItem);
  script([&] { app->processEvents(); });
  EXPECT_EQ(w->moveSource(), -1);
  EXPECT_EQ(texts(w)[1], "1:1:E~x~it");
  EXPECT_EQ(texts(w)[2], "1:1:~O~pen");

  // A submenu asks whether it moves whole: Yes moves the popup after ~O~pen.
  bool asked = false;
  w->focusEntry(4);
  drv.command(cmMoveItem);
  drv.key(kbEnter);  // the hint
  drv.call([&] { w->focusEntry(2); });
  drv.command(cmMoveItem);
  drv.call([&] { asked = onScreen("Move entire submenu?"); });
  drv.key('y');
  script([&] { app->processEvents(); });
  EXPECT_TRUE(asked);
  EXPECT_EQ(texts(w), (std::vector<std::string>{"2:0:~F~ile", "1:1:E~x~it", "1:1:~O~pen", "2:1:POPUP edit", "1:2:~C~ut",
                                                "3:2:", "3:1:"}));

  // Any other command, and the focus coming back, cancel a pending move.
  drv.command(cmMoveItem);
  drv.key(kbEnter);
  script([&] { app->processEvents(); });
  ASSERT_GE(w->moveSource(), 0);
  drv.command(cmInsertLine);
  script([&] { app->processEvents(); });
  EXPECT_EQ(w->moveSource(), -1);
  drv.command(cmMoveItem);
  drv.key(kbEnter);
  script([&] { app->processEvents(); });
  ASSERT_GE(w->moveSource(), 0);
  w->setState(sfFocused, false);
  w->setState(sfFocused, true);
  EXPECT_EQ(w->moveSource(), -1);
}

TEST_F(MenuWindowTest, SelectFillsTheFocusedLineFromItsPickList) {
  write("kbcode.dat", "kbF3\r\nkbAltX\r\n");
  write("hotcode.dat", "Alt-X kbAltX\r\nF3 kbF3\r\n");
  write("MEN/cmds.pas",
        "unit cmds;\r\ninterface\r\nconst\r\n  cmOpen = 100;\r\n  hcOpen = 200;\r\nimplementation\r\nend.\r\n");
  TMenuWindow* w = open({});
  MenuItemFields got;
  // Hotkey line: "Alt-X kbAltX" fills both lines (the list is sorted).
  drv.call([&] { dialog()->hotkeyLine()->select(); });
  drv.command(cmSelectConstant);
  drv.key(kbEnter);
  // Command line: the scanned constant.
  drv.call([&] { dialog()->commandLine()->select(); });
  drv.command(cmSelectConstant);
  drv.key(kbEnter);
  drv.call([&] { dialog()->helpContextLine()->select(); });
  drv.command(cmSelectConstant);
  drv.key(kbEnter);
  // A cancelled pick list changes nothing.
  drv.call([&] { dialog()->keycodeLine()->select(); });
  drv.command(cmSelectConstant);
  drv.key(kbEsc);
  drv.call([&] { got = dialog()->fields(); });
  drv.command(cmCancel);
  script([&] { w->editEntry(true); });
  EXPECT_EQ(got.hotkeyText, "Alt-X");
  EXPECT_EQ(got.keycode, "kbAltX");
  EXPECT_EQ(got.command, "cmOpen");
  EXPECT_EQ(got.helpContext, "hcOpen");
  EXPECT_TRUE(w->list().empty());
}

TEST_F(MenuWindowTest, TryOfTheMenuBarHidesTheDesktopUntilItsEnd) {
  TMenuWindow* w = open(kBarAndPopup);
  w->focusEntry(1);
  TMenuBar* own = TProgram::menuBar;
  bool shown = false, statusShown = false, helpFile = false, ownGone = false;
  drv.call([&] {
    shown = onScreen("Menu emulation") && onScreen("End emulation") && drv.line(0).find("File") != std::string::npos;
    statusShown = drv.line(29).starts_with(" Try modus   Press button to end   F1-help-emulator available");
    helpFile = contextHelpFile() == joinPath("MEN", "MEN.HLP");
    ownGone = !own->getState(sfVisible) && own->getState(sfDisabled) && !w->getState(sfVisible);
  });
  // The emulated bar works: F10 opens ~F~ile, Esc closes it.
  drv.key(kbF10);
  drv.key(kbDown);
  bool dropped = false;
  drv.call([&] { dropped = onScreen("Open") && onScreen("Exit"); });
  drv.key(kbEsc);
  drv.key(kbEsc);
  drv.command(cmEndEmulation);
  script([&] {
    w->tryMenu();
    app->processEvents();
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(statusShown);
  EXPECT_TRUE(helpFile);
  EXPECT_TRUE(ownGone);
  EXPECT_TRUE(dropped);
  EXPECT_FALSE(w->trying());
  EXPECT_TRUE(own->getState(sfVisible));
  EXPECT_FALSE(own->getState(sfDisabled));
  EXPECT_TRUE(w->getState(sfVisible));
  EXPECT_EQ(TProgram::deskTop->current, w);
  EXPECT_TRUE(w->listView()->getState(sfFocused));
  EXPECT_TRUE(contextHelpFile().empty());
  EXPECT_FALSE(onScreen("Menu emulation"));
  EXPECT_FALSE(onScreen("Try modus"));
  EXPECT_TRUE(onScreen("Quillon"));
}

TEST_F(MenuWindowTest, TryOfAPopupRunsItAndComesBack) {
  TMenuWindow* w = open(kBarAndPopup);
  w->focusEntry(5);  // ~C~ut, inside the popup
  bool shown = false, barAlone = true;
  uint16_t context = 0;
  drv.call([&] {
    shown = onScreen("Cut") && onScreen("Try modus");
    barAlone = !onScreen("Menu emulation");
    if (auto* m = dynamic_cast<TMenuView*>(app->current)) context = m->getHelpCtx();
  });
  // The status line turns Esc into cmEndEmulation while the popup is up.
  drv.command(cmEndEmulation);
  script([&] { w->tryMenu(); });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(barAlone);
  EXPECT_EQ(context, 162);
  EXPECT_TRUE(w->getState(sfVisible));
  // The window has the focus again, its list too: keys reach it.
  EXPECT_EQ(TProgram::deskTop->current, w);
  EXPECT_TRUE(w->listView()->getState(sfFocused));
  EXPECT_TRUE(contextHelpFile().empty());
  EXPECT_FALSE(onScreen("Try modus"));
}

TEST_F(MenuWindowTest, AnEmptySubmenuIsNotTriedAndGetsTheFocus) {
  TMenuWindow* w =
      open({{mkSubmenu, "~F~ile"}, {mkItem, "~O~pen"}, {mkSubmenuEnd, ""}, {mkSubmenu, "~E~dit"}, {mkSubmenuEnd, ""}});
  bool told = false;
  drv.call([&] { told = onScreen("Empty submenus are not allowed."); });
  drv.key(kbEnter);
  script([&] { w->tryMenu(); });
  EXPECT_TRUE(told);
  EXPECT_FALSE(w->trying());
  EXPECT_EQ(w->focused(), 3);
  EXPECT_TRUE(contextHelpFile().empty());
}

TEST_F(MenuWindowTest, ClosingSavesTheChangedListAndRemembersTheBounds) {
  TMenuWindow* w = open(kBarAndPopup);
  const std::string before = read("MEN/menu.lst");
  w->focusEntry(1);
  w->insertLine();
  EXPECT_EQ(read("MEN/menu.lst"), before);  // nothing before the closing
  w->close();
  EXPECT_EQ(read("MEN/menu.bak"), before);
  EXPECT_NE(read("MEN/menu.lst").find("410\r\n4\r\n1\r\n"), std::string::npos);
  ASSERT_TRUE(programSettings().rect(RememberedRect::menu).has_value());
  EXPECT_EQ(programSettings().rect(RememberedRect::menu)->b.x - programSettings().rect(RememberedRect::menu)->a.x, 70);
}

TEST_F(MenuWindowTest, AListThatCannotBeSavedKeepsTheWindowUnlessTheAuthorSaysGo) {
  TMenuWindow* w = open(kBarAndPopup);
  w->insertLine();
  // Something that is no file took the list's place meanwhile.
  fs::remove(work / "MEN" / "menu.lst");
  fs::create_directories(work / "MEN" / "menu.lst");
  bool told = false, asked = false;
  drv.call([&] { told = onScreen("The menu list was not saved"); });
  drv.key(kbEnter);
  drv.call([&] { asked = onScreen("Close the window all the same?"); });
  drv.key('n');
  script([&] { EXPECT_FALSE(w->valid(cmClose)); });
  EXPECT_TRUE(told);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(w->modified());
  EXPECT_EQ(w->list().size(), kBarAndPopup.size() + 1);
}

TEST_F(MenuWindowTest, WarningsCommandTellsWhenThereAreNone) {
  TMenuWindow* w = open(kBarAndPopup);
  bool told = false;
  drv.call([&] { told = onScreen("No warnings available") && onScreen("for project MEN"); });
  drv.key(kbEnter);
  script([&] { w->viewWarnings(); });
  EXPECT_TRUE(told);
  // The menu compiler writes its section; then the window opens.
  script([&] { w->compile(); });
  EXPECT_NE(read("MEN/warning.map").find("[**MENUCOMPILER**]"), std::string::npos);
}

TEST_F(MenuWindowTest, ImportRcAppendsTheScriptsMenusAndAMissingScriptIsTold) {
  TMenuWindow* w = open({});
  write("app.rc",
        "IDM_MAIN MENU\r\nBEGIN\r\n\tPOPUP \"&File\"\r\n\tBEGIN\r\n"
        "\t\tMENUITEM \"&Open\\tF3\", IDM_OPEN\r\n\t\tMENUITEM SEPARATOR\r\n\tEND\r\nEND\r\n");
  w->importRc("app.rc");
  EXPECT_EQ(texts(w), (std::vector<std::string>{"2:0:~F~ile", "1:1:~O~pen", "4:1:", "3:1:"}));
  EXPECT_EQ(w->list().at(1)->hotkeyText.value_or(""), "F3");
  EXPECT_TRUE(w->modified());
  EXPECT_TRUE(TView::commandEnabled(cmTryMenu));

  bool told = false;
  drv.call([&] { told = onScreen("missing.rc"); });
  drv.key(kbEnter);
  script([&] { w->importRc("missing.rc"); });
  EXPECT_TRUE(told);
  EXPECT_EQ(w->list().size(), 4u);
}

TEST_F(MenuWindowTest, EndingTheProgramDuringATryBringsTheDesktopBackFirst) {
  TMenuWindow* w = open(kBarAndPopup);
  script([&] { w->tryMenu(); });
  ASSERT_TRUE(w->trying());
  EXPECT_TRUE(w->valid(cmQuit));
  EXPECT_FALSE(w->trying());
  EXPECT_TRUE(w->getState(sfVisible));
  EXPECT_TRUE(TProgram::menuBar->getState(sfVisible));
  EXPECT_TRUE(contextHelpFile().empty());

  // Torn down in the middle of a try, the program frees every view once.
  script([&] { w->tryMenu(); });
  ASSERT_TRUE(w->trying());
  app.reset();
  EXPECT_TRUE(contextHelpFile().empty());
}

}  // namespace
