// The `links` verb as a script runs it: the topic list and the link lists
// on standard output, diagnostics on standard error, exit codes 0, 1, 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "AnalysisFixture.h"
#include "platform/Paths.h"

namespace quillon::testing {
namespace {

// Holds one run of the links verb; exitCode stays -1 when popen fails or the process does not exit
// normally, a value no test expects.
struct VerbResult {
  std::string out, err;
  int exitCode = -1;
};

// Arguments are pasted into a shell command without quoting, so quotes inside them (such as '$0A')
// are parsed by the shell. popen captures only standard output, so standard error goes to a file
// that is read back and deleted once pclose has waited for the process.
VerbResult links(const std::string& args) {
  VerbResult r;
  const std::string errFile = "verb-stderr.txt";
  const std::string cmd = std::string("'") + QUILLON_BINARY + "' links " + args + " 2>'" + errFile + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  // A run ended by a signal reports -1, so it fails every exit-code check.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = readText(errFile);
  removeFile(errFile);
  return r;
}

// Each test first compiles kLinkedSource into the project P, and a failed compile stops the test
// in SetUp.
struct LinksVerb : ::testing::Test {
  TempDir dir;
  void SetUp() override { ASSERT_TRUE(compileProject(kLinkedSource)); }
};

TEST_F(LinksVerb, ListsTheTopicsAsTheWindowBuildsThem) {
  VerbResult r = links("P/P.HLP");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Alpha (20)\nAlphaTwo (21)\nBeta (30)\nContents (10)\nLonely (40)\n");
  EXPECT_EQ(r.err, "");
  r = links("P/p.hlp --sort number");  // any case of the name finds the file
  EXPECT_EQ(r.out, "Contents (10)\nAlpha (20)\nAlphaTwo (21)\nBeta (30)\nLonely (40)\n");

  // Other constants by name; without any the numbers stay.
  writeText("other.pas", "  hcFirst = 10;\r\n  hcSecond = 20;\r\n");
  // other.pas names only 10 and 20, so the other pages print as hc plus their number.
  r = links("P/P.HLP --names other.pas --sort number");
  EXPECT_EQ(r.out, "First (10)\nSecond (20)\nhc21\nhc30\nhc40\n");
  // Once P.PAS is deleted, no constant names are left, and every page prints as hc plus its
  // number.
  ASSERT_TRUE(removeFile("P/P.PAS"));
  r = links("P/P.HLP");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "hc10\nhc20\nhc21\nhc30\nhc40\n");
}

TEST_F(LinksVerb, LinksToAndFromAPage) {
  VerbResult r = links("P/P.HLP --to 20 --sort number");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Contents (10)\nAlpha (20)\nAlphaTwo (21)\nBeta (30)\n");
  // $0A is hexadecimal 10, the Contents page. The single quotes keep the shell from expanding $0.
  r = links("P/P.HLP --from '$0A'");
  EXPECT_EQ(r.out, "Alpha (20)\nBeta (30)\n");
  // A page without links prints nothing and writes a note on standard error, but still exits with
  // 0.
  r = links("P/P.HLP --from 40");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "P/P.HLP: This page has no links!\n");
  r = links("P/P.HLP --to 40");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "P/P.HLP: No links to this page found!\n");
  // An unknown page number is a failure (exit 1), unlike a page that merely has no links.
  r = links("P/P.HLP --to 99");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "P/P.HLP: has no page 99\n");
}

TEST_F(LinksVerb, BadFilesAndBadUsage) {
  writeText("notes.txt", "no help file\r\n");
  struct Case {
    const char* args;
    int exitCode;
    const char* err;  // part of standard error
  };
  // A file that cannot be read or is not a help file gives exit 1, and bad usage gives 2. Even
  // 70000 is refused as if no number were given.
  const Case cases[] = {
      {"notes.txt", 1, "notes.txt: is not a help file"},
      {"missing.hlp", 1, "missing.hlp: cannot be read: "},
      {"P/P.HLP --names missing.pas", 1, "missing.pas: cannot be read"},
      {"", 2, "links needs a help file"},
      {"P/P.HLP --to", 2, "--to needs a page number"},
      {"P/P.HLP --to 70000", 2, "--to needs a page number"},
      {"P/P.HLP --to 10 --from 20", 2, "one page at a time"},
      {"P/P.HLP --sort size", 2, "--sort takes name or number"},
      {"P/P.HLP --bogus", 2, "unknown option '--bogus'"},
      {"P/P.HLP other.hlp", 2, "links takes one help file"},
  };
  for (const Case& c : cases) {
    VerbResult r = links(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    // Only part of the message is checked, because a read failure adds the system's reason after
    // "cannot be read: ".
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

TEST_F(LinksVerb, DamagedPageGivesAPartialListAndFailure) {
  // The first paragraph of Beta's topic is made to claim more bytes than
  // the file has.
  VerbResult before = links("P/P.HLP --to 20");
  // The undamaged file must succeed first, so the later failure comes from the damage alone.
  ASSERT_EQ(before.exitCode, 0);
  // Beta's record is the third topic; find it through the dump of positions.
  FILE* p = ::popen((std::string("'") + QUILLON_BINARY + "' dump P/P.HLP").c_str(), "r");
  ASSERT_TRUE(p);
  std::string dump;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) dump.append(buf, n);
  ::pclose(p);
  // Finds the line listing context 30, then the nearest "Topic at " before it. Adding 9 skips that
  // prefix, so stol reads the record's file position.
  const size_t at = dump.find("contexts: 30");
  ASSERT_NE(at, std::string::npos) << dump;
  const size_t start = dump.rfind("Topic at ", at) + 9;
  const long position = std::stol(dump.substr(start));
  std::fstream f("P/P.HLP", std::ios::in | std::ios::out | std::ios::binary);
  // The two 0xFF bytes go at offsets 4 and 5 of Beta's record.
  f.seekp(position + 4);
  f.put('\xFF');
  f.put('\xFF');
  f.close();
  VerbResult r = links("P/P.HLP --to 20");
  EXPECT_EQ(r.exitCode, 1);
  // Beta (30) drops out of the list while the readable pages still print, and the run exits with
  // 1.
  EXPECT_EQ(r.out, "Alpha (20)\nAlphaTwo (21)\nContents (10)\n");
  EXPECT_NE(r.err.find("One page of the helpfile cannot be read"), std::string::npos) << r.err;
  r = links("P/P.HLP --from 30");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("page 30: This page cannot be read"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quillon::testing
