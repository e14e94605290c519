// The Topics window, the link help window and the HelpSpy on a headless
// screen over a compiled project: opening from Run, searching with the
// digit filter, the page in the right help window, resorting, the link
// lists and their boxes, the animation on the test clock, the project
// topic, the HelpSpy and the closing rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/Animation.h"
#include "analysis/ui/HelpSpy.h"
#include "analysis/ui/LinkAnalysisWindows.h"
#include "analysis/ui/LinkHelpWindow.h"
#include "analysis/ui/TopicsWindow.h"
#include "helpfile/ui/HelpWindow.h"
#include "project/ui/ProjectWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "support/WorkspaceFixture.h"

namespace {

using namespace tv;
using namespace quillon;
namespace fs = std::filesystem;

struct TopicsWindowTest : quillon::testing::WorkspaceFixture {
  TProjectWindow* project = nullptr;

  void SetUp() override {
    enterWorkspace("topics", {"P"},
                   "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[P]\r\nTypus = Helpfile\r\nDescription = p\r\n\r\n");
    programWorkDir() = "";
    rememberedTopicsBounds().reset();
    animationDelay() = kAnimationStartDelay;
    setRememberedHelpBounds(std::nullopt);
    // Contents links to Alpha twice and to Beta; Alpha has a second name
    // and links to Contents and itself; Beta links to both names of Alpha
    // and to Contents; Lonely has none; AAA_Alpha holds "Alpha" but not as
    // a word of its name line.
    write("P/TO1.IC", ".TOPIC Contents = 10\r\nSee {alpha:Alpha}, {beta:Beta} and {alpha again:Alpha}.\r\n");
    write("P/TO2.IC", ".TOPIC Alpha = 20, AlphaTwo = 21\r\nBack to {Contents}. Itself: {Alpha}.\r\n");
    write("P/TO3.IC", ".TOPIC Beta = 30\r\n{AlphaTwo} {Alpha} {Contents}\r\n");
    write("P/TO4.IC", ".TOPIC Lonely = 40\r\nno links here\r\n");
    write("P/TO5.IC", ".TOPIC AAA_Alpha = 50\r\nA name with Alpha inside.\r\n");
    write("P/PRETPC.IC", "");
    write("P/POSTTPC.IC", "");
    startApp();
    installLinkAnalysis();
    project = openHelpProjectWindow("P");
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->compile(false)) << pendingCompilerError().code;
  }
  void TearDown() override {
    app.reset();
    projectWindowHooks() = ProjectWindowHooks{};
    programSettings() = Settings{};
    leaveWorkspace();
  }
  // Ctrl+F9 in the project window.
  TTopicsWindow* runProject() {
    sendToProjectWindow(project, cmRunProject);
    run();
    return openTopicsWindows().empty() ? nullptr : openTopicsWindows().back();
  }
  // The Topics window of P's help file without the project window.
  TTopicsWindow* runProjectless() {
    TTopicsWindow* w = openTopicsWindow((work / "P" / "P").string(), "P");
    run();
    return w;
  }
  TLinkHelpWindow* help() { return openLinkHelpWindows().empty() ? nullptr : openLinkHelpWindows().back(); }
  std::string focusedName(TTopicsWindow* w) {
    const TopicListEntry* e = w->focusedEntry();
    return e ? e->name : "<none>";
  }
  TWindow* front() { return TProgram::deskTop->windows().front(); }
  // Expects a box with the text and answers it.
  void expectBox(const std::string& text) {
    drv.call([this, text] { EXPECT_TRUE(onScreen(text)) << "no box: " << text; });
    drv.key(kbEnter);
  }
};

TEST_F(TopicsWindowTest, RunOpensTheTopicsOfTheCompiledFile) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->title, "Topics: P");
  EXPECT_EQ(w->kind(), TopicsKind::topics);
  EXPECT_EQ(w->getBounds(), TRect(0, 0, 36, 15));
  EXPECT_EQ(w->windowRole(), WindowRole::linkAnalysis);
  EXPECT_EQ(w->boundProject(), "P");
  for (const char* name : {"AAA_Alpha (50)", "Alpha (20)", "AlphaTwo (21)", "Beta (30)", "Contents (10)", "Lonely (40)"})
    EXPECT_TRUE(onScreen(name)) << name;
  TPoint min, max;
  w->sizeLimits(min, max);
  EXPECT_EQ(min, TPoint(36, 5));
  // The project window closes it before it compiles again.
  ASSERT_TRUE(project->closeChildren());
  EXPECT_TRUE(openTopicsWindows().empty());
}

TEST_F(TopicsWindowTest, SearchShowsThePageAndReusesItsHelpWindow) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  drv.keys("be");
  run();
  EXPECT_EQ(focusedName(w), "Beta (30)");
  drv.key(kbEnter);
  run();
  TLinkHelpWindow* h = help();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->title, "Help");
  EXPECT_EQ(h->shownContext(), 30);
  EXPECT_EQ(front(), h);
  EXPECT_TRUE(onScreen("AlphaTwo Alpha Contents"));
  // Back in the Topics window, another page goes to the same help window.
  w->select();
  drv.key(kbUp);  // the list's keys work from the search line
  drv.key(kbEnter);
  run();
  EXPECT_EQ(openLinkHelpWindows().size(), 1u);
  EXPECT_EQ(h->shownContext(), 21);
  // A double click on a line shows it as well.
  w->select();
  run();
  const TPoint row = w->listBox()->makeGlobal({2, 0});
  drv.click(row);
  drv.event(TEvent::mouseEvent(evMouseDown, row, mbLeftButton, meDoubleClick));
  drv.mouseUp(row);
  run();
  EXPECT_EQ(h->shownContext(), 50);
}

TEST_F(TopicsWindowTest, NumberOrderKeepsOnlyDigitsAndResortKeepsTheFocus) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  drv.keys("lo");
  run();
  EXPECT_EQ(focusedName(w), "Lonely (40)");
  drv.key(kbCtrlF10);
  run();
  EXPECT_EQ(w->list().order(), TopicOrder::byNumber);
  EXPECT_EQ(focusedName(w), "Lonely (40)");
  EXPECT_EQ(w->searchLine()->data, "");
  drv.keys("a2x1");
  run();
  EXPECT_EQ(w->searchLine()->data, "21");
  EXPECT_EQ(focusedName(w), "AlphaTwo (21)");
  drv.keys("9");
  run();
  EXPECT_EQ(focusedName(w), "AAA_Alpha (50)");  // nothing as high: the last line
  drv.command(cmSortByName);
  run();
  EXPECT_EQ(w->list().order(), TopicOrder::byName);
  EXPECT_EQ(focusedName(w), "AAA_Alpha (50)");
  EXPECT_EQ(w->list().at(0).name, "AAA_Alpha (50)");
}

TEST_F(TopicsWindowTest, FoundEntryStandsThreeLinesBelowTheTop) {
  std::string source;
  for (int i = 0; i < 30; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "T%02d", i);
    source += ".TOPIC " + std::string(name) + "\r\nText.\r\n";
  }
  write("P/TO1.IC", source);
  for (const char* f : {"P/TO2.IC", "P/TO3.IC", "P/TO4.IC", "P/TO5.IC"}) fs::remove(work / f);
  ASSERT_TRUE(project->closeChildren());
  project->rescan();
  ASSERT_TRUE(project->compile(false));
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  const int rows = w->listBox()->size.y;
  ASSERT_EQ(rows, 12);
  drv.keys("t15");
  run();
  EXPECT_EQ(w->listBox()->focused, 15);
  EXPECT_EQ(w->listBox()->topItem, 12);
  drv.key(kbBack);
  drv.key(kbBack);
  drv.keys("28");
  run();
  EXPECT_EQ(w->listBox()->focused, 28);
  EXPECT_EQ(w->listBox()->topItem, 30 - rows);  // the list ends at the bottom row
  drv.key(kbBack);
  drv.key(kbBack);
  drv.key(kbBack);
  run();
  EXPECT_EQ(w->listBox()->focused, 0);  // an empty text: the first line
}

TEST_F(TopicsWindowTest, LinkListsAndTheirBoxes) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  drv.keys("alpha ");  // "ALPHA " sorts before "ALPHATWO"
  drv.command(cmLinksTo);
  run();
  ASSERT_EQ(openTopicsWindows().size(), 2u);
  TTopicsWindow* to = openTopicsWindows().back();
  EXPECT_EQ(to->title, "Links to: Alpha");
  EXPECT_EQ(to->kind(), TopicsKind::linksTo);
  EXPECT_EQ(to->getBounds(), TRect(1, 1, 37, 16));
  ASSERT_EQ(to->list().size(), 4u);  // Alpha, AlphaTwo, Beta, Contents: each number once
  EXPECT_EQ(to->list().at(1).name, "AlphaTwo (21)");
  EXPECT_EQ(front(), to);
  ASSERT_TRUE(help());
  EXPECT_EQ(help()->shownContext(), 20);  // the page was shown first

  // From the links list: what Contents links to, one line further.
  to->select();
  to->focusNumber(10);
  drv.command(cmLinksFrom);
  run();
  TTopicsWindow* from = openTopicsWindows().back();
  EXPECT_EQ(from->title, "Links from: Contents");
  EXPECT_EQ(from->getBounds(), TRect(2, 2, 38, 17));
  ASSERT_EQ(from->list().size(), 2u);
  EXPECT_EQ(from->list().at(0).name, "Alpha (20)");
  EXPECT_EQ(from->list().at(1).name, "Beta (30)");

  // A page without links either way: boxes and no window.
  w->select();
  w->focusNumber(40);
  drv.command(cmLinksFrom);
  expectBox("This page has no links!");
  drv.call([w] { w->select(); });  // the page shown took the focus
  drv.command(cmLinksTo);
  expectBox("No links to this page found!");
  run();
  EXPECT_EQ(openTopicsWindows().size(), 3u);
}

TEST_F(TopicsWindowTest, AnimationStepsOnTheClockAndEndsOnAnyOtherKey) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  w->resort(TopicOrder::byNumber);  // 10 20 21 30 40 50; 20 and 21 are one topic
  w->focusNumber(30);
  drv.command(cmAnimate);
  drv.call([] { EXPECT_EQ(linkAnimationWaitMs(), 1044); });  // 19 ticks
  const TPoint somewhere{60, 20};
  for (int i = 0; i < 5; ++i) {
    drv.advance(kAnimationStartDelay);
    drv.mouseMove(somewhere, 0);  // wakes the loop once the clock moved on
  }
  drv.key('+');
  drv.key('+');
  drv.key('-');
  drv.key('x');
  run();
  EXPECT_EQ(linkAnimationWaitMs(), -1);
  EXPECT_EQ(animationDelay(), kAnimationStartDelay - 1);
  TLinkHelpWindow* h = help();
  ASSERT_TRUE(h);
  // Shown from the newest: back from the far end and past the second name.
  std::vector<uint16_t> shown;
  for (int i = 5; i >= 0; --i) shown.push_back(h->viewer()->historyEntry(i).context);
  EXPECT_EQ(shown, (std::vector<uint16_t>{30, 40, 50, 40, 30, 21}));
  EXPECT_EQ(focusedName(w), "AlphaTwo (21)");

  // A command ends it too, and is not carried out.
  drv.command(cmAnimate);
  drv.advance(40);
  drv.command(cmSortByName);
  run();
  EXPECT_EQ(w->list().order(), TopicOrder::byNumber);
  EXPECT_EQ(focusedName(w), "AlphaTwo (21)");  // ended before the step that was due
}

TEST_F(TopicsWindowTest, ProjectTopicByWholeWord) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  w->focusNumber(20);  // "Alpha": not the topic AAA_Alpha, sorted first
  drv.key(kbCtrlEnter);
  run();
  EXPECT_EQ(front(), project);
  const TTopicCollection& topics = project->project().topics();
  EXPECT_EQ(topics.at(project->project().focused())->name, "Alpha = 20, AlphaTwo = 21");

  // From the help window: the page shown, by way of the Topics list.
  w->select();
  w->focusNumber(30);
  drv.key(kbEnter);
  run();
  ASSERT_TRUE(help());
  help()->viewer()->switchToTopic(50);
  drv.key(kbCtrlEnter);
  run();
  EXPECT_EQ(front(), project);
  EXPECT_EQ(topics.at(project->project().focused())->name, "AAA_Alpha = 50");
  EXPECT_EQ(focusedName(w), "AAA_Alpha (50)");

  // Without the project window: a box says so.
  ASSERT_TRUE(project->closeChildren());
  project->close();
  run();
  w = runProjectless();
  ASSERT_TRUE(w);
  drv.key(kbCtrlEnter);
  expectBox("The project is not open: P");
  run();
}

TEST_F(TopicsWindowTest, HelpSpyDescribesThePageShown) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  w->focusNumber(30);
  drv.key(kbEnter);
  drv.command(cmOpenHelpSpy);
  run();
  TLinkHelpWindow* h = help();
  ASSERT_TRUE(h);
  THelpSpy* spy = h->spy();
  ASSERT_TRUE(spy);
  EXPECT_EQ(spy->title, "HelpSpy");
  EXPECT_EQ(spy->getBounds(), TRect(0, 0, 33, 7));
  EXPECT_EQ(front(), spy);
  const uint32_t betaSize = h->viewer()->topic().textSize();
  EXPECT_TRUE(onScreen("Name:  Beta"));
  EXPECT_TRUE(onScreen("Page:  30"));
  EXPECT_TRUE(onScreen("Links: 3"));
  EXPECT_TRUE(onScreen("Size:  " + std::to_string(betaSize) + " Byte"));
  EXPECT_TRUE(onScreen("Link-Details"));

  // Following a link changes what it shows.
  h->select();
  drv.key(kbEnter);  // the first link: AlphaTwo
  run();
  EXPECT_EQ(spy->facts().name, "AlphaTwo");
  EXPECT_EQ(spy->facts().page, 21);
  EXPECT_EQ(spy->facts().links, 2);

  // Link-Details: the links from the page shown.
  spy->select();
  drv.key(kbEnter);
  run();
  EXPECT_EQ(openTopicsWindows().back()->title, "Links from: AlphaTwo");
  ASSERT_EQ(openTopicsWindows().back()->list().size(), 2u);

  // Closed once, its place is remembered and new help windows bring one.
  spy->locate(TRect(40, 3, 73, 10));
  spy->close();
  run();
  ASSERT_TRUE(programSettings().spyRect);
  EXPECT_EQ(*programSettings().spyRect, TRect(40, 3, 73, 10));
  EXPECT_EQ(h->spy(), nullptr);
  h->close();
  run();
  w->select();
  drv.key(kbEnter);
  run();
  ASSERT_TRUE(help());
  ASSERT_TRUE(help()->spy());
  EXPECT_EQ(help()->spy()->getBounds(), TRect(40, 3, 73, 10));
  EXPECT_EQ(front(), help());  // the page keeps the focus

  // A page without links: the box instead of a list.
  help()->viewer()->switchToTopic(40);
  help()->spy()->select();
  drv.key(kbEnter);
  expectBox("This page has no links!");
  run();
}

TEST_F(TopicsWindowTest, ClosingRules) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  w->focusNumber(20);
  drv.key(kbEnter);
  drv.command(cmOpenHelpSpy);
  run();
  w->select();
  drv.command(cmLinksTo);
  run();
  ASSERT_EQ(openTopicsWindows().size(), 2u);
  TTopicsWindow* to = openTopicsWindows().back();
  TLinkHelpWindow* h = help();
  ASSERT_TRUE(h && h->spy());
  // The first Topics window goes: its help window stays with the other.
  w->locate(TRect(5, 4, 45, 20));
  w->close();
  run();
  EXPECT_EQ(rememberedTopicsBounds(), TRect(5, 4, 45, 20));
  ASSERT_EQ(openLinkHelpWindows().size(), 1u);
  EXPECT_EQ(h->topicsWindow(), to);
  // -> Topics leads to the list that is left.
  h->viewer()->switchToTopic(30);
  h->select();
  drv.command(cmToTopics);
  run();
  EXPECT_EQ(front(), to);
  EXPECT_EQ(focusedName(to), "Beta (30)");
  // The last Topics window takes the help window and its HelpSpy along.
  to->close();
  run();
  EXPECT_TRUE(openLinkHelpWindows().empty());
  for (TWindow* win : TProgram::deskTop->windows()) EXPECT_EQ(dynamic_cast<THelpSpy*>(win), nullptr);
  ASSERT_TRUE(programSettings().spyRect);
  // The next Topics window opens where the last one closed was.
  w = runProject();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->getBounds(), TRect(1, 1, 37, 16));
}

TEST_F(TopicsWindowTest, UnreadableHelpFileGivesABoxAndAnEmptyList) {
  const fs::path hlp = work / "P" / "P.HLP";
  const auto size = fs::file_size(hlp);
  fs::resize_file(hlp, size / 2);
  expectBox("The helpfile is damaged");
  TTopicsWindow* w = runProjectless();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->list().empty());
  // Nothing to show, animate or follow.
  drv.key(kbEnter);
  drv.command(cmAnimate);
  drv.command(cmLinksTo);
  drv.command(cmLinksFrom);
  drv.key(kbCtrlF10);
  run();
  EXPECT_TRUE(openLinkHelpWindows().empty());
  EXPECT_EQ(openTopicsWindows().size(), 1u);

  fs::remove(hlp);
  expectBox("The helpfile cannot be opened");
  ASSERT_TRUE(runProjectless());
}

TEST_F(TopicsWindowTest, LocalMenuAtTheFocusedLine) {
  TTopicsWindow* w = runProject();
  ASSERT_TRUE(w);
  w->focusNumber(10);
  drv.key(kbAltF10);
  drv.call([this] {
    for (const char* item : {"Sort by name", "Sort by number", "Animate...", "Show helppage", "enter",
                             "Show links to this page", "Show links from this page", "-> Project topic",
                             "ctrl+enter"})
      EXPECT_TRUE(onScreen(item)) << item;
  });
  drv.key('u');  // Sort by number
  run();
  EXPECT_EQ(w->list().order(), TopicOrder::byNumber);
  drv.key(kbEnter);
  run();
  ASSERT_TRUE(help());
  drv.key(kbAltF10);
  drv.call([this] {
    for (const char* item : {"Open HelpSpy", "-> Topics: topic", "-> Project topic"})
      EXPECT_TRUE(onScreen(item)) << item;
  });
  drv.key('o');
  run();
  EXPECT_TRUE(help()->spy());
}

}  // namespace
