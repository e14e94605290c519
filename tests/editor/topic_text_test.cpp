// The text work of the topic editor's commands, apart from the screen:
// link targets and insertions, colour marks, the link of a line and the
// topic it names, the topic check, the first text line, file and outside
// forms of a text, and the command lines of the external programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "editor/TopicText.h"

namespace {

using namespace quillon;

TEST(TopicText, NamesOfANameLine) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"Contents = 1000", {"Contents"}},
      {"FileOpen, Open", {"FileOpen", "Open"}},
      {"Edit, Editor=120, More", {"Edit", "Editor", "More"}},
      {"FileSave = +", {"FileSave"}},
      {"A+B", {"A+B"}},  // neither "," nor "=": the line is the name
      {"Single", {"Single"}},
      {"", {}},
      {"a,b,c,d,e,f,g,h,i,j,k,l,m", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}},
  };
  for (const auto& [line, names] : table) EXPECT_EQ(namesOfNameLine(line), names) << line;
}

TEST(TopicText, LinkTargetsAreSortedWithoutRegardToCaseAndEachComesOnce) {
  TTopicCollection topics;
  for (const char* name : {"beta, Alpha=3", "\x84rger", "alpha", "Zeta", "\x8E" "ber"}) {
    auto e = std::make_unique<TTopicEntry>();
    e->name = name;
    topics.insert(std::move(e));
  }
  // "ärger" sorts as "ÄRGER" (code 142), after the letters; "Äber" before
  // it; of "alpha" and "Alpha" the first in the project's order stays.
  EXPECT_EQ(linkTargetNames(topics),
            (std::vector<std::string>{"alpha", "beta", "Zeta", "\x8E" "ber", "\x84rger"}));
}

TEST(TopicText, TheLinkTextForABlockOrForTheCursor) {
  EXPECT_EQ(linkInsertion(std::nullopt, "FileOpen"), ":FileOpen}");
  EXPECT_EQ(linkInsertion(std::string("See here"), "FileOpen"), "{See here:FileOpen}");
  EXPECT_EQ(linkInsertion(std::string(":OLD}"), "FileOpen"), ":FileOpen}");
}

TEST(TopicText, ColourMarksAreTakenOutAndTheTextWrapped) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"a#1b#!c", "#3abc#!"},
      {"#1#2x", "#3x#!"},
      {"#A#ftext#!", "#3text#!"},
      {"price ##1", "#3price ##1#!"},  // a literal "#" stays
      {"# x#", "#3# x##!"},
  };
  for (const auto& [in, out] : table) EXPECT_EQ(colourWrapped(in, '3'), out) << in;
}

TEST(TopicText, TheLinkOfALineIsItsLast) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"see {Index:INDEX} and {more:Other}", "OTHER"},
      {"  {Opening files:FileOpen}", "FILEOPEN"},
      {"Back to the {Contents}.", "CONTENTS"},
      {"{a:One} and \\{b:Two}", "ONE"},  // an escaped "{" starts no link
      {"{unclosed:Name", "NAM"},         // without "}" the last character goes
      {"", ""},
      {"{:}", ""},
  };
  for (const auto& [line, name] : table) EXPECT_EQ(linkTargetOfLine(line), name) << line;
}

TEST(TopicText, OnlyTheFirstOccurrenceOfTheNameInANameLineCounts) {
  const std::vector<std::pair<std::string, bool>> table = {
      {"Edit, Editor=120", true},  {"Editor, Edit=120", false}, {"Editorial", false},
      {"Menu+Edit", true},         {"1Edit", true},             {"Edit", true},
      {"Edi", false},              {"Edit=5", true},            {"xEdit", false},
  };
  for (const auto& [line, matches] : table) EXPECT_EQ(nameLineNames(line, "EDIT"), matches) << line;

  TTopicCollection topics;
  for (const char* name : {"Editor, Edit=120", "Edit, Editor=120"}) {
    auto e = std::make_unique<TTopicEntry>();
    e->name = name;
    topics.insert(std::move(e));
  }
  ASSERT_NE(findNamedTopic(topics, "EDIT"), nullptr);
  EXPECT_EQ(findNamedTopic(topics, "EDIT")->name, "Edit, Editor=120");
  EXPECT_EQ(findNamedTopic(topics, "NOWHERE"), nullptr);
}

TEST(TopicText, TheTopicCheck) {
  struct Case {
    std::string text;
    uint16_t code;
    uint32_t position;
  };
  const std::vector<Case> table = {
      {".TOPIC A\r\ntext\r\n", 0, 0},
      {";\r\n.topic a\r\n", 0, 0},
      {"no topic here\r\n", 115, 0},
      {"", 115, 0},
      {".TOPIC\r\n", 115, 0},  // the keyword needs its blank
      {"see .TOPIC A\r\n", 116, 4},
      // A ".TOPIC " inside a comment does not hide the real one.
      {"; use .TOPIC name\r\n.TOPIC Real\r\n", 0, 0},
  };
  for (const auto& c : table) {
    const TopicCheck r = checkTopicText(c.text);
    EXPECT_EQ(r.code, c.code) << c.text;
    EXPECT_EQ(r.position, c.position) << c.text;
  }
}

TEST(TopicText, TheCursorStartsOnTheFirstLineOfText) {
  EXPECT_EQ(firstTextLine(";\r\n; made\r\n.TOPIC A\r\n\r\nText\r\n", 1000), 23u);
  EXPECT_EQ(firstTextLine("First line\r\nSecond\r\n", 1000), 12u);  // from the second line on
  EXPECT_EQ(firstTextLine(".TOPIC A\r\n;\r\n.INDEX x\r\n", 1000), 0u);
  EXPECT_EQ(firstTextLine(".TOPIC A\nLF lines\n", 1000), 9u);
  EXPECT_EQ(firstTextLine(".TOPIC A\r\n\r\nText\r\n", 11), 0u);  // beyond the scan
}

TEST(TopicText, FileFormsOfAText) {
  EXPECT_EQ(fileFormOfText("a\r\nlast"), "a\r\nlast\r\n");
  EXPECT_EQ(fileFormOfText("a\r\n"), "a\r\n\r\n");
  EXPECT_EQ(fileFormOfText("a\nb\rc"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(withCrLf("x\n\ny\r\n"), "x\r\n\r\ny\r\n");
}

TEST(TopicText, TextFromOutsideComesInTheCodePageOfTopics) {
  EXPECT_EQ(textFromOutside("\xC3\xA4pfel\n\xE2\x94\x80"), "\x84pfel\r\n\xC4");  // ä, ─
  EXPECT_EQ(textFromOutside("\xE2\x82\xAC 5"), "? 5");                           // € has no code
  EXPECT_EQ(textFromOutside("\x84 raw"), "\x84 raw");                            // not UTF-8: kept
  EXPECT_EQ(textFromOutside(std::string("abc\0\0", 5)), "abc");
  EXPECT_EQ(textFromOutside("\xEF\xBB\xBFtext"), "text");
  // Every byte goes out and comes back as it was.
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != '\r' && c != '\n') all += static_cast<char>(c);
  EXPECT_EQ(textFromOutside(textForOutside(all)), all);
}

TEST(TopicText, TheExternalEditorsCommandLine) {
  using V = std::vector<std::string>;
  EXPECT_EQ(externalEditorArguments("ed %1 /x", "temp.dat"), (V{"ed", "temp.dat", "/x"}));
  EXPECT_EQ(externalEditorArguments("ed", "temp.dat"), (V{"ed", "temp.dat"}));
  EXPECT_EQ(externalEditorArguments("'my editor' --file=%1", "/t/a b.txt"), (V{"my editor", "--file=/t/a b.txt"}));
  // Nothing in the setting reaches a shell.
  EXPECT_EQ(externalEditorArguments("vi; rm -rf ~", "f"), (V{"vi;", "rm", "-rf", "~", "f"}));
  EXPECT_TRUE(externalEditorArguments("", "f").empty());
  EXPECT_TRUE(externalEditorArguments("vi 'open", "f").empty());

  ::setenv("VISUAL", "from-visual", 1);
  ::setenv("EDITOR", "from-editor", 1);
  EXPECT_EQ(effectiveExternalEditor("setting"), "setting");
  EXPECT_EQ(effectiveExternalEditor(""), "from-visual");
  ::unsetenv("VISUAL");
  EXPECT_EQ(effectiveExternalEditor(""), "from-editor");
  ::unsetenv("EDITOR");
  EXPECT_EQ(effectiveExternalEditor(""), "");
}

TEST(TopicText, ThePrintFilterTakesTheTextOnItsStandardInput) {
  CommandLine c;
  ASSERT_TRUE(printFilterCommand("prnfltr /null /epson <print.dat", "/tmp/t.txt", c));
  EXPECT_EQ(c.argv, (std::vector<std::string>{"prnfltr", "/null", "/epson"}));
  EXPECT_EQ(c.stdinFile, "/tmp/t.txt");
  ASSERT_TRUE(printFilterCommand("lpr -P office print.dat", "/tmp/t.txt", c));
  EXPECT_EQ(c.argv, (std::vector<std::string>{"lpr", "-P", "office", "/tmp/t.txt"}));
  EXPECT_FALSE(printFilterCommand("lp \"unclosed", "/tmp/t.txt", c));
  // An empty setting prints with lp, where there is one.
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(printFilterCommand("", "/tmp/t.txt", c));
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
