// Entries, their order and tests, caret notation both ways, and string.lst
// read, written and backed up.
#include <gtest/gtest.h>

#include "StringsTestSupport.h"
#include "strings/StringEntry.h"
#include "strings/StringListFile.h"

namespace {

using namespace quillon;
using namespace strings_test;

TStringEntry entry(uint16_t id, std::string constant, std::string text = "t") {
  TStringEntry e;
  e.id = id;
  e.constant = std::move(constant);
  e.text = std::move(text);
  return e;
}

TEST(StringCaret, ControlCharactersFromCaretPairs) {
  const struct {
    std::string caret, bytes;
  } cases[] = {
      {"a^Mb", "a\rb"},
      {"a^mb", "a\rb"},          // the letter counts in upper case
      {"^c", "\x03"},
      {"x^", "x"},               // a lone caret at the end stands for nothing
      {"^^", "\x1E"},
      {"^@", std::string(1, '\0')},
      {"^\x84", "N"},           // CP437 a-umlaut is upper-cased to 0x8E first
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(caretToControl(c.caret), c.bytes) << c.caret;
}

TEST(StringCaret, EveryByteComesBackThroughCaretNotation) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string caret = controlToCaret(all);
  EXPECT_EQ(caretToControl(caret), all);
  // The notation holds no line ends, so string.lst keeps it on one line.
  EXPECT_EQ(caret.find_first_of("\r\n"), std::string::npos);
}

TEST(StringCaret, EditorShowsLineBreaksAndGivesThemBackInLowerCase) {
  const std::string stored = "Hello^M^Jworld";
  const std::string shown = caretToEditor(stored);
  EXPECT_EQ(shown, "Hello\r\nworld");
  EXPECT_EQ(editorToCaret(shown), "Hello^m^jworld");
  EXPECT_EQ(caretToControl(stored), caretToControl(editorToCaret(shown)));
  // Other pairs stay, bytes 0 go.
  EXPECT_EQ(caretToEditor("a^Ib^^M"), "a^Ib^^M");
  EXPECT_EQ(editorToCaret(std::string("a\0b", 3)), "ab");
}

TEST(StringEntryList, SortsByIdThenConstantAndRefusesAKeyTwice) {
  TStringEntryList list;
  EXPECT_GE(list.insert(entry(300, "b")), 0);
  EXPECT_GE(list.insert(entry(3, "Y")), 0);
  EXPECT_GE(list.insert(entry(3, "x")), 0);  // same id, other constant: allowed
  EXPECT_GE(list.insert(entry(0, "z")), 0);
  EXPECT_EQ(list.insert(entry(3, "X")), -1);  // the key compares in upper case
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.at(0)->constant, "z");
  EXPECT_EQ(list.at(1)->constant, "x");
  EXPECT_EQ(list.at(2)->constant, "Y");
  EXPECT_EQ(list.at(3)->id, 300);  // 300 = 0x012C sorts after 3 by its high byte
  EXPECT_EQ(list.at(4), nullptr);
  EXPECT_EQ(list.indexOf(stringEntryKey(3, "y")), 2);
  EXPECT_TRUE(list.remove(0));
  EXPECT_FALSE(list.remove(9));
}

TEST(StringEntryList, ListLineColumns) {
  EXPECT_EQ(stringEntryLine(entry(7, "Hello", "Hi")), "7    \xB3Hello     \xB3Hi");
  EXPECT_EQ(stringEntryLine(entry(0, "", "x")), "     \xB3          \xB3x");
  // A constant of 12 characters shows cut to 10.
  EXPECT_EQ(stringEntryLine(entry(12345, "ABCDEFGHIJKL", "x")), "12345\xB3" "ABCDEFGHIJ\xB3x");
}

TEST(StringEntryList, EntryTestsLastFailureWins) {
  TStringEntryList list;
  list.insert(entry(3, "X"));
  list.insert(entry(5, "Other"));
  const struct {
    TStringEntry e;
    long editing;
    StringEntryCheck want;
  } cases[] = {
      {entry(4, "New"), -1, StringEntryCheck::ok},
      {entry(4, "New", ""), -1, StringEntryCheck::emptyText},
      {entry(3, "Y"), -1, StringEntryCheck::idInUse},  // a second entry of id 3 is refused
      {entry(3, "Y", ""), -1, StringEntryCheck::idInUse},
      {entry(9, "other"), -1, StringEntryCheck::constantInUse},
      {entry(3, "OTHER", ""), -1, StringEntryCheck::constantInUse},
      {entry(0, "a"), -1, StringEntryCheck::ok},  // id 0 is never in use
      {entry(3, "X"), 0, StringEntryCheck::ok},   // the edited entry is left out
      {entry(8, ""), -1, StringEntryCheck::ok},
  };
  for (const auto& c : cases) EXPECT_EQ(checkStringEntry(list, c.e, c.editing), c.want) << c.e.constant;
  // Entries without a constant do not clash with each other.
  list.insert(entry(8, ""));
  EXPECT_EQ(checkStringEntry(list, entry(9, ""), -1), StringEntryCheck::ok);
}

TEST(StringListFile, ReadsHandWrittenBytes) {
  const std::string bytes = "12\r\nHello\r\nHi^M^Jthere\r\n0\r\n\r\nno constant\r\n0\r\nEmpty\r\n\r\n";
  StringListLoad r = parseStringList(bytes);
  EXPECT_FALSE(r.damaged());
  ASSERT_EQ(r.list.size(), 3u);
  EXPECT_EQ(*r.list.at(0), (TStringEntry{0, false, "", "no constant"}));
  EXPECT_EQ(*r.list.at(1), (TStringEntry{0, false, "Empty", ""}));
  EXPECT_EQ(*r.list.at(2), (TStringEntry{12, false, "Hello", "Hi^M^Jthere"}));
  // Written back in list order, byte for byte.
  EXPECT_EQ(stringListText(r.list), "0\r\n\r\nno constant\r\n0\r\nEmpty\r\n\r\n12\r\nHello\r\nHi^M^Jthere\r\n");
  EXPECT_EQ(stringListText(parseStringList(stringListText(r.list)).list), stringListText(r.list));
}

TEST(StringListFile, EndsAndDamagedLinesAreNamed) {
  const struct {
    std::string text;
    size_t entries;
    std::vector<int> problemLines;
  } cases[] = {
      {"1\nA\na\n2\nB", 2, {}},                      // LF only; the last text line may be missing
      {"1\r\nA\r\na\r\n2", 1, {4}},                   // ends after an id: that entry goes
      {"1\r\nA\r\na\r\nx1\r\nB\r\nb\r\n3\r\nC\r\nc\r\n", 2, {4}},  // a bad id skips its three lines
      {"99999\r\nA\r\na\r\n", 0, {1}},
      {"1\r\nA\r\na\r\n1\r\na\r\nagain\r\n", 1, {4}},  // the same key twice
      {"1\r\nA\r\na\r\n\r\n\r\n", 1, {}},               // blank lines at the end are nothing
      {"1\r\nA\r\na\r\n\r\n2\r\nB\r\nb\r\n", 2, {4}},  // a blank line between entries is one too many
      {"", 0, {}},
  };
  for (const auto& c : cases) {
    StringListLoad r = parseStringList(c.text);
    EXPECT_EQ(r.list.size(), c.entries) << c.text;
    std::vector<int> lines;
    for (const auto& p : r.problems) lines.push_back(p.line);
    EXPECT_EQ(lines, c.problemLines) << c.text;
  }
  // Too long fields are cut, and said so.
  StringListLoad r = parseStringList("1\r\n" + std::string(40, 'C') + "\r\n" + std::string(300, 't') + "\r\n");
  ASSERT_EQ(r.list.size(), 1u);
  EXPECT_EQ(r.list.at(0)->constant.size(), 30u);
  EXPECT_EQ(r.list.at(0)->text.size(), 255u);
  EXPECT_EQ(r.problems.size(), 2u);
}

TEST(StringListFile, SaveKeepsTheOldListAsBackup) {
  const fs::path dir = scratchDir("save");
  const std::string path = (dir / "string.lst").string();
  TStringEntryList list;
  list.insert(entry(1, "A", "first"));
  ASSERT_TRUE(saveStringList(path, list).ok);
  EXPECT_FALSE(fs::exists(dir / "string.bak"));  // nothing was there before
  const std::string first = readBytes(dir / "string.lst");
  EXPECT_EQ(first, "1\r\nA\r\nfirst\r\n");
  list.remove(0);
  ASSERT_TRUE(saveStringList(path, list).ok);
  EXPECT_EQ(readBytes(dir / "string.bak"), first);
  EXPECT_EQ(readBytes(dir / "string.lst"), "");
  // A read-only list is not replaced; the old one stays whole.
  list.insert(entry(2, "B"));
  fs::permissions(dir / "string.lst", fs::perms::owner_read);
  if (::geteuid() != 0) {
    StringListSave s = saveStringList(path, list);
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.reason.empty());
    EXPECT_EQ(readBytes(dir / "string.lst"), "");
  }
  // Missing and unreadable files.
  EXPECT_EQ(loadStringList((dir / "none.lst").string()).status, StringListStatus::missing);
  fs::create_directories(dir / "dir.lst");
  EXPECT_EQ(loadStringList((dir / "dir.lst").string()).status, StringListStatus::unreadable);
  fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(StringTransfer, ReplaceOnlyWhatIsThereCopyOnlyWhatIsMissing) {
  TStringEntryList from, to;
  from.insert(entry(1, "A", "new"));
  from.insert(entry(2, "B", "b"));
  to.insert(entry(9, "Z", "z"));
  // No shared key: Replace existing changes nothing.
  EXPECT_EQ(transferStringEntries(from, to, true), -1);
  EXPECT_EQ(to.size(), 1u);
  TStringEntry marked = entry(0, "C", "c");
  marked.autoId = true;
  from.insert(marked);
  EXPECT_EQ(transferStringEntries(from, to, false), 2);  // the last put in: (2, B)
  EXPECT_EQ(to.size(), 4u);
  EXPECT_FALSE(to.at(0)->autoId);  // copies carry no auto-id mark
  EXPECT_EQ(transferStringEntries(from, to, false), -1);  // twice: nothing more
  to.at(1)->text = "old";
  EXPECT_EQ(transferStringEntries(from, to, true), 2);
  EXPECT_EQ(to.at(1)->text, "new");
  EXPECT_EQ(to.size(), 4u);
}

}  // namespace
