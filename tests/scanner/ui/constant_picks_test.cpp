// The pick lists of the constant scanner on a headless screen: the scan's
// names in the Select list, the error boxes of empty scans and missing key
// tables, and what OK and Cancel give back.
#include <gtest/gtest.h>

#include "scanner/KeyTables.h"
#include "scanner/ScannerMessages.h"
#include "scanner/ui/ConstantPicks.h"
#include "support/WorkspaceFixture.h"
#include "tv/Tv.h"
#include "ui/SettingsDialogs.h"

namespace {

using namespace tv;
using namespace quillon;

// A minimal project.ini with CRLF line ends: a [Quillon] section and a single menu project, APP.
const char* kIni = "[Quillon]\r\n;\r\n;\r\n;\r\n\r\n[APP]\r\nTypus = Menu\r\n\r\n";

struct ConstantPicksTest : quillon::testing::WorkspaceFixture {
  void SetUp() override {
    // The workspace gets an APP directory for the sources and a bin directory for the key tables.
    enterWorkspace("picks", {"APP", "bin"}, kIni);
    startApp();
  }
  void TearDown() override {
    // The application is torn down before the workspace is left, the reverse of the order in
    // SetUp.
    app.reset();
    leaveWorkspace();
  }
  // Returns the desktop's current view as a SelectDialog, or null when the top view is of another
  // kind.
  static SelectDialog* select() { return dynamic_cast<SelectDialog*>(TProgram::deskTop->current); }
  // Runs f (which shows a modal view) with the queued script.
  std::string run(const std::function<std::string()>& f) {
    std::string r;
    try {
      // ScriptExhausted means the modal view wanted more input than was queued; that counts as a
      // failure, and the result stays empty.
      r = f();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the script ran out inside a modal view";
    }
    app->paint();
    return r;
  }
};

TEST_F(ConstantPicksTest, ScannedNamesInTheSelectList) {
  write("cmdcode.pas", "const\r\n  cmQuit = 1;\r\n  hcQuit = 2;\r\n");
  write("APP/app.pas", "const\r\n  cmSave = 3;\r\n  cmOpen = 4;\r\n  cmSaveAs = 5;\r\n");
  bool listed = false;
  TRect bounds;
  std::string title;
  // Calls and keys are only queued here and are consumed in order while pickConstant runs its
  // modal list further down.
  drv.call([&] {
    ASSERT_NE(select(), nullptr);
    bounds = select()->getBounds();
    // Command mode lists the cm names from both cmdcode.pas and app.pas, and no hc names.
    listed = onScreen("cmOpen") && onScreen("cmQuit") && onScreen("cmSaveAs") && !onScreen("hcQuit");
  });
  // Typing "cmsa", two backspaces and then "S" leaves the search text at "cmS", which the title
  // echoes, so Enter picks cmSave, the first name matching it.
  drv.keys("cmsa");  // the search is the list's own order: "cmSa" < "cmsa"
  drv.key(kbBack);
  drv.key(kbBack);
  drv.keys("S");
  drv.call([&] { title = select()->title; });
  drv.key(kbEnter);
  EXPECT_EQ(run([] { return pickConstant(ScanMode::commandNames, "APP"); }), "cmSave");
  EXPECT_TRUE(listed);
  EXPECT_EQ(title, "Select: cmS");
  // 25 by 25, centred on the desktop of 28 rows.
  const TPoint desk = TProgram::deskTop->size;
  EXPECT_EQ(bounds.b.x - bounds.a.x, 25);
  EXPECT_EQ(bounds.b.y - bounds.a.y, std::min(25, desk.y));
  // For an 80-column desktop the left edge is (80 - 25) / 2 = 27, with integer division.
  EXPECT_EQ(bounds.a.x, (desk.x - 25) / 2);

  // Esc is queued for the next pick, so the help-context list, which holds hcQuit, is cancelled
  // and the pick returns "".
  drv.key(kbEsc);
  EXPECT_EQ(run([] { return pickConstant(ScanMode::helpContextNames, "APP"); }), "");
}

TEST_F(ConstantPicksTest, EmptyScansShowTheirError) {
  write("APP/app.pas", "const\r\n  cmOnly = 1;\r\n");
  bool shown = false;
  // Only cmOnly exists, so the help-context scan finds nothing; the error box is closed with Enter
  // and the pick returns "".
  drv.call([&] { shown = onScreen("No HC's found."); });
  drv.key(kbEnter);
  EXPECT_EQ(run([] { return pickConstant(ScanMode::helpContextNames, "APP"); }), "");
  EXPECT_TRUE(shown);
  // With app.pas gone, and no cmdcode.pas in this test, no command names remain.
  std::remove("APP/app.pas");
  drv.call([&] { shown = onScreen("No CM's found."); });
  drv.key(kbEnter);
  EXPECT_EQ(run([] { return pickConstant(ScanMode::commandNames, "APP"); }), "");
  EXPECT_TRUE(shown);
}

TEST_F(ConstantPicksTest, KeyTableLines) {
  write("bin/hotcode.dat", "F3 kbF3\r\n\r\nAlt-X kbAltX\r\n");
  const std::string hot = keyTablePath("", "bin", kHotKeyTable);
  EXPECT_EQ(hot, "bin/hotcode.dat");
  bool listed = false;
  drv.call([&] { listed = onScreen("Alt-X kbAltX") && onScreen("F3 kbF3"); });
  // The list shows Alt-X before F3, which is not the order in the file, and leaves out the blank
  // line, so one Down reaches F3.
  drv.key(kbDown);
  drv.key(kbEnter);
  EXPECT_EQ(run([&] { return pickKeyLine(hot, msg::kHotkeyTableName); }), "F3 kbF3");
  EXPECT_TRUE(listed);

  bool missing = false;
  drv.call([&] { missing = onScreen("No keyboard table found."); });
  drv.key(kbEnter);
  // No keyboard table was written into bin, so the missing-table box appears and the pick returns
  // "".
  const std::string kb = keyTablePath("", "bin", kKeyCodeTable);
  EXPECT_EQ(run([&] { return pickKeyLine(kb, msg::kKeyboardTableName); }), "");
  EXPECT_TRUE(missing);
}

}  // namespace
