// quillon.ini: reading rules, the exact file written, round trips, and the
// desktop lines through the registry of window kinds.

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ConfigFile.h"
#include "common/IniReader.h"
#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "support/TempDir.h"
#include "tv/Fixture.h"

namespace quillon {
namespace {

using quillon::testing::crlf;

// Reads the four sections of one text in turn into the same Settings, so that later sections
// overwrite earlier values and all share the hooks.
Settings readAll(const std::string& text, const ConfigReadHooks& hooks = {}) {
  Settings s;
  for (const char* section : {"Quillon", "Compiler", "Desktop", "History"})
    readConfigSectionText(text, section, s, hooks);
  return s;
}

struct ReadCase {
  const char* section;
  const char* line;
  std::function<bool(const Settings&)> holds;
};

// Section and key names ignore case, leading blanks are skipped, and "ja" counts as yes.
// CompressedHelp and CompileTwice under [Quillon] land in the compiler options. GenIndex "1" under
// [Compiler] ends false. "$10" is read as hex 16. A missing fourth number reads as 0. A saver
// delay of 5 comes out as 20. MinAvailMem without blanks around "=" stays 0. Unknown keys leave
// the defaults.
TEST(ConfigRead, KeysFollowTheReadingRules) {
  const ReadCase cases[] = {
      {"Quillon", "SplitByTopic = 1", [](const Settings& s) { return s.splitByTopic; }},
      {"Quillon", "splitbytopic = ja", [](const Settings& s) { return s.splitByTopic; }},
      {"Quillon", "   ViewWarnings = No", [](const Settings& s) { return !s.viewWarnings; }},
      {"Quillon", "CompressedHelp = yes", [](const Settings& s) { return s.compiler.compressedHelp; }},
      {"Quillon", "CompileTwice = 1", [](const Settings& s) { return s.compiler.compileTwice; }},
      {"Compiler", "GenIndex = 1", [](const Settings& s) { return !s.compiler.genIndex; }},
      {"Compiler", "FirstUp = Ja", [](const Settings& s) { return s.compiler.firstUp; }},
      {"Compiler", "IndexPage = $10", [](const Settings& s) { return s.compiler.indexPage == 16; }},
      {"Compiler", "CIndexTitle = Index of all", [](const Settings& s) { return s.compiler.indexTitle == "Index of all"; }},
      {"Quillon", "Editor = 130 2 200 60",
       [](const Settings& s) { return s.rect(RememberedRect::editor) == tv::TRect(10, 2, 80, 10); }},
      {"Quillon", "Projekt = 1 2 3", [](const Settings& s) { return s.rect(RememberedRect::project) == tv::TRect(1, 2, 3, 0); }},
      {"Quillon", "Saver = 1 5 0 0", [](const Settings& s) { return s.saver.active && s.saver.seconds == 20; }},
      {"Quillon", "Saver = 0 600 1 1",
       [](const Settings& s) { return !s.saver.active && s.saver.seconds == 600 && s.saver.stars && s.saver.blank; }},
      {"Quillon", "MinAvailMem=2048", [](const Settings& s) { return s.minAvailMem == 0; }},
      {"Quillon", "MinAvailMem = $800", [](const Settings& s) { return s.minAvailMem == 2048; }},
      {"Quillon", "MinAvailMem = ", [](const Settings& s) { return s.minAvailMem == 0; }},
      {"Quillon", "PrintFilter = lpr -P  x", [](const Settings& s) { return s.printFilter == "lpr -P  x"; }},
      {"Quillon", "ExternalEditor =", [](const Settings& s) { return s.externalEditor.empty(); }},
      {"Quillon", "NoSuchKey = 1", [](const Settings& s) { return !s.splitByTopic && s.viewWarnings; }},
  };
  for (const ReadCase& c : cases) {
    // The tested line sits between an [Other] and a [Tail] section that set other keys. A case can
    // only pass if reading stops at the named section's end and never starts early.
    std::string text = crlf({"[Other]", "SplitByTopic = Yes", std::string("[") + c.section + "]", c.line, "[Tail]",
                             "GenIndex = Yes"});
    Settings s;
    readConfigSectionText(text, c.section, s);
    EXPECT_TRUE(c.holds(s)) << c.section << ": " << c.line;
  }
}

// Two sections whose names differ only in case are both read. The switch hook runs once, as soon
// as 43/50Lines turns on; the later "No" clears the flag without a second call.
TEST(ConfigRead, LineModeSwitchesAtOnceAndSecondSectionCounts) {
  int switches = 0;
  ConfigReadHooks hooks;
  hooks.switchLineMode = [&] { ++switches; };
  Settings s = readAll(crlf({"[Quillon]", "43/50Lines = Yes", "[Compiler]", "TopicTab = 30", "[quillon]",
                             "PreloadTopic = Yes", "43/50Lines = No"}),
                       hooks);
  EXPECT_EQ(switches, 1);
  EXPECT_FALSE(s.lines4350);
  EXPECT_TRUE(s.preloadTopic);
  EXPECT_EQ(s.compiler.topicTab, 30);
}

// With no quillon.ini present the read returns 2 and touches no setting.
TEST(ConfigRead, MissingFileKeepsDefaults) {
  quillon::testing::TempDir dir;
  Settings s;
  s.splitByTopic = true;
  EXPECT_EQ(readConfigSection("", "Quillon", s), 2);
  EXPECT_TRUE(s.splitByTopic);
}

// A link to /dev/zero, a fifo and a file longer than kMaxSettingsFileSize all give 5, and no key
// of them is taken.
TEST(ConfigRead, DevicesFifosAndHugeFilesAreNotRead) {
  quillon::testing::TempDir dir;
  Settings s;
  s.splitByTopic = true;
  ASSERT_EQ(::symlink("/dev/zero", "quillon.ini"), 0);  // would fill the memory
  EXPECT_EQ(readConfigSection("", "Quillon", s), 5);
  ::unlink("quillon.ini");
  ASSERT_EQ(::mkfifo("quillon.ini", 0644), 0);  // would wait for a writer
  EXPECT_EQ(readConfigSection("", "Quillon", s), 5);
  ::unlink("quillon.ini");
  quillon::testing::writeText("quillon.ini", "[Quillon]\r\nSplitByTopic = No\r\n" +
                                                 std::string(kMaxSettingsFileSize, ';'));
  EXPECT_EQ(readConfigSection("", "Quillon", s), 5);
  EXPECT_TRUE(s.splitByTopic);  // nothing of it was taken
}

// Writing through a symlink keeps the link and the target's 0600 mode. A read-only target gives
// readOnly and stays unchanged, and a fifo gives notRegularFile.
TEST(ConfigWrite, RewriteKeepsBitsAndLinksAndLeavesReadOnlyFilesAlone) {
  quillon::testing::TempDir dir;
  makeDirectory("real");
  quillon::testing::writeText("real/quillon.ini", "old");
  ASSERT_EQ(::chmod("real/quillon.ini", 0600), 0);
  ASSERT_EQ(::symlink("real/quillon.ini", "quillon.ini"), 0);
  Settings s;
  ASSERT_EQ(writeConfiguration("", s, nullptr), ReplaceStatus::ok);
  struct stat st {};
  ASSERT_EQ(::lstat("quillon.ini", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat("real/quillon.ini", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(quillon::testing::readText("real/quillon.ini"), configText(s, tv::allHistory(), {}));

  ASSERT_EQ(::chmod("real/quillon.ini", 0444), 0);
  s.splitByTopic = true;
  EXPECT_EQ(writeConfiguration("", s, nullptr), ReplaceStatus::readOnly);
  EXPECT_EQ(quillon::testing::readText("real/quillon.ini").find("SplitByTopic = Yes"), std::string::npos);
  ::unlink("quillon.ini");
  ASSERT_EQ(::mkfifo("quillon.ini", 0644), 0);
  EXPECT_EQ(writeConfiguration("", s, nullptr), ReplaceStatus::notRegularFile);
}

// Lines end in CRLF. An empty value still keeps the blank after "=", and the [History] and
// [Desktop] sections stay empty.
TEST(ConfigWrite, DefaultsGiveTheExactFile) {
  Settings s;
  std::string expected = defaultHeaderBlock() +
                         crlf({"[Quillon]", "SplitByTopic = No", "PreloadTopic = No", "43/50Lines = No",
                               "CompressedHelp = No", "ViewWarnings = Yes", "InsertOldTopic = No",
                               "EditAutoIndent = Yes", "EditOverwrite = No",
                               "PrintFilter = prnfltr /null /epson <print.dat", "ExternalEditor = ",
                               "MinAvailMem = 0", "CompileTwice = No", "Saver = 1 360 0 0", "", "[History]", "",
                               "[Compiler]", "LinesAfter = 0", "TopicTab = 20", "GenIndex = Yes", "IndexTab = 20",
                               "IndexPage = 99", "CIndexTopic = indexpage", "CIndexTitle = Inhaltsverzeichnis",
                               "FirstStart = 10", "SecondStart = 60002", "FirstUp = Yes", "SecondUp = Yes",
                               "CreateInclude = No", "", "[Desktop]"});
  EXPECT_EQ(configText(s, {}, {}), expected);
}

// Every value is set away from its default. A write then a fresh read of all four sections (each
// returning 0) must give the same text.
TEST(ConfigWrite, NonDefaultValuesAndHistoriesSurviveAWriteAndARead) {
  quillon::testing::TempDir dir;
  tv::clearHistory();
  Settings s;
  s.splitByTopic = s.preloadTopic = s.lines4350 = s.insertOldTopic = s.editOverwrite = true;
  s.viewWarnings = s.editAutoIndent = false;
  s.compiler.compressedHelp = s.compiler.compileTwice = true;
  s.printFilter = "lpr";
  s.externalEditor = "vi -n";
  s.minAvailMem = 4096;
  s.rect(RememberedRect::helpView) = tv::TRect(2, 3, 70, 20);
  s.rect(RememberedRect::menu) = tv::TRect(0, 1, 119, 49);
  s.spyRect = tv::TRect(5, 5, 40, 12);
  s.saver = SaverSettings{false, 90, false, true};
  CompilerOptions& c = s.compiler;
  c.linesAfter = 2;
  c.topicTab = 25;
  c.genIndex = false;
  c.indexTab = 30;
  c.indexPage = 0;
  c.indexTopic = "register";
  c.indexTitle = "Contents";
  c.firstStart = 1000;
  c.secondStart = 65535;
  c.firstUp = false;
  c.createInclude = true;
  // History id 112 keeps its entries in insertion order, while 117 is not written. In the file, id
  // 101 comes before 112 and the Spy line opens [Desktop].
  for (const char* e : {"zeta", "alpha", "mid dle"}) tv::historyAdd(112, e);
  tv::historyAdd(101, "one");
  tv::historyAdd(117, "not saved");

  ASSERT_EQ(writeConfiguration("", s, nullptr), ReplaceStatus::ok);
  tv::clearHistory();
  Settings back;
  for (const char* section : {"Quillon", "Compiler", "Desktop", "History"})
    EXPECT_EQ(readConfigSection("", section, back), 0);

  EXPECT_EQ(configText(back, {}, {}), configText(s, {}, {}));
  EXPECT_EQ(tv::historyList(112), (std::vector<std::string>{"zeta", "alpha", "mid dle"}));
  EXPECT_EQ(tv::historyList(101), (std::vector<std::string>{"one"}));
  EXPECT_EQ(tv::historyCount(117), 0);
  std::string text;
  ASSERT_TRUE(readFile("quillon.ini", text));
  EXPECT_NE(text.find("History = 101 one\r\nHistory = 112 zeta\r\nHistory = 112 alpha\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Desktop]\r\nSpy = Spy 5 5 40 12\r\n"), std::string::npos);
  tv::clearHistory();
}

// ---- desktop -----------------------------------------------------------------

struct Opened {
  std::string kind;
  DesktopLineValue value;
};

// A reader is registered for each kind, recording the calls in order. The view kind is added with
// 2, and its lines carry two numbers after the rectangle.
struct DesktopReading : ::testing::Test {
  DesktopRegistry registry;
  std::vector<Opened> opened;
  void SetUp() override {
    for (const char* k : {kDeskOpen, kDeskColorTool, kDeskFile, kDeskLife, kDeskStringTable, kDeskMenu})
      registry.add(k, [this, k](const DesktopLineValue& v) { opened.push_back({k, v}); });
    registry.add(kDeskView, [this](const DesktopLineValue& v) { opened.push_back({kDeskView, v}); }, 2);
  }
};

// The Open line under [History] is outside [Desktop] and opens nothing. The lines that do open
// leave six calls.
TEST_F(DesktopReading, LinesOpenTheirKindsInOrder) {
  Settings s;
  s.rect(RememberedRect::project) = tv::TRect(1, 1, 30, 15);
  ConfigReadHooks hooks;
  hooks.desktop = &registry;
  readConfigSectionText(crlf({"[Desktop]", "Spy = Spy 2 3 40 12", "Open = NOTES", "Open = HELP 0 1 60 20",
                              "Open = Colortool  5 5 30 15", "Open = ", "File = ", "Warning = HELP 0 0 10 10",
                              "File = /tmp/open notes.txt 0 1 80 20", "View = /tmp/a.txt 1 2 78 22 40 3",
                              "StringTable = STR 1 1 40 10", "Menu = MEN 1 1 40 10", "Life = Life  2 2 30 12",
                              "[History]", "Open = LATER 1 1 2 2"}),
                        "Desktop", s, hooks);
  ASSERT_EQ(opened.size(), 6u);
  EXPECT_EQ(s.spyRect, tv::TRect(2, 3, 40, 12));
  // A project without a rectangle takes the remembered one; one with a
  // rectangle becomes the remembered one.
  EXPECT_EQ(opened[0].kind, kDeskOpen);
  EXPECT_EQ(opened[0].value.name, "NOTES");
  EXPECT_EQ(opened[0].value.bounds, tv::TRect(1, 1, 30, 15));
  EXPECT_EQ(opened[1].value.name, "HELP");
  // The rectangle given with HELP becomes the remembered project rectangle.
  EXPECT_EQ(s.rect(RememberedRect::project), tv::TRect(0, 1, 60, 20));
  EXPECT_EQ(opened[2].kind, kDeskColorTool);
  EXPECT_EQ(opened[2].value.bounds, tv::TRect(5, 5, 30, 15));
  // Lines without a name open nothing; nor does a warnings line while its
  // kind has no reader. A path that holds "open" and a blank stays a file
  // line. String tables and menu editors are never reopened.
  EXPECT_EQ(opened[3].kind, kDeskFile);
  EXPECT_EQ(opened[3].value.name, "/tmp/open notes.txt");
  EXPECT_EQ(opened[3].value.bounds, tv::TRect(0, 1, 80, 20));
  EXPECT_EQ(opened[4].kind, kDeskView);
  EXPECT_EQ(opened[4].value.bounds, tv::TRect(1, 2, 78, 22));
  EXPECT_EQ(opened[4].value.extra, (std::vector<long>{40, 3}));
  EXPECT_EQ(opened[5].kind, kDeskLife);
  EXPECT_EQ(opened[5].value.bounds, tv::TRect(2, 2, 30, 12));
}

// A window with a fixed desktop line and remembered kind. valid(cmClose) returns agrees, so a test
// can make a window refuse to close.
class SavedWindow : public tv::TWindow, public PersistentWindow {
public:
  SavedWindow(const tv::TRect& r, std::optional<DesktopLine> line, std::optional<RememberedRect> kind = {},
              bool agrees = true)
      : tv::TWindow(r, "w", 0), line_(std::move(line)), kind_(kind), agrees_(agrees) {}
  std::optional<DesktopLine> desktopLine() override { return line_; }
  std::optional<RememberedRect> rememberedKind() const override { return kind_; }
  bool valid(uint16_t command) override { return command == tv::cmClose ? agrees_ : tv::TWindow::valid(command); }

private:
  std::optional<DesktopLine> line_;
  std::optional<RememberedRect> kind_;
  bool agrees_;
};

struct DesktopWriting : tvtest::Fixture {
  quillon::testing::TempDir dir;
};

// The plain window has no line, and the editor that refuses cmClose is left out. The project
// window's bounds replace the remembered 9 9 19 19 in the Projekt line.
TEST_F(DesktopWriting, OpenWindowsGiveTheirLinesBackmostFirst) {
  app->insertWindow(new SavedWindow(tv::TRect(0, 0, 40, 10), projectDesktopLine("HELP"), RememberedRect::project));
  app->insertWindow(new tv::TWindow(tv::TRect(1, 1, 30, 8), "plain", 0));
  app->insertWindow(new SavedWindow(tv::TRect(2, 2, 50, 12), fileEditorDesktopLine("/tmp/x.txt"), {}, false));
  app->insertWindow(new SavedWindow(tv::TRect(3, 3, 60, 20), fileViewerDesktopLine("/tmp/y.txt", 12, 4)));
  app->insertWindow(new SavedWindow(tv::TRect(4, 4, 20, 10), colorToolDesktopLine()));
  Settings s;
  s.rect(RememberedRect::project) = tv::TRect(9, 9, 19, 19);
  ASSERT_EQ(writeConfiguration("", s, tv::TProgram::deskTop), ReplaceStatus::ok);
  std::string text;
  ASSERT_TRUE(readFile("quillon.ini", text));
  EXPECT_NE(text.find("Projekt = 0 0 40 10\r\n"), std::string::npos);
  size_t desk = text.find("[Desktop]\r\n");
  ASSERT_NE(desk, std::string::npos);
  EXPECT_EQ(text.substr(desk), crlf({"[Desktop]", "Open = HELP 0 0 40 10", "View = /tmp/y.txt 3 3 60 20 12 4",
                                     "Open = Colortool  4 4 20 10"}));
}

// Of 23 windows only the 20 backmost are saved, from f0 to f19.
TEST_F(DesktopWriting, AtMostTwentyWindowsAreSaved) {
  for (int i = 0; i < 23; ++i)
    app->insertWindow(new SavedWindow(tv::TRect(i, 1, i + 20, 10), fileEditorDesktopLine("f" + std::to_string(i))));
  DesktopSnapshot snap = collectDesktop(tv::TProgram::deskTop);
  ASSERT_EQ(snap.lines.size(), 20u);
  EXPECT_EQ(snap.lines.front(), "File = f0 0 1 20 10");
  EXPECT_EQ(snap.lines.back(), "File = f19 19 1 39 10");
}

}  // namespace
}  // namespace quillon
