// A topic wrapped to a width: lines and link places.

#include <gtest/gtest.h>

#include "HelpTestSupport.h"
#include "common/Messages.h"
#include "helpfile/HelpFile.h"

namespace quillon {
namespace {

using testing::makeTopic;
using testing::para;

// Concatenates n copies of s; for n ≤ 0 it returns an empty string.
std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Lines are numbered from 1 to numLines().
std::vector<std::string> allLines(THelpTopic& t) {
  std::vector<std::string> lines;
  const int n = t.numLines();
  for (int i = 1; i <= n; ++i) lines.push_back(t.getLine(i));
  return lines;
}

struct WrapCase {
  const char* name;
  TParagraph paragraph;
  int width;
  std::vector<std::string> lines;
};

// Colour marks, "#" plus one character, are skipped when measuring width. This is why rep("#1",
// 40), 80 characters, fits one line at width 5.
TEST(HelpTopicDisplay, WrappingOneParagraph) {
  const WrapCase cases[] = {
      {"breaks after the last blank within the width",
       para("The quick brown fox jumps over the lazy dog ", true),
       10,
       {"The quick ", "brown fox ", "jumps over ", "the lazy ", "dog "}},
      {"a word longer than the width runs to the next blank",
       para("a verylongword b ", true),
       5,
       {"a ", "verylongword ", "b "}},
      {"but no further than 80 characters", para(std::string(100, 'x') + " ", true), 10,
       {std::string(80, 'x'), std::string(20, 'x') + " "}},
      {"colour marks take no room", para("#4ab#! cd ef ", true), 5, {"#4ab#! cd ", "ef "}},
      {"a doubled # takes one place", para("a##b cd ", true), 6, {"a##b cd "}},
      {"marks are looked for within 200 characters", para(rep("#1", 150) + "abcdefghij ", true), 5,
       {rep("#1", 40), rep("#1", 40), rep("#1", 40), rep("#1", 30) + "abcdefghij "}},
      {"a non-wrapping paragraph keeps its lines", para("line one\rline two\r"), 3, {"line one", "line two"}},
      {"a line without carriage return ends after 256 bytes", para(std::string(300, 'y')), 10,
       {std::string(256, 'y'), std::string(44, 'y')}},
      {"empty lines before a wrapping paragraph", para("\r\rText here ", true), 40, {"", "", "Text here "}},
      {"a carriage return right at the width ends the line", para("\r ab ", true), 1, {"", " ", "ab "}},
      {"a short wrapping paragraph is one line", para("short ", true), 40, {"short "}},
  };
  for (const auto& c : cases) {
    THelpTopic t = makeTopic({c.paragraph});
    t.setWidth(c.width);
    EXPECT_EQ(t.numLines(), static_cast<int>(c.lines.size())) << c.name;
    EXPECT_EQ(allLines(t), c.lines) << c.name;
    // Line numbers 0 and one past the last both give an empty string rather than failing.
    EXPECT_EQ(t.getLine(static_cast<int>(c.lines.size()) + 1), "") << c.name;
    EXPECT_EQ(t.getLine(0), "") << c.name;
  }
}

// Offsets are 1-based into the paragraphs' joined text. For example, {6, 36, 4} is "lazy": "the"
// ends at 34 and the blank at 35. {8, 50, 4} is "also", after the 44 bytes of the first paragraph
// and "\rSee ".
THelpTopic linkedTopic() {
  // Lines at width 10: "The quick " "brown fox " "jumps over " "the lazy "
  // "dog " "" "See also".
  return makeTopic({para("The quick brown fox jumps over the lazy dog ", true), para("\rSee also\r")},
                   {{1, 1, 3}, {2, 5, 5}, {3, 10, 1}, {4, 11, 5}, {5, 17, 3}, {6, 36, 4}, {7, 41, 3},
                    {8, 50, 4}});
}

TEST(HelpTopicDisplay, CrossReferencePlaces) {
  struct Expected {
    int line, column;
  } expected[] = {{1, 0}, {1, 4}, {1, 9}, {2, 0}, {2, 6}, {4, 4}, {5, 0}, {7, 4}};
  THelpTopic t = linkedTopic();
  t.setWidth(10);
  ASSERT_EQ(t.numLines(), 7);
  const auto places = t.crossRefPlaces();
  // The list computed in one pass must agree with each per-link query.
  ASSERT_EQ(places.size(), std::size(expected));
  for (int i = 1; i <= t.getNumCrossRefs(); ++i) {
    CrossRefPlace p = t.getCrossRef(i);
    EXPECT_EQ(p.line, expected[i - 1].line) << "link " << i;
    EXPECT_EQ(p.column, expected[i - 1].column) << "link " << i;
    EXPECT_EQ(p.ref, t.crossRef(i).ref);
    EXPECT_EQ(p.length, t.crossRef(i).length);
    EXPECT_EQ(places[i - 1].line, p.line) << "link " << i;
    EXPECT_EQ(places[i - 1].column, p.column) << "link " << i;
    // The place shows the link's text.
    EXPECT_EQ(t.getLine(p.line).substr(p.column, p.length),
              (t.paragraphs()[0].text + t.paragraphs()[1].text).substr(t.crossRef(i).offset - 1, p.length));
  }
}

// At width 80 the 44-byte first paragraph fits on one line, giving three lines: the sentence, ""
// and "See also". "lazy" then sits at column 35, its offset minus one.
TEST(HelpTopicDisplay, LinePlacesFollowTheWidth) {
  THelpTopic t = linkedTopic();
  t.setWidth(80);
  EXPECT_EQ(t.numLines(), 3);
  EXPECT_EQ(t.getCrossRef(6).line, 1);
  EXPECT_EQ(t.getCrossRef(6).column, 35);
  EXPECT_EQ(t.getCrossRef(8).line, 3);
}

// The reference lines are built with the cache reset before every fetch. Forward, backward,
// strided, repeated and out-of-range fetches must then return the same text from the cache.
TEST(HelpTopicDisplay, LineCacheGivesTheSameLinesInAnyOrder) {
  std::vector<TParagraph> ps;
  for (int i = 0; i < 12; ++i) {
    std::string text = "\r";
    // Every fifth word gets a colour mark, so cached positions must also survive hidden mark
    // characters.
    for (int w = 0; w < 20 + i * 3; ++w) text += (w % 5 == 0 ? "#" + std::to_string(w % 10) : "") + "word" + std::to_string(w) + " ";
    ps.push_back(para(text, i % 3 != 0));
  }
  THelpTopic t = makeTopic(ps);
  t.setWidth(23);
  const int n = t.numLines();
  std::vector<std::string> fresh;
  for (int i = 1; i <= n; ++i) {
    t.setWidth(23);  // forgets the cache: a walk from the start
    fresh.push_back(t.getLine(i));
  }
  std::vector<int> order;
  for (int i = 1; i <= n; ++i) order.push_back(i);
  for (int i = n; i >= 1; --i) order.push_back(i);
  for (int i = 1; i <= n; i += 7) order.push_back(i);
  for (int i : {5, 5, 6, 2, n, 1, n + 3, 3}) order.push_back(i);
  for (int i : order) {
    EXPECT_EQ(t.getLine(i), i <= n ? fresh[i - 1] : "") << "line " << i;
  }

  // A new width re-wraps from the start.
  t.getLine(4);
  t.setWidth(60);
  std::vector<std::string> wide;
  for (int i = 1; i <= t.numLines(); ++i) wide.push_back(t.getLine(i));
  EXPECT_LT(wide.size(), fresh.size());
  // A fresh topic wrapped at 60 gives the expected lines without any earlier cache.
  THelpTopic u = makeTopic(ps);
  u.setWidth(60);
  EXPECT_EQ(allLines(u), wide);
}

TEST(HelpTopicDisplay, MadeUpTopics) {
  // The placeholder topic starts with an empty line before its message.
  auto t = makeMessageTopic(msg::kNoHelpForLink);
  t->setWidth(40);
  EXPECT_EQ(allLines(*t), (std::vector<std::string>{"", " No help for this topic link."}));
  THelpTopic empty;
  empty.setWidth(40);
  EXPECT_EQ(empty.numLines(), 0);
  EXPECT_EQ(empty.getLine(1), "");
}

}  // namespace
}  // namespace quillon
