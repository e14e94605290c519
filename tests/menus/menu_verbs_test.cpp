// The batch verbs of menu projects: a new project, an import, the tree, an
// export and a compile; and the damaged list, missing script and wrong
// project that make them fail without writing.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "cli/MenuVerbs.h"
#include "cli/StringVerbs.h"
#include "support/TempDir.h"
#include "support/VerbCapture.h"

namespace {

using namespace quillon;
using namespace menus_test;
using quillon::testing::captureVerb;
using quillon::testing::VerbRun;

// The temporary directory is the working directory of every verb run. With strings set, verb sends
// the arguments to runStringVerb, otherwise to runMenuVerb. captureVerb collects the exit code,
// standard output and standard error.
struct MenuVerbsTest : ::testing::Test {
  quillon::testing::TempDir temp;  // the working directory
  fs::path dir = temp.path();
  VerbRun verb(std::vector<std::string> args, bool strings = false) {
    return captureVerb([&] { return strings ? runStringVerb(args) : runMenuVerb(args); });
  }
};

// One popup holding an item, with cmOpen and kbF3 after the comma, and a separator: four entries
// in all.
const char* kScript =
    "IDR_MAIN MENU\r\nBEGIN\r\n  POPUP \"&File\"\r\n  BEGIN\r\n    MENUITEM \"&Open\\tF3\", cmOpen kbF3\r\n"
    "    MENUITEM SEPARATOR\r\n  END\r\nEND\r\n";

// A new menu project starts with an empty menu.lst. The import therefore makes menu.bak, because a
// list already existed.
TEST_F(MenuVerbsTest, NewImportShowExportCompile) {
  VerbRun r = verb({"new", "MNU", "--type", "menu"}, true);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Created menu project MNU\nWrote MNU/menu.lst\n");
  EXPECT_EQ(readBytes(dir / "MNU" / "menu.lst"), "");
  r = verb({"menu", "MNU"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "0 entries\n");

  writeBytes(dir / "app.rc", kScript);
  r = verb({"menu-import-rc", "MNU", "app.rc"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote MNU/menu.lst\n4 entries imported.\n");
  EXPECT_TRUE(fs::exists(dir / "MNU" / "menu.bak"));

  // The project is found under its name in lower case as well.
  r = verb({"menu", "mnu"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string dashes38 = [] {
    std::string s;
    for (int i = 0; i < 38; ++i) s += "\xE2\x94\x80";
    return s;
  }();
  // The tree is drawn as in menuEntryDisplayText, with width 38 and three-byte UTF-8 box
  // characters. The head fill is 38 dashes and the level-1 line fill 38 - 1 + 1, so both use
  // dashes38. The end fill is 38 - 3 + 1 = 36, which is the first 36 * 3 bytes of dashes38.
  EXPECT_EQ(r.out, "\xE2\x94\x8C\xE2\x94\x80~F~ile" + dashes38 + "\n\xE2\x94\x82 ~O~pen\n\xE2\x94\x9C" + dashes38 +
                       "\n\xE2\x94\x94\xE2\x94\x80" + dashes38.substr(0, 36 * 3) + "\n4 entries\n");

  r = verb({"menu-export", "MNU", "MENU.PAS"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote MENU.PAS\n");
  EXPECT_NE(readBytes(dir / "MENU.PAS").find("      NewItem('~O~pen','F3',kbF3,cmOpen,hcNoContext,\r\n"),
            std::string::npos);

  r = verb({"menu-compile", "MNU"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote MNU/warning.map\n");
  EXPECT_EQ(readBytes(dir / "MNU" / "warning.map"), "\r\n[**MENUCOMPILER**]\r\n\r\n");
}

// Exit code 1 means the verb failed, and 2 means bad arguments. The value -1 means runMenuVerb
// does not handle that verb.
TEST_F(MenuVerbsTest, FailuresNameTheirFileAndWriteNothing) {
  // The type may also be given as the number 3.
  ASSERT_EQ(verb({"new", "MNU", "--type", "3"}, true).code, 0);
  ASSERT_EQ(verb({"new", "TAB", "--type", "stringtable"}, true).code, 0);

  VerbRun r = verb({"menu", "TAB"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "quillon: error: \"TAB\" is no menu project\n");
  r = verb({"menu", "NOPE"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("not found"), std::string::npos);
  EXPECT_EQ(verb({"menu"}).code, 2);
  EXPECT_EQ(verb({"menu-export", "MNU"}).code, 2);
  EXPECT_EQ(verb({"menu-compile", "MNU", "--flag", "x"}).code, 2);
  EXPECT_EQ(verb({"strings", "MNU"}).code, -1);  // not one of these verbs

  r = verb({"menu-import-rc", "MNU", "missing.rc"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "missing.rc: error: cannot be read: no such file\n");

  // A damaged list is shown as far as it reads, and nothing is written over it.
  const std::string damaged = lstEntry(1, 2, 0, "S") + lstEntry(2, 7, 1, "bad") + lstEntry(3, 3, 1);
  writeBytes(dir / "MNU" / "menu.lst", damaged);
  r = verb({"menu", "MNU"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "MNU/menu.lst:10: error: the kind is no number from 1 to 4: the entry (8 lines) is left out\n");
  EXPECT_NE(r.out.find("2 entries"), std::string::npos);
  writeBytes(dir / "app.rc", kScript);
  // The import refuses to write over the damaged list and makes no backup of it.
  r = verb({"menu-import-rc", "MNU", "app.rc"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(readBytes(dir / "MNU" / "menu.lst"), damaged);
  EXPECT_FALSE(fs::exists(dir / "MNU" / "menu.bak"));
  r = verb({"menu-export", "MNU", "OUT.PAS"});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(fs::exists(dir / "OUT.PAS"));
}

}  // namespace
