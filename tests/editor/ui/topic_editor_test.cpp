// The topic editor on a headless screen over a real project directory:
// opening from the project window, the keys and commands of help authoring
// on real topic texts, the check on closing, errors shown at their place,
// the hand-back to the project window, and the ways a text could get lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/Messages.h"
#include "editor/EditorMessages.h"
#include "editor/ui/TopicEditor.h"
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

const char* kCombined = "; %COMBINED%  -> Do not REMOVE or MODIFY this line!!\r\n";

struct TopicEditorTest : quillon::testing::WorkspaceFixture {
  void SetUp() override {
    enterWorkspace("ed", {"DEMO"}, "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[DEMO]\r\nTypus = Helpfile\r\n\r\n");
    programWorkDir() = work.string() + "/";
    for (const char* v : {"TMUX", "DISPLAY", "WAYLAND_DISPLAY", "QUILLON_PASTE", "QUILLON_COPY", "VISUAL", "EDITOR"})
      ::unsetenv(v);
    startApp();
    TEditWindow* clip = newClipboardWindow(TProgram::deskTop->getExtent());
    TProgram::deskTop->insert(clip);
    installTopicEditor();
  }
  void TearDown() override {
    app.reset();
    TEditor::clipboard = nullptr;
    projectWindowHooks() = ProjectWindowHooks{};
    TEditor::editorDialog = stdEditorDialog;
    leaveWorkspace();
  }
  // Checks the screen at this point of the script.
  void expectShown(const std::string& text, bool shown = true) {
    drv.call([this, text, shown] {
      app->paint();
      EXPECT_EQ(drv.find(text), shown) << text << "\n" << screen();
    });
  }
  std::string screen() const {
    std::string s;
    for (int y = 0; y < 30; ++y) s += drv.line(y) + "\n";
    return s;
  }
  TProjectWindow* openDemo() {
    TProjectWindow* w = openHelpProjectWindow("DEMO");
    app->paint();
    return w;
  }
  TTopicEntry* entry(TProjectWindow* pw, const std::string& name) { return pw->project().topics().search(name); }
  TTopicWindow* edit(TProjectWindow* pw, const std::string& name) {
    TTopicEntry* e = entry(pw, name);
    EXPECT_NE(e, nullptr) << name;
    if (!e) return nullptr;
    pw->editTopic(e);
    app->paint();
    TTopicWindow* w = findTopicWindow(entry(pw, name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static uint32_t offsetOf(TTopicEditor* ed, const std::string& s) {
    const size_t at = ed->text().find(s);
    EXPECT_NE(at, std::string::npos) << s;
    return static_cast<uint32_t>(at);
  }
  static std::string listLine(TProjectWindow* pw, const std::string& name) {
    for (int i = 0; i < pw->list()->range; ++i) {
      std::string l = pw->list()->getText(i, 80);
      if (l.substr(2) == name) return l;
    }
    return {};
  }
};

const std::string kContents =
    ";\r\n; topic created 12.12.26 23:40:00\r\n;\r\n.TOPIC Contents = 1000\r\n#eDemo help#!\r\n\r\n"
    "See here and there.\r\nsee {Index:INDEX} and {more:Other}\r\n";

void writeDemo(TopicEditorTest& t) {
  t.write("DEMO/TO1.IC", kContents);
  t.write("DEMO/TO2.IC", ".TOPIC FileOpen, Open\r\nOpening files.\r\n");
  t.write("DEMO/TO3.IC", std::string(kCombined) + ".TOPIC Other\r\nOther text.\r\n.TOPIC Index\r\nThe index.\r\n");
}

// ------------------------------------------------------------ opening

TEST_F(TopicEditorTest, OpensOnTheTopicsTextAndHandsItBack) {
  writeDemo(*this);
  programSettings().editAutoIndent = false;
  programSettings().editOverwrite = true;
  TProjectWindow* pw = openDemo();
  TTopicWindow* w = edit(pw, "Contents = 1000");
  ASSERT_NE(w, nullptr);
  TTopicEditor* ed = w->editor();
  EXPECT_EQ(w->getTitle(255), "DEMO: Contents = 1000");
  EXPECT_EQ(w->number, wnNoNumber);
  EXPECT_EQ(w->helpCtx, hcTopicEditor);
  EXPECT_EQ(app->currentHelpCtx(), hcTopicEditor);
  EXPECT_EQ(w->getBounds(), TProgram::deskTop->getExtent());
  EXPECT_EQ(w->windowRole(), WindowRole::topicEditor);
  EXPECT_EQ(w->boundProject(), "DEMO");
  EXPECT_EQ(ed->text(), kContents);
  EXPECT_EQ(ed->bufSize, kMinEditorBuffer);
  // The cursor stands on the first line of the topic's own text.
  EXPECT_EQ(ed->curPtr, offsetOf(ed, "#eDemo"));
  EXPECT_FALSE(ed->autoIndent);
  EXPECT_TRUE(ed->overwrite);
  EXPECT_FALSE(ed->modified);
  EXPECT_TRUE(drv.find("#eDemo help#!"));
  EXPECT_EQ(listLine(pw, "Contents = 1000"), "e Contents = 1000");
  EXPECT_EQ(pw->openEditors(), 1);

  // Edit of the same topic brings this window forward, opens no second.
  pw->select();
  pw->editTopic(entry(pw, "Contents = 1000"));
  EXPECT_EQ(TProgram::deskTop->current, w);
  EXPECT_EQ(pw->openEditors(), 1);

  // Closed unchanged: back to loaded; the rectangle is remembered.
  w->locate(TRect(2, 1, 70, 20));
  w->close();
  run();
  EXPECT_EQ(findTopicWindow(entry(pw, "Contents = 1000")), nullptr);
  EXPECT_EQ(entry(pw, "Contents = 1000")->state, tsLoaded);
  EXPECT_EQ(pw->openEditors(), 0);
  ASSERT_TRUE(programSettings().rect(RememberedRect::editor).has_value());
  EXPECT_EQ(*programSettings().rect(RememberedRect::editor), TRect(2, 1, 70, 20));

  // The next editor opens there; a change goes back as changed.
  programSettings().editOverwrite = false;
  w = edit(pw, "Contents = 1000");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getBounds(), TRect(2, 1, 70, 20));
  drv.keys("New ");
  drv.command(cmClose);
  run();
  TTopicEntry* e = entry(pw, "Contents = 1000");
  EXPECT_EQ(e->state, tsChanged);
  EXPECT_NE(e->text.find("New #eDemo"), std::string::npos);
  EXPECT_EQ(listLine(pw, "Contents = 1000"), "* Contents = 1000");

  // Opened again while changed, it starts modified, and closing it without
  // a keystroke keeps the change.
  w = edit(pw, "Contents = 1000");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->editor()->modified);
  w->close();
  run();
  EXPECT_EQ(entry(pw, "Contents = 1000")->state, tsChanged);
  EXPECT_EQ(pw->project().saveAll(), srSaved);
  EXPECT_NE(read("DEMO/TO1.IC").find("New #eDemo"), std::string::npos);
}

// ------------------------------------------------------------ typing

TEST_F(TopicEditorTest, ASpaceAtColumn56OrFurtherStartsANewLine) {
  write("DEMO/TO1.IC", ".TOPIC A\r\n" + std::string(55, 'x') + "\r\n" + std::string(56, 'y') + "\r\n");
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "A")->editor();
  ed->setCurPtr(ed->lineEnd(offsetOf(ed, "xxx")), 0);
  drv.key(' ');
  run();
  EXPECT_NE(ed->text().find(std::string(55, 'x') + " \r\n"), std::string::npos);
  ed->setCurPtr(ed->lineEnd(offsetOf(ed, "yyy")), 0);
  drv.key(' ');
  run();
  EXPECT_NE(ed->text().find(std::string(56, 'y') + "\r\n\r\n"), std::string::npos);
  EXPECT_EQ(ed->text().find(std::string(56, 'y') + " "), std::string::npos);

  // A paragraph typed on: every line breaks before column 57, nothing lost.
  ed->setCurPtr(ed->bufLen, 0);
  const std::string words =
      "Every word of this paragraph is typed by the author without pressing Enter at all, "
      "and the editor breaks the lines where a space falls at the fifty-sixth column or later.";
  drv.keys(words);
  run();
  std::string typed = ed->getText(ed->lineStart(offsetOf(ed, "Every")), ed->bufLen);
  size_t start = 0, joined = 0;
  std::string flat;
  while (start < typed.size()) {
    size_t end = typed.find("\r\n", start);
    if (end == std::string::npos) end = typed.size();
    // No space at column 56 or further: the line broke there.
    const std::string line = typed.substr(start, end - start);
    const size_t space = line.rfind(' ');
    EXPECT_TRUE(space == std::string::npos || space < 56u) << line;
    flat += (flat.empty() ? "" : " ") + typed.substr(start, end - start);
    ++joined;
    start = end + 2;
  }
  EXPECT_GE(joined, 3u);
  EXPECT_EQ(flat, words);
}

TEST_F(TopicEditorTest, ChordsTheEditorDoesNotTakeReachTheFrameworksEditor) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "Contents = 1000")->editor();
  const uint32_t at = offsetOf(ed, "See here");
  ed->setCurPtr(at, 0);
  // ^K B, three to the right, ^K K: a block of the framework's editor.
  drv.key(kbCtrlK);
  drv.key(kbCtrlB);
  for (int i = 0; i < 3; ++i) drv.key(kbRight);
  drv.key(kbCtrlK);
  drv.key('k');
  run();
  EXPECT_EQ(ed->selectedText(), "See");
  // ^Q Y: delete to the line end.
  ed->hideSelect();
  ed->setCurPtr(offsetOf(ed, "and there."), 0);
  drv.key(kbCtrlQ);
  drv.key('Y');
  run();
  EXPECT_NE(ed->text().find("See here \r\n"), std::string::npos);
}

// ------------------------------------------------------------ links

TEST_F(TopicEditorTest, InsertLinkOnABlockAtTheCursorAndOnALinksTail) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "Contents = 1000")->editor();

  // A marked block becomes the link's text.
  const uint32_t at = offsetOf(ed, "See here");
  ed->setSelect(at, at + 8, false);
  drv.key(kbCtrlK);
  drv.key('t');
  expectShown("Select");
  expectShown("FileOpen");
  drv.keys("fileo");
  expectShown("Select: fileo");
  drv.key(kbEnter);
  run();
  EXPECT_NE(ed->text().find("{See here:FileOpen} and there."), std::string::npos);
  EXPECT_EQ(ed->selectedText(), "{See here:FileOpen}");

  // No block: the tail of a link the author began.
  ed->setCurPtr(offsetOf(ed, " and there."), 0);
  drv.keys("{more");
  drv.key(kbCtrlK);
  drv.key(kbCtrlT);
  drv.keys("op");
  drv.key(kbEnter);
  run();
  EXPECT_NE(ed->text().find("{more:Open} and there."), std::string::npos);
  EXPECT_EQ(ed->selectedText(), ":Open}");

  // A block that is a link's tail: only the target changes; the list
  // starts on the name the tail has.
  ed->setSelect(offsetOf(ed, ":Open}"), offsetOf(ed, ":Open}") + 6, false);
  drv.command(cmInsertLink);
  drv.key(kbEnter);
  run();
  EXPECT_NE(ed->text().find("{more:Open} and there."), std::string::npos);
  drv.command(cmInsertLink);
  drv.key(kbUp);
  drv.key(kbEnter);
  run();
  EXPECT_NE(ed->text().find("{more:Index} and there."), std::string::npos);

  // A long block keeps all of its text.
  const std::string longText(300, 'w');
  ed->setCurPtr(ed->bufLen, 0);
  ed->insertText(longText, true);
  drv.command(cmInsertLink);
  drv.keys("other");
  drv.key(kbEnter);
  run();
  EXPECT_NE(ed->text().find("{" + longText + ":Other}"), std::string::npos);

  // Cancel changes nothing.
  const std::string before = ed->text();
  drv.command(cmInsertLink);
  drv.key(kbEsc);
  run();
  EXPECT_EQ(ed->text(), before);
}

TEST_F(TopicEditorTest, ColourMarksFromTheColourTool) {
  write("DEMO/TO1.IC", ".TOPIC A\r\nx a#1b#!c y\r\n");
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "A")->editor();
  ASSERT_EQ(topmostTopicEditor(), ed);
  const uint32_t at = offsetOf(ed, "a#1b");
  ed->setSelect(at, at + 7, false);
  // As the colour tool sends it to the topmost topic editor.
  char c = '3';
  EXPECT_NE(message(topmostTopicEditor(), evCommand, cmInsertColor, &c), nullptr);
  EXPECT_EQ(ed->text(), ".TOPIC A\r\nx #3abc#! y\r\n");
  EXPECT_EQ(ed->selectedText(), "#3abc#!");
  ed->setCurPtr(offsetOf(ed, " y"), 0);
  c = 'e';
  message(ed, evCommand, cmInsertColor, &c);
  EXPECT_EQ(ed->text(), ".TOPIC A\r\nx #3abc#!#e y\r\n");
  EXPECT_FALSE(ed->hasSelection());
}

TEST_F(TopicEditorTest, OpenTopicFollowsTheLastLinkOfTheCursorLine) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "Contents = 1000")->editor();
  ed->setCurPtr(offsetOf(ed, "{Index:INDEX}"), 0);
  const uint32_t before = ed->curPtr;
  drv.key(kbCtrlEnter);
  run();
  TTopicWindow* other = findTopicWindow(entry(pw, "Other"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(TProgram::deskTop->current, other);
  EXPECT_EQ(ed->curPtr, before);
  EXPECT_EQ(listLine(pw, "Other"), "e Other");

  // A link to a topic the project lacks, and a line without a link.
  TTopicEditor* oe = other->editor();
  oe->setCurPtr(oe->bufLen, 0);
  drv.keys("{x:Nowhere}");
  drv.key(kbCtrlEnter);
  expectShown("The topic of this link is");
  drv.key(kbEnter);
  drv.key(kbEnter);
  drv.key(kbCtrlEnter);
  expectShown("There is no link");
  drv.key(kbEnter);
  run();
  EXPECT_EQ(TProgram::deskTop->current, other);
}

// ------------------------------------------------------------ closing

TEST_F(TopicEditorTest, ATextWithoutItsTopicLineAsksBeforeItGoesBack) {
  write("DEMO/TO1.IC", ".TOPIC A\r\nText.\r\n");
  TProjectWindow* pw = openDemo();
  TTopicWindow* w = edit(pw, "A");
  TTopicEditor* ed = w->editor();
  ed->setCurPtr(0, 0);
  drv.key(kbCtrlY);  // the .TOPIC line goes
  drv.command(cmClose);
  drv.call([&] {
    app->paint();
    // Error 115 under the first line, with its help for F1.
    EXPECT_NE(drv.line(2).find("Error 115: Keyword .TOPIC missing"), std::string::npos) << drv.line(2);
    EXPECT_EQ(app->currentHelpCtx(), compilerHelpContext(ecTopicMissing));
  });
  // The key that ends the error line takes effect as usual.
  drv.key(kbHome);
  drv.keys(".TOPIC B");
  drv.key(kbEnter);
  run();
  EXPECT_EQ(findTopicWindow(entry(pw, "A")), w);
  EXPECT_EQ(ed->errorCode(), ecTopicMissing);
  EXPECT_FALSE(drv.find("Error 115"));
  EXPECT_EQ(ed->text(), ".TOPIC B\r\nText.\r\n");

  // ^Q W shows it again.
  drv.key(kbCtrlQ);
  drv.key('w');
  expectShown("Error 115: Keyword .TOPIC missing");
  drv.key(kbRight);
  run();

  // Fixed, the window closes and the text goes back changed.
  drv.command(cmClose);
  run();
  EXPECT_EQ(findTopicWindow(entry(pw, "A")), nullptr);
  EXPECT_EQ(entry(pw, "A")->state, tsChanged);
  EXPECT_EQ(entry(pw, "A")->text, ".TOPIC B\r\nText.\r\n");

  // A ".TOPIC " inside a line: error 116 at its place.
  w = edit(pw, "A");
  ed = w->editor();
  ed->setCurPtr(0, 0);
  drv.keys("x ");
  drv.command(cmClose);
  drv.call([&] {
    app->paint();
    EXPECT_NE(drv.line(2).find("Error 116: Keyword .TOPIC must start at linebegin"), std::string::npos);
    EXPECT_EQ(ed->curPtr, 2u);
    EXPECT_EQ(ed->selectedText(), ".");
  });
  drv.key(kbHome);
  drv.key(kbDel);
  drv.key(kbDel);
  drv.command(cmClose);
  run();
  EXPECT_EQ(findTopicWindow(entry(pw, "A")), nullptr);
}

TEST_F(TopicEditorTest, QuittingPassesTheCheckOfEveryOpenEditor) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "Other")->editor();
  EXPECT_TRUE(app->valid(cmQuit));
  ed->setCurPtr(0, 0);
  ed->deleteRange(0, ed->lineEnd(0));
  drv.call([&] { EXPECT_FALSE(app->valid(cmQuit)); });
  drv.key(kbEsc);
  run();
  EXPECT_NE(findTopicWindow(entry(pw, "Other")), nullptr);
}

// ------------------------------------------------------------ errors

TEST_F(TopicEditorTest, ACompileErrorOpensTheTopicAtTheCharacterAndASecondFocusesIt) {
  write("DEMO/TO1.IC", ".TOPIC Start\r\nSee {Other} here.\r\n");
  write("DEMO/TO2.IC", ".TOPIC Other\r\nBad {link\r\nmore\r\n");
  TProjectWindow* pw = openDemo();
  drv.call([&] { EXPECT_FALSE(pw->compile(true)); });
  drv.call([&] {
    app->paint();
    TTopicWindow* w = findTopicWindow(entry(pw, "Other"));
    ASSERT_NE(w, nullptr);
    TTopicEditor* ed = w->editor();
    const uint16_t code = pendingCompilerError().code;
    EXPECT_TRUE(isFatalCode(code));
    EXPECT_EQ(ed->errorCode(), code);
    EXPECT_EQ(ed->curPtr, static_cast<uint32_t>(ed->errorPosition()));
    EXPECT_EQ(ed->selectedText(), ed->getText(ed->curPtr, ed->curPtr + 1));
    EXPECT_TRUE(drv.find(TTopicEditor::errorText(code)));
    EXPECT_EQ(app->currentHelpCtx(), compilerHelpContext(code));
  });
  drv.key(kbEsc);
  run();
  TTopicWindow* w = findTopicWindow(entry(pw, "Other"));
  ASSERT_NE(w, nullptr);

  // Another error place for the open editor (Search position, a second
  // compile): the window comes forward and shows it.
  pw->select();
  EditorPlace place;
  place.withError = true;
  place.offset = 2;
  place.code = wcPositionFound;
  drv.call([&] { pw->editTopic(entry(pw, "Other"), place); });
  drv.call([&] {
    app->paint();
    EXPECT_EQ(TProgram::deskTop->windows().front(), w);
    EXPECT_EQ(w->editor()->curPtr, 2u);
    EXPECT_TRUE(drv.find("Position found!"));
    EXPECT_FALSE(drv.find("Error 1002"));
  });
  drv.key(kbEsc);
  run();
  EXPECT_EQ(pw->openEditors(), 1);

  // An offset past the text goes to the undetectable error box.
  drv.call([&] {
    w->editor()->setError(5000, ecUnterminatedLink);
    w->editor()->showError();
  });
  expectShown("undetectable error position");
  drv.key(kbEnter);
  run();
}

// ------------------------------------------------------------ nothing lost

TEST_F(TopicEditorTest, TheTextSurvivesRescanSaveAndAProjectCloseThatIsCancelled) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicWindow* w = edit(pw, "Other");
  TTopicEditor* ed = w->editor();
  ed->setCurPtr(ed->bufLen, 0);
  drv.keys("Typed.");
  run();
  const std::string typed = ed->text();

  // Its file read again for a sibling topic: the open editor keeps its
  // entry and its text.
  pw->project().unloadTopicFile(entry(pw, "Index"));
  EXPECT_EQ(entry(pw, "Index")->state, tsOnDisk);
  TTopicWindow* sibling = edit(pw, "Index");
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(sibling->editor()->text(), ".TOPIC Index\r\nThe index.\r\n");
  EXPECT_EQ(findTopicWindow(entry(pw, "Other")), w);
  EXPECT_EQ(ed->text(), typed);
  sibling->close();
  run();
  EXPECT_EQ(entry(pw, "Index")->state, tsLoaded);

  // Rescan and Save leave a topic in an editor alone.
  pw->rescan();
  EXPECT_EQ(findTopicWindow(entry(pw, "Other")), w);
  EXPECT_EQ(ed->text(), typed);
  EXPECT_EQ(pw->project().saveTopicFile(entry(pw, "Other")), srInEditor);
  EXPECT_EQ(read("DEMO/TO3.IC").find("Typed."), std::string::npos);

  // Closing the project: this editor goes back, a second one with a broken
  // text keeps the project window open.
  TTopicEditor* broken = edit(pw, "FileOpen, Open")->editor();
  broken->deleteRange(0, broken->lineEnd(0));
  const std::string brokenText = broken->text();
  pw->select();
  drv.command(cmClose);
  drv.key(kbEsc);  // ends the error line of the broken one
  run();
  EXPECT_EQ(findProjectWindow("DEMO"), pw);
  EXPECT_EQ(findTopicWindow(entry(pw, "Other")), nullptr);
  EXPECT_EQ(entry(pw, "Other")->text, typed);
  EXPECT_EQ(entry(pw, "Other")->state, tsChanged);
  ASSERT_NE(findTopicWindow(entry(pw, "FileOpen, Open")), nullptr);
  EXPECT_EQ(broken->text(), brokenText);

  // A file that cannot be written keeps the text in memory.
  fs::rename(work / "DEMO/TO3.IC", work / "DEMO/keep.txt");
  fs::create_directory(work / "DEMO/TO3.IC");
  EXPECT_GT(pw->project().saveTopicFile(entry(pw, "Other")), 0);
  EXPECT_EQ(entry(pw, "Other")->state, tsChanged);
  EXPECT_EQ(entry(pw, "Other")->text, typed);
}

TEST_F(TopicEditorTest, ACompileTakesTheEditedTextIntoTheHelpFile) {
  write("DEMO/TO1.IC", ".TOPIC Start\r\nFirst.\r\n");
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "Start")->editor();
  ed->setCurPtr(ed->bufLen, 0);
  drv.keys("See {Second:Start}.");
  // F9 as the shell routes it: the editors close first.
  drv.call([&] { sendToProjectWindow(pw, cmCompileProject); });
  drv.key('x');  // leaves the statistics
  run();
  EXPECT_EQ(pw->openEditors(), 0);
  EXPECT_NE(read("DEMO/TO1.IC").find("See {Second:Start}."), std::string::npos);
  EXPECT_NE(read("DEMO/DEMO.HLP").find("Second"), std::string::npos);
}

TEST_F(TopicEditorTest, AnEditorWindowDeletedDirectlyStillHandsItsTextBack) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicWindow* w = edit(pw, "Other");
  w->editor()->insertText("More.", false);
  // As the shut-down does it: out of the desktop and deleted.
  TProgram::deskTop->remove(w);
  delete w;
  EXPECT_EQ(entry(pw, "Other")->state, tsChanged);
  EXPECT_NE(entry(pw, "Other")->text.find("More."), std::string::npos);

  // A project window that goes first leaves its editors without a target,
  // and nothing touches what is gone.
  w = edit(pw, "Index");
  TProgram::deskTop->remove(pw);
  delete pw;
  EXPECT_EQ(w->projectWindow(), nullptr);
  TProgram::deskTop->remove(w);
  delete w;
}

// ------------------------------------------------------------ outside programs

TEST_F(TopicEditorTest, TheExternalEditorGetsTheTextAndAFailureKeepsIt) {
  write("DEMO/TO1.IC", ".TOPIC A\r\nOld \x84 text.\r\n");
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "A")->editor();
  const std::string original = ed->text();

  // An editor that ends with an error, and one that deletes its file.
  programSettings().externalEditor = "sh -c 'echo broken > \"$0\"; exit 1' %1";
  drv.key(kbF7);
  expectShown("ended with an error");
  drv.key(kbEnter);
  run();
  EXPECT_EQ(ed->text(), original);
  programSettings().externalEditor = "sh -c 'rm \"$0\"'";
  drv.key(kbF7);
  expectShown("file is gone");
  drv.key(kbEnter);
  run();
  EXPECT_EQ(ed->text(), original);
  EXPECT_FALSE(ed->modified);

  // The file holds the text as UTF-8; what the editor writes comes back.
  programSettings().externalEditor = "sh -c 'cp \"$0\" seen.txt; sed -i s/Old/New/ \"$0\"' %1";
  const int suspends = drv.suspends();
  drv.key(kbF7);
  run();
  EXPECT_EQ(drv.suspends(), suspends + 1);
  EXPECT_EQ(drv.resumes(), drv.suspends());
  EXPECT_EQ(read("seen.txt"), ".TOPIC A\r\nOld \xC3\xA4 text.\r\n");
  EXPECT_EQ(ed->text(), ".TOPIC A\r\nNew \x84 text.\r\n");
  EXPECT_TRUE(ed->modified);
  ed->undo();
  EXPECT_EQ(ed->text(), original);

  // No setting: $VISUAL or $EDITOR; none at all: nothing happens.
  programSettings().externalEditor.clear();
  ::setenv("EDITOR", "true", 1);
  EXPECT_EQ(ed->localMenuItems().items[11].command, cmExternalEditor);
  ::unsetenv("EDITOR");
  EXPECT_EQ(ed->localMenuItems().items[11].command, cmNotAvailable);
  drv.key(kbF7);
  run();
  EXPECT_EQ(ed->text(), original);
}

TEST_F(TopicEditorTest, PrintingFeedsTheFilterAndReportsItsFailures) {
  write("DEMO/TO1.IC", ".TOPIC A\r\nLine \x84 one.\r\nLast");
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "A")->editor();

  programSettings().printFilter = "sh -c 'cat > printed.txt'";
  drv.key(kbCtrlK);
  drv.key('p');
  run();
  EXPECT_EQ(read("printed.txt"), ".TOPIC A\nLine \xC3\xA4 one.\nLast\n");
  const uint32_t at = offsetOf(ed, "Line");
  ed->setSelect(at, at + 4, false);
  drv.command(cmPrintBlock);
  run();
  EXPECT_EQ(read("printed.txt"), "Line\n");

  // (Settings change as the script reaches them.)
  drv.call([] { programSettings().printFilter = "sh -c 'echo no printer here >&2; exit 1'"; });
  drv.command(cmPrintBlock);
  expectShown("no printer here");
  drv.key(kbEnter);
  drv.call([] { programSettings().printFilter = "prnfltr /null /epson <print.dat"; });
  drv.command(cmPrintBlock);
  expectShown("DOS reports:");
  expectShown("File not found.");
  drv.key(kbEnter);
  run();
  EXPECT_FALSE(fs::exists(work / "print.dat"));
}

TEST_F(TopicEditorTest, WriteToFileWritesTheBlockOrTheWholeText) {
  write("DEMO/TO1.IC", ".TOPIC A\r\nabc def\r\nlast");
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "A")->editor();
  const uint32_t cursor = ed->curPtr;
  EXPECT_TRUE(ed->writeBlockTo((work / "whole.txt").string()));
  EXPECT_EQ(read("whole.txt"), ".TOPIC A\r\nabc def\r\nlast\r\n");
  EXPECT_EQ(ed->curPtr, cursor);

  const uint32_t at = offsetOf(ed, "abc");
  ed->setSelect(at, at + 3, false);
  drv.key(kbCtrlK);
  drv.key(kbCtrlW);
  drv.keys("block.txt");
  drv.key(kbEnter);
  run();
  EXPECT_EQ(read("block.txt"), "abc\r\n");
  EXPECT_EQ(ed->selectedText(), "abc");

  // A name that stands for a directory cannot be written.
  fs::create_directory(work / "dir.txt");
  drv.call([&] { EXPECT_FALSE(ed->writeBlockTo((work / "dir.txt").string())); });
  expectShown("Error creating file");
  drv.key(kbEnter);
  run();
}

TEST_F(TopicEditorTest, InsertFileAndTheSystemClipboard) {
  write("DEMO/TO1.IC", ".TOPIC A\r\nText.\r\n");
  write("plain.txt", "one\ntwo \xC3\xA4");
  write("big.txt", std::string(70000, 'b'));
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "A")->editor();

  ed->setCurPtr(offsetOf(ed, "Text."), 0);
  drv.key(kbCtrlK);
  drv.key('R');
  drv.keys("plain.txt");
  drv.key(kbEnter);
  run();
  EXPECT_EQ(ed->text(), ".TOPIC A\r\none\r\ntwo \x84Text.\r\n");
  EXPECT_EQ(ed->selectedText(), "one\r\ntwo \x84");

  const std::string before = ed->text();
  drv.call([&] { EXPECT_FALSE(ed->insertFileNamed((work / "big.txt").string())); });
  expectShown("The file is too large to be");
  drv.key(kbEnter);
  run();
  EXPECT_EQ(ed->text(), before);

  // The clipboard through the command the environment names.
  ed->setCurPtr(ed->bufLen, 0);
  ::setenv("QUILLON_PASTE", "printf 'from\\nclip \\303\\244'", 1);
  drv.key(kbCtrlK);
  drv.key(kbCtrlEnter);  // ^J, as terminals send Ctrl+J
  run();
  EXPECT_EQ(ed->selectedText(), "from\r\nclip \x84");
  drv.call([] { ::setenv("QUILLON_PASTE", "true", 1); });
  drv.command(cmInsertClipboard);
  expectShown("The clipboard holds no text.");
  drv.key(kbEnter);
  drv.call([] { ::unsetenv("QUILLON_PASTE"); });
  drv.command(cmInsertClipboard);
  expectShown("The system clipboard");
  drv.key(kbEnter);
  run();

  // What is copied goes to the system clipboard as well.
  ::setenv("QUILLON_COPY", "sh -c 'cat > copied.txt'", 1);
  ed->setSelect(offsetOf(ed, "two"), offsetOf(ed, "two") + 5, false);
  drv.key(kbCtrlIns);
  run();
  EXPECT_EQ(read("copied.txt"), "two \xC3\xA4\n");
}

// ------------------------------------------------------------ menu and dialogs

TEST_F(TopicEditorTest, TheLocalMenuFollowsTheBlock) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicWindow* w = edit(pw, "Contents = 1000");
  TTopicEditor* ed = w->editor();
  drv.key(kbAltF10);
  drv.call([&] {
    app->paint();
    TPoint at;
    ASSERT_TRUE(drv.find("Search", &at));
    // Three columns in, two rows plus the cursor's line down (the frame).
    EXPECT_EQ(at.y, w->origin.y + 2 + ed->cursor.y + 1);
    EXPECT_TRUE(drv.find("Print..."));
    EXPECT_TRUE(drv.find("Write to file..."));
    EXPECT_TRUE(drv.find("Open Colortool"));
  });
  drv.key(kbEsc);
  run();
  const uint32_t at = offsetOf(ed, "See");
  ed->setSelect(at, at + 3, false);
  drv.key(kbAltF10);
  expectShown("Print block...");
  expectShown("Write block to file...");
  // "w" writes: its file dialog opens.
  drv.key('w');
  expectShown("Write file");
  drv.key(kbEsc);
  run();
  EXPECT_EQ(ed->localMenuItems().items[11].command, cmNotAvailable);
}

TEST_F(TopicEditorTest, TheEditorDialogsOfTheProgram) {
  writeDemo(*this);
  TProjectWindow* pw = openDemo();
  TTopicEditor* ed = edit(pw, "Contents = 1000")->editor();
  ASSERT_NE(TEditor::editorDialog.target<uint16_t (*)(int, void*)>(), nullptr);
  EXPECT_EQ(*TEditor::editorDialog.target<uint16_t (*)(int, void*)>(), &topicEditorDialog);
  std::string name = "x.txt";
  EXPECT_EQ(topicEditorDialog(edSaveAs, &name), cmCancel);

  // The replace prompt keeps clear of the cursor's row.
  auto promptRow = [&](int cursorRow) {
    int row = -1;
    TPoint c{10, cursorRow};
    drv.call([&] {
      app->paint();
      TPoint p;
      if (drv.find("Replace this occurence?", &p)) row = p.y;
    });
    drv.key(kbEsc);
    topicEditorDialog(edReplacePrompt, &c);
    return row;
  };
  const int high = promptRow(20);
  const int low = promptRow(3);
  EXPECT_LT(high, 8);
  EXPECT_GT(low, 20);
  EXPECT_LT(low, TProgram::deskTop->size.y - 2);

  // Find: not there.
  drv.command(cmFind);
  drv.keys("nowhere");
  drv.key(kbEnter);
  expectShown("Search string not found.");
  drv.key(kbEnter);
  run();
  EXPECT_FALSE(ed->hasSelection());
}

}  // namespace
