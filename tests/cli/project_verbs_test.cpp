// The project verbs run in a scratch working directory, called as the
// dispatcher calls them.
#include <cstdio>

#include <gtest/gtest.h>

#include "cli/ProjectVerbs.h"
#include "common/Messages.h"
#include "support/TempDir.h"

namespace quillon::testing {
namespace {

struct VerbRun {
  int code;
  std::string out;
};

VerbRun verb(std::vector<std::string> args) {
  ::testing::internal::CaptureStdout();
  int code = runProjectVerb(args);
  std::fflush(stdout);
  return {code, ::testing::internal::GetCapturedStdout()};
}

const std::string kHeader = std::string(msg::kCombinedHeader) + "\r\n";

TEST(ProjectVerbs, CreateListSettingsAndTopics) {
  TempDir dir;
  EXPECT_EQ(verb({"projects"}).out, "No projects found.\n");
  EXPECT_EQ(verb({"topics", "Help"}).code, 1);  // no project.ini
  EXPECT_EQ(verb({"new", "Help", "--description", "Grüße"}).code, 0);
  VerbRun dup = verb({"new", "HELP"});
  EXPECT_EQ(dup.code, 1);
  EXPECT_EQ(dup.out, "error: Project \"HELP\" already exists.\n");
  EXPECT_EQ(verb({"new", "far too long"}).code, 2);
  EXPECT_EQ(verb({"projects"}).out, "HELP     Helpfile    Grüße\n");

  VerbRun set = verb({"project", "help", "--copy-help", "out/", "--pascal-files", "*.pas"});
  EXPECT_EQ(set.code, 0) << set.out;
  EXPECT_NE(set.out.find("Copy help to:    out/\n"), std::string::npos) << set.out;
  EXPECT_NE(readText("project.ini").find("CopyHelpDir = out/\r\nCopySymbDir = \r\nSearchPasFiles = *.pas\r\n"),
            std::string::npos);
  EXPECT_EQ(verb({"project", "help", "--bogus", "x"}).code, 2);

  writeText("quillon.ini", crlf({"[Quillon]", "PreloadTopic = Yes", "SplitByTopic = No"}));
  writeText("Help/A.IC", crlf({".TOPIC Alpha", "text"}));
  ASSERT_EQ(verb({"add-topic", "Help", "Beta"}).code, 0);
  EXPECT_EQ(verb({"add-topic", "Help", "beta"}).code, 1);
  EXPECT_EQ(verb({"topics", "Help"}).out, "√ Alpha\n√ Beta\n");
  EXPECT_EQ(readText("Help/A.IC").rfind(kHeader, 0), 0u);  // became a combined file

  ASSERT_EQ(verb({"delete-topic", "Help", "Alpha"}).code, 0);
  EXPECT_EQ(verb({"delete-topic", "Help", "Alpha"}).code, 1);
  EXPECT_EQ(verb({"topics", "Help"}).out, "√ Beta\n");
  EXPECT_EQ(readText("Help/A.bak"), crlf({".TOPIC Alpha", "text"}));
}

TEST(ProjectVerbs, OtherProjectTypesAndBadUsage) {
  TempDir dir;
  writeText("project.ini", crlf({"[Q]", "", "", "", "", "[M]", "Typus = Menu", ""}));
  EXPECT_EQ(verb({"topics", "M"}).out, "error: This projecttype is currently\nnot supported.\n");
  EXPECT_EQ(verb({"topics", "X"}).out, "error: Project \"X\" not found.\n");
  EXPECT_EQ(verb({"compile"}).code, 2);
  EXPECT_EQ(verb({"position", "M"}).code, 2);
  EXPECT_EQ(verb({"no-such-verb"}).code, -1);
  EXPECT_EQ(projectVerbUsage().size(), 9u);
}

class CompileVerb : public ::testing::Test {
 protected:
  void SetUp() override {
    writeText("project.ini", crlf({"[Quillon 1.2a (1.7)]", ";", ";", ";", "", "[P]", "Typus = Helpfile", ""}));
    writeText("P/PRETPC.IC", crlf({"; prologue"}));
    writeText("P/C.IC", kHeader + crlf({".TOPIC Start", "See {Next} and {Nowhere}.", "; lead-in of Next",
                                        ".TOPIC Next", "Back to {Start}."}));
  }
  TempDir dir_;
};

TEST_F(CompileVerb, SucceedsWithWarningsAtTheirTopicFile) {
  VerbRun r = verb({"compile", "P"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.rfind("P/C.IC:3:17: warning 1001: Unresolved forward: Nowhere\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" Pages:       2\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fileExists("P/P.HLP"));
  EXPECT_TRUE(fileExists("P/P.map"));
  EXPECT_FALSE(fileExists("P/P.TXT"));  // the include list is removed after the compile

  VerbRun pos = verb({"position", "P", std::to_string(12 + kHeader.size() + 17)});
  EXPECT_EQ(pos.code, 0) << pos.out;
  EXPECT_EQ(pos.out, "Position found!\nP/C.IC:3:4: topic Start\noffset in topic: 17 (line 2, column 4)\n");
  EXPECT_EQ(verb({"position", "P", "abc"}).out, "error: Illegale input\n");
  EXPECT_EQ(verb({"position", "P", "999999"}).out, "error: Position not found!\n");

  ASSERT_EQ(verb({"build-text", "P", "all.txt"}).code, 0);
  EXPECT_EQ(readText("all.txt"), readText("P/PRETPC.IC") + readText("P/C.IC"));
}

TEST_F(CompileVerb, FatalErrorLandsInItsTopic) {
  writeText("P/C.IC", kHeader + crlf({".TOPIC Start", "x", "; lead-in", ".TOPIC Next", "text", "{broken link"}));
  VerbRun r = verb({"compile", "P"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out,
            "P/C.IC:7:1: error 112: Unterminated link reference\n"
            "P/C.IC:4:1: note: in topic Next\n")
      << r.out;
}

TEST_F(CompileVerb, ErrorInAnIncludedFileCannotBeLocated) {
  writeText("P/deep.inc", crlf({"{broken"}));
  writeText("P/C.IC", kHeader + crlf({".TOPIC Start", ".include P/deep.inc"}));
  VerbRun r = verb({"compile", "P"});
  EXPECT_EQ(r.code, 1);
  std::string bar;
  for (int i = 0; i < 27; ++i) bar += "\u2580";  // upper half block
  EXPECT_EQ(r.out,
            "undetectable error position\n" + bar +
                "\n\n"
                "in file:   P/deep.inc\n"
                "at offset: 00000000\n"
                "Errormsg:  Unterminated link reference (112)\n")
      << r.out;
}

}  // namespace
}  // namespace quillon::testing
