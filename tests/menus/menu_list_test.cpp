// The menu list: keys and levels after renumbering, menu.lst read back with
// its damaged and unbalanced forms, written with its backup, and the tree
// text of the list box.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"

namespace {

using namespace quillon;
using namespace menus_test;

// A key already in the list makes insert return false and leave the list as it was. Entries stay
// sorted by key, so the key 100 comes first although it was inserted second.
TEST(MenuList, SortedByKeyWithoutDuplicatesAndSafeIndexes) {
  TMenuList list;
  TMenuEntry a, b, c;
  a.key = 300;
  b.key = 100;
  c.key = 300;
  EXPECT_TRUE(list.insert(a));
  EXPECT_TRUE(list.insert(b));
  // c repeats the key 300 of a, so it is refused and the size stays 2.
  EXPECT_FALSE(list.insert(c));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.at(0)->key, 100u);
  // Index 2 equals the size: at gives nullptr there instead of failing, and removeAt ignores any
  // index past the end.
  EXPECT_EQ(list.at(2), nullptr);
  list.removeAt(7);  // outside: nothing happens
  EXPECT_EQ(list.size(), 2u);
}

TEST(MenuList, RenumberGivesKeysTwoHundredApartAndLevelsFromTheNesting) {
  // listOf hands back a list already renumbered, as the expected keys show.
  TMenuList list = listOf(
      {{mkSubmenu, "A"}, {mkItem, "a"}, {mkSubmenu, "B"}, {mkLine}, {mkSubmenuEnd}, {mkSubmenuEnd}, {mkSubmenuEnd}});
  std::vector<uint32_t> keys;
  std::vector<int> levels;
  for (const TMenuEntry& e : list.entries()) {
    keys.push_back(e.key);
    levels.push_back(e.level);
  }
  EXPECT_EQ(keys, (std::vector<uint32_t>{10, 210, 410, 610, 810, 1010, 1210}));
  // The unmatched last end wraps the 8-bit level, as stored files have it.
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 2, 2, 1, 0}));
  // The key 5000 lies above the last key 1210, so this entry sorts last, at index 7, right after
  // the unmatched end.
  TMenuEntry after = entry({mkItem, "after"});
  after.key = 5000;
  list.insert(after);
  list.renumber();
  // The depth the extra end left behind, 0 - 1 in 8 bits, is the level of whatever follows.
  EXPECT_EQ(list.at(7)->level, 255);
}

// One file given to parseMenuList, the tree text that shape() must print for the result, and the
// number of notes it must leave.
struct LoadCase {
  const char* name;
  std::string file;
  std::string shape;
  size_t notes;
};

// lstEntry(key, kind, level, text) writes one stored entry. The kinds are 1 item, 2 submenu, 3 end
// and 4 line, as the saved bytes further down show. Stored keys are never kept, only renumbered.
// Two submenus still open at the end get one end, for the inner one only; the top-level one stays
// open. An end at depth 0 drops itself and every entry after it until the next submenu, each with
// a note: three in the fourth case.
TEST(MenuList, LoadingReplacesKeysDropsUnmatchedEndsAndClosesToTheTopLevel) {
  const LoadCase cases[] = {
      {"keys 7, 7, 7 are all kept", lstEntry(7, 2, 0, "S") + lstEntry(7, 1, 9, "i") + lstEntry(7, 3, 0),
       "sub S\n  item i\n  end\n", 0},
      {"two open submenus: one end added", lstEntry(1, 2, 0, "A") + lstEntry(2, 2, 0, "B") + lstEntry(3, 1, 0, "i"),
       "sub A\n  sub B\n    item i\n    end\n", 0},
      {"one open top-level submenu stays open", lstEntry(1, 2, 0, "A") + lstEntry(2, 1, 0, "i"), "sub A\n  item i\n",
       0},
      {"an end at depth 0 drops what follows until a submenu",
       lstEntry(1, 3, 0) + lstEntry(2, 1, 0, "lost") + lstEntry(3, 4, 0) + lstEntry(4, 2, 0, "S") +
           lstEntry(5, 1, 0, "kept"),
       "sub S\n  item kept\n", 3},
      {"a submenu after an unmatched end keeps its own end",
       lstEntry(1, 3, 0) + lstEntry(2, 2, 0, "S") + lstEntry(3, 1, 0, "i") + lstEntry(4, 3, 0) +
           lstEntry(5, 2, 0, "T") + lstEntry(6, 3, 0),
       "sub S\n  item i\n  end\nsub T\n  end\n", 1},
      {"trailing empty lines are no entry", lstEntry(1, 2, 0, "S") + lstEntry(2, 3, 1) + "\r\n\r\n", "sub S\n  end\n",
       0},
      {"a file ending inside an entry gives absent strings", "1\r\n2\r\n0\r\nS\r\n", "sub S\n", 1},
      {"an unknown kind leaves out its eight lines",
       lstEntry(1, 9, 0, "odd") + lstEntry(2, 2, 0, "S") + lstEntry(3, 3, 1), "sub S\n  end\n", 1},
      {"a key that is no number costs nothing but a note", lstEntry(1, 2, 0, "S").replace(0, 1, "x"), "sub S\n", 1},
  };
  // SCOPED_TRACE puts the case name into any failure message from this iteration.
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuListLoad load = parseMenuList(c.file);
    EXPECT_EQ(shape(load.list), c.shape);
    EXPECT_EQ(load.notes.size(), c.notes);
    // Whatever keys the file held, 7, 7, 7 included, every loaded entry gets 10 + 200 * i.
    for (size_t i = 0; i < load.list.size(); ++i) EXPECT_EQ(load.list.at(i)->key, 10 + 200 * i);
  }
}

TEST(MenuList, NotesNameTheLinesLeftOut) {
  MenuListLoad load = parseMenuList(lstEntry(1, 2, 0, "S") + lstEntry(2, 3, 1) + lstEntry(3, 3, 0) +
                                    lstEntry(4, 1, 0, "lost") + "5\r\nbad\r\n");
  ASSERT_EQ(load.notes.size(), 4u);
  EXPECT_EQ(load.notes[0], "menu.lst:17: a submenu end without its submenu: left out");
  EXPECT_EQ(load.notes[1], "menu.lst:25: after an unmatched submenu end, outside any menu: left out");
  EXPECT_EQ(load.notes[2], "menu.lst:34: the list ends inside an entry: the missing lines are empty");
  EXPECT_EQ(load.notes[3], "menu.lst:34: the kind is no number from 1 to 4: the entry (8 lines) is left out");
}

// After the text, lstEntry takes the four remaining lines in stored order: hotkey text, keycode,
// command and help context. Here they are 30, 30, 50 and 50 characters long.
TEST(MenuList, LongFieldsAreCutToTheirWidths) {
  const std::string rest = std::string(30, 'h') + "\r\n" + std::string(30, 'k') + "\r\n" + std::string(50, 'c') +
                           "\r\n" + std::string(50, 'x') + "\r\n";
  MenuListLoad load =
      parseMenuList(lstEntry(1, 2, 0, "S") + lstEntry(2, 1, 1, std::string(150, 't'), rest) + lstEntry(3, 3, 1));
  // The cut is to 100, 20, 20, 40 and 40 characters. Each of the five cut fields leaves its own
  // note.
  ASSERT_EQ(load.list.size(), 3u);
  const TMenuEntry& e = *load.list.at(1);
  EXPECT_EQ(e.text->size(), 100u);
  EXPECT_EQ(e.hotkeyText->size(), 20u);
  EXPECT_EQ(e.keycode->size(), 20u);
  EXPECT_EQ(e.command->size(), 40u);
  EXPECT_EQ(e.helpContext->size(), 40u);
  EXPECT_EQ(load.notes.size(), 5u);
}

// listOf takes kind, text, command, help context, hotkey text and keycode, in that order. The file
// holds 8 CRLF lines per entry: key, kind, level, text, hotkey text, keycode, command and help
// context. Keys are the renumbered ones, and an absent string is written as an empty line.
TEST(MenuList, SaveWritesEightLinesPerEntryKeepsABackupAndReadsBackWhole) {
  const fs::path dir = scratchDir("save");
  TMenuList list = listOf({{mkSubmenu, "~F~ile", "", "hcFile"},
                           {mkItem, "~O~pen", "cmOpen", "hcOpen", "F3", "kbF3"},
                           {mkLine},
                           {mkSubmenuEnd}});
  ASSERT_TRUE(saveMenuList(dir.string(), list));
  // No menu.lst existed before this first save, so no backup is made.
  EXPECT_FALSE(fs::exists(dir / "menu.bak"));  // nothing to keep yet
  const std::string text = readBytes(dir / "menu.lst");
  EXPECT_EQ(text,
            "10\r\n2\r\n0\r\n~F~ile\r\n\r\n\r\n\r\nhcFile\r\n"
            "210\r\n1\r\n1\r\n~O~pen\r\nF3\r\nkbF3\r\ncmOpen\r\nhcOpen\r\n"
            "410\r\n4\r\n1\r\n\r\n\r\n\r\n\r\n\r\n"
            "610\r\n3\r\n1\r\n\r\n\r\n\r\n\r\n\r\n");

  MenuListLoad load = loadMenuList(dir.string());
  EXPECT_TRUE(load.opened);
  EXPECT_TRUE(load.notes.empty());
  ASSERT_EQ(load.list.size(), list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const TMenuEntry &a = *list.at(i), &b = *load.list.at(i);
    // The comparison covers the optional strings too. Each empty line written must read back as
    // exactly what the list held.
    EXPECT_EQ(std::tie(a.key, a.kind, a.level, a.text, a.hotkeyText, a.keycode, a.command, a.helpContext),
              std::tie(b.key, b.kind, b.level, b.text, b.hotkeyText, b.keycode, b.command, b.helpContext));
  }

  // Removing the line and saving again copies the previous menu.lst, byte for byte, to menu.bak
  // before writing the new one.
  list.removeAt(2);
  ASSERT_TRUE(saveMenuList(dir.string(), list));
  EXPECT_EQ(readBytes(dir / "menu.bak"), text);
  EXPECT_EQ(loadMenuList(dir.string()).list.size(), 3u);
  fs::remove_all(dir);
}

// A missing menu.lst loads as an empty list with no reason. Only a menu.lst that exists but cannot
// be read gives a reason, and that makes saveMenuList refuse.
TEST(MenuList, AListThatCannotBeReadIsNeverWrittenOver) {
  const fs::path dir = scratchDir("unreadable");
  EXPECT_FALSE(loadMenuList(dir.string()).opened);  // missing: an empty list
  EXPECT_TRUE(loadMenuList(dir.string()).reason.empty());
  fs::create_directories(dir / "menu.lst");  // a directory in its place
  MenuListLoad load = loadMenuList(dir.string());
  EXPECT_FALSE(load.opened);
  EXPECT_FALSE(load.reason.empty());
  std::string why;
  EXPECT_FALSE(saveMenuList(dir.string(), listOf({{mkSubmenu, "S"}, {mkSubmenuEnd}}), &why));
  // The refusal names menu.lst, and the directory standing in its place is left untouched.
  EXPECT_NE(why.find("menu.lst"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir / "menu.lst"));
  fs::remove_all(dir);
}

// Every level above the entry's drawn depth adds the two-byte prefix "\xB3 ". Heads, ends and
// lines are then padded with dashes up to the width given, 10 here. An end draws one depth
// shallower than its level, and a line at level 1 gets no prefix at all. A head without text gets
// neither corner nor fill.
TEST(MenuList, DisplayTextDrawsTheTreeWithBoxCharacters) {
  TMenuList list = listOf({{mkSubmenu, "~F~ile"},
                           {mkItem, "~N~ew"},
                           {mkSubmenu, "~R~"},
                           {mkItem},
                           {mkSubmenuEnd},
                           {mkLine},
                           {mkSubmenu},
                           {mkSubmenuEnd},
                           {mkSubmenuEnd}});
  // The single dash byte repeated by every fill.
  const std::string d = "\xC4";
  auto dashes = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += d;
    return s;
  };
  const std::vector<std::string> expected = {
      "\xDA\xC4~F~ile" + dashes(10),   // head, level 0: w dashes
      "\xB3 ~N~ew",                    // item, level 1
      "\xB3 \xDA\xC4~R~" + dashes(7),  // head, level 1: w - 3
      "\xB3 \xB3 ",                    // item without text, level 2
      "\xB3 \xC0\xC4" + dashes(5),     // end, level 2: w - 6 + 1
      "\xC3" + dashes(10),             // line, level 1: w - 1 + 1
      "\xB3 ",                         // head without text: the prefix only
      "\xB3 \xC0\xC4" + dashes(5),     // its end
      "\xC0\xC4" + dashes(8),          // end, level 1: w - 3 + 1
  };
  // Streaming i names the failing row.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(menuEntryDisplayText(*list.at(i), 10), expected[i]) << i;
  // Filling never shortens a text, and a count below one adds nothing.
  EXPECT_EQ(menuEntryDisplayText(*list.at(2), 1), "\xB3 \xDA\xC4~R~");
  // With width 0 the fill for this end would be 0 - 6 + 1 = -5: again nothing is added.
  EXPECT_EQ(menuEntryDisplayText(*list.at(4), 0), "\xB3 \xC0\xC4");
}

}  // namespace

namespace {

TEST(MenuList, AnyBytesLoadIntoAConsistentList) {
  // Whatever a damaged file holds, the list comes out sorted, renumbered
  // and with its notes: no crash, no entry of an unknown kind.
  uint32_t seed = 12345;
  // A fixed-seed linear congruential generator makes the 20 rounds the same on every run.
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    for (int i = 0; i < 4000; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The pool is weighted toward digits and CRLF, so many 8-line entries with kinds 1 to 4 form
      // among the noise. The bytes \xB3, space, x and ~ fill the text lines.
      const char pool[] = "0123\r\n\r\n2\r\n3\r\n1\r\n4\r\nx~ \xB3";
      // The upper bits of the seed pick a byte. sizeof pool - 1 leaves out the terminating NUL.
      bytes += pool[(seed >> 16) % (sizeof pool - 1)];
    }
    MenuListLoad load = parseMenuList(bytes);
    for (size_t i = 0; i < load.list.size(); ++i) {
      const TMenuEntry& e = *load.list.at(i);
      ASSERT_EQ(e.key, 10 + 200 * i);
      // mkItem and mkLine bound the four kinds, so nothing outside 1 to 4 survives loading.
      ASSERT_GE(e.kind, mkItem);
      ASSERT_LE(e.kind, mkLine);
    }
    // What was read is written and read back the same.
    MenuListLoad again = parseMenuList(menuListText(load.list));
    EXPECT_TRUE(again.notes.empty());
    EXPECT_EQ(shape(again.list), shape(load.list));
  }
}

}  // namespace
