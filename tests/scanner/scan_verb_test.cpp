// The scan verb: its lists and table, and how it fails.
#include <gtest/gtest.h>

#include "ScannerTestSupport.h"
#include "cli/ScanVerbs.h"
#include "support/VerbCapture.h"

namespace {

using namespace quillon;
using namespace scanner_test;
using quillon::testing::captureVerb;
using quillon::testing::VerbRun;

struct ScanVerbTest : ScratchTest {
  fs::path saved;
  void SetUp() override {
    ScratchTest::SetUp();
    saved = fs::current_path();
    // Every path the verb uses, project.ini and the sources, is relative, so the scratch directory
    // must be the working directory while a test runs.
    fs::current_path(dir);
  }
  void TearDown() override {
    // The working directory is restored before the base teardown runs, the reverse of the order in
    // SetUp.
    fs::current_path(saved);
    ScratchTest::TearDown();
  }
  VerbRun verb(std::vector<std::string> args) {
    // runScanVerb is handed the verb name as its first argument, followed by the test's own
    // arguments.
    args.insert(args.begin(), "scan");
    // captureVerb runs the verb once and collects its exit code, standard output and standard
    // error into one VerbRun.
    return captureVerb([&] { return runScanVerb(args); });
  }
};

TEST_F(ScanVerbTest, ListsAndTable) {
  write("project.ini", menuProjectIni("APP"));
  write("cmdcode.pas", "const\r\n  cmQuit = 1;\r\n  hcQuit = 2;\r\n");
  // app.pas gives cmOpen = $64, hcOpen = hcQuit + 1 and cmEmpty with no value, and cmdcode.pas
  // adds cmQuit and hcQuit, so both files are scanned.
  write("APP/app.pas", "unit app;\ninterface\nconst\n  cmOpen = $64;\n  hcOpen = hcQuit + 1;\n  cmEmpty = ;\n");
  VerbRun r = verb({"APP"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Without an option, every cm and hc name is listed once, sorted, and cmEmpty is kept even
  // though it has no value.
  EXPECT_EQ(r.out, "cmEmpty\ncmOpen\ncmQuit\nhcOpen\nhcQuit\n");
  r = verb({"APP", "--commands"});
  EXPECT_EQ(r.out, "cmEmpty\ncmOpen\ncmQuit\n");
  r = verb({"APP", "--help-contexts"});
  EXPECT_EQ(r.out, "hcOpen\nhcQuit\n");
  // The lower-case "app" still finds project APP, so the project name is looked up without regard
  // to case.
  r = verb({"app", "--table"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Each value is printed as it is written in the source, and an empty value prints "cmEmpty ="
  // with nothing after the sign.
  EXPECT_EQ(r.out, "cmEmpty =\ncmOpen = $64\ncmQuit = 1\nhcOpen = hcQuit + 1\nhcQuit = 2\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(ScanVerbTest, FailuresAndUsage) {
  EXPECT_EQ(verb({"APP"}).code, 1);  // no project.ini
  // The HELP section is a project that exists but has the type Helpfile, so the verb can be made
  // to refuse a project that is not a menu project.
  write("project.ini", menuProjectIni("APP") + "[HELP]\r\nTypus = Helpfile\r\n\r\n");
  VerbRun r = verb({"NOPE"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Project \"NOPE\" not found."), std::string::npos) << r.err;
  r = verb({"HELP"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("\"HELP\" is no menu project"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // Usage errors exit with code 2: no arguments at all, an extra name, two output modes at once,
  // and an unknown option with a value.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {}, {"APP", "X"}, {"APP", "--commands", "--table"}, {"APP", "--names", "x"}})
    EXPECT_EQ(verb(bad).code, 2);
  // A project without sources is scanned all the same: nothing found.
  r = verb({"APP"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The return value is -1 when the first argument is not "scan", which sets it apart from both
  // failure codes above.
  EXPECT_EQ(runScanVerb({"strings", "APP"}), -1);
}

TEST_F(ScanVerbTest, UnreadableSourceIsNamedAndFailsTheRun) {
  write("project.ini", menuProjectIni("APP", "APP/*.pas"));
  write("APP/a.pas", "const cmA = 1;\n");
  // Larger than any Pascal source may be: left out with a note.
  fs::resize_file((write("APP/huge.pas", "const cmHuge = 2;\n"), dir / "APP" / "huge.pas"), kMaxSourceFile + 1);
  VerbRun r = verb({"APP", "--commands"});
  // One skipped source makes the run exit with code 1, but the names from the other sources are
  // still printed.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "cmA\n");
  EXPECT_EQ(r.err, "APP/huge.pas: warning: skipped: too large\n");
}

}  // namespace
