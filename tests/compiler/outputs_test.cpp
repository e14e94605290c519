// The compiler's outputs: never half written, the old ones kept when a new
// one cannot be written, and the message naming the file that failed. Also
// the warnings file and the copies to target directories on their own.
#include "CompilerFixture.h"

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/CopyTargets.h"
#include "common/Messages.h"
#include "common/WarningsFile.h"

namespace quillon::testing {
namespace {

// Files larger than the limit cannot be written while it holds: writes
// beyond it fail (EFBIG), as on a full disk.
class FileSizeLimit {
 public:
  // Ignores SIGXFSZ so that writing past the limit returns an error instead of killing the
  // process, then lowers only the soft limit and keeps the hard one.
  explicit FileSizeLimit(rlim_t bytes) {
    old_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit l = saved_;
    l.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  // Puts back the limit, then the handler; the limit applies to the whole process, so it must end
  // before later code writes files.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  void (*old_)(int) = nullptr;
};

// Topics T0 to Tn-1, each linking to T0, so every link resolves; n controls how large the outputs
// grow.
std::string manyTopics(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += ".topic T" + std::to_string(i) + "\r\nText of topic " + std::to_string(i) + " with a {link:T0}.\r\n";
  return s;
}

TEST_F(CompilerTest, AFailedWriteIsAWriteFailureAndKeepsTheOldOutputs) {
  ASSERT_EQ(compile(crlf({".topic Old = 5", "old text"})).status, 0);
  // The outputs of a good compile, kept to compare after the failed one.
  const std::string hlp = readText("P/P.HLP"), pas = readText("P/P.PAS"), map = readText("P/warning.map");
  writeText("P/P.TXT", manyTopics(200));  // a help file of about 9 KB
  CompileResult r;
  {
    FileSizeLimit limit(4096);
    // The limit lives only in this scope, so the reads below are not limited.
    r = compileWritten();
  }
  EXPECT_EQ(r.status, ecDiskFull) << r.message();
  // The help file is the output that fails, and the note gives the reason.
  EXPECT_EQ(r.errorFile, "P/P.HLP");
  EXPECT_EQ(r.note, "disk full or write error");
  EXPECT_TRUE(r.outputFailed);
  // The old help file and constants are kept byte for byte; the larger new ones never replace
  // them.
  EXPECT_EQ(readText("P/P.HLP"), hlp);
  EXPECT_EQ(readText("P/P.PAS"), pas);
  // Only the compiler's old section went, as after any failed compile.
  EXPECT_EQ(readText("P/warning.map"), withoutWarningsSection(map, "[**HELPCOMPILER**]"));
}

TEST_F(CompilerTest, AWarningsFileThatCannotBeRewrittenStaysAsItWas) {
  // Another compiler's long section: the rewrite fails part way, beyond
  // the size the other outputs reach.
  std::string menu = "\r\n[**MENUCOMPILER**]\r\n\r\n";
  // 200 lines push the warnings file past 4096 bytes while the help file and constants stay below
  // it, so only the rewrite of warning.map hits the limit.
  for (int i = 0; i < 200; ++i) menu += "menu warning line number " + std::to_string(i) + "\r\n";
  // The unresolved {nowhere} makes the compiler write its own section into warning.map.
  ASSERT_EQ(compile(crlf({".topic A = 5", "see {nowhere}"})).status, wcUnresolvedForward);
  writeText("P/warning.map", readText("P/warning.map") + menu);
  const std::string map = readText("P/warning.map"), hlp = readText("P/P.HLP");
  ASSERT_GT(map.size(), 4096u);
  writeText("P/P.TXT", crlf({".topic A = 5", "see {elsewhere}"}));
  CompileResult r;
  {
    FileSizeLimit limit(4096);
    r = compileWritten();
  }
  EXPECT_EQ(r.status, ecDiskFull) << r.message();
  EXPECT_EQ(r.errorFile, "P/warning.map");
  EXPECT_EQ(readText("P/warning.map"), map);  // not cut, no second section
  EXPECT_EQ(readText("P/P.HLP"), hlp);
  // Once it can be written, the compiler's section is there once.
  ASSERT_EQ(compile(crlf({".topic A = 5", "see {elsewhere}"})).status, wcUnresolvedForward);
  std::string now = readText("P/warning.map");
  // find equal to rfind means the marker, found at least once, occurs exactly once.
  EXPECT_EQ(now.find("[**HELPCOMPILER**]"), now.rfind("[**HELPCOMPILER**]"));
  EXPECT_NE(now.find("\"elsewhere\""), std::string::npos);
  EXPECT_EQ(now.find("\"nowhere\""), std::string::npos);
  // substr(2) drops the leading CR LF: the other compiler's section must survive whole.
  EXPECT_NE(now.find(menu.substr(2)), std::string::npos);
}

// A directory in place of P/P.PAS makes its creation fail with the reason named; the help file
// keeps its old contents and the directory stays.
TEST_F(CompilerTest, AnOutputThatIsADirectoryIsNamed) {
  ASSERT_EQ(compile(crlf({".topic A = 5", "x"})).status, 0);
  const std::string hlp = readText("P/P.HLP");
  removeFile("P/P.PAS");
  makeDirectory("P/P.PAS");
  CompileResult r = compile(crlf({".topic A = 5", "new"}));
  EXPECT_EQ(r.status, ecCreateStream);
  EXPECT_EQ(r.errorFile, "P/P.PAS");
  EXPECT_EQ(r.note, "not a regular file");
  EXPECT_EQ(readText("P/P.HLP"), hlp);
  EXPECT_TRUE(directoryExists("P/P.PAS"));
}

// Unlike an output failure, an error in the source removes the old help file and constants.
TEST_F(CompilerTest, AnErrorInTheSourceStillRemovesHelpFileAndConstants) {
  ASSERT_EQ(compile(crlf({".topic A = 5", "x"})).status, 0);
  EXPECT_EQ(compile(crlf({".topic A = 5", ".BOGUS"})).status, ecKeywordExpected);
  EXPECT_FALSE(fileExists("P/P.HLP"));
  EXPECT_FALSE(fileExists("P/P.PAS"));
}

// A rewrite of a symlink goes to the file it points at and keeps the link, a rewritten file keeps
// its mode 0640, and no name starting with '.' is left in P.
TEST_F(CompilerTest, RewritesKeepPermissionsAndLinksAndLeaveNoTemporaryFiles) {
  makeDirectory("P");
  makeDirectory("elsewhere");
  writeText("elsewhere/real.hlp", "old");
  ASSERT_EQ(::symlink("../elsewhere/real.hlp", "P/P.HLP"), 0);
  writeText("P/P.PAS", "old");
  ASSERT_EQ(::chmod("P/P.PAS", 0640), 0);
  ASSERT_EQ(compile(crlf({".topic A = 5", "x"})).status, 0);
  struct stat st;
  ASSERT_EQ(::lstat("P/P.HLP", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(helpFileVersion("elsewhere/real.hlp"), 70);
  ASSERT_EQ(::stat("P/P.PAS", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(listFiles("P", ".*").size(), 0u);
}

// Kills a compile at random moments: the help file and the constants are
// always those of before or those of after, whole.
TEST_F(CompilerTest, AKilledCompileLeavesWholeOutputs) {
  const std::string before = crlf({".topic Before = 5", "old"});
  const std::string after = manyTopics(3000);
  // The large source is compiled first only to record its outputs; the small one then puts the old
  // outputs on disk.
  ASSERT_EQ(compile(after).status, 0);
  const std::string newHlp = readText("P/P.HLP"), newPas = readText("P/P.PAS");
  ASSERT_EQ(compile(before).status, 0);
  const std::string oldHlp = readText("P/P.HLP"), oldPas = readText("P/P.PAS");

  writeText("P/P.TXT", after);
  // A fixed seed repeats the same kill times on every run.
  std::mt19937 random(7);
  int killedEarly = 0;
  for (int k = 0; k < 20; ++k) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child compiles and leaves with _exit, which skips atexit handlers and stdio flushing
    // inherited from the test process.
    if (child == 0) {
      compileWritten();
      ::_exit(0);
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 60000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a child killed by the signal counts; one that had already exited does not.
    if (WIFSIGNALED(status)) ++killedEarly;
    std::string hlp = readText("P/P.HLP"), pas = readText("P/P.PAS");
    EXPECT_TRUE(hlp == oldHlp || hlp == newHlp) << "kill " << k << ": help file of " << hlp.size() << " bytes";
    EXPECT_TRUE(pas == oldPas || pas == newPas) << "kill " << k;
  }
  // At least one kill must land during a running compile, else the checks above prove nothing.
  EXPECT_GT(killedEarly, 0);
}

TEST_F(CompilerTest, CopiesAppendOrOverwriteThroughReplacements) {
  makeDirectory("out");
  writeText("src.hlp", "NEW");
  writeText("out/src.hlp", "OLD");
  writeText("out/kept.hlp", "OLD");
  ASSERT_EQ(::chmod("out/kept.hlp", 0600), 0);
  ASSERT_EQ(::mkfifo("out/fifo.hlp", 0644), 0);
  ASSERT_EQ(::symlink("kept.hlp", "out/link.hlp"), 0);

  // Targets in order: a directory, a FIFO, a symlink, a path under missing directories, and a new
  // file; with false, existing files are appended to.
  std::vector<CopyFailure> f = copyToTargets("src.hlp", "out/;out/fifo.hlp;out/link.hlp;no/such/dir/x.hlp;out/new.hlp", false);
  EXPECT_EQ(readText("out/src.hlp"), "OLDNEW");  // an append
  EXPECT_EQ(readText("out/kept.hlp"), "OLDNEW");  // through the link
  EXPECT_EQ(readText("out/new.hlp"), "NEW");      // a missing target is created
  struct stat st;
  ASSERT_EQ(::stat("out/kept.hlp", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the FIFO and the missing directory fail, and the failures come back in the order of the
  // list.
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].target, "out/fifo.hlp");
  EXPECT_EQ(f[0].code, stCreateError);
  EXPECT_EQ(f[0].detail, "not a regular file");
  EXPECT_EQ(f[1].target, "no/such/dir/x.hlp");
  EXPECT_EQ(f[1].code, stCreateError);

  // With true the target is overwritten rather than appended to.
  EXPECT_TRUE(copyToTargets("src.hlp", "out/src.hlp", true).empty());
  EXPECT_EQ(readText("out/src.hlp"), "NEW");
  // A file to copy that is no regular file copies nothing.
  f = copyToTargets("out/fifo.hlp", "out/x.hlp", true);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].target, "out/fifo.hlp");
  EXPECT_FALSE(fileExists("out/x.hlp"));
}

// out/P.HLP is a directory, so the help file cannot be copied there; the compile still succeeds
// and returns that failure, while the constants copy to out/ succeeds.
TEST_F(CompilerTest, CopyFailuresComeBackFromTheCompile) {
  makeDirectory("out");
  makeDirectory("out/P.HLP");
  CompileTarget t{"P", "P", "out/", "out/"};
  writeText("P/P.TXT", crlf({".topic a", "x"}));
  NoProgress progress;
  CompileResult r = compileHelp(t, options, 0, progress);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.copyFailures.size(), 1u);
  EXPECT_EQ(r.copyFailures[0].target, "out/P.HLP");
  EXPECT_EQ(readText("out/P.PAS"), readText("P/P.PAS"));
}

TEST(WarningsFile, SectionsRemovedAndRenewed) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // without the help compiler's section
  } cases[] = {
      {"help then menu", crlf({"[**HELPCOMPILER**]", "", "h", "", "[**MENUCOMPILER**]", "", "m"}),
       crlf({"[**MENUCOMPILER**]", "", "m"})},
      {"help last", crlf({"[**MENUCOMPILER**]", "", "m", "[**HELPCOMPILER**]", "", "h", "h2"}),
       crlf({"[**MENUCOMPILER**]", "", "m"})},
      {"no help section", crlf({"[**MENUCOMPILER**]", "", "m"}), crlf({"[**MENUCOMPILER**]", "", "m"})},
      {"lone CR line ends", "[**HELPCOMPILER**]\r\rh\r[**MENUCOMPILER**]\rm", crlf({"[**MENUCOMPILER**]", "m"})},
  };
  // Each case checks the pure function and both file operations against the same expected text.
  for (const Case& c : cases) {
    EXPECT_EQ(withoutWarningsSection(c.before, "[**HELPCOMPILER**]"), c.after) << c.name;
    TempDir dir;
    writeText("warning.map", c.before);
    EXPECT_EQ(removeWarningsSection(".", "[**HELPCOMPILER**]"), 0);
    EXPECT_EQ(readText("warning.map"), c.after) << c.name;
    writeText("warning.map", c.before);
    // Renewal removes the old section and appends the new one at the end; in the expected text
    // below, a blank line comes before the appended section only in the call passing true.
    EXPECT_EQ(renewWarningsSection(".", "[**HELPCOMPILER**]", false, "w1\r\n"), 0);
    EXPECT_EQ(readText("warning.map"), c.after + "[**HELPCOMPILER**]\r\n\r\nw1\r\n") << c.name;
    EXPECT_EQ(renewWarningsSection(".", "[**MENUCOMPILER**]", true, "w2\r\n"), 0);
    EXPECT_EQ(readText("warning.map"), withoutWarningsSection(c.after, "[**MENUCOMPILER**]") +
                                           "[**HELPCOMPILER**]\r\n\r\nw1\r\n\r\n[**MENUCOMPILER**]\r\n\r\nw2\r\n")
        << c.name;
  }
  TempDir dir;
  // Without a warnings file, removal reports stOpenError and creates no file.
  EXPECT_EQ(removeWarningsSection(".", "[**HELPCOMPILER**]"), stOpenError);
  EXPECT_FALSE(fileExists("warning.map"));
  ASSERT_EQ(::mkfifo("warning.map", 0644), 0);
  std::string why;
  // The optional last argument receives the reason.
  EXPECT_EQ(renewWarningsSection(".", "[**HELPCOMPILER**]", false, "", &why), stCreateError);
  EXPECT_EQ(why, "not a regular file");
}

}  // namespace
}  // namespace quillon::testing
