// Trying a menu: the checks before, the menu found around the focus, and
// the tree built from it with commands numbered and help contexts looked
// up in the project's constant table.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "menus/MenuSource.h"
#include "menus/MenuTry.h"

namespace {

using namespace quillon;
using namespace menus_test;

// The menu bar File and Edit, then the popups one and two.
TMenuList barAndPopups() {
  // The bar spans indexes 0 to 10. The two popups, 11 to 13 and 14 to 17, are told by POPUP or
  // popup at the start of their head text.
  return listOf({{mkSubmenu, "~F~ile"},                         // 0
                 {mkItem, "~O~pen", "cmOpen", "hcOpen", "F3"},  // 1
                 {mkSubmenu, "~R~ecent"},                       // 2
                 {mkItem, "~1~ one", "cmNew"},                  // 3
                 {mkSubmenuEnd},                                // 4
                 {mkLine},                                      // 5
                 {mkItem, "E~x~it", "cmQuit", "hcUnknown"},     // 6
                 {mkSubmenuEnd},                                // 7
                 {mkSubmenu, "~E~dit"},                         // 8
                 {mkItem, "Cu~t~", "cmCut"},                    // 9
                 {mkSubmenuEnd},                                // 10
                 {mkSubmenu, "POPUP one"},                      // 11
                 {mkItem, "x"},                                 // 12
                 {mkSubmenuEnd},                                // 13
                 {mkSubmenu, "popup two"},                      // 14
                 {mkItem, "y", "", "hcOpen"},                   // 15
                 {mkLine},                                      // 16
                 {mkSubmenuEnd}});                              // 17
}

// The check returns nothing for a valid list. For a faulty one it gives the index and message of
// the first problem in list order. The empty submenu B at index 3 is reported although a stray
// item follows at 5.
TEST(MenuTry, ChecksStopAtTheFirstFailure) {
  EXPECT_FALSE(checkBeforeTry(barAndPopups()));
  auto p = checkBeforeTry(
      listOf({{mkSubmenu, "A"}, {mkItem, "a"}, {mkSubmenuEnd}, {mkSubmenu, "B"}, {mkSubmenuEnd}, {mkItem, "top"}}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->index, 3);
  EXPECT_EQ(p->message, "Empty submenus are not allowed.");
  p = checkBeforeTry(listOf({{mkSubmenu, "A"}, {mkItem, "a"}, {mkSubmenuEnd}, {mkItem, "top"}}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->index, 3);
  EXPECT_EQ(p->message, "Menueitems must be in a submenu.");
}

// A focus anywhere on the menu bar gives its whole span, 0 to 10. A focus inside a popup, head and
// end included, gives that popup only. start and end are inclusive indexes.
TEST(MenuTry, TheMenuAroundTheFocus) {
  const TMenuList list = barAndPopups();
  struct Case {
    int focused, start, end;
    bool popup;
  };
  const Case cases[] = {
      {0, 0, 10, false},  {9, 0, 10, false},  {10, 0, 10, false},  // the menu bar
      {12, 11, 13, true}, {11, 11, 13, true},                      // the first popup only
      {14, 14, 17, true}, {17, 14, 17, true},                      // the last popup
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    const TryRange r = findMenuToTry(list, c.focused);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.popup, c.popup);
  }
}

// The menu bar tree holds the top-level submenus, File and Edit. File's children are Open, Recent,
// the line and Exit. Heads get kTryHelpContext. An item's help context is looked up in the table,
// so hcOpen gives 20. A name not in the table, hcUnknown, also leaves the item with
// kTryHelpContext.
TEST(MenuTry, TheMenuBarIsBuiltWithNumberedCommandsAndLookedUpContexts) {
  const TMenuList list = barAndPopups();
  TConstantTable table;
  table.registerConstant("cmOpen", "100", false);
  table.registerConstant("hcOpen", "20", false);
  std::optional<TryMenu> menu = buildTryMenu(list, findMenuToTry(list, 1), table);
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->popup);
  ASSERT_EQ(menu->items.size(), 2u);
  const TryNode& file = menu->items[0];
  EXPECT_EQ(file.kind, TryNode::submenu);
  EXPECT_EQ(file.text, "~F~ile");
  EXPECT_EQ(file.helpContext, kTryHelpContext);
  ASSERT_EQ(file.children.size(), 4u);
  EXPECT_EQ(file.children[0].text, "~O~pen");
  EXPECT_EQ(file.children[0].hotkeyText, "F3");
  EXPECT_EQ(file.children[0].helpContext, 20);
  EXPECT_EQ(file.children[1].kind, TryNode::submenu);
  ASSERT_EQ(file.children[1].children.size(), 1u);
  EXPECT_EQ(file.children[1].children[0].text, "~1~ one");
  EXPECT_EQ(file.children[2].kind, TryNode::line);
  EXPECT_EQ(file.children[3].helpContext, kTryHelpContext);  // hcUnknown
  EXPECT_EQ(menu->items[1].children.at(0).text, "Cu~t~");

  // Built backwards: Cut, Quit, New get the free numbers after 100.
  EXPECT_EQ(table.lookup("cmCut"), 101);
  EXPECT_EQ(table.lookup("cmQuit"), 102);
  EXPECT_EQ(table.lookup("cmNew"), 103);
  EXPECT_EQ(table.lookup("hcUnknown"), 161);
  for (size_t i = 0; i < table.size(); ++i) {
    const TConstantEntry* e = table.at(i);
    // Every constant the build added is marked generated. The two registered by hand are not.
    EXPECT_EQ(e->generated, e->name != "cmOpen" && e->name != "hcOpen") << e->name;
    if (e->name == "hcUnknown") {
      // $00A1 is the hexadecimal form of 161.
      EXPECT_EQ(e->value, "$00A1");
    }
  }
}

// With the focus at 15, only the second popup is built: y and its line. Although hcOpen is in the
// table with 20, y gets kTryPopupHelpContext.
TEST(MenuTry, APopupAloneWithItsOwnHelpContext) {
  const TMenuList list = barAndPopups();
  TConstantTable table;
  table.registerConstant("hcOpen", "20", false);
  std::optional<TryMenu> menu = buildTryMenu(list, findMenuToTry(list, 15), table);
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->popup);
  ASSERT_EQ(menu->items.size(), 2u);
  EXPECT_EQ(menu->items[0].text, "y");
  EXPECT_EQ(menu->items[0].helpContext, kTryPopupHelpContext);
  EXPECT_EQ(menu->items[1].kind, TryNode::line);
  menu = buildTryMenu(list, findMenuToTry(list, 12), table);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 1u);
  EXPECT_EQ(menu->items[0].text, "x");
}

// Some lists pass checkBeforeTry and still cannot be built. A line at the top level between two
// submenus is refused with a reason. A submenu of 1000 items is built, but one of 1001 is refused.
TEST(MenuTry, BuildsThatCannotMeetTheirHeadAreRefused) {
  TConstantTable table;
  // A line at the top level between two submenus passes the checks.
  TMenuList lineBetween = listOf(
      {{mkSubmenu, "A"}, {mkItem, "a"}, {mkSubmenuEnd}, {mkLine}, {mkSubmenu, "B"}, {mkItem, "b"}, {mkSubmenuEnd}});
  ASSERT_FALSE(checkBeforeTry(lineBetween));
  std::string why;
  EXPECT_FALSE(buildTryMenu(lineBetween, findMenuToTry(lineBetween, 0), table, &why));
  EXPECT_FALSE(why.empty());

  for (int items : {1000, 1001}) {
    SCOPED_TRACE(items);
    TMenuList big;
    uint32_t key = 0;
    auto add = [&](uint8_t kind) {
      TMenuEntry e;
      e.kind = kind;
      e.key = key++;
      e.text = "t";
      big.insert(e);
    };
    add(mkSubmenu);
    for (int i = 0; i < items; ++i) add(mkItem);
    add(mkSubmenuEnd);
    big.renumber();
    std::optional<TryMenu> menu = buildTryMenu(big, findMenuToTry(big, 0), table);
    EXPECT_EQ(menu.has_value(), items == 1000);
  }
}

// The help file is the project name inside the project directory, with .HLP appended.
TEST(MenuTry, HelpFileOfTheProject) { EXPECT_EQ(tryHelpFile("DEMO"), "DEMO/DEMO.HLP"); }

}  // namespace

namespace {

TEST(MenuTry, AnyListIsCheckedFoundBuiltOrRefusedAndExported) {
  // Lists of every shape, unmatched ends and popups anywhere included:
  // each step ends, and what it gives lies inside the list.
  uint32_t seed = 99;
  // The upper bits of a fixed-seed linear congruential generator, taken modulo n, give numbers
  // from 0 to n - 1.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const char* texts[] = {"", "a", "POPUP p", "popup", "x POPUP y"};
  for (int round = 0; round < 200; ++round) {
    TMenuList list;
    const uint32_t n = 1 + next(40);
    for (uint32_t i = 0; i < n; ++i) {
      TMenuEntry e;
      e.key = i;
      // Kinds 1 to 4 cover items, submenus, ends and lines, so unmatched ends and top-level items
      // occur freely.
      e.kind = static_cast<uint8_t>(1 + next(4));
      // The empty text leaves e.text absent. The other texts put POPUP at the start, in lower
      // case, or in the middle.
      if (const char* t = texts[next(5)]; *t) e.text = t;
      list.insert(e);
    }
    list.renumber();
    if (auto p = checkBeforeTry(list)) {
      EXPECT_LT(static_cast<size_t>(p->index), list.size());
    }
    for (int focused = 0; focused < static_cast<int>(n); ++focused) {
      const TryRange r = findMenuToTry(list, focused);
      ASSERT_LE(0, r.start);
      ASSERT_LE(r.start, r.end);
      ASSERT_LT(static_cast<uint32_t>(r.end), n);
      TConstantTable table;
      // A build may be refused. It only has to return for every range that findMenuToTry gives.
      buildTryMenu(list, r, table);
    }
    EXPECT_EQ(menuSourceText(list).rfind("(*\r\n", 0), 0u);
  }
}

}  // namespace
