// Directory listing, absolute paths and file dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Directory.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace quillon {
namespace {

using testing::TempDir;
using testing::writeText;

// Makes one of each entry kind for readDirectory to sort: a sized file, an empty upper-case name,
// a directory with a child, a link to a directory, a dangling link and a named pipe; the fixed
// local time on b.txt must come back in the modified field.
TEST(Directory, ReadsFilesAndDirectoriesWithSizesAndDates) {
  TempDir dir;
  writeText("b.txt", "12345");
  writeText("A.HLP", "");
  makeDirectory("Sub");
  makeDirectory("Sub/deeper");
  ASSERT_EQ(::symlink("Sub", "linkdir"), 0);
  ASSERT_EQ(::symlink("nowhere", "broken"), 0);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  ASSERT_TRUE(testing::setModifiedLocal("b.txt", 2021, 3, 4, 5, 6, 7));

  std::vector<DirectoryEntry> entries;
  ASSERT_TRUE(readDirectory(dir.path(), entries));
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // Byte order; no ".", "..", broken link or pipe.
  EXPECT_EQ(names, (std::vector<std::string>{"A.HLP", "Sub", "b.txt", "linkdir"}));
  // Byte order puts upper-case names before lower-case ones, so the indices run 0 A.HLP, 1 Sub, 2
  // b.txt, 3 linkdir.
  EXPECT_FALSE(entries[0].directory);
  EXPECT_TRUE(entries[1].directory);
  EXPECT_EQ(entries[2].size, 5);
  EXPECT_EQ(entries[2].modified, (FileTime{2021, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(entries[3].directory);  // a link counts as what it points to

  // The directory is found in any case, as files are.
  ASSERT_TRUE(readDirectory("SUB", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "deeper");
  // Only directory entries are kept, the link to Sub included, in the same byte order.
  EXPECT_EQ(listDirectories("."), (std::vector<std::string>{"Sub", "linkdir"}));

  // A failed read returns false and empties the vector, so the "deeper" entry from the previous
  // call is gone.
  EXPECT_FALSE(readDirectory("missing", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(canListDirectory("missing"));
  EXPECT_FALSE(canListDirectory("b.txt"));
  EXPECT_TRUE(canListDirectory("sub"));
}

TEST(Directory, UnreadableDirectoryIsReported) {
  // Permission bits do not stop effective user id 0, so the mode-0 directory would still be
  // readable.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  TempDir dir;
  makeDirectory("locked");
  ASSERT_EQ(::chmod("locked", 0), 0);
  std::vector<DirectoryEntry> entries;
  EXPECT_FALSE(readDirectory("locked", entries));
  EXPECT_FALSE(canListDirectory("locked"));
  ::chmod("locked", 0755);
}

TEST(Directory, AbsolutePaths) {
  // HOME is fixed for the "~" cases, then restored, or unset again if it was absent.
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/ann", 1);
  struct Case {
    const char* name;
    const char* base;
    const char* want;
  };
  const Case cases[] = {
      {"a.txt", "/w/", "/w/a.txt"},
      {"sub\\a.txt", "/w", "/w/sub/a.txt"},
      {"../a.txt", "/w/x/", "/w/a.txt"},
      {"./x/./y/../z", "/w/", "/w/x/z"},
      {"..", "/w/x/", "/w/"},
      {".", "/w/x", "/w/x/"},
      {"sub/", "/w/", "/w/sub/"},
      {"../../../..", "/w/", "/"},  // never above the root
      {"/etc//passwd", "/w/", "/etc/passwd"},
      {"~", "/w/", "/home/ann/"},
      {"~/doc", "/w/", "/home/ann/doc"},
      {"~x", "/w/", "/w/~x"},  // only "~" alone or "~/" means home
      {"", "/w/x", "/w/x/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(absolutePath(c.name, c.base), c.want);
  }
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
  EXPECT_EQ(parentDirectory("/w/x/"), "/w/");
  EXPECT_EQ(parentDirectory("/"), "/");
}

TEST(Directory, WorkingDirectoryEndsWithSlash) {
  TempDir dir;
  std::string cwd = currentDirectory();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(cwd.back(), '/');
  EXPECT_TRUE(directoryExists(cwd));
  char buf[4096];
  ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(cwd, std::string(buf) + "/");
}

TEST(Directory, DosStampPacksAndClamps) {
  FileTime t{2021, 3, 4, 5, 6, 7};
  uint32_t s = packDosDateTime(t);
  // The high half holds years since 1980, month and day; the low half holds hour, minute and
  // seconds halved, so 2021 becomes 41 and second 7 is stored as 3, unpacking to 6.
  EXPECT_EQ(s >> 16, (41u << 9) | (3u << 5) | 4u);
  EXPECT_EQ(s & 0xFFFF, (5u << 11) | (6u << 5) | 3u);
  EXPECT_EQ(unpackDosDateTime(s), (FileTime{2021, 3, 4, 5, 6, 6}));  // two-second steps
  // The year field clamps to its 7-bit range: 1970 comes back as 1980 and 2200 as 2107.
  EXPECT_EQ(unpackDosDateTime(packDosDateTime({1970, 1, 1, 0, 0, 0})).year, 1980);
  EXPECT_EQ(unpackDosDateTime(packDosDateTime({2200, 12, 31, 23, 59, 58})), (FileTime{2107, 12, 31, 23, 59, 58}));

  TempDir dir;
  writeText("f", "x");
  ASSERT_TRUE(testing::setModifiedLocal("f", 1999, 12, 31, 23, 59, 58));
  FileTime got;
  ASSERT_TRUE(fileModified("F", got));  // any case
  EXPECT_EQ(got, (FileTime{1999, 12, 31, 23, 59, 58}));
  EXPECT_FALSE(fileModified("missing", got));
}

}  // namespace
}  // namespace quillon
