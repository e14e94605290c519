// The batch verbs of string tables: what they print, what they write, and
// the damaged list or script that makes them fail without writing.
#include <gtest/gtest.h>

#include "StringsTestSupport.h"
#include "cli/StringVerbs.h"
#include "support/TempDir.h"
#include "support/VerbCapture.h"
#include "tv/ResourceFile.h"

namespace {

using namespace quillon;
using namespace strings_test;
using quillon::testing::captureVerb;
using quillon::testing::VerbRun;

// Each test gets its own TempDir, which makes the scratch directory the working directory. This
// lets the relative paths the verbs print and the tests read, such as TAB/string.lst and app.rc,
// resolve inside it. temp is declared before dir, so it is built first and dir can copy its path.
struct StringVerbsTest : ::testing::Test {
  quillon::testing::TempDir temp;  // the working directory
  fs::path dir = temp.path();
  // Runs runStringVerb in this process through captureVerb and returns the exit code with standard
  // output and standard error kept apart. The lambda captures args by reference, which holds
  // because captureVerb calls it before returning.
  VerbRun verb(std::vector<std::string> args) {
    return captureVerb([&] { return runStringVerb(args); });
  }
};

// Codes seen here: 0 on success, 1 when the project already exists, 2 for an unknown type, and -1
// when the verb is not one these functions answer.
TEST_F(StringVerbsTest, NewImportListCompile) {
  VerbRun r = verb({"new", "TAB", "--type", "stringtable"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Created stringtable project TAB\nWrote TAB/string.lst\n");
  EXPECT_TRUE(fs::exists(dir / "TAB" / "string.lst"));
  EXPECT_EQ(verb({"new", "TAB", "--type", "stringtable"}).code, 1);
  EXPECT_EQ(verb({"new", "X", "--type", "nonsense"}).code, 2);
  EXPECT_EQ(verb({"topics", "TAB"}).code, -1);  // not one of these verbs
  EXPECT_EQ(verb({"new", "HELP"}).code, -1);     // without a type: the help project verb

  // One entry has the number 100 and one only the symbol IDS_BYE. The listing shows the symbolic
  // entry with an empty ID column, and the numbered one with the constant sr100 and its CR LF as
  // ^M^J. Compiling gives IDS_BYE the ID 1 while 100 keeps its number.
  writeBytes(dir / "app.rc", "STRINGTABLE\r\nBEGIN\r\n  100, \"Hello\\r\\n\"\r\n  IDS_BYE \"Bye\"\r\nEND\r\n");
  r = verb({"strings-import-rc", "TAB", "app.rc"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote TAB/string.lst\n2 entries imported.\n");

  r = verb({"strings", "TAB"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "     \xE2\x94\x82IDS_BYE   \xE2\x94\x82" "Bye\n100  \xE2\x94\x82sr100     \xE2\x94\x82Hello^M^J\n2 entries\n");

  r = verb({"strings-compile", "TAB"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote TAB/string.res\nWrote TAB/string.pas\n2 entries compiled.\n");
  // The relative path works because TempDir changed the working directory.
  auto res = tv::readStringsResource("TAB/string.res");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get(100), "Hello\r\n");
  EXPECT_EQ(res->get(1), "Bye");
  EXPECT_NE(readBytes(dir / "TAB" / "string.pas").find("srIDS_BYE              = 1;"), std::string::npos);
}

// The list holds triples of number, constant and text, so "bad" on the fourth line stands where
// the second entry's number goes.
TEST_F(StringVerbsTest, DamagedFilesFailWithTheirLinesAndWriteNothing) {
  ASSERT_EQ(verb({"new", "TAB", "--type", "1"}).code, 0);
  const std::string list = "1\r\nA\r\na\r\nbad\r\nB\r\nb\r\n";
  writeBytes(dir / "TAB" / "string.lst", list);
  VerbRun r = verb({"strings-compile", "TAB"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("TAB/string.lst:4: error: "), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "TAB" / "string.res"));
  // Even with the damage, the listing shows the one entry read before it and still exits 1.
  r = verb({"strings", "TAB"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("1 entry"), std::string::npos);  // what could be read is shown
  writeBytes(dir / "app.rc", "STRINGTABLE\nBEGIN\n1 \"x\"\n");
  r = verb({"strings-import-rc", "TAB", "app.rc"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(readBytes(dir / "TAB" / "string.lst"), list);

  writeBytes(dir / "TAB" / "string.lst", "");
  r = verb({"strings-import-rc", "TAB", "app.rc"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("app.rc:1: error: "), std::string::npos) << r.err;
  EXPECT_EQ(readBytes(dir / "TAB" / "string.lst"), "");
  EXPECT_EQ(verb({"strings-import-rc", "TAB", "missing.rc"}).code, 1);
  EXPECT_EQ(verb({"strings", "NOPE"}).code, 1);
  EXPECT_EQ(verb({"strings"}).code, 2);
}

}  // namespace
