// The import verbs, called as the dispatcher calls them: results on
// standard output, failures on standard error, the settings of quillon.ini
// and the flags over them.

#include <cstdio>

#include "BorlandWriter.h"
#include "ImportTestSupport.h"
#include "cli/ImportVerbs.h"
#include "support/VerbCapture.h"

namespace quillon::testing {
namespace {

// Runs one import verb through captureVerb and returns its exit code with the text it wrote to
// standard output and standard error. The lambda takes args by reference, so it has to run before
// verb returns.
VerbRun verb(std::vector<std::string> args) {
  return captureVerb([&] { return runImportVerb(args); });
}

class ImportVerbs : public ::testing::Test {
 protected:
  // Every test starts with project P and a text source with CR LF line ends. Its comment line
  // before the first .TOPIC is the one line counted into PRETPC.IC in the outputs below.
  void SetUp() override {
    makeProject("P");
    writeText("in.txt", crlf({"; before", ".TOPIC A", "a", ".TOPIC B", "b"}));
  }
  TempDir dir;
};

TEST_F(ImportVerbs, TextImportWithSettingsAndFlags) {
  // The setting alone, with no flag, makes the import split by topic, so A and B go to TO.IC and
  // TO1.IC.
  writeText("quillon.ini", crlf({"[Quillon]", "SplitByTopic = Yes"}));
  VerbRun r = verb({"import-text", "P", "in.txt"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote P/TO.IC (1 topic)\nWrote P/TO1.IC (1 topic)\nAdded 1 line to P/PRETPC.IC\n"
                   "Imported 2 topics into 2 files\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readText("P/TO.IC").rfind(";\r\n; topic imported: in.txt\r\n", 0), 0u);

  // The flag wins over the setting: both topics share one new file, TO2.IC, named after the two
  // files the first run left in P.
  r = verb({"import-text", "P", "in.txt", "--split-by-size"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "Wrote P/TO2.IC (2 topics)\nAdded 1 line to P/PRETPC.IC\nImported 2 topics into 1 file\n");
}

TEST_F(ImportVerbs, HelpFileImportTakesOldNumbersFromTheSettingsOrTheFlag) {
  // DEMO.HLP is built here from a one-topic source whose topic A carries context number 5.
  ASSERT_EQ(compileSource(".", "DEMO", crlf({".TOPIC A = 5", "five"})).status, 0);
  VerbRun r = verb({"import-hlp", "P", "DEMO.HLP"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(filesIn("P").size(), 1u);
  // With neither the setting nor the flag, the imported topic is named from the help file and its
  // number, with no "= 5" after it.
  EXPECT_NE(readText("P/" + filesIn("P")[0]).find(".TOPIC DEMO5\r\n"), std::string::npos);

  // Each of the next two runs adds a file that keeps the old number: once from InsertOldTopic,
  // once from --old-numbers with the settings emptied. The first run's file lacks it, so exactly
  // two files match.
  writeText("quillon.ini", crlf({"[Quillon]", "InsertOldTopic = Yes"}));
  ASSERT_EQ(verb({"import-hlp", "P", "DEMO.HLP", "--split-by-topics"}).code, 0);
  writeText("quillon.ini", "");
  ASSERT_EQ(verb({"import-hlp", "P", "DEMO.HLP", "--old-numbers"}).code, 0);
  int numbered = 0;
  for (const std::string& f : filesIn("P"))
    numbered += readText("P/" + f).find(".TOPIC DEMO5 = 5\r\n") != std::string::npos;
  EXPECT_EQ(numbered, 2);
}

TEST_F(ImportVerbs, FilesOfAnotherKindFail) {
  struct Case {
    const char* verb;
    std::string err;
  };
  // Each help file verb, given the plain text source, must refuse it with exit code 1, nothing on
  // standard output and its own error line.
  const std::vector<Case> cases = {
      {"import-hlp", "quillon: error: in.txt is not a help file\n"},
      {"import-tph", "quillon: error: in.txt is not a Borland help file\n"},
      {"import-tp", "quillon: error: in.txt: This doesn't look like a Turbo Power helpfile.\n"},
  };
  for (const Case& c : cases) {
    VerbRun r = verb({c.verb, "P", "in.txt"});
    EXPECT_EQ(r.code, 1) << c.verb;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // A missing source also ends with code 1, and P is left without any file.
  VerbRun missing = verb({"import-text", "P", "nothing.txt"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "quillon: error: nothing.txt cannot be opened: no such file\n");
  EXPECT_TRUE(filesIn("P").empty());
}

TEST_F(ImportVerbs, BorlandFileIntoAnotherProjectAndBadUsage) {
  // A one-topic Borland help file with text "only", built with the test writer.
  BorlandFileOut f;
  f.contextTopic = {-1, 0};
  BorlandTopicOut t;
  t.text = "only";
  f.topics = {t};
  writeText("B.TPH", writeBorland(f));
  VerbRun r = verb({"import-tph", "P", "B.TPH"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Imported 1 topic into 1 file\n"), std::string::npos);

  // Code 1 marks a failure while running: here the project Q does not exist. Code 2 marks bad
  // usage: a missing source, --old-numbers on a text import, or an unknown flag.
  EXPECT_EQ(verb({"import-tph", "Q", "B.TPH"}).code, 1);  // no such project
  EXPECT_EQ(verb({"import-text", "P"}).code, 2);
  EXPECT_EQ(verb({"import-text", "P", "in.txt", "--old-numbers"}).code, 2);
  EXPECT_EQ(verb({"import-hlp", "P", "x.hlp", "--fast"}).code, 2);
  // A verb that is not an import verb is not run and gives -1.
  EXPECT_EQ(verb({"compile", "P"}).code, -1);
  EXPECT_EQ(importVerbUsage().size(), 8u);
}

}  // namespace
}  // namespace quillon::testing
