// The reader every export shares: includes, skips, comments, line ends;
// the clean-up of text lines; links and index lines.

#include <gtest/gtest.h>

#include "export/ExportSource.h"
#include "support/TempDir.h"

namespace quillon {
namespace {

using testing::crlf;
using testing::TempDir;
using testing::writeText;

// Collects every line readEffectiveLine gives for the tag until it returns false. A failed open is
// recorded as a test failure, but the loop still runs.
std::vector<std::string> effectiveLines(const std::string& path, const std::string& tag, ExportSource& source) {
  std::vector<std::string> out;
  EXPECT_TRUE(source.open(path));
  std::string line;
  while (source.readEffectiveLine(line, tag)) out.push_back(line);
  return out;
}

TEST(ExportSourceTest, IncludesAreReadInPlaceAndCountedLines) {
  TempDir dir;
  // Include names use backslashes, and P\A.IC differs in case from P/a.ic on disk, yet both
  // includes are still found.
  writeText("P/P.TXT", crlf({"one", ".include P\\A.IC", "four", ".INCLUDE P/missing.ic", "five"}));
  writeText("P/a.ic", crlf({"two", ".Include P\\B.IC"}));
  writeText("P/B.IC", "three");  // no line end on the last line
  ExportSource source("");
  EXPECT_EQ(effectiveLines("P/P.TXT", "RTF", source),
            (std::vector<std::string>{"one", "two", "three", "four", "five"}));
  EXPECT_EQ(source.status(), ExportStatus::ok);
  // The 8 counts five lines of P.TXT, two of a.ic and one of B.IC.
  EXPECT_EQ(source.lineNumber(), 8u);  // every line read, the include lines too
  ASSERT_EQ(source.diagnostics().size(), 1u);
  const ExportDiagnostic& d = source.diagnostics()[0];
  // The missing include is a warning, reported at its own line in P.TXT, and reading goes on with
  // five.
  EXPECT_EQ(d.code, 1003);
  EXPECT_EQ(d.file, "P/P.TXT");
  EXPECT_EQ(d.line, 4u);
  EXPECT_FALSE(d.error);
}

TEST(ExportSourceTest, FiveSourcesNestButASixthIsRefused) {
  TempDir dir;
  // The help text and four nested includes: five sources.
  writeText("H.TXT", crlf({"top", ".include I1"}));
  // I1 to I4 each include the next, so I4's include of I5 would open a sixth source.
  for (int i = 1; i <= 4; ++i)
    writeText("I" + std::to_string(i), crlf({"level " + std::to_string(i), ".include I" + std::to_string(i + 1)}));
  writeText("I5", crlf({"too deep"}));
  ExportSource source("");
  std::vector<std::string> lines = effectiveLines("H.TXT", "RTF", source);
  EXPECT_EQ(source.status(), ExportStatus::tooManyIncludes);
  EXPECT_EQ(lines.back(), "level 4");
  ASSERT_FALSE(source.diagnostics().empty());
  // The error is charged to I4, the file that holds the refused include, and level 4 is the last
  // line given.
  EXPECT_EQ(source.diagnostics().back().code, 105);
  EXPECT_EQ(source.diagnostics().back().file, "I4");
  EXPECT_TRUE(source.diagnostics().back().error);

  // With I4's include removed, five sources remain, so top plus four levels give five lines.
  writeText("I4", crlf({"level 4"}));
  ExportSource fits("");
  lines = effectiveLines("H.TXT", "RTF", fits);
  EXPECT_EQ(fits.status(), ExportStatus::ok);
  EXPECT_EQ(lines.size(), 5u);
}

// .SKIP n hides the next n lines from every reader, SKIP_RTF and SKIP_HL hide them from the named
// reader only, and SKIP_N_x hides them from every reader but x. Lines starting with ';' vanish,
// .SKIP 0 removes only itself, and .SKIP without a count passes through.
TEST(ExportSourceTest, SkipCombinedAndCommentLines) {
  TempDir dir;
  writeText("H.TXT", crlf({
                         "; %COMBINED%  -> Do not REMOVE or MODIFY this line!!",
                         "a",
                         ".SKIP 1",
                         "hidden from all",
                         ".SKIP_RTF 2",
                         "not for RTF",
                         "not for RTF either",
                         ".SKIP_HL 1",
                         "not for HL",
                         ".SKIP_N_QLXN 1",
                         "for the compiler only",
                         ".SKIP_N_RTF 1",
                         "for RTF only",
                         ".skip_qlxn 1",
                         "not for the compiler",
                         ".SKIP 0",
                         ".SKIP",
                         "; a comment",
                         ";",
                         "b",
                     }));
  // Lines of a skip for another reader reach the export, which ignores
  // them as it ignores every directive it does not know.
  ExportSource rtf("");
  EXPECT_EQ(effectiveLines("H.TXT", "RTF", rtf),
            (std::vector<std::string>{"a", ".SKIP_HL 1", "not for HL", ".SKIP_N_RTF 1", "for RTF only",
                                      ".skip_qlxn 1", "not for the compiler", ".SKIP", "b"}));
  ExportSource hl("");
  EXPECT_EQ(effectiveLines("H.TXT", "HL", hl),
            (std::vector<std::string>{"a", ".SKIP_RTF 2", "not for RTF", "not for RTF either", ".skip_qlxn 1",
                                      "not for the compiler", ".SKIP", "b"}));
}

TEST(ExportSourceTest, LineEndsLongLinesAndMarkCharacters) {
  TempDir dir;
  std::string longLine(300, 'x');
  // A lone CR ends a line, so "cr" CR CR LF gives cr and then an empty line. The 300-byte line
  // comes back whole, and the bytes 0x01 to 0x03 are dropped from mark.
  writeText("H.TXT", "cr lf\r\nlf\ncr\r\r\n" + longLine + "\r\nm\x01" "a\x02r\x03k\r\n");
  ExportSource source("");
  EXPECT_EQ(effectiveLines("H.TXT", "TPO", source),
            (std::vector<std::string>{"cr lf", "lf", "cr", "", longLine, "mark"}));
}

TEST(ExportSourceTest, RewindReadsFromTheStartAgain) {
  TempDir dir;
  writeText("H.TXT", crlf({"a", "b"}));
  ExportSource source("");
  std::string line;
  ASSERT_TRUE(source.open("H.TXT"));
  // The source is read to its end first, so rewind is tested from the exhausted state.
  while (source.readEffectiveLine(line, "TPO")) {
  }
  ASSERT_TRUE(source.rewind());
  EXPECT_EQ(source.lineNumber(), 0u);
  ASSERT_TRUE(source.readEffectiveLine(line, "TPO"));
  EXPECT_EQ(line, "a");
}

TEST(ExportSourceTest, MissingHelpTextIsNoSource) {
  TempDir dir;
  ExportSource source("");
  // A missing help text makes open itself fail, unlike a missing include, which only warns.
  EXPECT_FALSE(source.open("P/P.TXT"));
  EXPECT_EQ(source.status(), ExportStatus::sourceMissing);
}

TEST(CleanTextLineTest, EachKindResolvesItsEscapesAndMarks) {
  struct Case {
    ExportKind kind;
    std::string in, out;
  };
  // HL and objectPro turn the escapes of { } . : and backslash into the plain character, while RTF
  // resolves only the dot. Colour marks (# with a hex digit, and #!) are removed, ## becomes #,
  // and # before anything else stays; objectPro, however, keeps #!.
  const Case cases[] = {
      {ExportKind::borlandHL, "\\{a\\} \\.b \\:c \\\\d", "{a} .b :c \\d"},
      {ExportKind::borlandHL, "#1red#! ##x #Fend #g", "red #x end #g"},
      {ExportKind::rtf, "\\.dot \\{keep\\} \\\\.", ".dot \\{keep\\} \\\\."},
      {ExportKind::rtf, "#ared#! ## #", "red # #"},
      {ExportKind::objectPro, "\\{a\\} \\\\ \\.b \\:c", "{a} \\ .b :c"},
      {ExportKind::objectPro, "#! ## #2", "#! # "},
      // An escaped "#" stays one: "##1" is a "#" and the digit.
      {ExportKind::borlandHL, "Issue ##12", "Issue #12"},
      // An escaped backslash never escapes what follows it.
      {ExportKind::borlandHL, "\\\\{", "\\{"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanTextLine(c.kind, c.in), c.out) << c.in;
}

TEST(SourceLinkTest, LinksTargetsAndLiteralBraces) {
  struct Case {
    std::string line;
    size_t start;
    bool found;
    std::string text, target;
  };
  const Case cases[] = {
      {"see {here:Other} x", 4, true, "here", "Other"},
      {"{Other}", 0, true, "Other", "Other"},
      {"{two words}", 0, true, "two words", "two words"},
      {"{a\\:b:T}", 0, true, "a\\:b", "T"},
      {"{a\\}b}", 0, true, "a\\}b", "a\\}b"},
      {"{{not a link}", 0, false, "", ""},
      {"{open", 0, false, "", ""},
  };
  for (const Case& c : cases) {
    SourceLink link;
    // start is the position of the opening brace. Text and target are read back from the line
    // passed in, with escapes left as written. An escaped colon does not split and an escaped
    // brace does not close, {{ is no link, and without a colon the target is the text.
    ASSERT_EQ(linkAt(c.line, c.start, link), c.found) << c.line;
    if (!c.found) continue;
    EXPECT_EQ(link.text(c.line), c.text) << c.line;
    EXPECT_EQ(link.target(c.line), c.target) << c.line;
  }
  EXPECT_TRUE(isEscaped("a\\{", 2));
  // Here the two backslashes escape each other, so the brace after them is not escaped.
  EXPECT_FALSE(isEscaped("a\\\\{", 3));
}

TEST(SourceLinkTest, IndexLinesAndTopicNames) {
  std::string text, target;
  ASSERT_TRUE(parseIndexLine(".INDEX {Open file:SELF}", text, target));
  EXPECT_EQ(text, "Open file");
  EXPECT_EQ(target, "SELF");
  // The directive's case does not matter, and blanks are trimmed. The last colon splits, so Time:
  // 12:00 keeps its inner colons.
  ASSERT_TRUE(parseIndexLine(".index   {Time: 12:00:  Clock }  ", text, target));
  EXPECT_EQ(text, "Time: 12:00");
  EXPECT_EQ(target, "Clock");
  EXPECT_FALSE(parseIndexLine(".INDEX {no colon}", text, target));

  // The first name ends at a comma or '=', and leading blanks are dropped.
  EXPECT_EQ(firstTopicName("Main, Start=1"), "Main");
  EXPECT_EQ(firstTopicName("  Name_2=+"), "Name_2");
}

}  // namespace
}  // namespace quillon
