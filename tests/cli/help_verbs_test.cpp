// The hc and dump verbs as a script would run them.
#include <gtest/gtest.h>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace quillon::testing {
namespace {

TEST(HcVerb, CompilesAndPrintsStatistics) {
  TempDir dir;
  writeText("doc/Guide.txt", crlf({".topic Intro = 5", "See {there:Other}.", ".topic Other", "x"}));
  CommandResult r = runQuillon("hc doc/Guide.txt");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, " Lines:       4\n Pages:       2\n Size:        " +
                          std::to_string(fileSize("doc/Guide.HLP")) + "\n Compression: none\n");
  EXPECT_TRUE(fileExists("doc/Guide.PAS"));
  EXPECT_TRUE(fileExists("doc/warning.map"));
}

TEST(HcVerb, SettingsFromQuillonIniAndFlags) {
  TempDir dir;
  writeText("quillon.ini", crlf({"[Compiler]", "CreateInclude = Yes", "FirstStart = 100"}));
  writeText("h.txt", crlf({".topic a", "x"}));
  ASSERT_EQ(runQuillon("hc h.txt --compress").exitCode, 0);
  std::string pas = readText("h.PAS");
  EXPECT_EQ(pas.rfind("\r\n{ includefile for helpfile h.PAS }", 0), 0u) << pas;
  EXPECT_NE(pas.find("  hca                    = 101;"), std::string::npos);
  EXPECT_NE(runQuillon("hc h.txt --compress").output.find("Compression: "), std::string::npos);
}

TEST(HcVerb, ErrorsAndWarningsWithPositions) {
  TempDir dir;
  writeText("p/part.ic", crlf({".topic a", "text {to:nowhere}", "", ".topic b = 70000", "x"}));
  writeText("p/p.txt", crlf({"; list", ".include p/part.ic"}));
  CommandResult r = runQuillon("hc p/p.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "p/part.ic:4:12: error 114: Topicnumber too large\n");

  writeText("p/part.ic", crlf({".topic a", "text {to:nowhere}"}));
  r = runQuillon("hc p/p.txt");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output.substr(0, r.output.find('\n')), "p/part.ic:2:7: warning 1001: Unresolved forward: nowhere");
  EXPECT_NE(r.output.find("One warning found during compilation!"), std::string::npos);
}

TEST(HcVerb, BadUsage) {
  TempDir dir;
  EXPECT_EQ(runQuillon("hc").exitCode, 2);
  EXPECT_EQ(runQuillon("hc a.txt --bogus").exitCode, 2);
  EXPECT_EQ(runQuillon("frobnicate").exitCode, 2);
  CommandResult r = runQuillon("hc missing.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "missing.txt:1:1: error 102: Could not find stream\n");
  r = runQuillon("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("hc SOURCE.TXT"), std::string::npos);
  EXPECT_NE(r.output.find("dump FILE.HLP"), std::string::npos);
}

TEST(DumpVerb, PrintsIndexTopicsAndLinks) {
  TempDir dir;
  writeText("d.txt", crlf({".topic Start = 5, Alias = 6", "#4Red#! text with a {link:Start} and ##.", ".topic Next = 7",
                           " line one", " line two"}));
  ASSERT_EQ(runQuillon("hc d.txt").exitCode, 0);
  CommandResult r = runQuillon("dump d.HLP --width 40");
  EXPECT_EQ(r.exitCode, 0);
  const std::string& o = r.output;
  EXPECT_EQ(o.rfind("Help file d.HLP, version 70\nIndex:\n      5  12\n      6  12\n      7  ", 0), 0u) << o;
  // Colour marks hidden, "##" shown as one "#", lines wrapped at the width.
  EXPECT_NE(o.find("Topic at 12, contexts: 5 6\n  | Red text with a link and #. \n  link \"link\" -> 5\n"),
            std::string::npos)
      << o;
  EXPECT_NE(o.find("contexts: 7\n  |  line one\n  |  line two\n"), std::string::npos) << o;
  r = runQuillon("dump d.HLP --width 12");
  EXPECT_NE(r.output.find("  | Red text \n  | with a link \n"), std::string::npos) << r.output;
}

TEST(DumpVerb, RefusesOtherFiles) {
  TempDir dir;
  writeText("x.hlp", "this is not a help file at all");
  CommandResult r = runQuillon("dump x.hlp");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "x.hlp: is not a help file\n");
  EXPECT_EQ(runQuillon("dump missing.hlp").exitCode, 1);
}

}  // namespace
}  // namespace quillon::testing
