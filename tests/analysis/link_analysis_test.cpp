// The topic list of a compiled help file with and without its constants,
// searching and resorting, the links to and from a page by the raw record
// scan, the animation order, the whole-word rule of the project topic, and
// damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "AnalysisFixture.h"
#include "analysis/Animation.h"
#include "analysis/LinkAnalysis.h"
#include "analysis/LinkScan.h"
#include "analysis/ProjectTopicMatch.h"
#include "analysis/TopicList.h"
#include "platform/Paths.h"

namespace quillon::testing {
namespace {

// Names of the list entries, in the list's current order.
std::vector<std::string> names(const TopicList& list) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).name);
  return out;
}

// Context numbers of the list entries, in the list's current order.
std::vector<uint16_t> numbers(const TopicList& list) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).number);
  return out;
}

// Records what a status window would show.
struct RecordingProgress : Progress {
  // Keeps each title and each width and height pair, so tests can count the status windows opened.
  void open(const std::string& title, int width, int height) override {
    titles.push_back(title);
    sizes.emplace_back(width, height);
  }
  void text(const std::string& t) override { texts.push_back(t); }
  void close() override { ++closed; }
  std::vector<std::string> titles, texts;
  std::vector<std::pair<int, int>> sizes;
  int closed = 0;
};

struct LinkAnalysisTest : ::testing::Test {
  TempDir dir;
  // Every test starts from a fresh compile of kLinkedSource into the scratch directory.
  void SetUp() override { ASSERT_TRUE(compileProject(kLinkedSource)); }
  LinkAnalysis open() {
    NoProgress none;
    // Reads P/P.HLP with the name "P" and shows no status window.
    return LinkAnalysis("P/P", "P", none);
  }
  // Overwrites bytes of the compiled help file in place at the given offset; the file keeps its
  // length.
  void patch(int64_t at, std::initializer_list<uint8_t> bytes) {
    std::fstream f("P/P.HLP", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    for (uint8_t b : bytes) f.put(static_cast<char>(b));
  }
};

TEST_F(LinkAnalysisTest, ListNamedFromTheConstantsFile) {
  RecordingProgress progress;
  LinkAnalysis a("P/P", "P", progress);
  ASSERT_EQ(a.state(), HelpFileState::ok);
  EXPECT_TRUE(a.constantsRead());
  // Two names of one topic are two entries with their own numbers, at one place.
  EXPECT_EQ(names(a.topics()),
            (std::vector<std::string>{"Alpha (20)", "AlphaTwo (21)", "Beta (30)", "Contents (10)", "Lonely (40)"}));
  EXPECT_EQ(a.entry(20)->position, a.entry(21)->position);
  EXPECT_NE(a.entry(20)->position, a.entry(30)->position);
  EXPECT_EQ(a.entry(21)->baseName(), "AlphaTwo");
  ASSERT_EQ(progress.titles.size(), 1u);
  EXPECT_EQ(progress.titles[0], "Parsing P.pas");
  // The status window is 30 columns by 5 rows.
  EXPECT_EQ(progress.sizes[0], std::make_pair(30, 5));
  // The unit has more than 16 lines: the count is shown every 16.
  ASSERT_FALSE(progress.texts.empty());
  EXPECT_EQ(progress.texts[0], "\rLine 16...");
  EXPECT_EQ(progress.closed, 1);
}

TEST_F(LinkAnalysisTest, WithoutConstantsOrWithSomeMissingNamesStayNumbers) {
  std::string pas = readText("P/P.PAS");
  // Deleting the hcBeta line leaves topic 30 without a constant, so it keeps the numbered name
  // hc30.
  const size_t beta = pas.find("  hcBeta");
  ASSERT_NE(beta, std::string::npos);
  writeText("P/P.PAS", pas.substr(0, beta) + pas.substr(pas.find('\n', beta) + 1));
  // The expectation places hc30 between Contents and Lonely, so this name order is not plain byte
  // order.
  EXPECT_EQ(names(open().topics()),
            (std::vector<std::string>{"Alpha (20)", "AlphaTwo (21)", "Contents (10)", "hc30", "Lonely (40)"}));

  ASSERT_TRUE(removeFile("P/P.PAS"));
  LinkAnalysis bare = open();
  EXPECT_FALSE(bare.constantsRead());
  EXPECT_EQ(names(bare.topics()), (std::vector<std::string>{"hc10", "hc20", "hc21", "hc30", "hc40"}));
}

TEST(ContextConstants, LinesThatNameAnEntry) {
  std::vector<TopicListEntry> entries;
  // Every entry starts with a numbered name; the position 12 plays no part in naming.
  for (uint16_t n : {3, 10, 11, 12, 60000}) entries.push_back(TopicListEntry{numberedName(n), n, 12});
  const std::string text =
      "unit X;\r\n"
      "  hcIntro               = 11;\r\n"
      "  hcHex = $0C;\r\n"
      "(*\r\n"
      "  hcClose = 3;\r\n"
      "*)\r\n"
      "const x = 10;\r\n"       // no hc constant
      "  hcBad = abc;\r\n"      // no number
      "  hcBig = 70000;\r\n"    // no context number
      "  hcHigh=60000;\n"       // a line end without CR, no blanks
      "  hcLater = 11;\r\n";    // a later line for the same number wins
  NoProgress none;
  // Four entries get names, though five lines match: both lines for 11 name the same entry. The
  // line inside the (* *) block still names 3, $0C is read as hex 12, and 10 stays hc10 because
  // "const x" is no hc constant.
  EXPECT_EQ(applyContextConstants(text, entries, none, "X.pas"), 4);
  EXPECT_EQ(entries[0].name, "Close (3)");
  EXPECT_EQ(entries[1].name, "hc10");
  EXPECT_EQ(entries[2].name, "Later (11)");
  EXPECT_EQ(entries[3].name, "Hex (12)");
  EXPECT_EQ(entries[4].name, "High (60000)");
}

TEST_F(LinkAnalysisTest, SearchAndResort) {
  TopicList list = open().topics();
  struct Case {
    TopicOrder order;
    const char* text;
    size_t line;
  };
  // Name order: Alpha, AlphaTwo, Beta, Contents, Lonely; number order 10 20 21 30 40.
  const Case cases[] = {
      {TopicOrder::byName, "", 0},       {TopicOrder::byName, "alphat", 1}, {TopicOrder::byName, "B", 2},
      {TopicOrder::byName, "C", 3},      {TopicOrder::byName, "zz", 4},     {TopicOrder::byNumber, "", 0},
      {TopicOrder::byNumber, "21", 2},   {TopicOrder::byNumber, "25", 3},   {TopicOrder::byNumber, "0", 0},
      {TopicOrder::byNumber, "99999", 4}, {TopicOrder::byNumber, "x", 0},
  };
  for (const Case& c : cases) {
    list.resort(c.order);
    EXPECT_EQ(list.search(c.text), c.line) << c.text;
  }
  list.resort(TopicOrder::byNumber);
  EXPECT_EQ(numbers(list), (std::vector<uint16_t>{10, 20, 21, 30, 40}));
  EXPECT_EQ(list.indexOfNumber(30), 3u);
  // A number not in the list gives size() as its index.
  EXPECT_EQ(list.indexOfNumber(31), list.size());
  list.resort(TopicOrder::byName);
  EXPECT_EQ(list.at(0).name, "Alpha (20)");
  // digitsOnly keeps the digits of a text in their order.
  EXPECT_EQ(digitsOnly("a1-2 3"), "123");
  // An entry of a number already listed is not taken twice.
  EXPECT_FALSE(list.insert(TopicListEntry{"Other", 30, 0}));
  // A new number is accepted and sorted in at once: in name order Aardvark comes before Alpha.
  EXPECT_TRUE(list.insert(TopicListEntry{"Aardvark (5)", 5, 0}));
  EXPECT_EQ(list.at(0).number, 5);
}

TEST_F(LinkAnalysisTest, LinksToEachContextNumberOnce) {
  LinkAnalysis a = open();
  RecordingProgress progress;
  // Contents links to Alpha twice; Alpha links to itself, so both of its
  // names lead to it; Beta links to both names.
  LinkListResult to = a.linksTo(20, TopicOrder::byNumber, progress);
  // Contents appears once although it links to Alpha twice; 20 and 21 are both listed because the
  // page for both names links to itself.
  EXPECT_EQ(numbers(to.list), (std::vector<uint16_t>{10, 20, 21, 30}));
  EXPECT_EQ(to.unreadable, 0);
  // Each search opens one status window, writes one text and closes it.
  EXPECT_EQ(progress.titles, std::vector<std::string>{"Searching links..."});
  EXPECT_EQ(progress.texts, std::vector<std::string>{"\rPlease wait..."});
  EXPECT_EQ(progress.closed, 1);

  // Only Beta links to AlphaTwo by that name.
  EXPECT_EQ(numbers(a.linksTo(21, TopicOrder::byNumber, progress).list), (std::vector<uint16_t>{30}));
  // Lonely has no pages linking to it, so the list is empty.
  EXPECT_TRUE(a.linksTo(40, TopicOrder::byName, progress).list.empty());
  LinkListResult toContents = a.linksTo(10, TopicOrder::byName, progress);
  EXPECT_EQ(names(toContents.list), (std::vector<std::string>{"Alpha (20)", "AlphaTwo (21)", "Beta (30)"}));
}

TEST_F(LinkAnalysisTest, LinksFromInListOrder) {
  LinkAnalysis a = open();
  RecordingProgress progress;
  // Contents: Alpha, Beta, Alpha again and a topic never defined.
  LinkListResult from = a.linksFrom(10, TopicOrder::byName, progress);
  EXPECT_TRUE(from.pageHasLinks);
  // The second Alpha link is listed once and Ghost, defined by no topic, is dropped.
  EXPECT_EQ(names(from.list), (std::vector<std::string>{"Alpha (20)", "Beta (30)"}));
  // Links from Beta come in the order asked for, not in the order written on the page.
  EXPECT_EQ(numbers(a.linksFrom(30, TopicOrder::byNumber, progress).list), (std::vector<uint16_t>{10, 20, 21}));
  EXPECT_EQ(names(a.linksFrom(30, TopicOrder::byName, progress).list),
            (std::vector<std::string>{"Alpha (20)", "AlphaTwo (21)", "Contents (10)"}));
  progress.titles.clear();
  LinkListResult lonely = a.linksFrom(40, TopicOrder::byName, progress);
  EXPECT_TRUE(lonely.pageReadable);
  EXPECT_FALSE(lonely.pageHasLinks);
  EXPECT_TRUE(progress.titles.empty());  // no status window for a page without links
}

TEST_F(LinkAnalysisTest, CompressedFileGivesTheSameLinks) {
  // The same source compiled with compression replaces the file SetUp wrote.
  ASSERT_TRUE(compileProject(kLinkedSource, true));
  LinkAnalysis a = open();
  NoProgress none;
  EXPECT_EQ(numbers(a.linksTo(20, TopicOrder::byNumber, none).list), (std::vector<uint16_t>{10, 20, 21, 30}));
  EXPECT_EQ(numbers(a.linksFrom(30, TopicOrder::byNumber, none).list), (std::vector<uint16_t>{10, 20, 21}));
}

TEST_F(LinkAnalysisTest, CppFramedFileGivesTheSameListAndLinksNamedFromItsHeader) {
  // The stale unit names number 10 hcStale; the expected list shows that, for a C++ target, names
  // come from P.h and the stale unit is not read.
  writeText("P/P.PAS", "unit P;\r\nconst\r\n  hcStale = 10;\r\nend.\r\n");  // left from a Pascal compile
  writeText("P/P.TXT", std::string(kLinkedSource) + ".topic Close\r\nThe framework's own.\r\n");
  CompileTarget target{"P", "P", "", ""};
  target.helpTarget = HelpTarget::cpp;
  CompilerOptions options;
  NoProgress none;
  ASSERT_FALSE(compileHelp(target, options, 0, none).fatal());
  RecordingProgress progress;
  LinkAnalysis a("P/P", "P", progress);
  ASSERT_EQ(a.state(), HelpFileState::ok);
  EXPECT_EQ(names(a.topics()),
            (std::vector<std::string>{"Alpha (20)", "AlphaTwo (21)", "Beta (30)", "Close (65319)", "Contents (10)",
                                      "Lonely (40)"}));
  ASSERT_FALSE(progress.titles.empty());
  // The C++ target parses P.h instead of P.pas.
  EXPECT_EQ(progress.titles[0], "Parsing P.h");
  EXPECT_EQ(numbers(a.linksTo(20, TopicOrder::byNumber, none).list), (std::vector<uint16_t>{10, 20, 21, 30}));
  EXPECT_EQ(numbers(a.linksFrom(30, TopicOrder::byNumber, none).list), (std::vector<uint16_t>{10, 20, 21}));
  EXPECT_EQ(a.linksTo(20, TopicOrder::byNumber, none).unreadable, 0);
}

TEST_F(LinkAnalysisTest, DamagedTopicLeavesAPartialList) {
  const int32_t beta = open().entry(30)->position;
  // Beta's topic record is damaged in two bytes, four past its position.
  patch(beta + 4, {0xFF, 0xFF});  // the first paragraph claims 65535 bytes
  LinkAnalysis a = open();
  NoProgress none;
  ASSERT_EQ(a.state(), HelpFileState::ok);
  // The index is intact, so all five topics stay listed.
  EXPECT_EQ(a.topics().size(), 5u);
  LinkListResult to = a.linksTo(20, TopicOrder::byNumber, none);
  // Beta, the only broken page, drops out of the links to Alpha and is counted as unreadable.
  EXPECT_EQ(numbers(to.list), (std::vector<uint16_t>{10, 20, 21}));
  EXPECT_EQ(to.unreadable, 1);
  EXPECT_FALSE(a.linksFrom(30, TopicOrder::byNumber, none).pageReadable);
  // The next topic is read again after the failure.
  EXPECT_TRUE(a.linksFrom(40, TopicOrder::byNumber, none).pageReadable);
}

TEST_F(LinkAnalysisTest, UnreadableFilesGiveAnEmptyList) {
  std::string hlp = readText("P/P.HLP");
  writeText("P/P.HLP", hlp.substr(0, hlp.size() / 2));  // cut off: the index is gone
  LinkAnalysis cut = open();
  EXPECT_EQ(cut.state(), HelpFileState::damaged);
  EXPECT_TRUE(cut.topics().empty());
  NoProgress none;
  // With the index gone there is no topic to scan, so no page can link.
  EXPECT_TRUE(cut.linksTo(10, TopicOrder::byName, none).list.empty());
  EXPECT_FALSE(cut.linksFrom(10, TopicOrder::byName, none).pageReadable);

  writeText("P/P.HLP", "just some text, no help file\r\n");
  EXPECT_EQ(open().state(), HelpFileState::damaged);
  ASSERT_TRUE(removeFile("P/P.HLP"));
  LinkAnalysis missing = open();
  // A missing file reports a different state from a damaged one.
  EXPECT_EQ(missing.state(), HelpFileState::cannotOpen);
  EXPECT_EQ(missing.readStatus(), ReadStatus::missing);
}

TEST_F(LinkAnalysisTest, EveryFlippedByteIsSurvived) {
  const std::string good = readText("P/P.HLP");
  // A fixed seed makes every run flip the same values.
  std::mt19937 random(7);
  NoProgress none;
  for (size_t at = 0; at < good.size(); ++at) {
    std::string bad = good;
    // The XOR value is 1 to 255, so each byte is always changed. The test has no expectation: each
    // damaged file must only be opened and scanned for every listed topic without failing.
    bad[at] = static_cast<char>(bad[at] ^ (1 + random() % 255));
    writeText("P/P.HLP", bad);
    LinkAnalysis a = open();
    for (size_t i = 0; i < a.topics().size(); ++i) {
      const uint16_t n = a.topics().at(i).number;
      a.linksTo(n, TopicOrder::byName, none);
      a.linksFrom(n, TopicOrder::byNumber, none);
    }
  }
}

TEST(Animation, OrderAtBothEndsAndAcrossSharedPositions) {
  // Numbers 10 20 21 30 40; 20 and 21 are one topic.
  TopicList list({{"a", 10, 100}, {"b", 20, 200}, {"c", 21, 200}, {"d", 30, 300}, {"e", 40, 400}},
                 TopicOrder::byNumber);
  // The animation reads and changes this delay through a reference, as the second Animation test
  // shows.
  uint32_t delay = kAnimationStartDelay;
  TopicAnimation anim(list, delay);
  anim.start(0, 1000);
  std::vector<size_t> shown;
  uint32_t now = 1000;
  for (int i = 0; i < 8; ++i) {
    now += delay;
    // A step is due exactly delay ticks after the last one and not a tick earlier.
    EXPECT_FALSE(anim.due(now - 1));
    ASSERT_TRUE(anim.due(now));
    shown.push_back(anim.step(now));
  }
  // Forwards past the second name, back from the end, once more past the
  // first name, and forwards again from the start.
  EXPECT_EQ(shown, (std::vector<size_t>{1, 3, 4, 3, 2, 0, 1, 3}));

  // A list of one topic's names still moves on after 200 of them.
  std::vector<TopicListEntry> same;
  for (uint16_t n = 0; n < 300; ++n) same.push_back({"x", n, 500});
  TopicList names(same, TopicOrder::byNumber);
  int direction = 1;
  // Entries with the same position as the start are skipped for 200 entries at most, so from 0 the
  // next is 201.
  EXPECT_EQ(nextAnimationEntry(names, 0, direction, 500), 201u);
  direction = 1;
  // At the end of the list the direction turns to -1 and the animation steps back one entry, since
  // the passed position 1 differs from theirs.
  EXPECT_EQ(nextAnimationEntry(names, 299, direction, 1), 298u);
  EXPECT_EQ(direction, -1);
  TopicList one({{"x", 1, 5}}, TopicOrder::byName);
  direction = 1;
  // A list of one entry stays on it.
  EXPECT_EQ(nextAnimationEntry(one, 0, direction, 5), 0u);
}

TEST(Animation, DelayStaysWithinItsRange) {
  TopicList list({{"a", 1, 1}, {"b", 2, 2}}, TopicOrder::byNumber);
  uint32_t delay = 1;
  TopicAnimation anim(list, delay);
  anim.start(0, 50);
  anim.faster();
  anim.faster();
  // Each faster() lowers the delay by one, and it never goes below 0, where a step is due at once.
  EXPECT_EQ(delay, 0u);
  EXPECT_TRUE(anim.due(50));
  EXPECT_EQ(anim.ticksUntilDue(50), 0u);
  delay = kAnimationMaxDelay - 1;
  anim.slower();
  anim.slower();
  // Each slower() raises it by one, up to kAnimationMaxDelay; started at 50, ten ticks are already
  // gone at 60.
  EXPECT_EQ(delay, kAnimationMaxDelay);
  EXPECT_EQ(anim.ticksUntilDue(60), kAnimationMaxDelay - 10);
  anim.stop();
  // After stop() no time is ever due.
  EXPECT_FALSE(anim.due(100000));
}

TEST(ProjectTopic, WholeWordRule) {
  struct Case {
    const char* line;
    const char* name;
    bool names;
  };
  // A name matches only as a whole word, bounded by the line's ends, commas, blanks, '=' or '+',
  // and whatever its case; a letter, digit, '.' or '-' next to it rejects that occurrence, though
  // a later one on the line can still match. An empty line or an empty name never matches.
  const Case cases[] = {
      {"Intro", "Intro", true},         {"Intro, Start=10", "Start", true}, {"Intro,Start", "Start", true},
      {"Intro = 5", "intro", true},     {"A+Intro=5", "Intro", true},       {"Introduction", "Intro", false},
      {"MyIntro", "Intro", false},      {"Intro.x", "Intro", false},        {"Intro2, Intro", "Intro", true},
      {"Pre-Intro", "Intro", false},    {"", "Intro", false},               {"Intro", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(nameLineNames(c.line, c.name), c.names) << c.line << " / " << c.name;
}

}  // namespace
}  // namespace quillon::testing
