// The colour-mark reader that the topic's wrapping, the viewer and the dump
// verb share.
#include <gtest/gtest.h>

#include "HelpTestSupport.h"
#include "helpfile/ColourMarks.h"

namespace quillon {
namespace {

TEST(ColourMarks, ReadShownAndHidden) {
  struct Case {
    std::string text;
    std::string shown;
    size_t hiddenBeforeEnd;
  } cases[] = {
      {"plain", "plain", 0},
      {"#4red#! normal", "red normal", 4},
      {"#aA#Fb#0", "Ab", 6},         // both cases of hex digits
      {"##1 costs one", "#1 costs one", 1},  // "##" then an ordinary "1"
      {"# blank #g #", "# blank #g #", 0},   // "#" before other characters, and at the end
      {"###4x", "#x", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownText(c.text), c.shown) << c.text;
    EXPECT_EQ(hiddenByColourMarks(c.text, c.text.size()), c.hiddenBeforeEnd) << c.text;
    EXPECT_EQ(c.text.size() - hiddenByColourMarks(c.text, c.text.size()), c.shown.size()) << c.text;
  }
  EXPECT_EQ(readColourMark("#c", 0).kind, ColourMark::colour);
  EXPECT_EQ(readColourMark("#c", 0).index, 12);
  EXPECT_EQ(readColourMark("x#!", 1).kind, ColourMark::normal);
  EXPECT_EQ(readColourMark("##", 0).kind, ColourMark::hash);
  EXPECT_EQ(readColourMark("#", 0).kind, ColourMark::none);
  EXPECT_EQ(readColourMark("#G", 0).kind, ColourMark::none);
  // A mark that starts before the column counts whole, one that starts at it not.
  EXPECT_EQ(hiddenByColourMarks("ab#4cd", 2), 0u);
  EXPECT_EQ(hiddenByColourMarks("ab#4cd", 3), 2u);
}

TEST(ColourMarks, WrappingCountsOnlyWhatIsShown) {
  // Ten shown characters in each line whatever the marks around them.
  THelpTopic t = testing::makeTopic({testing::para("#4aaaa#!aaaaaa ##bbbbbbbbb #e#fcccccccccc ", true)});
  t.setWidth(11);
  ASSERT_EQ(t.numLines(), 3);
  EXPECT_EQ(shownText(t.getLine(1)), "aaaaaaaaaa ");
  EXPECT_EQ(shownText(t.getLine(2)), "#bbbbbbbbb ");
  EXPECT_EQ(shownText(t.getLine(3)), "cccccccccc ");
}

}  // namespace
}  // namespace quillon
