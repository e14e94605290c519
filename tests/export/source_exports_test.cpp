// The IDE help compiler's source set and Object Professional help source,
// byte for byte.

#include <gtest/gtest.h>

#include "export/Export.h"
#include "export/ExportFixture.h"
#include "platform/Paths.h"

namespace quillon {
namespace {

using testing::crlf;
using testing::ExportTest;
using testing::readText;
using testing::writeText;

// Expected opening of context.h; BorlandSourceSet appends the define lines directly after it, so
// it must match the generated block byte for byte, CRLF line ends included.
const std::string kContextHead = crlf({
    "/* Help-Context definition file   */",
    "/*                                */",
    "/* Created by: Quillon 1.2a (1.7) */",
    "/*                                */",
});

// Builds the expected stamp.txt, where only the STAMP and SIGNATURE values vary. For example,
// stampFile("MY HELP.", "##sig##") starts with ";STAMP MY HELP." and ";SIGNATURE ##sig##",
// followed by the fixed comments and the dummy first screen.
std::string stampFile(const std::string& stamp, const std::string& signature) {
  return crlf({
      ";STAMP " + stamp,
      ";SIGNATURE " + signature,
      ";VERSION 1.7",
      ";COMMENT Created by: Quillon 1.2a (1.7)",
      ";COMMENT LF ;WIDTH 48",
      ";COMMENT LF ;HEIGHT 15",
      ";COMMENT LF ;LMARGIN 2",
      "",
      "",
      ";screen dummy",
      "",
      "This topic must be in the first file in list of build files.",
      "",
      "The internal identification number of the first topic in the compiled Help file is",
      "reserved by the Borland Pascal IDE. You will not be able to access this topic.",
      "In order to access your first topic, you must use a \"dummy\" topic as the first topic",
      "in your group of files.",
      "",
      ";endscreen",
  });
}

TEST_F(ExportTest, BorlandSourceSet) {
  // The list file goes into out/, and the expected paths show the other files of the set are
  // written beside it.
  makeDirectory("out");
  // Lines before the first .TOPIC never reach include.txt. The header options Open=12, Close=13
  // and Extra = 7 (blanks around '=' allowed) become defines, while Last=+ gives none.
  ExportResult r = run(ExportKind::borlandHL,
                       crlf({
                           "before the first topic",
                           "",
                           ".TOPIC Main, Open=12, Close=13",
                           "Main page",
                           "See the {File menu:FILEMENU} and {Edit}, \\{not a link\\} #2in green#!.",
                           ".INDEX {Open file:SELF}",
                           ".INDEX {Other:Elsewhere}",
                           ".INDEX {Closing:close}",
                           ".INDEX {Opening:OPE}",
                           ".HL WIDTH 60",
                           ".TOPIC indexpage",
                           ".HL ;NOSEARCH",
                           ".TOPIC Last=+, Extra = 7",
                           "text {x:B} {y:A} {z:B}",
                       }),
                       "out/BUILD.LST");
  ASSERT_TRUE(r.ok()) << exportMessage(r, "P");
  EXPECT_EQ(r.topics, 3u);
  // Links keep only their text between 0x02 bytes, escapes and colour marks are resolved, and .HL
  // lines lose their prefix. Only index lines aimed at this topic stay, sorted: SELF, and close
  // (the header's Close in another case). OPE, a mere prefix of Open, and Elsewhere are dropped,
  // and the blank in Open file becomes 0xFF. In Last the targets B, A, B give one sorted ;KEYWORD
  // each.
  EXPECT_EQ(readText("out/include.txt"), crlf({
                                             ";COMMENT Exported with Quillon 1.2a (1.7) at 05.03.2024",
                                             ";COMMENT",
                                             "",
                                             ";SCREEN Main",
                                             "Main page",
                                             "See the \x02" "File menu\x02 and \x02" "Edit\x02, {not a link} in green.",
                                             ";WIDTH 60",
                                             ";KEYWORD FILEMENU",
                                             ";INDEX Closing",
                                             ";INDEX Open\xFF" "file",
                                             ";ENDSCREEN",
                                             ";COMMENT",
                                             ";SCREEN indexpage",
                                             ";MAININDEX",
                                             ";NOSEARCH",
                                             "This page is blank and ....",
                                             ";ENDSCREEN",
                                             ";COMMENT",
                                             ";SCREEN Last",
                                             "text \x02x\x02 \x02y\x02 \x02z\x02",
                                             ";KEYWORD A",
                                             ";KEYWORD B",
                                             ";ENDSCREEN",
                                             ";COMMENT",
                                         }));
  // Each numbered header option gives one define, in source order, with two blanks before the
  // number.
  EXPECT_EQ(readText("out/context.h"), kContextHead + crlf({"#define HC_Open  12", "#define HC_Close  13",
                                                            "#define HC_Extra  7"}));
  // The source has no .STAMP or .SIGNATURE line, so stamp.txt carries these values.
  EXPECT_EQ(readText("out/stamp.txt"), stampFile("TURBO PASCAL HELP FILE.", "$*$* &&&&$*$"));
  EXPECT_EQ(readText("out/BUILD.LST"), crlf({"stamp.txt", "include.txt"}));
  EXPECT_EQ(r.written, (std::vector<std::string>{"out/include.txt", "out/context.h", "out/stamp.txt", "out/BUILD.LST"}));
}

TEST_F(ExportTest, BorlandStampAndSignature) {
  const std::string source = crlf({".STAMP MY HELP.", ".SIGNATURE ##sig##", ".TOPIC A", "a"});
  ASSERT_TRUE(run(ExportKind::borlandHL, source, "LIST.TXT").ok());
  EXPECT_EQ(readText("stamp.txt"), stampFile("MY HELP.", "##sig##"));

  // A stamp.txt of the working directory is the head of every export.
  writeText("stamp.txt", ";STAMP OWN\r\n");
  // Writing into sub/ keeps the output stamp.txt apart from the working directory's stamp.txt,
  // which the export reads.
  makeDirectory("sub");
  ASSERT_TRUE(run(ExportKind::borlandHL, source, "sub/LIST.TXT").ok());
  // The working directory's stamp.txt is copied unchanged, and the source's .STAMP line is
  // ignored.
  EXPECT_EQ(readText("sub/stamp.txt"), ";STAMP OWN\r\n");

  // The list file never takes the place of a file of the set.
  ExportResult clash = run(ExportKind::borlandHL, source, "sub/Include.TXT");
  // Include.TXT differs from include.txt only in letter case, yet it still counts as a clash.
  EXPECT_EQ(clash.status, ExportStatus::outputNameClash);
  EXPECT_EQ(readText("sub/include.txt").substr(0, 8), ";COMMENT");
}

TEST_F(ExportTest, ObjectProfessionalSource) {
  // In Main, the #0 mark and the escapes are resolved, and ## gives #. In Second, Other=5 leaves
  // no trace, a .TPO line loses its prefix, and the unknown directive vanishes.
  ExportResult r = run(ExportKind::objectPro,
                       crlf({
                           ".TOPIC Main",
                           "Start at {the second:Second} or {Main}.",
                           "#1Bright#! ##1 # x #0y \\{z\\} \\:",
                           ".INDEX {Welcome:SELF}",
                           ".TOPIC Second, Other=5",
                           ".INDEX {Zeta:SELF}",
                           ".INDEX {Alpha:second}",
                           ".INDEX {Not here:Main}",
                           "{Main:MAIN} at the start, {nowhere:Unknown}",
                           ".TPO !NOINDEX",
                           ".UNKNOWN dropped",
                           "#2a #3b#! c#!",
                       }),
                       "OP.TXT");
  ASSERT_TRUE(r.ok()) << exportMessage(r, "P");
  EXPECT_EQ(r.topics, 2u);
  // Each topic is titled by the first, in sort order, of the index entries aimed at it: Alpha
  // beats Zeta, and Not here, which is aimed at Main, is dropped. A link becomes 0x04, then the
  // target's topic number, then its text between 0x05 bytes. MAIN matches topic 1 regardless of
  // case, and an unknown target gets 0. Colour marks become single control bytes, and each #!
  // closes the one opened last.
  EXPECT_EQ(readText("OP.TXT"), crlf({
                                    "; Exported with Quillon 1.2a (1.7) at 05.03.2024",
                                    ";",
                                    "!TOPIC 1 Welcome",
                                    "Start at \x04" "2\x05the second\x05 or \x04" "1\x05Main\x05.",
                                    "\x03" "Bright\x03 #1 # x y {z} :",
                                    "!TOPIC 2 Alpha",
                                    "\x04" "1\x05Main\x05 at the start, \x04" "0\x05nowhere\x05",
                                    "!NOINDEX",
                                    "\x01" "a \x02" "b\x02 c\x01",
                                }));
}

TEST_F(ExportTest, ObjectProfessionalNamesAreWholeNames) {
  // A name inside a longer name never stands for it.
  ExportResult r = run(ExportKind::objectPro,
                       crlf({".TOPIC EDITOR", "{to edit:EDIT}", ".TOPIC edit", "{to editor:editor}"}), "OP.TXT");
  ASSERT_TRUE(r.ok());
  // The links cross as whole names: EDIT finds topic 2 despite the case difference, and editor
  // finds topic 1.
  EXPECT_EQ(readText("OP.TXT"), crlf({
                                    "; Exported with Quillon 1.2a (1.7) at 05.03.2024",
                                    ";",
                                    "!TOPIC 1 EDITOR",
                                    "\x04" "2\x05to edit\x05",
                                    "!TOPIC 2 edit",
                                    "\x04" "1\x05to editor\x05",
                                }));
}

TEST_F(ExportTest, SourceExportsOfEveryByteValueKeepTheirMarks) {
  std::string all;
  // CR and LF are left out so that all the bytes stay on one line. Because '{', '|' and '}' are
  // consecutive in ASCII, the line holds exactly one link, whose text is |.
  for (int c = 0; c < 256; ++c)
    if (c != '\r' && c != '\n') all.push_back(static_cast<char>(c));
  const std::string source = crlf({".TOPIC A", all, "x"});

  ASSERT_TRUE(run(ExportKind::borlandHL, source, "HL.LST").ok());
  std::string hl = readText("include.txt");
  // Only the one link of the line ("{|}") is marked.
  EXPECT_EQ(std::count(hl.begin(), hl.end(), '\x02'), 2);
  // The source's own 0x01 and extra 0x02 bytes do not survive, so only the link's marks remain.
  EXPECT_EQ(std::count(hl.begin(), hl.end(), '\x01'), 0);

  ASSERT_TRUE(run(ExportKind::objectPro, source, "OP.TXT").ok());
  std::string op = readText("OP.TXT");
  EXPECT_EQ(std::count(op.begin(), op.end(), '\x04'), 1);
  EXPECT_EQ(std::count(op.begin(), op.end(), '\x05'), 2);
  // A topic without index entries is titled by its own name.
  EXPECT_NE(op.find("!TOPIC 1 A\r\n"), std::string::npos);
  // x still arrives as its own line, so no byte of the long line cut the reading short or
  // swallowed the next one.
  EXPECT_NE(op.find("\r\nx\r\n"), std::string::npos);
}

// Records what the export shows in its window.
class RecordingProgress : public Progress {
 public:
  void open(const std::string& title, int width, int height) override {
    log += "open " + title + " " + std::to_string(width) + "x" + std::to_string(height) + "\n";
  }
  void text(const std::string& text) override { log += text + "\n"; }
  void close() override { log += "close\n"; }
  // Every call appends one newline-ended entry, so a single string comparison checks the whole
  // call sequence.
  std::string log;
};

TEST_F(ExportTest, ProgressWindowShowsEachTopic) {
  writeText("P/P.TXT", crlf({".TOPIC A", "a", ".TOPIC B", "b"}));
  RecordingProgress rtf;
  ASSERT_TRUE(runExport(ExportKind::rtf, "P/P.TXT", "OUT.RTF", options(), rtf).ok());
  EXPECT_EQ(rtf.log,
            "open Exporting... 45x5\n"
            "\r\x03Topic 0 at line 1...\n\r\x03Topic 0 at line 3...\n\r\x03Topic 1 at line 3...\n"
            "\r\x03Topic 1 at line 4...\n"
            "close\n");
  RecordingProgress hl;
  ASSERT_TRUE(runExport(ExportKind::borlandHL, "P/P.TXT", "OUT.LST", options(), hl).ok());
  EXPECT_EQ(hl.log, "open Exporting... 45x5\n\r\x03Topic 1 at line 1...\n\r\x03Topic 2 at line 3...\nclose\n");
  RecordingProgress op;
  ASSERT_TRUE(runExport(ExportKind::objectPro, "P/P.TXT", "OP.TXT", options(), op).ok());
  // The objectPro export reads the source twice, so each topic is reported once per pass, with the
  // pass number in front.
  EXPECT_EQ(op.log,
            "open Exporting... 45x5\n"
            "\x03Pass 1:\r\x03Topic 1 at line 1...\n\x03Pass 1:\r\x03Topic 2 at line 3...\n"
            "\x03Pass 2:\r\x03Topic 1 at line 1...\n\x03Pass 2:\r\x03Topic 2 at line 3...\n"
            "close\n");

  // An RTF output never takes its project file's place.
  ExportResult clash = run(ExportKind::rtf, crlf({".TOPIC A", "a"}), "HELP.HPJ");
  EXPECT_EQ(clash.status, ExportStatus::outputNameClash);
  // The refusal comes before any writing: the message names the clashing file, and no HELP.HPJ
  // exists afterwards.
  EXPECT_EQ(exportMessage(clash, "P"), "The output cannot take the name of another file of the export: HELP.HPJ");
  EXPECT_FALSE(fileExists("HELP.HPJ"));
}

}  // namespace
}  // namespace quillon
