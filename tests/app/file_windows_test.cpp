// Edit file and View file: the size limit and layout of the file editor
// window, the file viewer (line reading, hex rows, display switches, the
// reload after a compile, marking and copying) and both windows' desktop
// lines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <random>

#include "ui/Commands.h"
#include "ui/DesktopRegistry.h"
#include "app/ExternalPrograms.h"
#include "app/FileEditorWindow.h"
#include "app/FileViewer.h"
#include "app/FileViewerDocument.h"
#include "ui/ResourceStrings.h"
#include "support/TempDir.h"
#include "tv/Editor.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"

namespace {

using namespace tv;
using namespace quillon;
using quillon::testing::TempDir;
using quillon::testing::writeText;
namespace fs = std::filesystem;

// Builds a path in the directory that holds QUILLON_BINARY, where the resource file is looked for.
std::string builtFile(const char* name) { return (fs::path(QUILLON_BINARY).parent_path() / name).string(); }

std::string numberedLines(int count, const std::string& end = "\r\n") {
  std::string s;
  for (int i = 0; i < count; ++i) s += "line " + std::to_string(i) + end;
  return s;
}

// Remembers whether a flushed screen ever held a text.
struct WatchingDriver : HeadlessDriver {
  using HeadlessDriver::HeadlessDriver;
  // Text to look for after each flush; while it is empty no search is made.
  std::string watched;
  // Latches: once set it stays true, so a box that is up only while a call runs, like the indexing
  // progress, is still caught after the call has returned.
  bool seen = false;
  void flush(const TScreenBuffer& screen, TPoint cursor, bool cursorVisible) override {
    HeadlessDriver::flush(screen, cursor, cursorVisible);
    if (!watched.empty() && find(watched)) seen = true;
  }
};

// Every test gets an 80x25 headless screen, the program's resource strings and a clipboard window.
struct FileWindows : ::testing::Test {
  TempDir dir;
  WatchingDriver drv{80, 25};
  std::unique_ptr<TApplication> app;

  void SetUp() override {
    // Loaded before the application exists; if the load fails the test stops here.
    ASSERT_TRUE(ResourceStrings::program().load(builtFile("QUILLON.RES")));
    app = std::make_unique<TApplication>(drv);
    // The clipboard window is in windows() but not visible, so userWindows() leaves it out, while
    // a raw windows().size() counts it.
    app->insertWindow(newClipboardWindow(TRect(0, 0, 60, 15)));
    app->paint();
  }
  void TearDown() override {
    app.reset();
    // The clipboard editor belonged to the application destroyed just above; clearing the static
    // pointer keeps the next test from reaching it.
    TEditor::clipboard = nullptr;
  }
  std::string path(const std::string& name) { return dir.path() + "/" + name; }
  std::string screen() {
    app->paint();
    std::string s;
    for (int y = 0; y < 25; ++y) s += drv.line(y) + "\n";
    return s;
  }
  // Runs `open` while a message box may come up: the box's text, or empty.
  template <class F>
  std::string boxDuring(F open) {
    // Stays empty when no box comes up.
    std::string box;
    // Set to false once `open` has returned, so that draining the unused steps below runs the
    // queued call without taking a screen that holds no box.
    bool waiting = true;
    // Queued before Enter: a modal box polling for events runs this call while it is up, and the
    // Enter then closes it.
    drv.call([&] {
      if (waiting) box = screen();
    });
    drv.key(kbEnter);
    open();
    waiting = false;
    // A step left in the script means no modal loop took it; polling runs the leftover steps, so
    // the next test starts with an empty script.
    if (!drv.scriptEmpty()) {
      // No box came: the steps meant for it go unused.
      TEvent e;
      while (!drv.scriptEmpty()) drv.pollEvent(e);
    }
    return box;
  }
  int userWindows() {
    int n = 0;
    for (TWindow* w : TProgram::deskTop->windows())
      if (w->state & sfVisible) ++n;
    return n;
  }
  // Handles the keys and mouse events queued on the driver before this call.
  void run() { app->processEvents(); }
};

// ------------------------------------------------------------ file editor

TEST_F(FileWindows, EditFileRefusesFilesOf63000BytesAndMore) {
  // 62999 bytes are accepted and 63000 refused: the limit falls between these two sizes.
  writeText(path("small.txt"), std::string(62999, 'x'));
  writeText(path("big.txt"), std::string(63000, 'x'));
  TWindow* w = nullptr;
  // The two flags are the editor's auto-indent and overwrite modes, as the layout test below
  // checks.
  std::string box = boxDuring([&] { w = editFile(path("big.txt"), true, false); });
  EXPECT_EQ(w, nullptr);
  EXPECT_NE(box.find("File too big to edit"), std::string::npos) << box;
  EXPECT_EQ(userWindows(), 0);

  box = boxDuring([&] { w = editFile(path("small.txt"), true, false); });
  EXPECT_EQ(box, "");
  auto* editorWindow = dynamic_cast<TFileEditorWindow*>(w);
  ASSERT_NE(editorWindow, nullptr);
  // The whole file is in the editor's buffer, byte for byte.
  EXPECT_EQ(editorWindow->editor->bufLen, 62999u);
  EXPECT_EQ(w->getTitle(200), path("small.txt"));
}

TEST_F(FileWindows, EditFileOfAMissingFileSaysSo) {
  TWindow* w = nullptr;
  const std::string box = boxDuring([&] { w = editFile(path("gone.txt"), true, false); });
  EXPECT_EQ(w, nullptr);
  EXPECT_NE(box.find(ResourceStrings::program().get(19)), std::string::npos) << box;
}

TEST_F(FileWindows, FileEditorWindowLayoutHelpAndModes) {
  writeText(path("a.txt"), "alpha\r\n");
  const struct {
    bool autoIndent, overwrite;
  } table[] = {{true, false}, {false, true}};
  for (const auto& c : table) {
    // Each pass opens the same file with one pair of modes and deletes the window before the next,
    // so screen() shows only the current one.
    auto* w = dynamic_cast<TFileEditorWindow*>(editFile(path("a.txt"), c.autoIndent, c.overwrite));
    ASSERT_NE(w, nullptr);
    // The window fills the desktop; the scroll bars and the indicator then sit on its frame: with
    // a width of 80 the horizontal bar takes columns 15 to 77 of the bottom row and the indicator
    // columns 2 to 13.
    EXPECT_EQ(w->getBounds(), TProgram::deskTop->getExtent());
    const int wd = w->size.x, ht = w->size.y;
    EXPECT_EQ(w->vScrollBar->getBounds(), TRect(wd - 1, 1, wd, ht - 1));
    EXPECT_EQ(w->hScrollBar->getBounds(), TRect(15, ht - 1, wd - 2, ht));
    EXPECT_EQ(w->indicator->getBounds(), TRect(2, ht - 1, 14, ht));
    EXPECT_EQ(w->editor->getBounds(), TRect(1, 1, wd - 1, ht - 1));
    EXPECT_EQ(app->currentHelpCtx(), hcFileEditor);
    EXPECT_EQ(w->editor->autoIndent, c.autoIndent);
    EXPECT_EQ(w->editor->overwrite, c.overwrite);
    EXPECT_NE(screen().find("alpha"), std::string::npos);
    delete w;
  }
}

TEST_F(FileWindows, FileEditorDesktopLineAndRestore) {
  writeText(path("b.txt"), "beta\r\n");
  DesktopRegistry registry;
  // The window restored below is checked for auto-indent off and overwrite on, the values these
  // two callbacks return.
  registerFileWindows(registry, [] { return false; }, [] { return true; });
  // No extra values for an editor: the name is followed by the bounds only, so "2 1 60 20" becomes
  // TRect(2, 1, 60, 20).
  ASSERT_TRUE(registry.open(kDeskFile, parseDesktopValue(path("b.txt") + " 2 1 60 20", 0)));
  // The restored editor and the hidden clipboard window; the editor is at the front.
  ASSERT_EQ(TProgram::deskTop->windows().size(), 2u);
  auto* w = dynamic_cast<TFileEditorWindow*>(TProgram::deskTop->windows().front());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getBounds(), TRect(2, 1, 60, 20));
  EXPECT_FALSE(w->editor->autoIndent);
  EXPECT_TRUE(w->editor->overwrite);
  // Writing the line back gives the same text that was read, so a saved desktop restores to the
  // same window.
  EXPECT_EQ(desktopLineText(*w->desktopLine(), w->getBounds()), "File = " + path("b.txt") + " 2 1 60 20");
  // A saved file that has gone since opens nothing, quietly.
  EXPECT_TRUE(registry.open(kDeskFile, parseDesktopValue(path("gone.txt") + " 2 1 60 20", 0)));
  EXPECT_EQ(TProgram::deskTop->windows().size(), 2u);
}

// ----------------------------------------------------------- viewer model

TEST(FileViewerDocumentTest, LineEndsAndTabs) {
  TempDir dir;
  const struct {
    std::string content;
    std::vector<std::string> lines;
  } table[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\nx\r\n", {"", "", "x"}},
      {"", {}},
      {"abc\tX\r\n\tY", {"abc     X", "        Y"}},  // a tab at column 3 goes on at column 8
  };
  // A lone CR, a lone LF and a CRLF each end a line; a last line without an end still counts, a
  // file ending in CRLF gets no empty line after it, and an empty file has no lines at all. Asking
  // for the line just past the end gives "".
  for (const auto& c : table) {
    writeText("t.txt", c.content);
    FileViewerDocument doc("t.txt");
    ASSERT_TRUE(doc.open());
    // Lines are only known after index(); complete() reports that the whole file has been read.
    doc.index();
    EXPECT_TRUE(doc.complete());
    ASSERT_EQ(doc.lineCount(), static_cast<long>(c.lines.size())) << c.content;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(doc.line(static_cast<long>(i)), c.lines[i]);
    EXPECT_EQ(doc.line(static_cast<long>(c.lines.size())), "");
  }
}

TEST(FileViewerDocumentTest, HexRowsFillTheLastRowWithZeros) {
  TempDir dir;
  std::string bytes;
  // 20 bytes: one full row of 16 and a second row holding 4.
  for (int i = 0; i < 20; ++i) bytes += static_cast<char>('A' + i);
  writeText("h.bin", bytes);
  FileViewerDocument doc("h.bin");
  doc.setHexMode(true);
  ASSERT_TRUE(doc.open());
  doc.index();
  ASSERT_EQ(doc.lineCount(), 2);
  // Each row is an 8-digit hex offset, 16 bytes in hex and, after two spaces, the same 16 bytes as
  // characters.
  EXPECT_EQ(doc.line(0), "00000000 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
  // The second row starts at offset 0x10 = 16; its 12 missing bytes are shown as 00 in hex and as
  // NUL characters, so the row keeps the same length as a full one.
  EXPECT_EQ(doc.line(1), "00000010 51 52 53 54 00 00 00 00 00 00 00 00 00 00 00 00  QRST" + std::string(12, '\0'));
  // 8 + 16 × 3 + 2 + 16 = 74 characters, within the 80 columns of the screen.
  EXPECT_LE(doc.line(1).size(), 80u);
}

TEST(FileViewerDocumentTest, DisplaySwitches) {
  TempDir dir;
  writeText("u.txt", "M\x84\x64\x63hen \x94\x81\x8E\x99\x9A\xE1 \xC4\r\n");
  FileViewerDocument doc("u.txt");
  ASSERT_TRUE(doc.open());
  doc.index();
  EXPECT_EQ(doc.line(0), "M\x84\x64\x63hen \x94\x81\x8E\x99\x9A\xE1 \xC4");
  doc.setTransliterate(true);
  EXPECT_EQ(doc.line(0), "Maedchen oeueAeOeUess \xC4");
  // Transliteration is switched off first so that the seven-bit result shows that switch on its
  // own.
  doc.setTransliterate(false);
  doc.setSevenBit(true);
  // Each byte with its top bit cleared: 0x84 becomes 0x04, 0xE1 becomes 0x61, 0xC4 becomes 0x44.
  EXPECT_EQ(doc.line(0), "M\x04\x64\x63hen \x14\x01\x0E\x19\x1A\x61 \x44");
}

TEST(FileViewerDocumentTest, AnyLineOfALargeFileInAnyOrder) {
  TempDir dir;
  const int count = 2345;
  writeText("big.txt", numberedLines(count));
  FileViewerDocument doc("big.txt");
  ASSERT_TRUE(doc.open());
  doc.index();
  ASSERT_EQ(doc.lineCount(), count);
  // A fixed seed gives the same order of reads on every run.
  std::mt19937 random(7);
  std::vector<long> order;
  for (int i = 0; i < 600; ++i) order.push_back(static_cast<long>(random() % count));
  for (long n = 300; n < 420; ++n) order.push_back(n);  // a run read one after another
  for (long n = 1000; n > 880; --n) order.push_back(n);  // and backwards
  for (long n : order) {
    ASSERT_EQ(doc.line(n), "line " + std::to_string(n)) << n;
    // However lines are reached, the document never holds more than kCacheLimit of them at once.
    ASSERT_LE(doc.cachedLines(), FileViewerDocument::kCacheLimit);
  }
}

TEST(FileViewerDocumentTest, NoticesGrowthAndNewTimeStamps) {
  TempDir dir;
  // "one\r\n" and "two\r\n" are both 5 bytes, so only the time stamp can tell that the file
  // changed.
  writeText("log.txt", "one\r\n");
  FileViewerDocument doc("log.txt");
  ASSERT_TRUE(doc.open());
  doc.index();
  EXPECT_FALSE(doc.changedOnDisk());
  // Same size, new time stamp.
  writeText("log.txt", "two\r\n");
  // The access time is left alone and the modification time set far in the past, so it differs
  // from the first write even when both writes fall in the same clock tick.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "log.txt", times, 0), 0);
  EXPECT_TRUE(doc.changedOnDisk());
  // Opening and indexing again takes in the new content and the new stamp, after which nothing
  // counts as changed.
  ASSERT_TRUE(doc.open());
  doc.index();
  EXPECT_EQ(doc.line(0), "two");
  EXPECT_FALSE(doc.changedOnDisk());
}

// ----------------------------------------------------------- viewer window

TEST_F(FileWindows, ViewFileOfAMissingFileShowsTheResourceText) {
  TWindow* w = nullptr;
  const std::string box = boxDuring([&] { w = viewFile(path("nothing.lst")); });
  EXPECT_EQ(w, nullptr);
  // find("") would match any box, so an empty resource text would pass the check below unseen.
  ASSERT_FALSE(ResourceStrings::program().get(19).empty());
  EXPECT_NE(box.find(ResourceStrings::program().get(19)), std::string::npos) << box;
}

TEST_F(FileWindows, ViewerShowsScrollsAndReportsIndexing) {
  writeText(path("list.lst"), numberedLines(100));
  // The progress box is gone by the time viewFile returns; only the flush watch can see that it
  // reached 100%.
  drv.watched = ResourceStrings::program().get(skIndexingProgress) + "100%";
  auto* w = dynamic_cast<TFileViewer*>(viewFile(path("list.lst")));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(drv.seen) << "indexing progress never shown";
  EXPECT_EQ(w->getBounds(), TProgram::deskTop->getExtent());
  EXPECT_EQ(w->getTitle(200), path("list.lst"));
  std::string s = screen();
  EXPECT_NE(s.find("line 0 "), std::string::npos);
  EXPECT_EQ(s.find("100%"), std::string::npos);  // the progress box is gone
  // 23 rows of text in a 25-row window: the last line can reach the bottom row.
  EXPECT_EQ(w->view()->vScrollBar->maxVal, 100 - 23);
  EXPECT_EQ(w->view()->hScrollBar->maxVal, 255);
  drv.key(kbPgDn);
  drv.key(kbDown);
  drv.key(kbRight);
  drv.key(kbRight);
  run();
  EXPECT_EQ(w->verticalPosition(), 23);
  EXPECT_EQ(w->horizontalPosition(), 2);
  s = screen();
  EXPECT_EQ(drv.text(1, 1, 7), "ne 23  ");
  EXPECT_NE(drv.line(24).find("24:3"), std::string::npos) << drv.line(24);
  drv.key(kbCtrlPgDn);
  run();
  screen();
  // Ctrl+PgDn goes to the last top line, 77, shown as 78.
  EXPECT_NE(drv.line(24).find(" 78:3 "), std::string::npos) << drv.line(24);
}

TEST_F(FileWindows, ViewerDesktopLineRestoresPositions) {
  writeText(path("list.lst"), numberedLines(100));
  DesktopRegistry registry;
  registerFileWindows(registry, nullptr, nullptr);
  ASSERT_EQ(registry.extraCount(kDeskView), 2);
  ASSERT_TRUE(registry.open(kDeskView, parseDesktopValue(path("list.lst") + " 0 0 70 20 12 3", 2)));
  auto* w = dynamic_cast<TFileViewer*>(TProgram::deskTop->windows().front());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getBounds(), TRect(0, 0, 70, 20));
  EXPECT_EQ(w->verticalPosition(), 12);
  EXPECT_EQ(w->horizontalPosition(), 3);
  EXPECT_EQ(desktopLineText(*w->desktopLine(), w->getBounds()), "View = " + path("list.lst") + " 0 0 70 20 12 3");
  EXPECT_NE(screen().find("e 12"), std::string::npos);
}

TEST_F(FileWindows, AfterACompileOnlyChangedFilesAreReadAgain) {
  writeText(path("grow.lst"), numberedLines(3));
  auto* w = dynamic_cast<TFileViewer*>(viewFile(path("grow.lst")));
  ASSERT_NE(w, nullptr);
  // The first Shift+Down marks the current line without moving the mark's end.
  drv.key(kbDown, kbShift);  // marks line 0
  run();
  ASSERT_TRUE(w->view()->hasMark());
  // Unchanged: the viewer keeps everything, mark included.
  message(TProgram::deskTop, evBroadcast, cmHelpCompiled, nullptr);
  EXPECT_TRUE(w->view()->hasMark());
  // Grown: read again, the new lines shown.
  writeText(path("grow.lst"), numberedLines(5));
  message(TProgram::deskTop, evBroadcast, cmHelpCompiled, nullptr);
  EXPECT_EQ(w->document().lineCount(), 5);
  EXPECT_FALSE(w->view()->hasMark());
  EXPECT_NE(screen().find("line 4"), std::string::npos);
}

TEST_F(FileWindows, AViewedFileThatVanishesClosesItsWindow) {
  writeText(path("temp.lst"), numberedLines(3));
  ASSERT_NE(viewFile(path("temp.lst")), nullptr);
  ASSERT_TRUE(removeFile(path("temp.lst")));
  // The box comes up during the broadcast; the window only closes once run() handles the events
  // that follow.
  const std::string box = boxDuring([&] { message(TProgram::deskTop, evBroadcast, cmHelpCompiled, nullptr); });
  EXPECT_NE(box.find("cannot be read"), std::string::npos) << box;
  run();
  EXPECT_EQ(userWindows(), 0);
}

TEST_F(FileWindows, BackspaceSwitchesToHexRows) {
  writeText(path("x.txt"), "ABC\r\n");
  auto* w = dynamic_cast<TFileViewer*>(viewFile(path("x.txt")));
  ASSERT_NE(w, nullptr);
  drv.key(kbBack);
  run();
  EXPECT_TRUE(w->document().hexMode());
  // "ABC\r\n" in hex: the line ends appear as bytes 0D 0A instead of ending a row.
  EXPECT_NE(screen().find("00000000 41 42 43 0D 0A"), std::string::npos);
  drv.key(kbBack);
  run();
  EXPECT_FALSE(w->document().hexMode());
  EXPECT_EQ(w->document().line(0), "ABC");
}

TEST_F(FileWindows, MarkingByKeysAndMouseAndCopying) {
  writeText(path("m.txt"), numberedLines(40));
  auto* w = dynamic_cast<TFileViewer*>(viewFile(path("m.txt")));
  ASSERT_NE(w, nullptr);
  TFileViewerView* v = w->view();
  // Shift+Down marks the current line first, then moves the mark's end.
  drv.key(kbDown, kbShift);
  drv.key(kbDown, kbShift);
  drv.key(kbDown, kbShift);
  drv.key(kbUp, kbShift);
  run();
  app->paint();
  EXPECT_EQ(v->markFirst, 0);
  EXPECT_EQ(v->markLast, 1);
  EXPECT_EQ(drv.attr(1, 2), drv.attr(1, 1));  // rows of lines 0 and 1: marked colour
  EXPECT_NE(drv.attr(1, 3), drv.attr(1, 2));
  drv.key(kbCtrlIns);
  run();
  // Each copied line gets a CRLF, the last one included.
  EXPECT_EQ(TEditor::clipboard->selectedText(), "line 0\r\nline 1\r\n");
  // Dragging marks from the line pressed to the line released.
  const TPoint origin = v->makeGlobal({0, 0});
  drv.mouseDown({origin.x + 3, origin.y + 5});
  drv.mouseMove({origin.x + 3, origin.y + 8});
  drv.mouseUp({origin.x + 3, origin.y + 8});
  run();
  EXPECT_EQ(v->markFirst, 5);
  EXPECT_EQ(v->markLast, 8);
  // A release that no marking took (after a Ctrl+click) removes the mark.
  TEvent down = TEvent::mouseEvent(evMouseDown, {origin.x + 3, origin.y + 2}, mbLeftButton);
  // Ctrl+Shift turns the press into one that does not start a mark.
  down.mouse.controlKeyState = kbCtrlShift;
  drv.event(down);
  drv.mouseUp({origin.x + 3, origin.y + 2});
  run();
  EXPECT_FALSE(v->hasMark());
}

TEST_F(FileWindows, CopyingStopsWhereTheClipboardWouldOverflow) {
  const std::string line80(80, 'q');
  std::string text700, text800;
  for (int i = 0; i < 700; ++i) text700 += line80 + "\r\n";
  text800 = text700;
  for (int i = 0; i < 100; ++i) text800 += line80 + "\r\n";
  writeText(path("700.txt"), text700);
  writeText(path("800.txt"), text800);

  auto* w800 = dynamic_cast<TFileViewer*>(viewFile(path("800.txt")));
  ASSERT_NE(w800, nullptr);
  bool copied = true;
  // No mark is set, and copying takes the whole file; 800 lines fail with a box.
  const std::string box = boxDuring([&] { copied = w800->copyToClipboard(); });
  EXPECT_FALSE(copied);
  EXPECT_NE(box.find("Marked text too big to insert!"), std::string::npos) << box;
  // A refused copy puts nothing into the clipboard, not even the part that would have fitted.
  EXPECT_EQ(TEditor::clipboard->bufLen, 0u);

  auto* w700 = dynamic_cast<TFileViewer*>(viewFile(path("700.txt")));
  ASSERT_NE(w700, nullptr);
  EXPECT_TRUE(w700->copyToClipboard());
  EXPECT_EQ(TEditor::clipboard->bufLen, 57400u);
  // The earlier refusal has left nothing behind, so the clipboard holds exactly the 700 lines.
  EXPECT_EQ(TEditor::clipboard->selectedText(), text700);
}

}  // namespace
