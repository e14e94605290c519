// The line reader: physical lines, skips, hard spaces, colours, directives.
#include <gtest/gtest.h>

#include "compiler/LineReader.h"
#include "support/TempDir.h"

namespace quillon::testing {
namespace {

class LineReaderTest : public ::testing::Test {
 protected:
  // Every logical line of the text up to the end of the text.
  std::vector<std::string> read(const std::string& text) {
    writeText("main.txt", text);
    LineReader reader(state);
    EXPECT_TRUE(reader.openMain("main.txt"));
    std::vector<std::string> lines;
    for (int guard = 0; guard < 10000; ++guard) {
      std::string l(reader.getLine());
      if (l == kEndOfText) break;
      lines.push_back(l);
    }
    entries.assign(reader.indexEntries().begin(), reader.indexEntries().end());
    return lines;
  }

  TempDir dir;
  CompilerOptions options;
  NoProgress progress;
  CompileState state{options, progress};
  std::vector<std::string> entries;
};

TEST_F(LineReaderTest, SplitsLongLinesAndAcceptsAllLineEnds) {
  std::string longLine(300, 'x');
  auto lines = read(longLine + "\r\na\rb\nc\r\n" + longLine + "\nd\n\re\n\nf");
  // CR LF, a lone CR and a lone LF all end a line; LF CR is two line ends.
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(253, 'x'), std::string(47, 'x'), "a", "b", "c",
                                             std::string(253, 'x'), std::string(47, 'x'), "d", "", "e", "", "f"}));
}

TEST_F(LineReaderTest, LinesAcrossReadsOfTheBufferAreWhole) {
  // Lines of every length up to a cut line, with all three line ends, so
  // that line ends, a CR LF pair and cut lines fall on every side of the
  // ends of the source's reads.
  const char* const ends[] = {"\r\n", "\r", "\n"};
  std::string text;
  std::vector<std::string> want;
  for (size_t k = 0; text.size() < 3 * kStreamBuffer; ++k) {
    const size_t len = (k * 37) % 300;
    std::string line(len, static_cast<char>('a' + k % 26));
    if (len > 20) line.replace(10, 6, "{x:y} ");  // links and blanks are plain text to the reader
    text += line + ends[k % 3];
    // A long line is cut into pieces; one that fills its last piece
    // exactly leaves its line end as an empty line.
    size_t at = 0;
    for (; at + kMaxLineLength <= line.size(); at += kMaxLineLength) want.push_back(line.substr(at, kMaxLineLength));
    want.push_back(line.substr(at));
  }
  EXPECT_EQ(read(text), want);
}

TEST_F(LineReaderTest, RemovesMarkerCharactersAndDropsComments) {
  auto lines = read(crlf({"a\x01" "b\x02" "c\x03", "; a comment", "d"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"abc", "d"}));
}

TEST_F(LineReaderTest, SkipDirectives) {
  struct Case {
    std::string directive;
    std::vector<std::string> expected;
  } cases[] = {
      {".SKIP 2", {"three"}},
      {".skip_qlxn 1", {"two", "three"}},
      {".SKIP_RTF 2", {"one", "two", "three"}},     // another reader's lines
      {".SKIP_N_QLXN 2", {"one", "two", "three"}},  // everyone but the compiler skips
      {".SKIP_N_RTF 1", {"two", "three"}},
      {".SKIP 0", {"one", "two", "three"}},
      {".SKIP", {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    auto lines = read(crlf({c.directive, "one", "two", "three"}));
    EXPECT_EQ(lines, c.expected) << c.directive;
    EXPECT_EQ(state.status, 0) << c.directive;
  }
}

TEST_F(LineReaderTest, SkippedLinesCountCommentsAsNothing) {
  // The comment line is dropped by the nested read and does not use up the count.
  auto lines = read(crlf({".SKIP 1", "; note", "hidden", "shown"}));
  EXPECT_EQ(lines, std::vector<std::string>{"shown"});
}

TEST_F(LineReaderTest, HardSpacesAndColourMarks) {
  auto lines = read(crlf({"a\\ b \\\\ c", ".COLORS 1a", "#1x#Ay#2z#!##2", ".NOCOLORS ", "#1#2k"}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a\xff" "b \\\\ c");
  EXPECT_EQ(lines[1], "#1x#Ayz#!##2");
  EXPECT_EQ(lines[2], "k");
  EXPECT_EQ(options.colourSet, 0);
}

TEST_F(LineReaderTest, NumericDirectivesAndTitle) {
  read(crlf({".POSTLINES = 2", ".TOPICTAB = 30", ".INDEXTAB = $10", ".INDEXPAGE = 7",
             ".INDEXTITEL My Index", ".NOINDEXTOPIC "}));
  EXPECT_EQ(options.linesAfter, 2);
  EXPECT_EQ(options.topicTab, 30);
  EXPECT_EQ(options.indexTab, 16);
  EXPECT_EQ(options.indexPage, 7);
  EXPECT_EQ(options.indexTitle, " My Index");
  EXPECT_FALSE(options.genIndex);
  // Without the separator token the number is missing.
  read(crlf({".POSTLINES 2"}));
  EXPECT_EQ(options.linesAfter, 0);
}

TEST_F(LineReaderTest, AcceptedDirectivesAreDroppedAndOthersStop) {
  auto lines = read(crlf({".STAMP x", ".RTF_TITLE t", ".END", ".TOPIC a", "text"}));
  EXPECT_EQ(lines, (std::vector<std::string>{".TOPIC a", "text"}));
  EXPECT_EQ(state.status, 0);
  lines = read(crlf({"before", ".FOO bar", "after"}));
  EXPECT_EQ(lines, std::vector<std::string>{"before"});
  EXPECT_EQ(state.status, ecKeywordExpected);
}

TEST_F(LineReaderTest, EscapedDotIsTextNotADirective) {
  auto lines = read(crlf({"\\.FOO stays text"}));
  EXPECT_EQ(lines, std::vector<std::string>{"\\.FOO stays text"});
  EXPECT_EQ(state.status, 0);
}

TEST_F(LineReaderTest, Includes) {
  writeText("inc/one.ic", crlf({"from one"}));
  auto lines = read(crlf({"start", ".INCLUDE inc\\ONE.IC", "after"}));
  // The end of an included file ends the text of that level.
  EXPECT_EQ(lines, (std::vector<std::string>{"start", "from one"}));
  lines = read(crlf({".INCLUDE missing.ic", "goes on"}));
  EXPECT_EQ(lines, std::vector<std::string>{"goes on"});
  EXPECT_EQ(state.status, wcIncludeNotFound);
}

TEST_F(LineReaderTest, IncludesNestedPastFiveLevels) {
  for (int i = 1; i <= 5; ++i)
    writeText("f" + std::to_string(i) + ".ic", crlf({".INCLUDE f" + std::to_string(i + 1) + ".ic"}));
  writeText("f6.ic", crlf({"deep"}));
  auto lines = read(crlf({".INCLUDE f1.ic"}));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(state.status, ecTooManyIncludes);
  EXPECT_EQ(state.errorFile, "f4.ic");
}

TEST_F(LineReaderTest, IndexEntries) {
  state.currentTopicName = "Here";
  read(crlf({".INDEX {Apple:a}", ".INDEX {apple:b}", ".INDEX {APPLE:B}", ".INDEX {Me: self }", ".INDEX {x:SELFISH}"}));
  EXPECT_EQ(entries, (std::vector<std::string>{"{Apple:a}", "{apple:b}", "{Me:Here}", "{x:SELFISH}"}));
  EXPECT_EQ(state.status, 0);

  state.currentTopicName.clear();
  read(crlf({".INDEX {Me:SELF}"}));
  EXPECT_EQ(state.status, ecSelfNotPossible);
  state.status = 0;
  read(crlf({".INDEX {no colon}"}));
  EXPECT_EQ(state.status, ecIndexColon);
  state.status = 0;
  read(crlf({".INDEX {a}:b"}));
  EXPECT_EQ(state.status, ecIndexColon);
}

TEST_F(LineReaderTest, HelpEnd) {
  auto lines = read(crlf({"a", ".HELPEND", "never"}));
  EXPECT_EQ(lines, std::vector<std::string>{"a"});
  EXPECT_EQ(state.status, 0);
  lines = read(crlf({"a", ".HELPEND 1002", "never"}));
  EXPECT_EQ(lines, std::vector<std::string>{"a"});
  EXPECT_EQ(state.status, wcPositionFound);
}

TEST_F(LineReaderTest, BinaryBytesEndCleanly) {
  std::string junk;
  for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
  auto lines = read(junk);
  for (const auto& l : lines) EXPECT_LE(l.size(), 255u);
}

}  // namespace
}  // namespace quillon::testing
