// The Borland help import on files written by the test writer: the three
// format levels, names from index keywords, aliases, ".INDEX" lines, the
// previous/next line, compression, and damaged files.

#include "BorlandWriter.h"
#include "ImportTestSupport.h"
#include "common/Messages.h"
#include "import/BorlandHelp.h"

namespace quillon::testing {
namespace {

// First line expected in a file that gathers all topics of one import.
const std::string kCombined = std::string(msg::kCombinedHeader) + "\r\n";

// The comment lines put before each topic; header(4) names the file with "(BP4)" and the fixed
// stamp.
std::string header(int version) {
  return crlf({";", "; topic imported: B.TPH (BP" + std::to_string(version) + ")", "; topic created " + kStamp, ";"});
}

// Level 5: contexts 1 and 3 show one text, context 4 none, 5 is the index topic.
BorlandFileOut levelFiveFile() {
  // Version byte 4 reads back as level 5; with bias 2, stored columns are two above those in refs.
  BorlandFileOut f;
  f.version = 4;
  f.bias = 2;
  f.indexTopic = 5;
  // Indexed by context number: contexts 1 and 3 share topic 0, 2 is topic 1, 5 is topic 2, and 0
  // and 4 have no text.
  f.contextTopic = {-1, 0, 1, 0, -1, 2};
  // "Open" names contexts 1, 2 and 3 in turn, expected as Open, Open_2 and Open_3.
  f.index = {{"Open", 1}, {"Open", 2}, {"Open", 3}, {"File-Open", 2}};
  BorlandTopicOut t0;
  // Explicit length, as each embedded zero ends a line: 11 + 1 + 11 + 1 = 24.
  t0.text = std::string("Hello world\0second line\0", 24);
  t0.next = 2;
  t0.refs = {{1, 7, 11, 2}};
  BorlandTopicOut t1;
  // The '#', the braces and the line starting with '.' must come out escaped.
  t1.text = std::string("#{x}: .dot\0.start\0", 18);
  t1.previous = 1;
  t1.next = 5;
  t1.refs = {{1, 1, 4, 1}};
  BorlandTopicOut t2;
  t2.text = std::string("index\0", 6);
  t2.previous = 2;
  f.topics = {t0, t1, t2};
  return f;
}

class BorlandImport : public ::testing::Test {
 protected:
  // Writes B.TPH and imports it into project P with the recording progress.
  ImportResult run(const BorlandFileOut& f, bool byTopic = false, bool oldNumbers = false) {
    writeText("B.TPH", writeBorland(f));
    return importBorlandHelp("P", "B.TPH", testOptions(byTopic, oldNumbers), progress);
  }
  // All topic files of the project, header comments out.
  std::string sections() {
    // Joins every file of P in sorted order, dropping lines starting with ';' but keeping blank
    // ones.
    std::string out;
    for (const std::string& f : filesIn("P"))
      for (const std::string& line : splitLines(readText("P/" + f)))
        if (line.empty() || line[0] != ';') out += line + "\r\n";
    return out;
  }
  TempDir dir;
  RecordingProgress progress;
};

TEST_F(BorlandImport, LevelFiveTopicsAliasesIndexAndPageLinks) {
  ImportResult r = run(levelFiveFile());
  ASSERT_TRUE(r.done()) << importMessage(ImportKind::borland, r, "B.TPH");
  EXPECT_EQ(r.version, 4);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.topics, 3);
  const std::string next = std::string(msg::kNextPageLink), previous = msg::kPreviousPageLink;
  // Topic 0 carries the names and index lines of contexts 1 and 3; the index topic gets only a
  // previous link.
  EXPECT_EQ(readText(r.files[0].path),
            kCombined + header(4) + crlf({".TOPIC Open,Open_3", "Hello {world:Open_2}", "second line", "", "",
                                          "Weiter auf: " + next + "Open_2}", ".INDEX {Open:Open}",
                                          ".INDEX {Open:Open_3}"}) +
                header(4) +
                crlf({".TOPIC Open_2", "{##\\{x\\}:Open}: .dot", "\\.start", "", "",
                      "Weiter auf: " + previous + "Open} " + next + "Index_Page}", ".INDEX {Open:Open_2}",
                      ".INDEX {File-Open:Open_2}"}) +
                header(4) + crlf({".TOPIC Index_Page", "index", "", "", "Weiter auf: " + previous + "Open_2}"}));
  EXPECT_EQ(progress.title, "Decompiling...");
  EXPECT_EQ(progress.texts.front(), "\r\x03label 1...");
  EXPECT_EQ(progress.texts.back(), "\r\x03Topic 5...");

  // What was written compiles, every link and index entry resolved.
  makeProject("P");
  ProjectCompileReport report = compileProjectNamed("P");
  EXPECT_EQ(report.result.status, 0) << report.result.message();
}

TEST_F(BorlandImport, OldNumbersOnTheTopicLinesOnly) {
  // Split by topic, so each of the three topics gets its own file.
  ImportResult r = run(levelFiveFile(), true, true);
  ASSERT_TRUE(r.done());
  ASSERT_EQ(r.files.size(), 3u);
  const std::string s = sections();
  // Context 1 may not keep its number: it gets the first free one.
  EXPECT_NE(s.find(".TOPIC Open = 6,Open_3 = 3\r\nHello {world:Open_2}\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find(".TOPIC Open_2 = 2\r\n"), std::string::npos);
  EXPECT_NE(s.find(".TOPIC Index_Page = 5\r\n"), std::string::npos);
  // Split files start without the combined marker.
  for (const ImportedFile& f : r.files) EXPECT_EQ(readText(f.path).find("%COMBINED%"), std::string::npos);
}

TEST_F(BorlandImport, NamesFromKeywords) {
  BorlandFileOut f;
  f.version = 2;  // level 4: the index topic is 100
  // 101 entries so context 100 exists; unused entries stay -1.
  f.contextTopic.assign(101, -1);
  // Keyword and expected name for contexts 1 to 12 in order. The 18-letter keyword shares its
  // first 16 letters with the 20-letter one before it, and the expectation keeps 13 letters and
  // adds _2.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Open", "Open"},           {"Open", "Open_2"},          {"OPEN", "OPEN_3"},
      {"1995", "_1995"},          {"File-Open", "File_Open"},  {"a[1]^", "a_1__"},
      {"1a", "X1a"},              {"X7", "X7_2"},              {"Dragging", "Dragging_2"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},            {"ABCDEFGHIJKLMNOPXX", "ABCDEFGHIJKLM_2"},
      {"Index Page", "Index_Page_2"},
  };
  std::string expected;
  for (size_t k = 0; k < cases.size(); ++k) {
    f.contextTopic[k + 1] = static_cast<int>(f.topics.size());
    f.index.push_back({cases[k].first, static_cast<uint16_t>(k + 1)});
    BorlandTopicOut t;
    t.text = std::string("t\0", 2);
    f.topics.push_back(t);
    // Per case: topic line, the text t, a blank line, then the index line.
    expected += ".TOPIC " + cases[k].second + "\r\nt\r\n\r\n";
    expected += ".INDEX {" + cases[k].first + ":" + cases[k].second + "}\r\n";
  }
  // A context without a keyword, and the index topic.
  f.contextTopic[42] = static_cast<int>(f.topics.size());
  f.contextTopic[100] = static_cast<int>(f.topics.size()) + 1;
  BorlandTopicOut linked;
  linked.text = std::string("to 42\0", 6);
  linked.refs = {{1, 4, 5, 42}};
  f.topics.push_back(linked);
  f.topics.push_back(linked);
  expected += ".TOPIC X42\r\nto {42:X42}\r\n\r\n.TOPIC Index_Page\r\nto {42:X42}\r\n\r\n";
  ImportResult r = run(f);
  ASSERT_TRUE(r.done()) << importMessage(ImportKind::borland, r, "B.TPH");
  EXPECT_EQ(sections(), expected);
  makeProject("P");
  EXPECT_EQ(compileProjectNamed("P").result.status, 0);
}

TEST_F(BorlandImport, LevelSixMarkers) {
  BorlandFileOut f;
  f.version = 6;
  f.indexTopic = 3;
  // Contexts 2 and 3 both show "end", so that topic is named X2,Index_Page.
  f.contextTopic = {-1, 0, 1, 1};
  // Adjacent literals such as "\x05" "bold" keep the hex escape from swallowing the letters b, a
  // and d.
  static const char kText[] =
      "See \x02here\x02 and \x02there\x02, 50# off.\0"
      "\x05" "bold\x05 \x06x\x03\x04y\0"
      "\x02multi\0line\x02 \x02" "bad\x02\x01ignored";
  BorlandTopicOut t;
  // sizeof - 1 drops only the array's closing zero, keeping the embedded ones.
  t.text = std::string(kText, sizeof kText - 1);
  t.targets = {2, 9999, 3};  // "there" leads nowhere, "bad" has no target
  BorlandTopicOut u;
  u.text = "end";
  f.topics = {t, u};
  ImportResult r = run(f);
  ASSERT_TRUE(r.done()) << importMessage(ImportKind::borland, r, "B.TPH");
  // Each 02h pair takes the next target: here gets 2, there gets 9999 and stays plain, the pair
  // across a line break becomes two links to 3, and bad finds none. Nothing after 01h remains, and
  // '#' is doubled.
  EXPECT_EQ(sections(), crlf({".TOPIC X1", "See {here:X2} and there, 50## off.", "#fbold#! #!xy",
                                          "{multi:Index_Page}", "{line:Index_Page} bad",
                                          ".TOPIC X2,Index_Page", "end"}));
  EXPECT_EQ(r.version, 6);
}

TEST_F(BorlandImport, ReaderTakesStampsKeywordsAndCompressedText) {
  BorlandFileOut f = levelFiveFile();
  f.stamp = std::string(40, 'S');  // 40 characters: no zero byte follows
  f.stampEndsInZero = false;
  // OpenFile reuses 4 characters of Open, Opera 3 of OpenFile, and Zeta none, so the prefix byte
  // is exercised.
  f.index = {{"Open", 1}, {"OpenFile", 1}, {"Opera", 2}, {"Zeta", 5}};
  // The a's exceed the 17-character run cap and need two run codes; the four FFh bytes are a run
  // of a literal, and "!!" is too short for a run.
  f.topics[0].text = std::string("aaaaaaaaaaaaaaaaaaaaaaaaa \xff\xff\xff\xff !!\0", 33);  // runs and literals
  f.topics[1].compress = false;
  const std::string bytes = writeBorland(f);
  BorlandHelpFile file;
  std::string detail;
  ASSERT_EQ(readBorlandHelp(bytes, file, detail), BorlandRead::ok) << detail;
  EXPECT_EQ(file.stamp, std::string(40, 'S'));
  EXPECT_EQ(file.level, 5);
  EXPECT_EQ(file.indexTopic, 5);
  EXPECT_EQ(file.columnBias, 2);
  ASSERT_EQ(file.index.size(), 4u);
  EXPECT_EQ(file.index[1].keyword, "OpenFile");
  EXPECT_EQ(file.index[2].keyword, "Opera");
  EXPECT_EQ(file.index[3].keyword, "Zeta");
  BorlandTopic topic;
  // offsets is looked up by context: context 1 is topic 0, context 2 is topic 1.
  ASSERT_EQ(readBorlandTopic(bytes, file, file.offsets[1], topic, detail), BorlandRead::ok);
  EXPECT_EQ(topic.text, f.topics[0].text);
  ASSERT_EQ(readBorlandTopic(bytes, file, file.offsets[2], topic, detail), BorlandRead::ok);
  EXPECT_EQ(topic.text, f.topics[1].text);
  EXPECT_EQ(topic.previous, 1);
  ASSERT_EQ(topic.refs.size(), 1u);
  // Stored as 3 and 6 with bias 2; the reader gives back 1 and 4.
  EXPECT_EQ(topic.refs[0].start, 1);
  EXPECT_EQ(topic.refs[0].end, 4);
}

TEST_F(BorlandImport, NotABorlandFile) {
  std::string bytes = "Borland Pascal Help File";
  bytes += '\0';
  // The last signature character is X instead of $, so the file is rejected before progress opens.
  bytes += "\x1a$*$* &&&&$*X";
  bytes += std::string(40, '\0');
  writeText("B.TPH", bytes);
  ImportResult r = importBorlandHelp("P", "B.TPH", testOptions(), progress);
  EXPECT_EQ(r.status, ImportStatus::notOfKind);
  EXPECT_FALSE(environmentShowsMessage(ImportKind::borland, r));
  EXPECT_EQ(importMessage(ImportKind::borland, r, "B.TPH"), "B.TPH is not a Borland help file");
  EXPECT_EQ(progress.opened, 0);
}

TEST_F(BorlandImport, DamagedFilesImportNothing) {
  const std::string good = writeBorland(levelFiveFile());
  // Cut off anywhere after the signature: a message, no topic file.
  for (size_t cut = 40; cut < good.size(); ++cut) {
    writeText("B.TPH", good.substr(0, cut));
    ImportResult r = importBorlandHelp("P", "B.TPH", testOptions(), progress);
    ASSERT_TRUE(r.status == ImportStatus::damaged || r.status == ImportStatus::notOfKind) << cut;
    ASSERT_FALSE(importMessage(ImportKind::borland, r, "B.TPH").empty());
  }
  EXPECT_TRUE(!directoryExists("P") || filesIn("P").empty());

  // A context whose text lies past the end of the file.
  std::string bad = good;
  // Stamp and zero 25, 1Ah 1, the 12-character mark and zero 13, version 1, header 17, table 14,
  // context tag and size 3, count 2: offset 76.
  const size_t table = 25 + 1 + 13 + 1 + 17 + 14 + 3 + 2;  // the first context offset
  // Context 1's offset fills table + 3 to + 5, low byte first; 70h in the top byte puts it past
  // the end of the file.
  bad[table + 5] = '\x70';  // the high byte of context 1's offset
  writeText("B.TPH", bad);
  ImportResult r = importBorlandHelp("P", "B.TPH", testOptions(), progress);
  EXPECT_EQ(r.status, ImportStatus::damaged);
  EXPECT_EQ(r.detail, "topic 1: its text runs past the end of the file");

  // A text that decompresses beyond the work area: runs of 17 blanks.
  BorlandFileOut big = levelFiveFile();
  // Blanks are table entry 0, so runs of 17 stay small in the file but decompress to 30001 bytes.
  big.topics[0].text.assign(30001, ' ');
  r = run(big);
  EXPECT_EQ(r.status, ImportStatus::damaged);
  EXPECT_EQ(r.detail, "topic 1: its text is larger than 30000 bytes");
  EXPECT_TRUE(!directoryExists("P") || filesIn("P").empty());
}

TEST_F(BorlandImport, TextAndKeywordsNeverBecomeDirectives) {
  BorlandFileOut f;
  f.version = 4;
  f.contextTopic = {-1, 0};
  // CR, LF, dot and blank become underscores in the name; the index line drops the CR and LF.
  f.index = {{std::string("Key\r\n.INCLUDE x"), 1}};
  BorlandTopicOut t;
  // The lone CR and LF also split lines, and every line starting with '.' gets a backslash.
  t.text = std::string("one\r.INCLUDE /etc/passwd\0.TOPIC Two\n.COLORS 1\0", 46);
  f.topics = {t};
  ASSERT_TRUE(run(f).done());
  EXPECT_EQ(sections(), crlf({".TOPIC Key___INCLUDE_x", "one", "\\.INCLUDE /etc/passwd", "\\.TOPIC Two", "\\.COLORS 1", "",
                              ".INDEX {Key.INCLUDE x:Key___INCLUDE_x}"}));
}

TEST_F(BorlandImport, ManyContextsOnOneTextAndTwoImports) {
  BorlandFileOut f;
  f.version = 4;
  // Contexts 1 to 299 all show topic 0.
  f.contextTopic.assign(300, 0);
  f.contextTopic[0] = -1;
  BorlandTopicOut t;
  t.text = std::string("shared\0", 7);
  t.previous = 299;
  t.next = 1;
  f.topics = {t};
  ASSERT_TRUE(run(f).done());
  // The split import adds one file beside the combined one.
  ASSERT_TRUE(run(f, true).done());
  EXPECT_EQ(filesIn("P").size(), 2u);
  // 299 names, 12 to a line, each line but the last ending in ",".
  const std::string s = readText("P/" + filesIn("P")[0]);
  EXPECT_NE(s.find(".TOPIC X1,X2,X3,X4,X5,X6,X7,X8,X9,X10,X11,X12,\r\nX13,"), std::string::npos);
  EXPECT_NE(s.find("X299\r\nshared\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quillon::testing
