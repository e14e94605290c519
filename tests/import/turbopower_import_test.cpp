// The TurboPower help import on files written by the test writer: both
// name table layouts, attributes and links, line ends, refusals and
// damaged files.

#include "ImportTestSupport.h"
#include "TurboPowerWriter.h"
#include "common/Messages.h"
#include "import/TurboPowerHelp.h"

namespace quillon::testing {
namespace {

// The comment block the import writes before each topic. It names the source file and signature,
// carries a creation line ending in kStamp, and gives the topic's index in the file, counted from
// 1.
std::string topicHead(const std::string& signature, int i) {
  return crlf({";", "; topic imported: T.HLP (Turbo Power " + signature + ")", "; topic created " + kStamp,
               "; internal index: " + std::to_string(i), ";"});
}

// Keeps exactly n bytes, embedded zero bytes included; building from the bare pointer would stop
// at the first zero.
std::string bytes(const char* s, size_t n) { return std::string(s, n); }

TurboPowerFileOut sampleFile(const std::string& signature) {
  // The texts hold control bytes for attributes and links, plus zero bytes. sizeof minus one drops
  // only the literal's own terminator. The expected text below shows what each byte becomes.
  static const char kFirst[] =
      "Intro: \x01" "bold\x01 \x02it\x02 \x03u\x03 #1 {x}\x0d"
      "See \x04\x02\x00the: next\x05 page. \x0c"
      ".dot \x0dtail  \0junk";
  static const char kSecond[] = "back to \x04\x01\x00one\x05\0";
  static const char kFourth[] = "Link to \x04\x03\x00gone\x05 and \x04\x09\x00nowhere\x05";
  TurboPowerFileOut f;
  f.signature = signature;
  // Five topics: a name with blanks and punctuation, a plain name, one marked as having no text,
  // one with no name, and a repeated "Second".
  f.topics = {
      {" My Topic!", bytes(kFirst, sizeof kFirst - 1)},
      {"Second", bytes(kSecond, sizeof kSecond - 1)},
      {"Gone", "", false},
      {"", bytes(kFourth, sizeof kFourth - 1)},
      {"Second", "dup"},
  };
  return f;
}

class TurboPowerImport : public ::testing::Test {
 protected:
  ImportResult run(const std::string& content, bool byTopic = false, bool oldNumbers = false) {
    writeText("T.HLP", content);
    return importTurboPowerHelp("P", "T.HLP", testOptions(byTopic, oldNumbers), progress);
  }
  TempDir dir;
  RecordingProgress progress;
};

TEST_F(TurboPowerImport, KindElevenWholeOutput) {
  ImportResult r = run(writeTurboPower(sampleFile("TPH1")));
  ASSERT_TRUE(r.done()) << importMessage(ImportKind::turboPower, r, "T.HLP");
  // Signature TPH1 gives version 11. Only four topics are written, because the one without text
  // gets none. The internal indexes 1, 2, 4 and 5 in the heads show which topics were kept.
  EXPECT_EQ(r.version, 11);
  EXPECT_EQ(r.topics, 4);
  ASSERT_EQ(r.files.size(), 1u);
  // The whole file: the combined header, then for each kept topic its head, its .TOPIC line, an
  // .INDEX entry when the source topic has a name, and the converted text. The unnamed topic
  // becomes page3 with no index entry, and the repeated name becomes Second_2.
  EXPECT_EQ(readText(r.files[0].path),
            std::string(msg::kCombinedHeader) + "\r\n" + topicHead("TPH1", 1) +
                crlf({".TOPIC MyTopic", ".INDEX { My Topic!:MyTopic}", ";",
                      "Intro: #9bold#! #Ait#! #Bu#! ##1 \\{x\\}", "See {the\\: next:Second} page.", "",
                      "\\.dot", "tail"}) +
                topicHead("TPH1", 2) + crlf({".TOPIC Second", ".INDEX {Second:Second}", ";", "back to {one:MyTopic}"}) +
                topicHead("TPH1", 4) + crlf({".TOPIC page3", ";", "Link to {gone:Gone} and nowhere"}) +
                topicHead("TPH1", 5) + crlf({".TOPIC Second_2", ".INDEX {Second:Second_2}", ";", "dup"}));
  EXPECT_EQ(progress.title, "Decompiling...");
  // One progress text per topic in the file, five in all, the one without text included; the third
  // one is for topic 3.
  EXPECT_EQ(progress.texts.size(), 5u);
  EXPECT_EQ(progress.texts[2], "\r\x03Topic 3...");

  // It compiles; the one link to the topic without text stays unresolved.
  makeProject("P");
  // The imported project compiles, but the link to Gone finds no topic, so the compile reports it
  // as the one unresolved forward reference.
  ProjectCompileReport report = compileProjectNamed("P");
  EXPECT_EQ(report.result.status, wcUnresolvedForward);
  ASSERT_EQ(report.result.unresolved.size(), 1u);
  EXPECT_EQ(report.result.unresolved[0].name, "Gone");
}

TEST_F(TurboPowerImport, KindTwentyOneComplementedNamesAndKindTwelve) {
  // The same sample, with its first topic renamed, under the signatures OPH1, oph1 and TPH2. Lower
  // case is accepted, and the version each signature should give is checked below.
  for (const std::string signature : {"OPH1", "oph1", "TPH2"}) {
    SCOPED_TRACE(signature);
    TurboPowerFileOut f = sampleFile(signature);
    f.topics[0].name = "First";
    // Split by topic: one file per kept topic, so the third file holds the unnamed topic and
    // starts with its head and .TOPIC page3.
    ImportResult r = run(writeTurboPower(f), true);
    ASSERT_TRUE(r.done()) << importMessage(ImportKind::turboPower, r, "T.HLP");
    EXPECT_EQ(r.version, signature == "TPH2" ? 12 : 21);
    ASSERT_EQ(r.files.size(), 4u);
    const std::string first = readText(r.files[0].path);
    EXPECT_NE(first.find(".TOPIC First\r\n.INDEX {First:First}\r\n"), std::string::npos);
    EXPECT_EQ(readText(r.files[2].path).rfind(topicHead(signature, 4) + crlf({".TOPIC page3", ";"}), 0), 0u);
    // Links still reach the renamed first topic by its new name.
    EXPECT_NE(readText(r.files[1].path).find("back to {one:First}"), std::string::npos);
  }
}

TEST_F(TurboPowerImport, OldNumbers) {
  // Numbers 1 to 5 all belong to topics in the file, so topic 1 gets 6 while topics 2, 4 and 5
  // keep their indexes. Links go on using names.
  ImportResult r = run(writeTurboPower(sampleFile("TPH1")), false, true);
  ASSERT_TRUE(r.done());
  const std::string s = readText(r.files[0].path);
  // Topic 1 may not keep its number: the first one no topic has.
  for (const char* line : {".TOPIC MyTopic = 6\r\n", ".TOPIC Second = 2\r\n", ".TOPIC page3 = 4\r\n",
                           ".TOPIC Second_2 = 5\r\n", "back to {one:MyTopic}\r\n"})
    EXPECT_NE(s.find(line), std::string::npos) << line;
}

TEST(TurboPowerNames, UniqueWithoutRegardToCase) {
  TurboPowerHelpFile file;
  // Each name is given to a topic entry of the same shape; only the names differ.
  for (const char* name : {"Same", "Same", "same", "", "page3", "1 - 2!", "Dragging"})
    file.topics.push_back({1, 1, name});
  // Clashes are counted per name with case ignored: Same, Same_2, then same_3. An empty name
  // becomes page3, so the later literal page3 turns into page3_2. Blanks and punctuation are
  // dropped, so "1 - 2!" becomes 12.
  EXPECT_EQ(turboPowerTopicNames(file), (std::vector<std::string>{"Same", "Same_2", "same_3", "page3", "page3_2",
                                                                   "12", "Dragging_2"}));
}

TEST_F(TurboPowerImport, RefusedFiles) {
  struct Case {
    std::string content;
    ImportStatus status;
  };
  const std::string good = writeTurboPower(sampleFile("TPH1"));
  // The cases separate a file that is not of this kind, which shows the message below, from one
  // whose marker fits but whose kind is unknown, which does not.
  const std::vector<Case> cases = {
      {good.substr(0, 27), ImportStatus::notOfKind},                 // shorter than a header
      {"TXH1" + good.substr(4), ImportStatus::notOfKind},            // no "PH"
      {"TPH3" + good.substr(4), ImportStatus::unknownKind},
      {"XPH1" + good.substr(4), ImportStatus::unknownKind},
      {"OPH2" + good.substr(4), ImportStatus::unknownKind},
      {"tph1" + good.substr(4), ImportStatus::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 4));
    ImportResult r = run(c.content, true);
    EXPECT_EQ(r.status, c.status);
    if (c.status == ImportStatus::notOfKind) {
      // The message breaks its lines with \r.
      EXPECT_TRUE(environmentShowsMessage(ImportKind::turboPower, r));
      EXPECT_EQ(importMessage(ImportKind::turboPower, r, "T.HLP"),
                "T.HLP:\rThis doesn't look like a\rTurbo Power helpfile.");
    }
    if (c.status == ImportStatus::unknownKind) {
      EXPECT_FALSE(environmentShowsMessage(ImportKind::turboPower, r));
    }
  }
}

TEST_F(TurboPowerImport, DamagedFilesImportNothing) {
  const std::string good = writeTurboPower(sampleFile("OPH1"));
  TurboPowerHelpFile file;
  std::string detail;
  ASSERT_EQ(readTurboPowerHelp(good, file, detail), TurboPowerRead::ok);
  // with32 and with16 patch a little-endian value into a copy of the good file. For example, 60000
  // is stored as the bytes 0x60 and 0xEA.
  auto with32 = [&](size_t at, uint32_t v) {
    std::string s = good;
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    return s;
  };
  auto with16 = [&](size_t at, unsigned v) {
    std::string s = good;
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
    return s;
  };
  // Sets the 16-bit topic count at offset 4 of a file written without names. With 2000 entries the
  // topic table runs past the end of the file.
  auto withCount = [&](unsigned n) {
    TurboPowerFileOut plain = sampleFile("TPH1");
    plain.recordSize = 0;  // no names: the topic table follows the header
    std::string s = writeTurboPower(plain);
    s[4] = static_cast<char>(n & 0xFF);
    s[5] = static_cast<char>(n >> 8);
    return s;
  };
  // The 16-bit value at offset 8 of the good file, used below as a file position and as a base for
  // the value patched at offset 12.
  const uint32_t nameIndex = static_cast<uint32_t>(static_cast<unsigned char>(good[8]) |
                                                   (static_cast<unsigned char>(good[9]) << 8));
  struct Case {
    std::string content;
    std::string detail;
  };
  // Each patched field must give its own detail text, and every damaged file must show the
  // message.
  const std::vector<Case> cases = {
      {with32(8, 30), "the name tables overlap each other or the topic table"},
      {with32(12, nameIndex + 4), "the name tables overlap each other or the topic table"},
      {with32(12, 0x7FFFFFF0), "the name table runs past the end of the file"},
      {with16(nameIndex, 0x4000), "the name of topic 1 lies outside the name block"},
      {with32(34, 0x00FFFFFF), "topic 1: its text lies past the end of the file"},
      {with16(34 + 4, 60000), "topic 1: its text is larger than the header allows"},
      {withCount(2000), "the topic table runs past the end of the file"},
      {good.substr(0, good.size() - 2), "topic 5: its text runs past the end of the file"},
      {good.substr(0, 30), "the header is cut off"},
  };
  for (const Case& c : cases) {
    ImportResult r = run(c.content);
    EXPECT_EQ(r.status, ImportStatus::damaged) << c.detail;
    EXPECT_EQ(r.detail, c.detail);
    EXPECT_TRUE(environmentShowsMessage(ImportKind::turboPower, r));
  }
  // Cut off anywhere: a message, never a topic file.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ImportResult r = run(good.substr(0, cut));
    ASSERT_NE(r.status, ImportStatus::ok) << cut;
  }
  EXPECT_TRUE(!directoryExists("P") || filesIn("P").empty());
}

}  // namespace
}  // namespace quillon::testing
