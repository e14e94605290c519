// Starting other programs without a shell: words of a command line,
// standard input from a file, output taken in, the time limit, and the
// codes of starts that fail.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/Process.h"
#include "support/TempDir.h"

namespace {

using namespace quillon;

// Each row pairs a command line with the words it must give: quotes group, a backslash escapes a
// blank, a quote or a $, and $, backticks, ; and | stay plain text since nothing is expanded.
// Empty quotes inside a word vanish, but a lone "" is still an empty word.
TEST(CommandWords, SplitAsAShellDoesWithoutExpanding) {
  using V = std::vector<std::string>;
  const std::vector<std::pair<std::string, V>> table = {
      {"prnfltr /null /epson", {"prnfltr", "/null", "/epson"}},
      {"  a\t b  ", {"a", "b"}},
      {"'a b' \"c d\" e\\ f", {"a b", "c d", "e f"}},
      {"\"say \\\"hi\\\" \\$HOME\"", {"say \"hi\" $HOME"}},
      {"'$HOME' `x` $(y) a;b|c", {"$HOME", "`x`", "$(y)", "a;b|c"}},
      {"x''y \"\"", {"xy", ""}},
      {"", {}},
  };
  for (const auto& [line, words] : table) {
    V got;
    EXPECT_TRUE(splitCommandWords(line, got)) << line;
    EXPECT_EQ(got, words) << line;
  }
  V got;
  // An unclosed quote makes splitting fail; the apostrophe in "it's" opens a single-quoted part
  // that never ends.
  EXPECT_FALSE(splitCommandWords("it's", got));
  EXPECT_FALSE(splitCommandWords("\"open", got));
}

TEST(CommandWords, AnUnquotedLessThanNamesTheInputFile) {
  CommandLine c;
  // A < redirects only when it is unquoted and starts a word; the next word, quoted or not,
  // becomes stdinFile and leaves argv wherever it stands, as "-n" after it shows.
  ASSERT_TRUE(parseCommandLine("prnfltr /epson <print.dat", c));
  EXPECT_EQ(c.argv, (std::vector<std::string>{"prnfltr", "/epson"}));
  EXPECT_EQ(c.stdinFile, "print.dat");
  ASSERT_TRUE(parseCommandLine("cat < 'my file' -n", c));
  EXPECT_EQ(c.argv, (std::vector<std::string>{"cat", "-n"}));
  EXPECT_EQ(c.stdinFile, "my file");
  ASSERT_TRUE(parseCommandLine("echo '<' a<b", c));
  EXPECT_EQ(c.argv, (std::vector<std::string>{"echo", "<", "a<b"}));
  // The earlier stdinFile does not carry over when the same CommandLine is reused for a line
  // without redirection.
  EXPECT_EQ(c.stdinFile, "");
  // A < with no file name after it makes parsing fail.
  EXPECT_FALSE(parseCommandLine("cat <", c));
}

TEST(RunProcess, InputFromAFileAndOutputTakenIn) {
  quillon::testing::TempDir dir;
  const std::string in = dir.path() + "/in.txt";
  std::ofstream(in) << "line one\nline two\n";
  ProcessRun run;
  // sh counts the two lines it reads from in.txt, writes err to standard error and exits with 3;
  // the captured output holds both streams, so "2" and "err" are both found.
  run.argv = {"sh", "-c", "wc -l; echo err >&2; exit 3"};
  run.stdinFile = in;
  run.captureOutput = true;
  ProcessResult r = runProcess(run);
  EXPECT_EQ(r.startError, deNone);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 3);
  // A process that started and exited normally still fails succeeded() when its exit status is not
  // zero.
  EXPECT_FALSE(r.succeeded());
  EXPECT_NE(r.output.find('2'), std::string::npos);
  EXPECT_NE(r.output.find("err"), std::string::npos);

  // Arguments arrive as they are, one by one.
  run = ProcessRun{};
  run.argv = {"printf", "[%s]", "a b", "$HOME;x"};
  run.captureOutput = true;
  r = runProcess(run);
  EXPECT_TRUE(r.succeeded());
  // printf repeats its format for each argument, so two bracketed pieces show that exactly two
  // arguments arrived.
  EXPECT_EQ(r.output, "[a b][$HOME;x]");
}

TEST(RunProcess, AProgramThatDoesNotEndInTimeIsStopped) {
  ProcessRun run;
  run.argv = {"sh", "-c", "echo started; sleep 30"};
  run.captureOutput = true;
  // With a 200 ms limit the 30-second sleep is cut short. The line written before the stop stays
  // in the output, and the 10-second bound only shows that the run did not wait for the sleep.
  run.timeoutMs = 200;
  const auto start = std::chrono::steady_clock::now();
  ProcessResult r = runProcess(run);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.succeeded());
  EXPECT_EQ(r.output, "started\n");
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(RunProcess, StartsThatFailGiveTheirCodes) {
  quillon::testing::TempDir dir;
  ProcessRun run;
  run.argv = {"no-such-program-anywhere"};
  // A start that fails comes back in startError as a DOS-style code rather than as an exit status;
  // a program that is not found gives deFileNotFound.
  EXPECT_EQ(runProcess(run).startError, deFileNotFound);
  const std::string plain = dir.path() + "/plain";
  std::ofstream(plain) << "not a program";
  run.argv = {plain};
  // A file that exists but cannot be run gives deAccessDenied.
  EXPECT_EQ(runProcess(run).startError, deAccessDenied);
  run.argv = {"true"};
  run.stdinFile = dir.path() + "/missing";
  // An input file that cannot be opened also fails the start, with deFileNotFound, although true
  // itself exists.
  EXPECT_EQ(runProcess(run).startError, deFileNotFound);
  run.argv = {};
  // stdinFile is cleared so that the empty argv alone makes this start fail.
  run.stdinFile = "";
  EXPECT_EQ(runProcess(run).startError, deFileNotFound);
  // dosReportLines builds the message for a code, with its lines joined by carriage returns.
  EXPECT_EQ(dosReportLines(2), "DOS reports:\rFile not found.\r(Errorcode 2)");
}

TEST(RunProcess, ProgramsAreFoundOnThePath) {
  // findProgram gives an empty string when no match is found, and the absolute /bin/sh comes back
  // unchanged.
  EXPECT_FALSE(findProgram("sh").empty());
  EXPECT_TRUE(findProgram("no-such-program-anywhere").empty());
  EXPECT_EQ(findProgram("/bin/sh"), "/bin/sh");
}

}  // namespace
