// Rewrites through a temporary file: permissions kept, links followed,
// non-files and read-only files refused, nothing left behind, also when the
// disk fills up or the writer is killed.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Directory.h"
#include "platform/FileReplacement.h"
#include "support/TempDir.h"

namespace quillon {
namespace {

using testing::TempDir;
using testing::readText;
using testing::writeText;

// Masks st_mode down to the permission bits plus setuid, setgid and sticky, dropping the file-type
// bits.
mode_t modeOf(const std::string& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Counts what readDirectory lists in the working directory, so a leftover temporary file raises
// the count above the expected number.
size_t entries() {
  std::vector<DirectoryEntry> list;
  readDirectory(".", list);
  return list.size();
}

// Runs `work` in a child process that may write at most `limit` bytes per
// file, as on a full disk: writes beyond fail with EFBIG instead of
// killing it. Returns what `work` returned.
template <class Work>
int withFileSizeLimit(rlim_t limit, Work work) {
  // The fork keeps the limit out of the test process; a child ended by a signal yields -1, which
  // differs from every exit code 0 to 255.
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::_exit(work());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileReplacement, KeepsPermissionBitsAndLeavesNoTemporaryFile) {
  TempDir dir;
  writeText("secret.ini", "old");
  ASSERT_EQ(::chmod("secret.ini", 0600), 0);
  EXPECT_EQ(replaceFileContent("secret.ini", "new"), ReplaceStatus::ok);
  EXPECT_EQ(readText("secret.ini"), "new");
  EXPECT_EQ(modeOf("secret.ini"), 0600u);
  // Changing the mode between the calls shows that both replace and append carry the file's
  // current mode over, not a default one.
  ASSERT_EQ(::chmod("secret.ini", 0640), 0);
  EXPECT_EQ(appendFileContent("secret.ini", "er"), ReplaceStatus::ok);
  EXPECT_EQ(readText("secret.ini"), "newer");
  EXPECT_EQ(modeOf("secret.ini"), 0640u);
  // One entry means no temporary file was left next to secret.ini.
  EXPECT_EQ(entries(), 1u);
}

TEST(FileReplacement, ReadOnlyFileStaysAsItIs) {
  TempDir dir;
  writeText("topic.ic", "old");
  ASSERT_EQ(::chmod("topic.ic", 0444), 0);
  // Refused on the permission bits, so also for a program with all rights.
  EXPECT_EQ(replaceFileContent("topic.ic", "new"), ReplaceStatus::readOnly);
  EXPECT_EQ(appendFileContent("topic.ic", "more"), ReplaceStatus::readOnly);
  EXPECT_EQ(readText("topic.ic"), "old");
  EXPECT_EQ(modeOf("topic.ic"), 0444u);
  EXPECT_STREQ(replaceStatusText(ReplaceStatus::readOnly), "the file is read-only");
  EXPECT_EQ(entries(), 1u);
}

TEST(FileReplacement, FullDiskLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  // 3000 bytes fit under the 8192-byte limit and 20000 do not, so both rewrites fail partway
  // through the temporary file while the originals stay complete.
  const std::string old(3000, 'o');
  writeText("a.txt", old);
  writeText("b.bak", old);
  const std::string big(20000, 'n');
  EXPECT_EQ(withFileSizeLimit(8192, [&] { return static_cast<int>(replaceFileContent("a.txt", big)); }),
            static_cast<int>(ReplaceStatus::writeFailed));
  EXPECT_EQ(withFileSizeLimit(8192, [&] { return static_cast<int>(appendFileContent("b.bak", big)); }),
            static_cast<int>(ReplaceStatus::writeFailed));
  EXPECT_EQ(readText("a.txt"), old);
  EXPECT_EQ(readText("b.bak"), old);
  EXPECT_EQ(entries(), 2u);
}

TEST(FileReplacement, AppendCreatesAMissingFileAndRefusesAFifo) {
  TempDir dir;
  // Appending to a name that does not exist creates the file with just the appended text.
  EXPECT_EQ(appendFileContent("new.bak", "text"), ReplaceStatus::ok);
  EXPECT_EQ(readText("new.bak"), "text");
  ASSERT_EQ(::mkfifo("fifo.bak", 0644), 0);
  EXPECT_EQ(appendFileContent("fifo.bak", "x"), ReplaceStatus::notRegularFile);  // and no wait for a writer
}

TEST(FileReplacement, StaleTemporariesOfEndedProgramsGo) {
  TempDir dir;
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  pid_t zombie = ::fork();  // killed, and not yet reaped by its parent
  if (zombie == 0) ::_exit(0);
  ::usleep(100 * 1000);
  const std::string dead = ".B.IC." + std::to_string(zombie) + ".abc123";
  writeText(dead, "x");
  const std::string mine = ".A.IC." + std::to_string(::getpid()) + ".abc123";
  const std::string parent = ".A.IC." + std::to_string(::getppid()) + ".abc123";
  const std::string stale = ".A.IC." + std::to_string(ended) + ".Zz9yX8";
  for (const std::string& n : {mine, parent, stale, std::string(".A.IC.12x.abc123"), std::string("A.IC")})
    writeText(n, "x");
  // The two removed are the files whose pid names an ended process, stale and dead; this process's
  // own, its parent's, the one with the non-numeric pid "12x" and "A.IC" without a leading dot are
  // kept.
  EXPECT_EQ(removeStaleTemporaries("."), 2);
  ::waitpid(zombie, nullptr, 0);
  EXPECT_FALSE(fileExists(stale));
  EXPECT_FALSE(fileExists(dead));
  EXPECT_TRUE(fileExists(mine));    // this program's own, maybe being written
  EXPECT_TRUE(fileExists(parent));  // a running program's
  EXPECT_TRUE(fileExists(".A.IC.12x.abc123"));

  struct Case {
    const char* name;
    bool temporary;
  } cases[] = {{".project.ini.123.AbC9z0", true}, {".x.1.abcdef", true},   {"project.ini.123.abcdef", false},
               {".project.ini.abcdef", false},     {".p.12.abcde", false}, {".p.12.abc-ef", false}};
  // The accepted names here are a leading dot, a name, a decimal pid and a six-character suffix of
  // letters or digits; a missing dot or pid, a five-character suffix or a '-' is refused.
  for (const Case& c : cases) EXPECT_EQ(isTemporaryName(c.name), c.temporary) << c.name;
}

TEST(FileReplacement, WritesThroughASymbolicLink) {
  TempDir dir;
  ASSERT_EQ(::mkdir("real", 0755), 0);
  writeText("real/project.ini", "old");
  // After the rewrite, lstat still shows a link, and the new text is in real/project.ini.
  ASSERT_EQ(::symlink("real/project.ini", "project.ini"), 0);
  EXPECT_EQ(replaceFileContent("project.ini", "new"), ReplaceStatus::ok);
  struct stat st {};
  ASSERT_EQ(::lstat("project.ini", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readText("real/project.ini"), "new");
}

TEST(FileReplacement, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  // A link pointing at itself cannot be resolved and /dev/null is a device; neither is a regular
  // file.
  ASSERT_EQ(::symlink("loop", "loop"), 0);
  for (const char* p : {"fifo", "sub", "/dev/null", "loop"})
    EXPECT_EQ(replaceFileContent(p, "x"), ReplaceStatus::notRegularFile) << p;
}

TEST(FileReplacement, UncommittedReplacementChangesNothing) {
  TempDir dir;
  writeText("a.txt", "old");
  {
    // Leaving scope without commit discards the temporary: a.txt keeps "old" and stays the only
    // entry.
    FileReplacement r("a.txt");
    ASSERT_EQ(r.status(), ReplaceStatus::ok);
    r.stream()->writeString("half");
  }
  EXPECT_EQ(readText("a.txt"), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST(FileReplacement, FailedStreamLeavesTheOldFile) {
  TempDir dir;
  writeText("a.txt", "old");
  FileReplacement r("a.txt");
  ASSERT_EQ(r.status(), ReplaceStatus::ok);
  r.stream()->writeString("new");
  // A stream error set before commit makes commit report writeFailed, and a.txt keeps its old
  // content.
  r.stream()->setError(stWriteError);
  EXPECT_EQ(r.commit(), ReplaceStatus::writeFailed);
  EXPECT_EQ(readText("a.txt"), "old");
}

}  // namespace
}  // namespace quillon
