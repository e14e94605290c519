// The hc and dump verbs as a script would run them: results on standard
// output, diagnostics on standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace quillon::testing {
namespace {

struct SplitResult {
  std::string out, err;
  int exitCode = -1;
};

// Runs quillon with standard output and standard error kept apart.
SplitResult run(const std::string& args) {
  SplitResult r;
  // The name carries the process id, so test processes that run at the same time never share one
  // standard error file. Standard output comes back through the pipe, and standard error goes to
  // this file.
  const std::string errFile = "/tmp/quillon-verb-stderr-" + std::to_string(::getpid());
  // Only the binary path is quoted. The shell splits `args` into words, so a test can pass several
  // arguments in one string.
  std::string cmd = std::string("'") + QUILLON_BINARY + "' " + args + " 2>'" + errFile + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose waits for the child and returns its wait status. A child that ends by a signal leaves
  // exitCode at -1.
  int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The file is read only after pclose, when the child can no longer write to it.
  r.err = readText(errFile);
  removeFile(errFile);
  return r;
}

// Builds the block of statistics that a successful hc prints. The size is read from the help file
// on disk, so call this only after the compile has written it. The block always says "Compression:
// none".
std::string statistics(int lines, int pages, const std::string& hlp) {
  return " Lines:       " + std::to_string(lines) + "\n Pages:       " + std::to_string(pages) +
         "\n Size:        " + std::to_string(fileSize(hlp)) + "\n Compression: none\n";
}

TEST(HcVerb, CompilesAndPrintsStatistics) {
  TempDir dir;
  // These are four source lines with two topics, hence statistics(4, 2, ...). Intro takes the
  // explicit context number 5.
  writeText("doc/Guide.txt", crlf({".topic Intro = 5", "See {there:Other}.", ".topic Other", "x"}));
  SplitResult r = run("hc doc/Guide.txt");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, statistics(4, 2, "doc/Guide.HLP"));
  EXPECT_EQ(r.err, "");  // no progress line when standard error is no terminal
  // The include unit and warning.map are written beside the source, like the help file.
  EXPECT_TRUE(fileExists("doc/Guide.PAS"));
  EXPECT_TRUE(fileExists("doc/warning.map"));
}

TEST(HcVerb, SettingsFromQuillonIniAndFlags) {
  TempDir dir;
  // The [Compiler] section of quillon.ini in the working directory switches on the include file.
  // With FirstStart = 100, the test expects the single topic "a" to get number 101.
  writeText("quillon.ini", crlf({"[Compiler]", "CreateInclude = Yes", "FirstStart = 100"}));
  writeText("h.txt", crlf({".topic a", "x"}));
  ASSERT_EQ(run("hc h.txt --compress").exitCode, 0);
  std::string pas = readText("h.PAS");
  // rfind with position 0 tests whether the text starts with this string. The unit opens with a
  // line break, then its header comment.
  EXPECT_EQ(pas.rfind("\r\n{ includefile for helpfile h.PAS }", 0), 0u) << pas;
  EXPECT_NE(pas.find("  hca                    = 101;"), std::string::npos);
  // With --compress, the statistics show some compression, so only the label is checked, not
  // "none".
  EXPECT_NE(run("hc h.txt --compress").out.find("Compression: "), std::string::npos);
}

TEST(HcVerb, ErrorsAndWarningsGoToStandardError) {
  TempDir dir;
  writeText("p/part.ic", crlf({".topic a", "text {to:nowhere}", "", ".topic b = 70000", "x"}));
  writeText("p/p.txt", crlf({"; list", ".include p/part.ic"}));
  SplitResult r = run("hc p/p.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // The position names the included file, not p/p.txt, which holds the .include line.
  EXPECT_EQ(r.err, "p/part.ic:4:12: error 114: Topicnumber too large\n");

  // Without the bad topic, only the warning is left. Column 7 is the first character inside the
  // braces: "text " takes columns 1–5 and "{" takes column 6.
  writeText("p/part.ic", crlf({".topic a", "text {to:nowhere}"}));
  r = run("hc p/p.txt");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "p/part.ic:2:7: warning 1001: Unresolved forward: nowhere\n");
  // The lines of the list file and the included file are counted together: 2 + 2 = 4. A warning
  // does not change the exit code, and its count follows the statistics.
  EXPECT_EQ(r.out, statistics(4, 1, "p/p.HLP") + "\nOne warning found during compilation!\n");
}

TEST(HcVerb, TargetCppWritesTheHeaderInsteadOfTheUnit) {
  TempDir dir;
  writeText("h.txt", crlf({".topic Intro = 5", "See {Other}.", ".topic Other", "x"}));
  makeDirectory("inc");
  // --target cpp writes h.h instead of h.PAS, and --copy-symbols copies that header into inc/.
  SplitResult r = run("hc h.txt --target cpp --compress --copy-symbols inc/");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, statistics(4, 2, "h.HLP"));  // never compressed
  EXPECT_FALSE(fileExists("h.PAS"));
  EXPECT_NE(readText("h.h").find("  hcIntro                = 5,"), std::string::npos);
  EXPECT_EQ(readText("inc/h.h"), readText("h.h"));
  // An unknown target is a usage error, exit code 2, like the cases in BadUsage.
  EXPECT_EQ(run("hc h.txt --target fortran").exitCode, 2);
}

TEST(HcVerb, BadUsage) {
  TempDir dir;
  // Usage errors exit with 2, print nothing on standard output and explain themselves on standard
  // error.
  for (const char* args : {"hc", "hc a.txt --bogus", "hc a.txt b.txt", "frobnicate"}) {
    SplitResult r = run(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err, "") << args;
  }
  // A missing source is a compile error instead, exit code 1, located at 1:1 of the named file.
  SplitResult r = run("hc missing.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "missing.txt:1:1: error 102: Could not find stream\n");
  r = run("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("hc SOURCE.TXT"), std::string::npos);
  EXPECT_NE(r.out.find("dump FILE.HLP"), std::string::npos);
}

TEST(HcVerb, FilesThatAreNoRegularFiles) {
  TempDir dir;
  // The FIFO never gets a writer. The test can finish only because hc refuses both names before
  // reading them.
  ASSERT_EQ(::mkfifo("fifo.txt", 0644), 0);
  makeDirectory("dir.txt");
  for (const char* name : {"fifo.txt", "dir.txt"}) {
    SplitResult r = run(std::string("hc ") + name);
    EXPECT_EQ(r.exitCode, 1) << name;
    EXPECT_EQ(r.err, std::string(name) + ":1:1: error 102: Could not find stream\n" + name +
                         ": note: not a regular file\n");
  }
  // An output in the way: the old outputs stay, the message names it.
  writeText("p/p.txt", crlf({".topic a", "{b}", ".include p/zero.ic", ".topic b", "y"}));
  // The included file leads to a device. The error is placed at the .include line (3:1 of
  // p/p.txt), and the note names the linked file.
  ASSERT_EQ(::symlink("/dev/zero", "p/zero.ic"), 0);
  SplitResult r = run("hc p/p.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "p/p.txt:3:1: error 102: Could not find stream\np/zero.ic: note: not a regular file\n");

  removeFile("p/zero.ic");
  writeText("p/p.txt", crlf({".topic a", "x"}));
  ASSERT_EQ(run("hc p/p.txt").exitCode, 0);
  // The help file from the good compile is kept, to show later that the failed run left it
  // untouched.
  const std::string hlp = readText("p/p.HLP");
  removeFile("p/warning.map");
  makeDirectory("p/warning.map");
  // The source changes, so a help file written by the failing run would differ from the saved one.
  writeText("p/p.txt", crlf({".topic a", "changed"}));
  r = run("hc p/p.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "p/warning.map: error 101: Could not create stream\np/warning.map: note: not a regular file\n");
  EXPECT_EQ(readText("p/p.HLP"), hlp);
}

TEST(HcVerb, FailedCopiesAreErrorsAfterTheStatistics) {
  TempDir dir;
  writeText("h.txt", crlf({".topic a", "x"}));
  makeDirectory("out");
  // A FIFO stands where the copy of the help file must go. The compile itself succeeds first, so
  // the statistics are still printed.
  ASSERT_EQ(::mkfifo("out/h.HLP", 0644), 0);
  SplitResult r = run("hc h.txt --copy-help out/ --copy-symbols out/");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, statistics(2, 1, "h.HLP"));
  EXPECT_EQ(r.err, "out/h.HLP: error 101: Could not create stream\nout/h.HLP: note: not a regular file\n");
  // The failed help copy does not stop the symbols copy, which matches the freshly written unit.
  EXPECT_EQ(readText("out/h.PAS"), readText("h.PAS"));
}

// Standard error on a terminal: the progress line is drawn there, and
// cleared before the diagnostics.
TEST(HcVerb, ProgressLineOnATerminal) {
  TempDir dir;
  writeText("h.txt", crlf({".topic a", "see {c}", ".topic b", "x"}));
  // A pseudo-terminal pair: the child's standard error becomes the slave side, so hc sees a
  // terminal there. Its standard output goes to /dev/null.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // ptsname returns a static buffer, so the name is copied before fork.
  std::string slave = ::ptsname(master);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = ::open(slave.c_str(), O_RDWR);
    int devnull = ::open("/dev/null", O_WRONLY);
    // Exit codes 99 and 98 mark a failed setup or exec in the child. The parent then fails its
    // check for exit code 0.
    if (fd < 0 || devnull < 0 || ::dup2(fd, 2) < 0 || ::dup2(devnull, 1) < 0) ::_exit(99);
    ::execl(QUILLON_BINARY, QUILLON_BINARY, "hc", "h.txt", static_cast<char*>(nullptr));
    ::_exit(98);
  }
  std::string seen;
  int status = 0;
  // The master side is drained until the child has exited. After each read that brings data, the
  // loop reads again at once. Otherwise, after a 100 ms poll, it checks the child without
  // blocking.
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) {
        seen.append(buf, static_cast<size_t>(n));
        continue;
      }
    }
    if (::waitpid(child, &status, WNOHANG) == child) break;
  }
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(seen.find("Compiling helptext..."), std::string::npos) << seen;
  // Cleared again, then the finished lines.
  size_t warning = seen.find("h.txt:2:6: warning 1001");
  ASSERT_NE(warning, std::string::npos) << seen;
  // The progress text appears before the warning and never after it, so it was cleared before the
  // diagnostics were written.
  EXPECT_LT(seen.find("Compiling helptext..."), warning);
  EXPECT_EQ(seen.find("Compiling helptext...", warning), std::string::npos);
}

TEST(DumpVerb, PrintsIndexTopicsAndLinks) {
  TempDir dir;
  // Start also has the context Alias, so one topic carries the context numbers 5 and 6.
  writeText("d.txt", crlf({".topic Start = 5, Alias = 6", "#4Red#! text with a {link:Start} and ##.", ".topic Next = 7",
                           " line one", " line two"}));
  ASSERT_EQ(run("hc d.txt").exitCode, 0);
  SplitResult r = run("dump d.HLP --width 40");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  const std::string& o = r.out;
  // The index pairs each context number with the offset of its topic. Both 5 and 6 point to offset
  // 12. The offset of context 7 is left unchecked.
  EXPECT_EQ(o.rfind("Help file d.HLP, version 70\nIndex:\n      5  12\n      6  12\n      7  ", 0), 0u) << o;
  // Colour marks hidden, "##" shown as one "#", lines wrapped at the width.
  EXPECT_NE(o.find("Topic at 12, contexts: 5 6\n  | Red text with a link and #. \n  link \"link\" -> 5\n"),
            std::string::npos)
      << o;
  EXPECT_NE(o.find("contexts: 7\n  |  line one\n  |  line two\n"), std::string::npos) << o;
  // At width 12 the same paragraph breaks after "Red text " and "with a link ".
  r = run("dump d.HLP --width 12");
  EXPECT_NE(r.out.find("  | Red text \n  | with a link \n"), std::string::npos) << r.out;
  // With --raw and no width, the whole paragraph stays on one line.
  r = run("dump d.HLP --raw");
  EXPECT_NE(r.out.find("  | Red text with a link and #. \n"), std::string::npos) << r.out;
}

TEST(DumpVerb, RefusesOtherFiles) {
  TempDir dir;
  writeText("x.hlp", "this is not a help file at all");
  ASSERT_EQ(::mkfifo("fifo.hlp", 0644), 0);
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {{"dump x.hlp", "x.hlp: is not a help file\n"},
               {"dump missing.hlp", "missing.hlp: no such file\n"},
               {"dump fifo.hlp", "fifo.hlp: not a regular file\n"},
               {"dump .", ".: not a regular file\n"}};
  // Each refused file gives exit code 1, empty standard output and one "name: reason" line. The
  // directory "." counts as not a regular file.
  for (const Case& c : cases) {
    SplitResult r = run(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

}  // namespace
}  // namespace quillon::testing
