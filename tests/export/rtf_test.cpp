// The RTF export and its Windows help project file, byte for byte.

#include <gtest/gtest.h>

#include "export/Export.h"
#include "export/ExportFixture.h"
#include "platform/Paths.h"

namespace quillon {
namespace {

using testing::crlf;
using testing::ExportTest;
using testing::readText;
using testing::rtfBalanced;
using testing::writeText;

// This is the default preamble: the header line, then the font table. A rtf_pre.txt in the working
// directory replaces everything after the header line.
const std::string kHead = crlf({
    "{\\rtf1\\ansi\\pard\\plain\\fs20",
    "\\deff0{\\fonttbl",
    "{\\f0\\froman Tms Rmn;}",
    "{\\f1\\fdecor Symbol;}",
    "{\\f2\\fswiss Helv;}",
    "{\\f4\\fmodern Courier;}",
    "{\\f5\\fswiss Helvetica;}",
    "{\\f6\\froman timesroman;}",
    "{\\f7\\fscript Script;}",
    "{\\f8\\fnil linedraw;}",
    "{\\f9\\fmodern Modern;}",
    "{\\f10\\froman Roman;}",
    "}",
});
// Every document ends with a page break and the brace that closes the header's group.
const std::string kTail = "{\\f2 \\page}\r\n}\r\n";
// Written in place of the footnotes for a topic without text; its leading brace closes the group
// that topicStart opened.
const std::string kBlank = "}\r\n\\pard\\fi300\\sa300{\\f2\\b This page is blank and .... }{\\f2  }{\\f2 \\par}\r\n";

// A page break, then an opened group with the # footnote holding the context string; footnotes()
// or kBlank closes that group.
std::string topicStart(const std::string& context) {
  return "{\\f2 \\page}\r\n{\\f2\r\n #{\\footnote \\pard\\plain \\fs20 # " + context + " }\r\n";
}

// The K footnote falls back to the title when no keyword is given, and the + footnote is written
// only when a sequence is set.
std::string footnotes(const std::string& title, const std::string& keyword = "", const std::string& sequence = "") {
  std::string s = " ${\\footnote \\pard\\plain \\fs20 $ " + title + " }\r\n";
  s += " K{\\footnote \\pard\\plain \\fs20 " + (keyword.empty() ? title : keyword) + " }";
  if (!sequence.empty()) s += " +{\\footnote \\pard\\plain \\fs20 " + sequence + " }";
  return s + "}\r\n";
}

// The heading is bold italic at \fs40, which is 20 points since RTF counts half points. The text
// is placed inside an open {\f2 group, so expected texts containing "}{" switch groups partway
// through.
std::string body(const std::string& heading, const std::string& text) {
  return "\\pard\\sa300{\\f2 }\r\n{\\plain\\f2\\b\\i\\fs40 " + heading + " }\r\n{\\f2 \\par}\r\n" +
         "\\pard\\fi300\\sa300{\\f2 " + text + "}{\\f2 }{\\f2 \\par}\r\n";
}

std::string topic(const std::string& context, const std::string& title, const std::string& text) {
  return topicStart(context) + footnotes(title) + body(title, text);
}

// Only OPTIONS, FILES and BITMAPS get content; the other sections are written empty, in this fixed
// order.
std::string projectFile(const std::string& options, const std::string& file, const std::string& bitmaps = "") {
  return "[OPTIONS]\r\n" + options + "\r\n[FILES]\r\n" + file + "\r\n\r\n[MAP]\r\n\r\n[BITMAPS]\r\n" + bitmaps +
         "\r\n[BUILDTAGS]\r\n\r\n[WINDOWS]\r\n\r\n[CONFIG]\r\n\r\n[BAGGAGE]\r\n\r\n";
}

const std::string kDefaultOptions =
    "CONTENTS=indexpage\r\nCOMPRESS=true\r\nOLDKEYPHRASE=FALSE\r\nTITLE=Test help\r\n";

class RtfExportTest : public ExportTest {
 protected:
  // The RTF of the text; every result must be balanced RTF.
  std::string rtf(const std::string& text, ExportResult* out = nullptr) {
    ExportResult r = run(ExportKind::rtf, text, "OUT.RTF");
    EXPECT_TRUE(r.ok()) << exportMessage(r, "P");
    std::string s = readText("OUT.RTF");
    EXPECT_TRUE(rtfBalanced(s));
    if (out) *out = r;
    return s;
  }
};

TEST_F(RtfExportTest, TopicsAsTheWindowsHelpCompilerReadsThem) {
  struct Case {
    const char* what;
    std::string source;
    std::string topics;
  };
  // Worked traces: {Other} without a colon uses its text as the target. "two" joins "one" with a
  // blank, while " three", which starts with a blank, opens a paragraph. Two empty lines give one
  // \pard with two \par. Titleless topics are named Page_without_title with a count starting at 1.
  const Case cases[] = {
      {"the first name is the context string, the first line the title",
       crlf({".TOPIC Main, Start=1", "Hello", "World"}), topic("Main", "Hello", "World")},
      {"a topic without a text line is a blank page",
       crlf({".TOPIC Empty", "", ".TOPIC Next", "T", "x"}),
       topicStart("Empty") + kBlank + topic("Next", "T", "x")},
      {"links with and without a target, one right after the other",
       crlf({".TOPIC A", "T", "see {see here:Other} and {Other}{Third:X}."}),
       topic("A", "T",
             "see }{\\f2\\uldb see here}{\\v\\f2 Other}{\\f2  and }{\\f2\\uldb Other}{\\v\\f2 Other}{\\f2 }"
             "{\\f2\\uldb Third}{\\v\\f2 X}{\\f2 .")},
      {"a line after a line joins it; a line with a blank starts a paragraph",
       crlf({".TOPIC A", "T", "one", "two", " three"}), topic("A", "T", "one two}{\\f2 \\par}\\pard{\\f2  three")},
      {"empty lines make one paragraph break, however many",
       crlf({".TOPIC A", "T", "one", "", "", "two", ""}),
       topic("A", "T", "one}\\pard{\\f2 \\par}{\\f2 \\par}\\pard{\\f2 two")},
      {"braces and backslashes are escaped; the source's escapes are RTF's",
       crlf({".TOPIC A", "T", "a \\{b\\} {{c} d\\\\e f\\g \\.h i\\:j"}),
       topic("A", "T", "a \\{b\\} \\{c\\} d\\\\e f\\\\g .h i:j")},
      {"colour marks go, an escaped # stays",
       crlf({".TOPIC A", "#4Red title#!", "##1 #2green#!"}), topic("A", "Red title", "#1 green")},
      {"the title escaped in the footnotes, its links converted in the heading",
       crlf({".TOPIC A", "  Back\\slash {x}", "y"}),
       topicStart("A") + footnotes("Back\\\\slash \\{x\\}") +
           body("Back\\\\slash }{\\f2\\uldb x}{\\v\\f2 x}{\\f2 ", "y")},
      {"folded to 7 bits: box lines become letters, accents are dropped",
       crlf({".TOPIC A", "T", "\xC4\xC4 \xDC F\x81r \x84" "ber caf\x82 x\xFFy"}), topic("A", "T", "DD * Fr ber caf x y")},
      {"lines before the first topic and unknown directives are ignored",
       crlf({"text before", ".TOPIC A", ".INDEX {T:SELF}", "T", ".UNKNOWN x", "x"}), topic("A", "T", "x")},
      {"a search title is the keyword of every later topic, which has no title line",
       crlf({".RTF_SEARCHTITLE   Find me", ".TOPIC A", "line", ".TOPIC B", "more"}),
       topicStart("A") + footnotes("Page_without_title1", "Find me") + body("Page_without_title1", "line") +
           topicStart("B") + footnotes("Page_without_title2", "Find me") + body("Page_without_title2", "more")},
      {"a browse sequence belongs to one topic",
       crlf({".TOPIC A", ".RTF_SEQ main:010", "T", "x", ".TOPIC B", "U", "y"}),
       topicStart("A") + footnotes("T", "", "main:010") + body("T", "x") + topic("B", "U", "y")},
      {"RTF code of the author passes as it is and is never the title",
       crlf({".TOPIC A", ".RTF {\\b bold}", "T", "x"}), topic("A", "T", "{\\b bold} x")},
      {"a bitmap reference reaches the RTF as a bitmap command",
       crlf({".TOPIC A", "T", "x", ".RTF_BITMAP c pics\\one.bmp", "y"}),
       topic("A", "T", "x {\\f2\\{bmc one.bmp\\}} y")},
      {"a topic with only a bitmap is no blank page",
       crlf({".TOPIC A", ".RTF_BITMAP l two.bmp"}),
       topicStart("A") + footnotes("Page_without_title1") + body("Page_without_title1", "{\\f2\\{bml two.bmp\\}}")},
  };
  // Each source yields a whole document, so the cases differ only in the topic part.
  for (const Case& c : cases) EXPECT_EQ(rtf(c.source), kHead + c.topics + kTail) << c.what;
}

TEST_F(RtfExportTest, ProjectFileSectionsAndNames) {
  struct Case {
    const char* what;
    std::string source;
    std::string options;
    std::string bitmaps;
  };
  const Case cases[] = {
      {"version 31 by default", crlf({".TOPIC A", "T"}), kDefaultOptions, ""},
      {"contents topic and window title from the text",
       crlf({".RTF_INDEX   Start", ".RTF_TITLE My help", ".TOPIC A", "T"}),
       "CONTENTS=Start\r\nCOMPRESS=true\r\nOLDKEYPHRASE=FALSE\r\nTITLE=My help\r\n", ""},
      {"version 30 names the contents topic INDEX",
       crlf({".HPJ_WINVER 30", ".TOPIC A", "T"}), "INDEX=indexpage\r\nCOMPRESS=true\r\nTITLE=Test help\r\n", ""},
      {"later versions without the old key phrase option",
       crlf({".HPJ_WINVER  40", ".TOPIC A", "T"}), "CONTENTS=indexpage\r\nCOMPRESS=true\r\nTITLE=Test help\r\n", ""},
      {"bitmaps with a directory, each once, in the order met",
       crlf({".TOPIC A", "T", ".RTF_BITMAP c b\\one.bmp", ".RTF_BITMAP r two.bmp", ".RTF_BITMAP l C:\\x\\3.bmp",
             ".RTF_BITMAP c B\\ONE.BMP"}),
       kDefaultOptions, "b\\one.bmp\r\nC:\\x\\3.bmp\r\n"},
  };
  // Each case overwrites OUT.RTF and OUT.hpj, so every project file is read right after its own
  // export.
  for (const Case& c : cases) {
    rtf(c.source);
    EXPECT_EQ(readText("OUT.hpj"), projectFile(c.options, "OUT.RTF", c.bitmaps)) << c.what;
  }

  // The name of the project file follows the output's.
  EXPECT_EQ(rtfProjectFileName("C:\\OUT\\HELP.RTF"), "C:\\OUT\\HELP.hpj");
  // Only the last extension is replaced, whatever its case. A dot in a directory name is no
  // extension, so dir.x/HELP gets .hpj appended.
  EXPECT_EQ(rtfProjectFileName("a.b.rtf"), "a.b.hpj");
  EXPECT_EQ(rtfProjectFileName("HELP"), "HELP.hpj");
  EXPECT_EQ(rtfProjectFileName("dir.x/HELP"), "dir.x/HELP.hpj");

  // A directory literally named "C:" lets the backslash path be created here. The written list
  // shows the backslashes read as slashes, while FILES holds only the bare name HELP.RTF.
  makeDirectory("C:");
  makeDirectory("C:/OUT");
  ExportResult r = run(ExportKind::rtf, crlf({".TOPIC A", "T"}), "C:\\OUT\\HELP.RTF");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(readText("C:/OUT/HELP.hpj"), projectFile(kDefaultOptions, "HELP.RTF"));
  EXPECT_EQ(r.written, (std::vector<std::string>{"C:/OUT/HELP.RTF", "C:/OUT/HELP.hpj"}));
}

TEST_F(RtfExportTest, OwnPreambleReplacesTheFontTable) {
  writeText("rtf_pre.txt", crlf({"\\deff0{\\fonttbl{\\f2\\fswiss Arial;}}"}));
  std::string s = rtf(crlf({".TOPIC A", "T", "x"}));
  EXPECT_EQ(s, "{\\rtf1\\ansi\\pard\\plain\\fs20\r\n\\deff0{\\fonttbl{\\f2\\fswiss Arial;}}\r\n" +
                   topic("A", "T", "x") + kTail);
}

TEST_F(RtfExportTest, TopicCountAndClosingMessage) {
  ExportResult r;
  // B has no lines, yet it counts as a blank page, so three topics are reported.
  rtf(crlf({".TOPIC A", "a", ".TOPIC B", ".TOPIC C", "c"}), &r);
  EXPECT_EQ(r.topics, 3u);
  EXPECT_EQ(exportMessage(r, "DEMO"), "3 topics in project DEMO\rexported without error.");
}

TEST_F(RtfExportTest, LongTitlesAndLargeTopicsLoseNothing) {
  // A title of 300 characters: whole in the heading, its first 100 in the
  // footnotes, with a warning at its line.
  std::string title;
  // Each step adds two characters, so 150 steps reach exactly 300; resize only guards the length.
  for (int i = 0; title.size() < 300; ++i) title += "w" + std::to_string(i % 10);
  title.resize(300);
  ExportResult r;
  std::string s = rtf(crlf({".TOPIC A", title, "x"}), &r);
  // Only the footnotes are cut to the first 100 characters; the heading keeps all 300.
  EXPECT_EQ(s, kHead + topicStart("A") + footnotes(title.substr(0, 100)) + body(title, "x") + kTail);
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(r.diagnostics[0].line, 2u);
  // The single diagnostic is a warning at the title line, so the export still succeeds.
  EXPECT_FALSE(r.diagnostics[0].error);

  // A topic far beyond 64512 bytes arrives whole.
  std::string text = ".TOPIC Big\r\nBig\r\n";
  std::string expected;
  // Each of the 3000 lines has about 25 bytes, some 75000 in all. None starts with a blank, so all
  // of them join into one paragraph with single blanks between them.
  for (int i = 0; i < 3000; ++i) {
    std::string line = "line " + std::to_string(i) + " of a long topic";
    text += line + "\r\n";
    expected += (i ? " " : "") + line;
  }
  s = rtf(text);
  EXPECT_EQ(s, kHead + topic("Big", "Big", expected) + kTail);
}

TEST_F(RtfExportTest, EveryByteValueGivesBalancedSevenBitRtf) {
  std::string all;
  // CR and LF are left out because they would split the line; the other 254 byte values stay.
  for (int c = 0; c < 256; ++c)
    if (c != '\r' && c != '\n') all.push_back(static_cast<char>(c));
  std::string s = rtf(crlf({".TOPIC A", "T", all, all.substr(100), "{" + all}));
  // The assertion stops at the first byte of 0x80 or above, so one failure is reported rather than
  // hundreds.
  for (unsigned char c : s) ASSERT_LT(c, 0x80);
  // The printable bytes from ! to z must survive in order, with the backslash doubled. The run
  // stops before the braces, which are escaped.
  EXPECT_NE(s.find("!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\\\]^_`abcdefghijklmnopqrstuvwxyz"),
            std::string::npos);
}

}  // namespace
}  // namespace quillon
