// The menu window's editing operations on the list: where new, edited,
// pasted and moved entries land, what stays with a submenu, and what is
// refused.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "menus/MenuEditing.h"

namespace {

using namespace quillon;
using namespace menus_test;

// Dialog fields for a plain item. insertBefore puts the new entry before the focused one instead
// of after it.
MenuItemFields item(const std::string& text, bool before = false) {
  MenuItemFields f;
  f.text = text;
  f.insertBefore = before;
  return f;
}

// kindChoice 1 asks for a submenu, so inserting it adds a head together with its own end.
MenuItemFields submenu(const std::string& text, bool before = false) {
  MenuItemFields f = item(text, before);
  f.kindChoice = 1;
  return f;
}

// File: a, b; Edit: c.
TMenuList sample() {
  // listOf gives keys 1 to 7 and then renumbers them, so every test starts from keys that
  // expectRenumbered accepts.
  return listOf({{mkSubmenu, "File"},
                 {mkItem, "a"},
                 {mkItem, "b"},
                 {mkSubmenuEnd},
                 {mkSubmenu, "Edit"},
                 {mkItem, "c"},
                 {mkSubmenuEnd}});
}

void expectRenumbered(const TMenuList& list) {
  // After each edit the keys run 10 + 200 * i: 10, 210, 410 for the first three entries.
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list.at(i)->key, 10 + 200 * i);
}

TEST(MenuEditing, NewEntriesLandAfterOrBeforeTheFocusedOne) {
  TMenuList list;
  MenuEditor ed(list);
  // In an empty list the focus index 0 has no entry, and the new submenu becomes the whole list.
  MenuEditResult r = ed.insertNew(0, submenu("File"));
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.focus, 0);
  EXPECT_EQ(shape(list), "sub File\n  end\n");
  // After the head: inside the submenu, and the focus follows it.
  r = ed.insertNew(0, item("a"));
  EXPECT_EQ(r.focus, 1);
  EXPECT_EQ(shape(list), "sub File\n  item a\n  end\n");
  // A new submenu before the focused item lands there with its end.
  r = ed.insertNew(1, submenu("Sub", true));
  EXPECT_EQ(r.focus, 1);
  EXPECT_EQ(shape(list), "sub File\n  sub Sub\n    end\n  item a\n  end\n");
  // A separator after entry 3, item a, on a's level inside File.
  ed.insertLine(3);
  EXPECT_EQ(shape(list), "sub File\n  sub Sub\n    end\n  item a\n  line\n  end\n");
  expectRenumbered(list);
  // The dialog's defaults go in as they are; empty fields become absent.
  MenuItemFields f;
  f.hotkeyText = "";
  ed.insertNew(0, f);
  const TMenuEntry& e = *list.at(1);
  // A default MenuItemFields, inserted after the head at index 0, lands at index 1 with "~~",
  // kbNoKey, cmError and hcNoContext. Only hotkeyText, set to empty, is left absent.
  EXPECT_EQ(e.text, "~~");
  EXPECT_FALSE(e.hotkeyText);
  EXPECT_EQ(e.keycode, "kbNoKey");
  EXPECT_EQ(e.command, "cmError");
  EXPECT_EQ(e.helpContext, "hcNoContext");
}

TEST(MenuEditing, EditingKeepsThePlaceAndTheSubmenuEnd) {
  TMenuList list = sample();
  MenuEditor ed(list);
  MenuItemFields f;
  // Index 4 is the Edit head, and kindChoice 1 reports it as a submenu.
  ASSERT_FALSE(ed.fieldsForEdit(4, f).error);
  EXPECT_EQ(f.kindChoice, 1);
  EXPECT_EQ(f.text, "Edit");
  EXPECT_EQ(f.command, "cmError");  // absent: the default stays
  f.text = "~E~dit";
  f.kindChoice = 0;  // not offered when editing: the kind stays
  // The entry stays at index 4 with its item and its end; only its text changes.
  MenuEditResult r = ed.replace(4, f);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(shape(list), "sub File\n  item a\n  item b\n  end\nsub ~E~dit\n  item c\n  end\n");
  EXPECT_EQ(list.at(4)->command, "cmError");
  expectRenumbered(list);
}

TEST(MenuEditing, LinesAndEndsAreNotEditedAndEndsNotDeleted) {
  TMenuList list = listOf({{mkSubmenu, "S"}, {mkLine}, {mkSubmenuEnd}});
  MenuEditor ed(list);
  MenuItemFields f;
  // Lines and submenu ends carry nothing to edit. fieldsForEdit and replace both answer with an
  // error text.
  EXPECT_EQ(ed.fieldsForEdit(1, f).error, "A line can not be edited.");
  EXPECT_EQ(ed.fieldsForEdit(2, f).error, "A submenu-end can not be edited.");
  EXPECT_EQ(ed.replace(2, item("x")).error, "A submenu-end can not be edited.");
  // A refused removal reports no change and leaves the list as it was.
  MenuEditResult r = ed.remove(2);
  EXPECT_EQ(r.error, "A submenu-end can not be deleted.");
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(shape(list), "sub S\n  line\n  end\n");
}

TEST(MenuEditing, DeletingAHeadTakesItsOwnEndAndLiftsItsInside) {
  TMenuList list = listOf({{mkSubmenu, "Top"},
                           {mkSubmenu, "Inner"},
                           {mkSubmenu, "Deep"},
                           {mkItem, "x"},
                           {mkSubmenuEnd},
                           {mkItem, "y"},
                           {mkSubmenuEnd},
                           {mkSubmenuEnd}});
  MenuEditor ed(list);
  // Removing Inner also removes its end at index 6. Deep, x, Deep's end and y move up one level
  // into Top.
  EXPECT_TRUE(ed.remove(1).changed);
  EXPECT_EQ(shape(list), "sub Top\n  sub Deep\n    item x\n    end\n  item y\n  end\n");
  ed.remove(5);  // the last entry's own end is refused; an item goes
  // Index 4 is now item y, which goes; Top's end stays.
  ed.remove(4);
  EXPECT_EQ(shape(list), "sub Top\n  sub Deep\n    item x\n    end\n  end\n");
  expectRenumbered(list);
}

TEST(MenuEditing, CopyAndPasteThroughTheSharedClipboard) {
  // The clipboard is shared by every editor, so the test clears it at the start and again at the
  // end.
  MenuEditor::clearClipboard();
  TMenuList list = sample();
  MenuEditor ed(list);
  EXPECT_FALSE(ed.paste(0).changed);  // nothing to paste
  EXPECT_EQ(list.size(), 7u);
  // Copying an end leaves the clipboard empty.
  ed.copy(3);  // an end is not taken
  EXPECT_FALSE(MenuEditor::clipboardHoldsEntry());

  // Only the head is taken: the pastes below add sub Edit with a new end but without item c.
  ed.copy(4);  // the Edit head
  TMenuList other = listOf({{mkSubmenu, "Only"}, {mkItem, "z"}, {mkSubmenuEnd}});
  MenuEditor second(other);  // another window
  // The entry lands after item z, inside Only.
  EXPECT_TRUE(second.paste(1).changed);
  EXPECT_EQ(shape(other), "sub Only\n  item z\n  sub Edit\n    end\n  end\n");
  list.at(4)->text = "changed";  // the clipboard holds its own copy
  second.paste(0);
  EXPECT_EQ(other.at(1)->text, "Edit");
  TMenuList empty;
  MenuEditor third(empty);
  // Pasted into an empty list, the head lands at index 0 with its end.
  third.paste(0);
  EXPECT_EQ(shape(empty), "sub Edit\n  end\n");
  MenuEditor::clearClipboard();
}

struct MoveCase {
  // Indexes refer to sample(). whole asks for the head to move with its items and end.
  const char* name;
  int source, target;
  bool whole;
  const char* shape;
};

TEST(MenuEditing, MovesPlaceTheEntryOrTheWholeSubmenuAfterTheTarget) {
  // The entry lands after the target. An item moved after c (5) joins Edit. Edit moved as a block
  // after File's head ends up nested in File. Moving only the head lets the ends pair up again by
  // position: Edit takes b, and c stays in File.
  const MoveCase cases[] = {
      {"same entry: nothing moves", 2, 2, true, "sub File\n  item a\n  item b\n  end\nsub Edit\n  item c\n  end\n"},
      {"an item down into another submenu", 1, 5, false,
       "sub File\n  item b\n  end\nsub Edit\n  item c\n  item a\n  end\n"},
      {"an item up", 5, 0, false, "sub File\n  item c\n  item a\n  item b\n  end\nsub Edit\n  end\n"},
      {"a whole submenu to the front", 4, 0, true,
       "sub File\n  sub Edit\n    item c\n    end\n  item a\n  item b\n  end\n"},
      {"a whole submenu to the back", 0, 6, true, "sub Edit\n  item c\n  end\nsub File\n  item a\n  item b\n  end\n"},
      {"a block into itself stays", 0, 2, true, "sub File\n  item a\n  item b\n  end\nsub Edit\n  item c\n  end\n"},
      {"the head alone when not asked for the block", 4, 1, false,
       "sub File\n  item a\n  sub Edit\n    item b\n    end\n  item c\n  end\n"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuList list = sample();
    MenuEditor ed(list);
    // Every case reports a change, even where the shape comes out the same.
    EXPECT_TRUE(ed.move(c.source, c.target, c.whole).changed);
    EXPECT_EQ(shape(list), c.shape);
    expectRenumbered(list);
  }
}

TEST(MenuEditing, ABlockOfAnySizeMovesWhole) {
  // More entries than fit between two keys of a renumbered list.
  TMenuList list;
  MenuEditor ed(list);
  // Big holds 300 items, each inserted after the one before. Its end sits at 301, and Last with
  // its end follows at 302 and 303, giving 304 entries.
  ed.insertNew(0, submenu("Big"));
  for (int i = 0; i < 300; ++i) ed.insertNew(i, item("i" + std::to_string(i)));
  ed.insertNew(301, submenu("Last"));
  ASSERT_EQ(list.size(), 304u);
  ASSERT_TRUE(ed.isSubmenuHead(0));
  // The whole block of Big, 302 entries, moves after Last's end, so Last and its end come first at
  // 0 and 1.
  ed.move(0, 303, true);
  ASSERT_EQ(list.size(), 304u);
  EXPECT_EQ(list.at(0)->text, "Last");
  EXPECT_EQ(list.at(2)->text, "Big");
  for (int i = 0; i < 300; ++i) ASSERT_EQ(list.at(3 + i)->text, "i" + std::to_string(i));
  // Big's end closes the list one level deeper than its head.
  EXPECT_EQ(list.at(303)->kind, mkSubmenuEnd);
  EXPECT_EQ(list.at(303)->level, 1);
  expectRenumbered(list);
}

}  // namespace
