// The project window on a headless screen over a real project directory:
// list lines and marks through load, edit, hand-back, save, unload, delete
// and rescan; buttons that follow the list; the search line; the Close
// sequence; compiling and being led to an error; bad directories and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "project/ui/ProjectWindow.h"
#include "project/ui/WarningsWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "support/WorkspaceFixture.h"
#include "common/Messages.h"

namespace {

using namespace tv;
using namespace quillon;
namespace fs = std::filesystem;

// A topic editor stand-in: it holds the entry until it is closed, and may
// refuse to close (its author said Cancel).
class FakeEditor : public TWindow, public RoleWindow {
 public:
  FakeEditor(TProjectWindow& pw, TTopicEntry& e)
      : TWindow(TRect(0, 0, 30, 8), pw.projectName() + ": " + e.name, wnNoNumber), pw_(pw), entry_(&e),
        text(e.text) {}
  WindowRole windowRole() const override { return WindowRole::topicEditor; }
  std::string boundProject() const override { return pw_.projectName(); }
  bool valid(uint16_t command) override {
    if (command == cmClose && refuse) return false;
    return TWindow::valid(command);
  }
  void shutDown() override {
    if (entry_) pw_.takeBack(entry_, text, modified, getBounds());
    entry_ = nullptr;
    TWindow::shutDown();
  }
  TProjectWindow& pw_;
  TTopicEntry* entry_;
  std::string text;
  bool modified = false;
  bool refuse = false;
};

struct ProjectWindowTest : quillon::testing::WorkspaceFixture {
  std::vector<std::pair<FakeEditor*, EditorPlace>> opened;

  void SetUp() override {
    enterWorkspace("pw", {"DEMO"},
                   "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[DEMO]\r\nTypus = Helpfile\r\nDescription = demo\r\n\r\n");
    programWorkDir() = "";
    startApp();
    projectWindowHooks().openTopicEditor = [this](TProjectWindow& pw, TTopicEntry& e, const EditorPlace& place) {
      auto* w = new FakeEditor(pw, e);
      TProgram::application->insertWindow(w);
      opened.emplace_back(w, place);
      return static_cast<TWindow*>(w);
    };
  }
  void TearDown() override {
    app.reset();
    projectWindowHooks() = ProjectWindowHooks{};
    leaveWorkspace();
  }
  TProjectWindow* openDemo() {
    TProjectWindow* w = openHelpProjectWindow("DEMO");
    app->paint();
    return w;
  }
  std::vector<std::string> lines(TProjectWindow* w) {
    std::vector<std::string> out;
    for (int i = 0; i < w->list()->range; ++i) out.push_back(w->list()->getText(i, 80));
    return out;
  }
};

const char* kCombined = "; %COMBINED%  -> Do not REMOVE or MODIFY this line!!\r\n";

TEST_F(ProjectWindowTest, ListsTopicsWithTheirMarksThroughEditSaveAndUnload) {
  programSettings().preloadTopic = true;
  write("DEMO/TO1.IC", std::string(kCombined) + ".TOPIC Beta\r\nb\r\n.TOPIC Alpha\r\na\r\n");
  write("DEMO/TO2.IC", ".TOPIC Gamma\r\ng\r\n");
  TProjectWindow* w = openDemo();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getTitle(80), "Helpfile: DEMO");
  EXPECT_EQ(w->helpCtx, hcProjectWindow);
  const std::string loaded = "\xFB ";
  EXPECT_EQ(lines(w), (std::vector<std::string>{loaded + "Alpha", loaded + "Beta", loaded + "Gamma"}));
  EXPECT_TRUE(drv.find("Alpha"));
  for (uint16_t c : {cmEditTopic, cmDeleteTopic, cmSaveTopic, cmCompileProject, cmRunProject})
    EXPECT_TRUE(TView::commandEnabled(c)) << c;

  // Edit: the editor holds it; a modified hand-back marks it changed.
  w->project().setFocused(1);
  w->editFocused();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(lines(w)[1], "e Beta");
  EXPECT_EQ(w->openEditors(), 1);
  opened[0].first->text = ".TOPIC Beta\r\nchanged\r\n";
  opened[0].first->modified = true;
  opened[0].first->close();
  app->paint();
  EXPECT_EQ(lines(w)[1], "* Beta");
  EXPECT_EQ(w->openEditors(), 0);

  // Save writes the combined file with the new text; unload empties the marks.
  w->saveFocused();
  EXPECT_EQ(lines(w)[1], loaded + "Beta");
  EXPECT_NE(read("DEMO/TO1.IC").find("changed"), std::string::npos);
  w->unloadAll();
  EXPECT_EQ(lines(w), (std::vector<std::string>{"  Alpha", "  Beta", "  Gamma"}));
}

TEST_F(ProjectWindowTest, ButtonsFollowTheListAndNewTopicIsListed) {
  TProjectWindow* w = openDemo();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(lines(w).empty());
  for (uint16_t c : {cmEditTopic, cmDeleteTopic, cmSaveTopic, cmSaveProject, cmUnloadTopic, cmUnloadAll})
    EXPECT_FALSE(TView::commandEnabled(c)) << c;
  EXPECT_TRUE(TView::commandEnabled(cmNewTopic));
  EXPECT_TRUE(TView::commandEnabled(cmRescan));

  // New: the dialog proposes a name; the typed one replaces it.
  drv.command(cmNewTopic);
  drv.key(kbCtrlY);
  drv.keys("HelloWorld");
  drv.key(kbEnter);
  run();
  ASSERT_EQ(w->project().topics().size(), 1u);
  EXPECT_EQ(w->project().topics().at(0)->name, "HelloWorld");
  EXPECT_TRUE(TView::commandEnabled(cmEditTopic));
}

TEST_F(ProjectWindowTest, DeleteAsksAndKeepsTheTextInTheBackup) {
  write("DEMO/TO1.IC", ".TOPIC One\r\nfirst\r\n");
  write("DEMO/TO2.IC", ".TOPIC Two\r\nsecond\r\n");
  TProjectWindow* w = openDemo();
  drv.command(cmDeleteTopic);
  drv.key('n');  // No: nothing happens
  run();
  EXPECT_EQ(w->project().topics().size(), 2u);
  drv.command(cmDeleteTopic);
  drv.key('y');
  run();
  ASSERT_EQ(w->project().topics().size(), 1u);
  EXPECT_EQ(w->project().topics().at(0)->name, "Two");
  EXPECT_FALSE(fs::exists(work / "DEMO/TO1.IC"));
  EXPECT_NE(read("DEMO/TO1.bak").find("first"), std::string::npos);
}

TEST_F(ProjectWindowTest, SearchLineFocusesTheFirstMatchOnTheFourthRow) {
  std::string text = kCombined;
  for (char c = 'A'; c <= 'Z'; ++c) text += ".TOPIC " + std::string(1, c) + "topic\r\nx\r\n";
  write("DEMO/TO1.IC", text);
  TProjectWindow* w = openDemo();
  w->searchLine()->select();
  drv.keys("m");
  run();
  EXPECT_EQ(w->list()->focused, 12);
  EXPECT_EQ(w->list()->topItem, 9);
  drv.key(kbBack);
  drv.keys("zz");  // past every name: the last entry
  run();
  EXPECT_EQ(w->list()->focused, 25);
  EXPECT_EQ(w->list()->topItem, 26 - w->list()->size.y);
  // Enter in the search line moves to the list without opening an editor.
  drv.key(kbEnter);
  run();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(w->list()->state & sfFocused);
}

TEST_F(ProjectWindowTest, CloseWaitsForAnEditorThatStaysOpen) {
  write("DEMO/TO1.IC", ".TOPIC One\r\nfirst\r\n");
  TProjectWindow* w = openDemo();
  w->editFocused();
  ASSERT_EQ(opened.size(), 1u);
  opened[0].first->refuse = true;
  w->select();
  drv.command(cmClose);
  run();
  EXPECT_NE(findProjectWindow("DEMO"), nullptr);
  opened[0].first->refuse = false;
  w->select();
  drv.command(cmClose);
  run();
  EXPECT_EQ(findProjectWindow("DEMO"), nullptr);
  // The last project window took the project commands with it.
  EXPECT_FALSE(TView::commandEnabled(cmCompileProject));
  ASSERT_TRUE(programSettings().rect(RememberedRect::project).has_value());
}

TEST_F(ProjectWindowTest, CompileWritesTheHelpFileAndAnErrorOpensTheTopicAtItsPlace) {
  write("DEMO/TO1.IC", ".TOPIC Start\r\nSee {Other} here.\r\n");
  write("DEMO/TO2.IC", ".TOPIC Other\r\nText.\r\n");
  TProjectWindow* w = openDemo();
  drv.call([&] { EXPECT_TRUE(w->compile(true)) << pendingCompilerError().code; });
  drv.key('x');  // leaves the statistics window
  run();
  EXPECT_TRUE(fs::exists(work / "DEMO/DEMO.HLP"));
  EXPECT_FALSE(fs::exists(work / "DEMO/DEMO.TXT"));
  EXPECT_TRUE(opened.empty());

  // An unterminated link: the editor opens on the topic at the error.
  write("DEMO/TO2.IC", ".TOPIC Other\r\nBad {link\r\n");
  w->rescan();
  EXPECT_FALSE(w->compile(true));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].second.withError);
  EXPECT_EQ(opened[0].second.code, pendingCompilerError().code);
  EXPECT_EQ(opened[0].first->getTitle(80), "DEMO: Other");
  EXPECT_GT(opened[0].second.offset, 0);
}

TEST_F(ProjectWindowTest, WarningsOpenTheWarningsWindowAndSearchPositionFindsTheTopic) {
  programSettings().viewWarnings = true;
  write("DEMO/TO1.IC", ".TOPIC Start\r\nSee {Missing} here.\r\n");
  TProjectWindow* w = openDemo();
  drv.call([&] { EXPECT_FALSE(w->compile(true)); });
  drv.key('x');
  run();
  TWarningsWindow* ww = findWarningsWindow("DEMO");
  ASSERT_NE(ww, nullptr);
  EXPECT_NE(ww->editor()->text().find("Missing"), std::string::npos);
  EXPECT_EQ(ww->getTitle(80), "Warnings: DEMO");

  // Position 20 of the built source lies in TO1.IC, the only file.
  drv.call([&] { w->searchPosition(); });
  drv.keys("20");
  drv.key(kbEnter);
  run();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first->getTitle(80), "DEMO: Start");
  EXPECT_EQ(opened[0].second.offset, 20);
  EXPECT_EQ(opened[0].second.code, wcPositionFound);
}

TEST_F(ProjectWindowTest, AMissingDirectoryOrAnUnwritableFileIsReportedAndNothingIsLost) {
  fs::remove_all(work / "DEMO");
  drv.call([&] { EXPECT_NE(openHelpProjectWindow("DEMO"), nullptr); });
  drv.key(kbEnter);  // the box about the missing directory
  run();
  TProjectWindow* w = findProjectWindow("DEMO");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(lines(w).empty());
  w->close();

  // A topic file that cannot be replaced any more (something else took
  // its name) while its topic is changed in memory.
  write("DEMO/TO1.IC", ".TOPIC One\r\nfirst\r\n");
  w = openDemo();
  w->editFocused();
  ASSERT_EQ(opened.size(), 1u);
  opened[0].first->text = ".TOPIC One\r\nnew\r\n";
  opened[0].first->modified = true;
  opened[0].first->close();
  fs::rename(work / "DEMO/TO1.IC", work / "DEMO/keep.txt");
  fs::create_directory(work / "DEMO/TO1.IC");
  drv.call([&] { w->saveAll(); });
  drv.key(kbEnter);  // the box about the failed write
  run();
  EXPECT_TRUE(fs::is_directory(work / "DEMO/TO1.IC"));
  EXPECT_EQ(read("DEMO/keep.txt"), ".TOPIC One\r\nfirst\r\n");
  EXPECT_EQ(lines(w)[0], "* One");  // still changed in memory
  EXPECT_EQ(w->project().topics().at(0)->text, ".TOPIC One\r\nnew\r\n");
}

}  // namespace
