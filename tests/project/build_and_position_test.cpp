/*
 * Checks how a help project's source files are put together and how positions are traced back to
 * them. buildIncludeList writes the .include list and a map of each file's starting byte, and
 * buildHelpText joins the sources into one text. searchPosition reads that map to turn a position
 * into a file and offset, and locateError finds the topic holding an offset within one source
 * file. Each test writes sources into the scratch directory, opens project P through HelpProject
 * and loadAll, then calls these on it.
 */
#include "common/Messages.h"
#include "project/ErrorPosition.h"
#include "project/ProjectBuild.h"

#include "ScratchDir.h"

namespace quillon {
namespace {

// Sources beginning with this line hold several topics in the tests below.
const std::string kHeader = std::string(msg::kCombinedHeader) + "\r\n";

class BuildTest : public testing::ScratchDir {
 protected:
  // PRETPC.IC, A.IC and POSTTPC.IC of 100, 250 and 40 bytes.
  void standardProject() {
    write("P/PRETPC.IC", pad(".TOPIC pre\r\n", 100));
    write("P/A.IC", pad(".TOPIC A\r\n", 250));
    write("P/POSTTPC.IC", pad(".TOPIC post\r\n", 40));
  }
  // pad adds ";\r\n" lines while a whole one fits, then pads with x or cuts to exactly n bytes;
  // ".TOPIC post\r\n" has 13 bytes, and nine such lines bring it to 40.
  static std::string pad(std::string s, size_t n) {
    while (s.size() + 3 <= n) s += ";\r\n";
    s.resize(n, 'x');
    return s;
  }
  std::unique_ptr<HelpProject> open(bool preload = false) {
    auto p = std::make_unique<HelpProject>(dir(), "P", StoreSettings{false, preload, true}, progress_);
    p->loadAll();
    return p;
  }
  NoProgress progress_;
  // A fixed time keeps the Created line of the map predictable.
  const DateTimeValue when_{2023, 12, 31, 23, 59, 8};
};

TEST_F(BuildTest, IncludeListAndMapFile) {
  standardProject();
  auto p = open();
  ASSERT_TRUE(buildIncludeList(*p, progress_, when_));
  EXPECT_EQ(read("P/P.TXT"), ".include P/PRETPC.IC\r\n.include P/A.IC\r\n.include P/POSTTPC.IC\r\n");
  // Map positions are running sums of file sizes: PRETPC.IC starts at 0, A.IC after its 100 bytes,
  // and POSTTPC.IC at 100 + 250 = 350.
  EXPECT_EQ(read("P/P.map"),
            "Mapfile for P\r\n"
            "Created: 31.12.23 23:59:08\r\n"
            "\r\n"
            "        file                            pos\r\n"
            "        P/PRETPC.IC                     0\r\n"
            "        P/A.IC                          100\r\n"
            "        P/POSTTPC.IC                    350\r\n");
}

TEST_F(BuildTest, CombinedFileGoesAtItsFirstTopicAndVanishedFilesAreSkipped) {
  write("P/C.IC", kHeader + ".TOPIC Zeta\r\n.TOPIC Alpha\r\n");
  write("P/M.IC", ".TOPIC Mid\r\n");
  write("P/G.IC", ".TOPIC Gone\r\n");
  auto p = open();
  // G.IC is deleted after loading, so it is skipped; C.IC comes after M.IC because its place
  // follows its first topic, Zeta, not Alpha or its file name.
  std::filesystem::remove(path("P/G.IC"));
  std::vector<SourceFile> files = helpSourceFiles(*p);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].relative, "P/M.IC");
  EXPECT_EQ(files[1].relative, "P/C.IC");
}

TEST_F(BuildTest, HelpTextKeepsOrderAndLongLines) {
  const std::string longLine(300, 'L');
  write("P/PRETPC.IC", ".TOPIC pre\r\n");
  write("P/B.IC", ".TOPIC b\r\n" + longLine + "\r\nno end");
  write("P/POSTTPC.IC", ".TOPIC post\rx\n");
  write("P/A.IC", ".TOPIC a\r\n");
  auto p = open();
  ASSERT_TRUE(buildHelpText(*p, path("out.txt"), progress_));
  // PRETPC.IC comes first and POSTTPC.IC last whatever the name order. The 300-character line
  // passes whole, a last line without an end gets \r\n, and the lone \r and \n around x each
  // become \r\n.
  EXPECT_EQ(read("out.txt"), ".TOPIC pre\r\n.TOPIC a\r\n.TOPIC b\r\n" + longLine + "\r\nno end\r\n.TOPIC post\r\nx\r\n");
}

TEST_F(BuildTest, SearchPosition) {
  standardProject();
  auto p = open();
  SearchPositionResult none = searchPosition(*p, "120", 0);
  // Before buildIncludeList has written the map, any search reports noMapFile.
  EXPECT_EQ(none.status, SearchStatus::noMapFile);
  EXPECT_EQ(searchPositionMessage(none), "No mapfile available!\r(Projevt has been changed and must be recompiled.)");
  ASSERT_TRUE(buildIncludeList(*p, progress_, when_));

  // 120 lies 20 bytes past A.IC's start at 100. $ marks hex, so $64 is 100, A.IC's first byte. 389
  // is POSTTPC.IC's last byte (350 + 39) and 390 lies past the end. Zero, negative numbers,
  // trailing letters and empty input are all refused.
  struct Case {
    const char* input;
    SearchStatus status;
    const char* file;
    int64_t offset;
  } cases[] = {
      {"120", SearchStatus::found, "P/A.IC", 20},   {"50", SearchStatus::found, "P/PRETPC.IC", 50},
      {"$64", SearchStatus::found, "P/A.IC", 0},    {"400", SearchStatus::notFound, "", 0},
      {"389", SearchStatus::found, "P/POSTTPC.IC", 39}, {"390", SearchStatus::notFound, "", 0},
      {"abc", SearchStatus::illegalInput, "", 0},
      {"0", SearchStatus::illegalInput, "", 0},     {"-5", SearchStatus::illegalInput, "", 0},
      {"12x", SearchStatus::illegalInput, "", 0},   {"", SearchStatus::illegalInput, "", 0},
  };
  for (const Case& c : cases) {
    SearchPositionResult r = searchPosition(*p, c.input, 0);
    EXPECT_EQ(r.status, c.status) << c.input;
    if (c.status != SearchStatus::found) continue;
    ASSERT_NE(r.located.entry, nullptr) << c.input;
    EXPECT_EQ(p->relativePath(r.located.entry->file), c.file) << c.input;
    EXPECT_EQ(r.located.offsetInTopic, c.offset) << c.input;
    EXPECT_EQ(r.located.entry->state, tsLoaded) << c.input;  // loaded from disk on the way
  }
  // A result with only its status set is enough to get the message texts.
  SearchPositionResult illegal, missing;
  illegal.status = SearchStatus::illegalInput;
  missing.status = SearchStatus::notFound;
  EXPECT_EQ(searchPositionMessage(illegal), "Illegale input");
  EXPECT_EQ(searchPositionMessage(missing), "Position not found!");
}

TEST_F(BuildTest, MapThatDoesNotFitTheTopics) {
  write("P/A.IC", ".TOPIC A\r\n");
  auto p = open();
  // Lines that are too short, that name a file the project lacks or that carry a number beyond
  // int64 give no entry for position 5.
  write("P/P.map", "Mapfile for P\r\n\r\n\r\n\r\n        P/Z.IC   short\r\n        P/GONE.IC                       0\r\n"
                   "        P/A.IC                          99999999999999999999\r\n");
  EXPECT_EQ(searchPosition(*p, "5", 0).status, SearchStatus::notFound);
  // A map made of binary bytes gives notFound as well.
  write("P/P.map", std::string("\0\xff\r\n", 4));
  EXPECT_EQ(searchPosition(*p, "5", 0).status, SearchStatus::notFound);
}

TEST_F(BuildTest, LocateErrorInCombinedFiles) {
  const std::string head = kHeader;
  write("P/C.IC", head + ".TOPIC One\r\n1\r\n.TOPIC Two\r\n2\r\n");
  auto p = open(true);
  // ".TOPIC One\r\n" is 12 bytes and "1\r\n" is 3, so topic Two starts 15 bytes past the header,
  // and two + 3 lies 3 bytes into it.
  const int64_t two = static_cast<int64_t>(head.size()) + 15;
  // The file name matches despite the backslash and the lower case.
  LocateResult r = locateError(*p, "P\\c.ic", two + 3, 1);
  ASSERT_EQ(r.status, LocateStatus::found);
  EXPECT_EQ(r.entry->name, "Two");
  EXPECT_EQ(r.offsetInTopic, 3);
  // Finding the error also moves the project's focus to that topic.
  EXPECT_EQ(p->topics().at(p->focused())->name, "Two");

  EXPECT_EQ(locateError(*p, "P/C.IC", 0, 1).status, LocateStatus::noEntry);  // before the first topic
  // The include list P.TXT holds no topic, so nothing is found there.
  EXPECT_EQ(locateError(*p, "P/P.TXT", 10, 0).status, LocateStatus::noEntry);
  EXPECT_EQ(locateError(*p, "", 10, 1).status, LocateStatus::noFile);
  // With 2 as the last argument the result is deeperInclude, for which locateMessage gives no
  // text.
  EXPECT_EQ(locateError(*p, "P/INC.TXT", 10, 2).status, LocateStatus::deeperInclude);
  EXPECT_EQ(locateMessage(LocateStatus::noFile), "Unable to find error adress (1).");
  EXPECT_EQ(locateMessage(LocateStatus::noEntry), "Unable to find error adress (2).");
  EXPECT_EQ(locateMessage(LocateStatus::deeperInclude), "");
}

TEST(ErrorPositionText, UndetectableBox) {
  // The offset is shown as eight hex digits, 0x1F as 0000001F, and the error number follows the
  // message in parentheses.
  EXPECT_EQ(undetectableErrorText("P/X.INC", 0x1F, 109, "Keyword expected"),
            "\x03undetectable error position\r\x03" + std::string(27, '\xdf') +
                "\r\r"
                "in file:   P/X.INC\r"
                "at offset: 0000001F\r"
                "Errormsg:  Keyword expected (109)");
}

}  // namespace
}  // namespace quillon
