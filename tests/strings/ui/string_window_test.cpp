// The string table window on a headless screen over a real project
// directory: list and count, the edit dialog with its tests and Next, the
// delete that reaches the disk at closing, the close that asks when the
// list cannot be written, the compile, the import and the transfer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "strings/ui/StringEntryDialog.h"
#include "strings/ui/StringWindow.h"
#include "transfer/ui/TransferTool.h"
#include "tv/HeadlessDriver.h"
#include "tv/ResourceFile.h"
#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "support/WorkspaceFixture.h"

namespace {

using namespace tv;
using namespace quillon;
namespace fs = std::filesystem;

struct StringWindowTest : quillon::testing::WorkspaceFixture {

  void SetUp() override {
    enterWorkspace("sw", {"TAB", "OTHER"},
                   "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[TAB]\r\nTypus = Stringtable\r\n\r\n"
                   "[OTHER]\r\nTypus = Stringtable\r\n\r\n");
    TStringEntryDialog::rememberedBounds().reset();
    programWorkDir() = "";
    startApp();
  }
  void TearDown() override {
    app.reset();
    leaveWorkspace();
  }
  TStringWindow* open(const std::string& name = "TAB") {
    TStringWindow* w = openStringTableWindow(name);
    app->paint();
    return w;
  }
  static TStringEntryDialog* dialog() { return dynamic_cast<TStringEntryDialog*>(TProgram::deskTop->current); }
  // Fills the open dialog, then presses a command.
  void fill(const StringEntryData& d, uint16_t command) {
    drv.call([d] {
      ASSERT_NE(dialog(), nullptr);
      dialog()->setEntryData(d);
    });
    drv.command(command);
  }
};

const char* kThree = "1\r\nOne\r\nfirst\r\n2\r\nTwo\r\nsecond\r\n3\r\nThree\r\nthird^M^Jline\r\n";

TEST_F(StringWindowTest, ListsEntriesWithHeadingAndCount) {
  write("TAB/string.lst", kThree);
  TStringWindow* w = open("tab");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getTitle(80), "Stringtable: TAB");
  EXPECT_EQ(w->size.x, TStringWindow::kWidth);
  EXPECT_EQ(w->size.y, TStringWindow::kMinHeight);
  EXPECT_TRUE(drv.find("Constant"));
  EXPECT_TRUE(drv.find("1    \xB3One       \xB3" "first"));
  EXPECT_TRUE(drv.find("3    \xB3Three     \xB3third^M^Jline"));
  EXPECT_TRUE(drv.find("    3"));  // the entry count
  for (uint16_t c : {uint16_t{cmEditItem}, uint16_t{cmDeleteItem}, uint16_t{cmCompileProject}})
    EXPECT_TRUE(TView::commandEnabled(c)) << c;
  // The same project again brings the window to the front.
  EXPECT_EQ(open("TAB"), w);

  // An empty table: Edit and Delete are off.
  TStringWindow* other = open("OTHER");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(TView::commandEnabled(cmEditItem));
  EXPECT_FALSE(TView::commandEnabled(cmDeleteItem));
  EXPECT_TRUE(TView::commandEnabled(cmNewItem));
}

TEST_F(StringWindowTest, NewEntriesGoThroughTheDialogAndItsTests) {
  write("TAB/string.lst", kThree);
  TStringWindow* w = open();
  bool emptyRefused = false, idRefused = false, constantRefused = false;
  // New: the focus is on the constant line; typed keys go there.
  drv.call([&] { EXPECT_EQ(dialog()->current, dialog()->constantLine()); });
  fill({"", "Blank", ""}, cmOK);
  drv.call([&] { emptyRefused = onScreen("The text of the entry is empty."); });
  drv.key(kbEnter);
  fill({"2", "Fresh", "x"}, cmOK);
  drv.call([&] { idRefused = onScreen("Another entry has this ID."); });
  drv.key(kbEnter);
  fill({"", "one", "x"}, cmOK);
  drv.call([&] { constantRefused = onScreen("Another entry has this constant."); });
  drv.key(kbEnter);
  // Next stores and goes on with a cleared record; OK stores and closes.
  fill({"", "Greeting", "Hello\r\nworld"}, cmNextEntry);
  drv.call([&] { EXPECT_EQ(dialog()->entryData().constant, ""); });
  fill({"77", "Last", "z"}, cmOK);
  script([&] { w->editRun(true); });
  EXPECT_TRUE(emptyRefused);
  EXPECT_TRUE(idRefused);
  EXPECT_TRUE(constantRefused);
  ASSERT_EQ(w->list().size(), 5u);
  EXPECT_EQ(w->list().at(0)->constant, "Greeting");
  EXPECT_EQ(w->list().at(0)->text, "Hello^m^jworld");
  EXPECT_EQ(w->list().at(4)->id, 77);
  EXPECT_EQ(w->listView()->focused, 4);
  EXPECT_TRUE(w->modified());
  EXPECT_TRUE(drv.find("    5"));
  // Nothing reaches the disk before the window closes.
  EXPECT_EQ(read("TAB/string.lst"), kThree);
  w->close();
  EXPECT_NE(read("TAB/string.lst").find("0\r\nGreeting\r\nHello^m^jworld\r\n"), std::string::npos);
  EXPECT_EQ(read("TAB/string.bak"), kThree);
}

TEST_F(StringWindowTest, EditShowsLineBreaksAndWalksWithNextAndPrevious) {
  write("TAB/string.lst", kThree);
  TStringWindow* w = open();
  w->focusEntry(2);
  std::string shown, second;
  drv.call([&] { shown = dialog()->entryData().text; });
  drv.command(cmPrevEntry);  // unchanged, stored again; the focus moves up
  drv.call([&] { second = dialog()->entryData().constant; });
  fill({"2", "Two", "changed"}, cmOK);
  script([&] { w->editRun(false); });
  EXPECT_EQ(shown, "third\r\nline");
  EXPECT_EQ(second, "Two");
  EXPECT_EQ(w->list().at(1)->text, "changed");
  // The caret codes come back in lower case.
  EXPECT_EQ(w->list().at(2)->text, "third^m^jline");
  // Cancel changes nothing.
  fill({"9", "Gone", "never"}, cmCancel);
  script([&] { w->editRun(false); });
  EXPECT_EQ(w->list().size(), 3u);
}

TEST_F(StringWindowTest, DeleteReachesTheDiskWhenTheWindowCloses) {
  write("TAB/string.lst", kThree);
  TStringWindow* w = open();
  w->focusEntry(0);
  drv.command(cmDeleteItem);  // no question
  script([&] { app->processEvents(); });
  EXPECT_EQ(w->list().size(), 2u);
  EXPECT_EQ(read("TAB/string.lst"), kThree);
  w->close();
  EXPECT_EQ(read("TAB/string.lst"), "2\r\nTwo\r\nsecond\r\n3\r\nThree\r\nthird^M^Jline\r\n");
  EXPECT_EQ(read("TAB/string.bak"), kThree);
  EXPECT_TRUE(programSettings().rect(RememberedRect::stringTable).has_value());
}

TEST_F(StringWindowTest, ANotWritableListIsNotClosedWithoutAsking) {
  write("TAB/string.lst", kThree);
  TStringWindow* w = open();
  w->deleteFocused();
  // Something that is no file took the list's place meanwhile.
  fs::rename(work / "TAB" / "string.lst", work / "TAB" / "kept.lst");
  fs::create_directories(work / "TAB" / "string.lst");
  bool asked = false;
  drv.key(kbEnter);  // the error box of the failed save
  drv.call([&] { asked = onScreen("lose the changes?"); });
  drv.key('n');
  script([&] { EXPECT_FALSE(w->valid(cmClose)); });
  EXPECT_TRUE(asked);
  EXPECT_TRUE(w->modified());
  EXPECT_EQ(read("TAB/kept.lst"), kThree);
  // Told to go, it goes.
  drv.key(kbEnter);
  drv.key('y');
  script([&] { EXPECT_TRUE(w->valid(cmClose)); });
}

TEST_F(StringWindowTest, DamagedListLoadsWhatItCanAndNamesTheLines) {
  write("TAB/string.lst", "1\r\nA\r\na\r\nbad\r\nB\r\nb\r\n3\r\nC\r\nc\r\n");
  bool named = false;
  drv.call([&] { named = onScreen("line 4:"); });
  drv.key(kbEnter);
  TStringWindow* w = nullptr;
  script([&] { w = open(); });
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(named);
  EXPECT_EQ(w->list().size(), 2u);
  EXPECT_FALSE(w->modified());
}

TEST_F(StringWindowTest, CompileWritesBothFilesFromF9) {
  write("TAB/string.lst", "0\r\nA\r\nalpha^M\r\n0\r\nB\r\nbeta\r\n1\r\nC\r\ngamma\r\n");
  TStringWindow* w = open();
  bool shown = false;
  drv.call([&] { shown = onScreen("3 entries compiled."); });
  drv.key(kbEnter);
  TEvent e = TEvent::command(cmCompileProject);
  script([&] { w->projectCommand(e); });
  EXPECT_TRUE(shown);
  auto res = readStringsResource((work / "TAB" / "string.res").string());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get(2), "alpha\r");
  EXPECT_EQ(res->get(3), "beta");
  EXPECT_NE(read("TAB/string.pas").find("unit TAB;"), std::string::npos);
  EXPECT_EQ(w->list().at(0)->id, 0);
  EXPECT_FALSE(w->modified());
}

TEST_F(StringWindowTest, ImportAddsTheScriptsStrings) {
  write("TAB/string.lst", kThree);
  write("app.rc", "STRINGTABLE\r\nBEGIN\r\n  1, \"One again\"\r\n  100, \"Hello\"\r\nEND\r\n");
  TStringWindow* w = open();
  EXPECT_EQ(w->importRc((work / "app.rc").string()), 2u);  // sr1 is a new constant
  EXPECT_TRUE(w->modified());
  EXPECT_EQ(w->list().size(), 5u);
  EXPECT_EQ(w->importRc((work / "app.rc").string()), 0u);  // the same keys again
}

TEST_F(StringWindowTest, TransferCopiesMissingOrReplacesExisting) {
  write("TAB/string.lst", "1\r\nA\r\nnew a\r\n2\r\nB\r\nnew b\r\n");
  write("OTHER/string.lst", "1\r\nA\r\nold a\r\n5\r\nE\r\ne\r\n");
  TStringWindow* source = open("TAB");
  TStringWindow* target = open("OTHER");
  TTransferRequest& r = transferRequest();
  auto send = [&](uint16_t mode) {
    r = TTransferRequest{true, source, target, mode};
    message(TProgram::application, evBroadcast, cmTransfer, &r);
  };
  send(tmCopyMissing);
  EXPECT_FALSE(r.pending);
  ASSERT_EQ(target->list().size(), 3u);
  EXPECT_EQ(target->list().at(0)->text, "old a");
  EXPECT_TRUE(target->modified());
  send(tmCopyMissing);  // twice: each entry once
  EXPECT_EQ(target->list().size(), 3u);
  send(tmReplaceExisting);
  EXPECT_EQ(target->list().at(0)->text, "new a");
  EXPECT_EQ(target->list().size(), 3u);
  // Another mode is nobody's: the request stays pending.
  send(7);
  EXPECT_TRUE(r.pending);
  // The target is not the source: a request from OTHER is OTHER's to answer.
  r = TTransferRequest{true, nullptr, target, tmCopyMissing};
  message(TProgram::application, evBroadcast, cmTransfer, &r);
  EXPECT_TRUE(r.pending);
}

TEST_F(StringWindowTest, TheExternalEditorTakesTheTextAndGivesItBackCut) {
  write("TAB/string.lst", kThree);
  TStringWindow* w = open();
  // The "editor" checks what it got and writes a longer text in its place.
  programSettings().externalEditor =
      "sh -c 'grep -q first \"$0\" && { printf \"new\\r\\nline\"; head -c 300 /dev/zero | tr \"\\0\" x; } > \"$0\"' %1";
  std::string back;
  bool refused = false;
  w->focusEntry(0);
  drv.command(cmExternalEditorEntry);
  drv.call([&] { back = dialog()->entryData().text; });
  // With its line break written as ^m^j the text is too long: OK refuses it.
  drv.command(cmOK);
  drv.call([&] { refused = onScreen("longer than 255"); });
  drv.key(kbEnter);
  drv.command(cmCancel);
  script([&] { w->editRun(false); });
  EXPECT_EQ(back.substr(0, 10), "new\r\nlinex");
  EXPECT_EQ(back.size(), 255u);
  EXPECT_TRUE(refused);
  EXPECT_EQ(w->list().at(0)->text, "first");
  // No file is left behind in the working directory.
  EXPECT_FALSE(fs::exists(work / "temp.dat"));
}

TEST_F(StringWindowTest, BottomRowStaysOnTheBottomEdgeWhenResized) {
  write("TAB/string.lst", kThree);
  TStringWindow* w = open();
  const int listRows = w->listView()->size.y;
  TPoint before, at;
  ASSERT_TRUE(drv.find("items", &before));  // the count caption
  TRect r = w->getBounds();
  r.b.y += 5;
  r.b.x += 10;  // the width stays
  w->locate(r);
  app->paint();
  EXPECT_EQ(w->size.x, TStringWindow::kWidth);
  EXPECT_EQ(w->listView()->size.y, listRows + 5);
  ASSERT_TRUE(drv.find("items", &at));
  EXPECT_EQ(at.y, before.y + 5);
}

}  // namespace
