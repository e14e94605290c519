// The help file import: aliases in one ".TOPIC" line, links written back,
// the writing rules, the split of topics over files, the older layout, and
// files that are no help files or are damaged.

#include "ImportTestSupport.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "helpfile/HelpFile.h"
#include "import/HelpFileImport.h"

namespace quillon::testing {
namespace {

// The combined-file header line with its CR LF; files that gather topics by size begin with it,
// files written one per topic do not.
const std::string kCombined = std::string(msg::kCombinedHeader) + "\r\n";

std::string header(const std::string& source, int version) {
  return crlf({";", "; topic decompiled: " + source + " (V" + std::to_string(version) + ")",
               "; topic created " + kStamp, ";"});
}

// Builds file bytes field by field.
class Bytes {
 public:
  // Only the low eight bits of v are kept, so u8(0x1234) appends the byte 0x34.
  Bytes& u8(unsigned v) {
    s_.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  // Little-endian, low byte first: u16(0x1234) appends 0x34 and then 0x12.
  Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
  // Two little-endian halves, low half first, so the four bytes run from least to most
  // significant.
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& str(const std::string& t) {
    s_ += t;
    return *this;
  }
  // Patches fields known only once the layout is done, such as the size at offset 4 and the index
  // position at offset 8; pos + 4 must not exceed the bytes written so far.
  Bytes& at(size_t pos, uint32_t v) {  // a 32-bit value over earlier bytes
    for (int k = 0; k < 4; ++k) s_[pos + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    return *this;
  }
  size_t size() const { return s_.size(); }
  const std::string& data() const { return s_; }

 private:
  std::string s_;
};

class HelpFileImport : public ::testing::Test {
 protected:
  // Imports into project "P"; byTopic writes one file per topic and oldNumbers keeps each context
  // number as "= n" on the topic line.
  ImportResult run(const std::string& file, bool byTopic = false, bool oldNumbers = false) {
    return importHelpFile("P", file, testOptions(byTopic, oldNumbers), progress);
  }
  // The topic sections of the one file an import wrote, header comments out.
  std::string sections(const ImportResult& r) {
    // Any count but one becomes "<n files>", so a failed comparison prints how many files there
    // were.
    if (r.files.size() != 1) return "<" + std::to_string(r.files.size()) + " files>";
    std::string text = readText(r.files[0].path), out;
    // Drops the header comment lines beginning with ';' but keeps empty lines.
    for (const std::string& line : splitLines(text))
      if (line.empty() || line[0] != ';') out += line + "\r\n";
    return out;
  }
  TempDir dir;
  RecordingProgress progress;
};

TEST_F(HelpFileImport, HandWrittenVersion70File) {
  // One topic under the contexts 2 and 7: a wrapping paragraph with a link
  // over "world", then a fixed line with a colon.
  Bytes b;
  // Magic, then the size and the index position as zero until patched at the end; the first topic
  // therefore starts at offset 12.
  b.str("FBHF").u32(0).u32(0);
  b.u16(10000).u16(2);
  // Each paragraph is its byte length, a wrap flag and the text; 12 is the length of "Hello world
  // ".
  b.u16(12).u8(1).str("Hello world ");
  b.u16(5).u8(0).str(" x:y\r");
  // One link: target context 7, 1-based offset 7 and length 5, which covers "world" in "Hello
  // world ".
  b.u16(1).u16(7).u16(7).u8(5);
  const uint32_t index = static_cast<uint32_t>(b.size());
  // Ten context numbers follow, 2 and 7 and then empty 0xFFFF entries, and after them ten
  // positions: both used entries point at the topic at offset 12, the rest are 0xFFFFFFFF.
  b.u16(10001).u16(2).u16(10).u16(2).u16(7);
  for (int k = 0; k < 8; ++k) b.u16(0xFFFF);
  b.u32(12).u32(12);
  for (int k = 0; k < 8; ++k) b.u32(0xFFFFFFFF);
  // The size field counts every byte after the first eight.
  b.at(4, static_cast<uint32_t>(b.size() - 8)).at(8, index);
  writeText("H.HLP", b.data());
  EXPECT_EQ(helpFileVersion("H.HLP"), 70);
  writeText("P/P.map", "Mapfile for P\r\n");

  ImportResult r = run("H.HLP");
  ASSERT_TRUE(r.done()) << importMessage(ImportKind::helpFile, r, "H.HLP");
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(readText(r.files[0].path),
            kCombined + header("H.HLP", 70) + crlf({".TOPIC H2, H7", "Hello {world:H7}", " x:y"}));
  EXPECT_EQ(r.topics, 1);
  // The help file no longer matches the topics.
  EXPECT_TRUE(r.mapFileDeleted);
  EXPECT_FALSE(fileExists("P/P.map"));
  EXPECT_EQ(progress.title, "Decompiling...");
  EXPECT_EQ(progress.width, 30);
  EXPECT_EQ(progress.texts, std::vector<std::string>{"\r\x03Topic 2..."});
}

TEST_F(HelpFileImport, HandWrittenVersion60File) {
  // Slots 0 to 5: slot 2 one topic, slots 3 and 5 share the other.
  Bytes b;
  b.str("FBHF").u32(0).u32(0);
  const uint32_t first = static_cast<uint32_t>(b.size());
  b.u16(10000).u16(1).u16(6).u8(1).str("Alpha ").u16(0);
  const uint32_t second = static_cast<uint32_t>(b.size());
  b.u16(10000).u16(1).u16(3).u8(0).str(" b\r").u16(1).u16(2).u16(2).u8(1);
  const uint32_t index = static_cast<uint32_t>(b.size());
  // Six positions by slot number with 0 for an empty slot, so slot 2 is the first topic and slots
  // 3 and 5 both the second.
  b.u16(10001).u16(6).u32(0).u32(0).u32(first).u32(second).u32(0).u32(second);
  b.at(4, static_cast<uint32_t>(b.size() - 8)).at(8, index);
  writeText("old.hlp", b.data());
  EXPECT_EQ(helpFileVersion("old.hlp"), 60);

  ImportResult r = run("old.hlp");
  ASSERT_TRUE(r.done()) << importMessage(ImportKind::helpFile, r, "old.hlp");
  EXPECT_EQ(r.version, 60);
  // The shared topic is written once with both slot numbers as aliases, and the link at offset 2
  // of " b\r" covers "b".
  EXPECT_EQ(sections(r), crlf({".TOPIC old2", "Alpha", ".TOPIC old3, old5", " {b:old2}"}));
  EXPECT_NE(readText(r.files[0].path).find("; topic decompiled: old.hlp (V60)\r\n"), std::string::npos);
}

TEST_F(HelpFileImport, AliasesMergeIntoOneTopicLineAlsoFromTheLastSlot) {
  ASSERT_EQ(compileSource(".", "DEMO",
                          crlf({".TOPIC First = 3, Last = 20", "one", ".TOPIC A = 5, B = 7, C = 9", "five",
                                ".TOPIC D = 12", "twelve"}))
                .status,
            0);
  ImportResult r = run("DEMO.HLP");
  ASSERT_TRUE(r.done());
  // Contexts 3 and 20 name one topic, and 20, the highest context, sits in the last index slot,
  // yet both still end up on one ".TOPIC" line.
  EXPECT_EQ(sections(r), crlf({".TOPIC DEMO3, DEMO20", "one", ".TOPIC DEMO5, DEMO7, DEMO9", "five",
                               ".TOPIC DEMO12", "twelve"}));
  EXPECT_EQ(r.topics, 3);

  ImportResult numbered = run("DEMO.HLP", false, true);
  ASSERT_TRUE(numbered.done());
  // With old numbers each alias carries its own number.
  EXPECT_NE(sections(numbered).find(".TOPIC DEMO5 = 5, DEMO7 = 7, DEMO9 = 9\r\n"), std::string::npos);
  // A second import keeps the first one's file.
  EXPECT_TRUE(fileExists(r.files[0].path));
  EXPECT_NE(r.files[0].path, numbered.files[0].path);
}

TEST_F(HelpFileImport, WritingTable) {
  ASSERT_EQ(compileSource(".", "DEMO",
                          crlf({".TOPIC A = 5",
                                "See {the Index:D} or {D}: at 10:30 \\{x\\} a\\ b ##1 #4red#! {a\\:b:D} c:\\\\d",
                                ".TOPIC D = 12", "x"}))
                .status,
            0);
  ImportResult r = run("DEMO.HLP");
  ASSERT_TRUE(r.done());
  // The line breaks at the first blank after column 50.
  EXPECT_EQ(sections(r), crlf({".TOPIC DEMO5", "See {the Index:DEMO12} or {D:DEMO12}: at 10:30 \\{x\\}",
                               "a\\ b ##1 #4red#! {a\\:b:DEMO12} c:\\d", ".TOPIC DEMO12", "x"}));
}

TEST_F(HelpFileImport, LongParagraphsBreakAfterColumn50NeverBeforeADot) {
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa";  // 56 characters
  ASSERT_EQ(compileSource(".", "DEMO",
                          crlf({".TOPIC A = 5", words + " .lambda mu nu xi omicron pi rho sigma tau upsilon phi chi",
                                "psi omega alpha beta gamma delta epsilon zeta eta theta iota kappa lambda"}))
                .status,
            0);
  ImportResult r = run("DEMO.HLP");
  ASSERT_TRUE(r.done());
  const std::vector<std::string> lines = splitLines(sections(r));
  ASSERT_GE(lines.size(), 3u);
  // "kappa" ends at column 56: the blank after it would break the line,
  // but the next word begins with ".".
  EXPECT_EQ(lines[1], words + " .lambda");
  for (size_t k = 1; k < lines.size(); ++k) {
    EXPECT_FALSE(lines[k].empty());
    EXPECT_NE(lines[k][0], '.') << lines[k];
    EXPECT_LT(lines[k].size(), 70u) << lines[k];
  }
}

TEST_F(HelpFileImport, SplitRules) {
  std::string source;
  // Each topic has 300 fixed lines of about 42 bytes with CR LF, roughly 12500 bytes, so a file
  // passes 32768 bytes with its third topic, which began below that.
  for (int t = 0; t < 6; ++t) {
    source += ".TOPIC T" + std::to_string(t) + "\r\n";
    for (int k = 0; k < 300; ++k) source += " fixed line " + std::to_string(k) + " of the topic, some text.\r\n";
  }
  ASSERT_EQ(compileSource(".", "BIG", source).status, 0);
  // By size: a file takes topics while it holds at most 32768 bytes.
  ImportResult r = run("BIG.HLP");
  ASSERT_TRUE(r.done());
  ASSERT_GE(r.files.size(), 2u);
  int topics = 0;
  for (const ImportedFile& f : r.files) {
    std::string text = readText(f.path);
    EXPECT_EQ(text.rfind(kCombined, 0), 0u);
    topics += f.topics;
    if (&f != &r.files.back()) {
      EXPECT_GT(text.size(), 32768u);
      // Without its last topic it held no more than 32768 bytes.
      EXPECT_LE(text.rfind(";\r\n; topic decompiled"), 32768u);
    }
  }
  EXPECT_EQ(topics, 6);
  // By topics: one topic each, no combined-file line.
  ImportResult single = run("BIG.HLP", true);
  ASSERT_EQ(single.files.size(), 6u);
  for (const ImportedFile& f : single.files) {
    EXPECT_EQ(f.topics, 1);
    EXPECT_EQ(readText(f.path).rfind(";\r\n; topic decompiled: BIG.HLP (V70)\r\n", 0), 0u);
  }
}

TEST_F(HelpFileImport, ReservedNumbersAndOldNumbersTheCompilerRefuses) {
  ASSERT_EQ(compileSource(".", "DEMO", crlf({".TOPIC Close", "closing", ".TOPIC Other = 2", "other"})).status, 0);
  ImportResult r = run("DEMO.HLP", false, true);
  ASSERT_TRUE(r.done());
  // The topic "Close" keeps its name with the number the compiler gave it, and the expectation
  // lists context 2 before it.
  EXPECT_EQ(sections(r), crlf({".TOPIC DEMO2 = 2", "other", ".TOPIC Close = 65319", "closing"}));

  // Context 1 of an older file: a number no topic may have gets a free one.
  Bytes b;
  b.str("FBHF").u32(0).u32(0);
  b.u16(10000).u16(1).u16(4).u8(1).str("one ").u16(0);
  const uint32_t second = static_cast<uint32_t>(b.size());
  b.u16(10000).u16(1).u16(4).u8(1).str("two ").u16(0);
  const uint32_t index = static_cast<uint32_t>(b.size());
  // Slot 1 holds the first topic and slot 3 the second; slot 1 is the number no topic may have, so
  // the first topic becomes V1 = 2 while V3 keeps 3.
  b.u16(10001).u16(4).u32(0).u32(12).u32(0).u32(second);
  b.at(4, static_cast<uint32_t>(b.size() - 8)).at(8, index);
  writeText("V.HLP", b.data());
  ImportResult old = run("V.HLP", false, true);
  ASSERT_TRUE(old.done());
  EXPECT_EQ(sections(old), crlf({".TOPIC V1 = 2", "one", ".TOPIC V3 = 3", "two"}));
}

TEST_F(HelpFileImport, OddFileNamesGiveNamesTheCompilerReads) {
  ASSERT_EQ(compileSource(".", "my-help", crlf({".TOPIC A = 5", "{self:A}"})).status, 0);
  renameFile("my-help.HLP", "my-help file.hlp");
  ImportResult r = run("my-help file.hlp");
  ASSERT_TRUE(r.done());
  // The expectation shows the hyphen as an underscore, the name ending at the blank, and an
  // underscore before the number.
  EXPECT_EQ(sections(r), crlf({".TOPIC my_help_5", "{self:my_help_5}"}));
}

TEST_F(HelpFileImport, NoHelpFileAndDamagedFilesImportNothing) {
  writeText("text.hlp", "this is no help file at all");
  ImportResult r = run("text.hlp");
  EXPECT_EQ(r.status, ImportStatus::notOfKind);
  EXPECT_FALSE(environmentShowsMessage(ImportKind::helpFile, r));
  EXPECT_EQ(importMessage(ImportKind::helpFile, r, "text.hlp"), "text.hlp is not a help file");

  // The index names a topic where none is.
  Bytes b;
  b.str("FBHF").u32(0).u32(0);
  b.u16(10000).u16(1).u16(4).u8(1).str("one ").u16(0);
  const uint32_t garbage = static_cast<uint32_t>(b.size());
  // An object at the second position with a tag unlike the topics' 10000 and zero counts; the
  // index's context 3 points there, so that topic cannot be read.
  b.u16(4711).u16(0).u16(0);
  const uint32_t index = static_cast<uint32_t>(b.size());
  b.u16(10001).u16(2).u16(10).u16(2).u16(3);
  for (int k = 0; k < 8; ++k) b.u16(0xFFFF);
  b.u32(12).u32(garbage);
  for (int k = 0; k < 8; ++k) b.u32(0xFFFFFFFF);
  b.at(4, static_cast<uint32_t>(b.size() - 8)).at(8, index);
  writeText("bad.hlp", b.data());
  r = run("bad.hlp");
  EXPECT_EQ(r.status, ImportStatus::damaged);
  EXPECT_EQ(r.detail, "topic 3 cannot be read");
  EXPECT_TRUE(environmentShowsMessage(ImportKind::helpFile, r));
  // The failed import leaves P absent or empty.
  EXPECT_FALSE(directoryExists("P") && !filesIn("P").empty());

  EXPECT_EQ(run("missing.hlp").status, ImportStatus::cannotOpen);
}

TEST_F(HelpFileImport, NamesRunningOutTakeBackWhatWasWritten) {
  ASSERT_EQ(compileSource(".", "DEMO", crlf({".TOPIC A = 5", "five", ".TOPIC B = 6", "six"})).status, 0);
  ImportOptions options = testOptions(true);
  // Every draw gives 5, so the first topic takes TO5.IC and the second finds no free name; the
  // import then removes TO5.IC and reports no files.
  options.nameDraw = [] { return 5u; };  // TO5.IC, then never a free name again
  ImportResult r = importHelpFile("P", "DEMO.HLP", options, progress);
  EXPECT_EQ(r.status, ImportStatus::noFreeName);
  EXPECT_TRUE(r.files.empty());
  EXPECT_TRUE(filesIn("P").empty());
}

}  // namespace
}  // namespace quillon::testing
