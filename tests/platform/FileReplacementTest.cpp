// Rewrites through a temporary file: permissions kept, links followed,
// non-files refused, nothing left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Directory.h"
#include "platform/FileReplacement.h"
#include "support/TempDir.h"

namespace quillon {
namespace {

using testing::TempDir;
using testing::readText;
using testing::writeText;

mode_t modeOf(const std::string& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

size_t entries() {
  std::vector<DirectoryEntry> list;
  readDirectory(".", list);
  return list.size();
}

TEST(FileReplacement, KeepsPermissionBitsAndLeavesNoTemporaryFile) {
  TempDir dir;
  writeText("secret.ini", "old");
  ASSERT_EQ(::chmod("secret.ini", 0600), 0);
  EXPECT_EQ(replaceFileContent("secret.ini", "new"), ReplaceStatus::ok);
  EXPECT_EQ(readText("secret.ini"), "new");
  EXPECT_EQ(modeOf("secret.ini"), 0600u);
  ASSERT_EQ(::chmod("secret.ini", 0444), 0);
  EXPECT_EQ(replaceFileContent("secret.ini", "newer"), ReplaceStatus::ok);
  EXPECT_EQ(modeOf("secret.ini"), 0444u);
  EXPECT_EQ(entries(), 1u);
}

TEST(FileReplacement, WritesThroughASymbolicLink) {
  TempDir dir;
  ASSERT_EQ(::mkdir("real", 0755), 0);
  writeText("real/project.ini", "old");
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
  ASSERT_EQ(::symlink("loop", "loop"), 0);
  for (const char* p : {"fifo", "sub", "/dev/null", "loop"})
    EXPECT_EQ(replaceFileContent(p, "x"), ReplaceStatus::notRegularFile) << p;
}

TEST(FileReplacement, UncommittedReplacementChangesNothing) {
  TempDir dir;
  writeText("a.txt", "old");
  {
    FileReplacement r("a.txt");
    ASSERT_EQ(r.status(), ReplaceStatus::ok);
    r.stream()->writeString("half");
  }
  EXPECT_EQ(readText("a.txt"), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST(FileReplacement, FullDiskLeavesTheOldFile) {
  // /dev/full is a character device: a directory of it cannot be had, so
  // the failing write is shown through a stream forced into its error.
  TempDir dir;
  writeText("a.txt", "old");
  FileReplacement r("a.txt");
  ASSERT_EQ(r.status(), ReplaceStatus::ok);
  r.stream()->writeString("new");
  r.stream()->setError(stWriteError);
  EXPECT_EQ(r.commit(), ReplaceStatus::writeFailed);
  EXPECT_EQ(readText("a.txt"), "old");
}

}  // namespace
}  // namespace quillon
