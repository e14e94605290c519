// The key tables: where they are taken from, how they are read, the token
// rule that takes a hotkey line apart, and the tables shipped in data/.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "ScannerTestSupport.h"
#include "scanner/KeyTables.h"

namespace {

using namespace quillon;
using namespace scanner_test;

using KeyTableTest = ScratchTest;

// Blank lines are dropped for LF and CR LF alike, the repeated kbAltX is kept once, lines are
// sorted by byte value and cut to 255 characters, and a last line without a line end is kept.
TEST_F(KeyTableTest, ReadsNonEmptyLinesSorted) {
  write("kb.dat", "kbF3\r\n\r\nkbAltX\nkbAltX\r\nAlt-X kbAltX\n" + std::string(300, 'k') + "\r\nlast");
  const auto lines = readKeyTable((dir / "kb.dat").string());
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"Alt-X kbAltX", "kbAltX", "kbF3", std::string(255, 'k'), "last"}));
  EXPECT_EQ(readKeyTable((dir / "none.dat").string()), std::nullopt);
  EXPECT_EQ(readKeyTable(dir.string()), std::nullopt);
  write("empty.dat", "\r\n\r\n");
  // A file of blank lines gives an empty list, unlike a missing file or a directory, which give no
  // list.
  EXPECT_EQ(readKeyTable((dir / "empty.dat").string()), std::vector<std::string>{});
}

TEST_F(KeyTableTest, WorkingDirectoryWithKbcodeWinsOverProgramDirectory) {
  const std::string work = (dir / "work").string(), program = (dir / "bin").string();
  fs::create_directories(dir / "work");
  write("work/hotcode.dat", "F1 kbF1\r\n");  // alone it does not count
  // A hotcode.dat alone leaves the program directory in use.
  EXPECT_EQ(keyTableDirectory(work, program), program);
  write("work/KBCODE.DAT", "kbF1\r\n");
  EXPECT_EQ(keyTableDirectory(work, program), work);
}

// Leading blanks, tabs and commas are skipped, and the token ends at one of them or at '='. The
// blanks after the last token stay in the rest, and at '=' an empty token comes back without
// taking anything, so "=e" is left.
TEST(NextToken, Rule) {
  struct Case {
    std::string in;
    std::vector<std::string> tokens;  // taken one after another
    std::string rest;
  };
  const Case cases[] = {
      {"Alt-X kbAltX", {"Alt-X", "kbAltX"}, ""},
      {"  ,, Shift-F3,kbShiftF3  ", {"Shift-F3", "kbShiftF3"}, "  "},
      {"Gray+\tkbGrayPlus", {"Gray+", "kbGrayPlus"}, ""},
      {"a.b:c\\d=e", {"a.b:c\\d", ""}, "=e"},
      {"", {""}, ""},
  };
  for (const Case& c : cases) {
    std::string rest = c.in;
    for (const std::string& t : c.tokens) EXPECT_EQ(nextToken(rest), t) << c.in;
    EXPECT_EQ(rest, c.rest) << c.in;
  }
}

std::vector<std::string> shipped(const char* name) {
  // A missing shipped file gives an empty list, so the size checks fail rather than the loops
  // running on nothing.
  const auto lines = readKeyTable(std::string(QUILLON_SOURCE_DIR) + "/data/" + name);
  return lines ? *lines : std::vector<std::string>{};
}

TEST(ShippedKeyTables, EveryHotkeyNamesAKeyOfTheKeyboardTable) {
  const std::vector<std::string> keys = shipped(kKeyCodeTable), hot = shipped(kHotKeyTable);
  ASSERT_GT(keys.size(), 100u);
  ASSERT_GT(hot.size(), 100u);
  const std::set<std::string> known(keys.begin(), keys.end());
  for (const char* k : {"kbNoKey", "kbAltX", "kbAlt0", "kbCtrlA", "kbF10", "kbShiftF1", "kbCtrlIns", "kbPgDn"})
    EXPECT_TRUE(known.count(k)) << k;
  for (const std::string& k : keys) {
    std::string rest = k;
    EXPECT_EQ(nextToken(rest), k) << "a key line is one constant";
  }
  // Each hotkey line must be exactly a text and a key the keyboard table knows, with nothing after
  // them.
  for (const std::string& line : hot) {
    std::string rest = line;
    const std::string text = nextToken(rest), key = nextToken(rest);
    EXPECT_FALSE(text.empty()) << line;
    EXPECT_TRUE(known.count(key)) << line;
    EXPECT_EQ(rest, "") << line;
  }
}

}  // namespace
