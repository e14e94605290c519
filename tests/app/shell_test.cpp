// The application shell on a headless screen: command sets at start,
// context help, the right button, the window list, "Close application",
// the screen grabber and the shut-down that writes the configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/QuillonApp.h"
#include "app/ScreenGrabber.h"
#include "app/WindowList.h"
#include "helpfile/ui/HelpWindow.h"
#include "tv/Editor.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/ProgramPlaces.h"
#include "ui/ResourceStrings.h"

namespace {

using namespace tv;
using namespace quillon;
namespace fs = std::filesystem;

// The program's files as the build placed them beside the executable.
std::string builtFile(const char* name) { return (fs::path(QUILLON_BINARY).parent_path() / name).string(); }

struct Shell : ::testing::Test {
  HeadlessDriver drv{100, 30};
  fs::path work;
  std::unique_ptr<TQuillonApp> app;

  void SetUp() override {
    clearHistory();
    work = fs::temp_directory_path() / ("quillon-shell-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work);
    fs::create_directories(work);
    ASSERT_TRUE(ResourceStrings::program().load(builtFile("QUILLON.RES")));
    setRememberedHelpBounds(std::nullopt);
    start(builtFile("QUILLON.HLP"));
  }
  void start(const std::string& helpFile) {
    app.reset();
    app = std::make_unique<TQuillonApp>(drv, ProgramFilePaths{helpFile, builtFile("QUILLON.RES")}, work.string() + "/");
    app->start();
    app->paint();
  }
  // The screen as it stands now, also inside a modal view.
  bool onScreen(const std::string& text) {
    app->paint();
    return drv.find(text);
  }
  void TearDown() override {
    app.reset();
    fs::remove_all(work);
  }
  void run() {
    try {
      app->processEvents();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the script ran out inside a modal view";
    }
    app->paint();
  }
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (TWindow* w : TProgram::deskTop->windows())
      if (w->state & sfVisible) out.push_back(w->getTitle(80));
    return out;
  }
};

TEST_F(Shell, CommandSetsAtStart) {
  for (uint16_t c : std::initializer_list<uint16_t>{cmNotAvailable, cmCompileProject, cmRunProject, cmBuildHelpText,
                                                    cmImportHelpText, cmExportRtf, cmSaveProject, 82, 83, 84})
    EXPECT_FALSE(TView::commandEnabled(c)) << c;
  for (uint16_t c :
       std::initializer_list<uint16_t>{cmAbout, cmRunAnother, cmPreferences, cmWindowList, cmCloseApplication})
    EXPECT_TRUE(TView::commandEnabled(c)) << c;
  // The clock and the memory view sit at the right edge, one column in.
  EXPECT_TRUE(drv.text(94, 0, 5).find(':') != std::string::npos) << drv.line(0);
}

TEST_F(Shell, F1OnTheEmptyDesktopOpensTheHelpWindowAndReusesIt) {
  drv.key(kbF1);
  run();
  ASSERT_EQ(titles(), std::vector<std::string>{"Quillon Help"});
  auto* help = dynamic_cast<THelpWindow*>(TProgram::deskTop->windows().front());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->viewer()->currentContext(), hcDefaultHelp);
  // Shift+F1 switches the same window to the index; F1 in it gives help on help.
  drv.key(kbShiftF1);
  run();
  EXPECT_EQ(help->viewer()->currentContext(), hcIndexTopic);
  drv.key(kbF1);
  run();
  EXPECT_EQ(help->viewer()->currentContext(), hcHelpWindow);
  EXPECT_EQ(titles().size(), 1u);
}

TEST_F(Shell, F1InAnOpenMenuShowsTheItemsPageModally) {
  bool sawHelp = false;
  uint16_t context = 0;
  drv.key(kbF10);
  drv.key(kbEnter);  // the system menu: first item "Calculator"
  drv.key(kbF1);
  drv.call([&] {
    auto* h = dynamic_cast<THelpWindow*>(TView::theTopView);
    sawHelp = h != nullptr;
    if (h) context = h->viewer()->currentContext();
  });
  drv.key(kbEsc);  // leaves the help
  drv.key(kbEsc);
  drv.key(kbEsc);
  run();
  EXPECT_TRUE(sawHelp);
  EXPECT_EQ(context, 60026);
  EXPECT_TRUE(titles().empty()) << "modal help must not stay on the desktop";
}

TEST_F(Shell, HelpFailuresAreReportedOnce) {
  struct Case {
    const char* content;
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "Unable to open QUILLON.HLP"},
                        Case{"this is no help file", "QUILLON.HLP is not a valid helpfile."}}) {
    const fs::path file = work / "QUILLON.HLP";
    fs::remove(file);
    if (c.content) std::ofstream(file) << c.content;
    start(file.string());
    bool shown = false;
    drv.key(kbF1);
    drv.call([&] { shown = onScreen(c.message); });
    drv.key(kbEnter);
    drv.key(kbF1);  // not tried again: no box, so this F1 ends nothing
    run();
    EXPECT_TRUE(shown) << c.message;
    EXPECT_TRUE(titles().empty());
    EXPECT_FALSE(drv.find(c.message));
  }
}

TEST_F(Shell, HelpFromAWindowsOwnFileIsModalAndItsFailureSparesTheProgramsHelp) {
  // A menu try names the project's help file: shown modally, gone afterwards.
  fs::create_directories(work / "P");
  fs::copy_file(builtFile("QUILLON.HLP"), work / "P" / "P.HLP");
  contextHelpFile() = (work / "P" / "P.HLP").string();
  bool sawHelp = false;
  drv.key(kbF1);
  drv.call([&] { sawHelp = dynamic_cast<THelpWindow*>(TView::theTopView) != nullptr; });
  drv.key(kbEsc);
  run();
  EXPECT_TRUE(sawHelp);
  EXPECT_TRUE(titles().empty());

  // A missing file is named; the program's own help still works afterwards.
  contextHelpFile() = (work / "P" / "MISSING.HLP").string();
  bool told = false;
  drv.key(kbF1);
  drv.call([&] { told = onScreen("Unable to open"); });
  drv.key(kbEnter);
  run();
  contextHelpFile().clear();
  drv.key(kbF1);
  run();
  EXPECT_TRUE(told);
  EXPECT_EQ(titles(), std::vector<std::string>{"Quillon Help"});
}

// A view that records the keys it is given.
class KeyProbe : public TView {
 public:
  explicit KeyProbe(const TRect& r) : TView(r) { options |= ofSelectable; }
  void handleEvent(TEvent& e) override {
    if (e.what == evKeyDown) {
      keys.push_back(e.keyDown.keyCode);
      clearEvent(e);
    }
  }
  std::vector<uint16_t> keys;
};

TEST_F(Shell, RightButtonBecomesAltF10AfterItsRelease) {
  auto* w = new TWindow(TRect(5, 3, 40, 15), "Probe", 1);
  auto* probe = new KeyProbe(TRect(1, 1, 30, 10));
  w->insert(probe);
  app->insertWindow(w);
  std::vector<uint16_t> atRelease;
  drv.mouseDown({10, 6}, mbRightButton);
  drv.call([&] { atRelease = probe->keys; });
  drv.mouseUp({10, 6}, 0);
  run();
  EXPECT_TRUE(atRelease.empty());
  EXPECT_EQ(probe->keys, std::vector<uint16_t>{kbAltF10});
}

TEST_F(Shell, WindowListBringsToFrontAndClosesWithDelete) {
  app->insertWindow(new TWindow(TRect(1, 1, 30, 10), "First", 1));
  app->insertWindow(new TWindow(TRect(5, 3, 35, 12), "Second", 2));
  auto entries = windowListEntries(TProgram::deskTop, app->clipboardWindow());
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "Second");
  EXPECT_EQ(entries[1].text, "First");
  // The clipboard is listed as an empty line.
  bool clipboardLine = false;
  for (auto& e : entries) clipboardLine |= e.window == app->clipboardWindow() && e.text.empty();
  EXPECT_TRUE(clipboardLine);

  drv.command(cmWindowList);
  drv.key(kbDown);  // "First"
  drv.key(kbEnter);
  run();
  EXPECT_EQ(TProgram::deskTop->windows().front()->getTitle(80), "First");

  drv.command(cmWindowList);
  drv.key(kbDel);  // closes "First", the list stays
  drv.call([&] { EXPECT_TRUE(onScreen(resourceText(skWindowListTitle, "Window list"))); });
  drv.key(kbEsc);
  run();
  EXPECT_EQ(titles(), std::vector<std::string>{"Second"});
}

TEST_F(Shell, DoubleClickOnTheEmptyDesktopOpensTheWindowList) {
  bool listed = false;
  drv.click({50, 15});
  drv.click({50, 15});
  drv.call([&] { listed = onScreen(resourceText(skWindowListTitle, "Window list")); });
  drv.key(kbEsc);
  run();
  EXPECT_TRUE(listed);
}

TEST_F(Shell, WindowPickerReturnsTheFocusedWindowOrNone) {
  app->insertWindow(new TWindow(TRect(1, 1, 30, 10), "First", 1));
  app->insertWindow(new TWindow(TRect(5, 3, 35, 12), "Second", 2));
  TRect bounds;
  drv.call([&] { bounds = TView::theTopView->getBounds(); });
  drv.key(kbDown);
  drv.key(kbEnter);  // the default button stands outside the dialog
  TWindow* picked = nullptr;
  try {
    picked = pickWindow(app->clipboardWindow());
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "Enter did not end the picker";
  }
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->getTitle(80), "First");
  EXPECT_EQ(bounds.width(), 43);
  EXPECT_EQ(bounds.height(), 15);
  drv.key(kbEsc);
  EXPECT_EQ(pickWindow(app->clipboardWindow()), nullptr);
}

TEST_F(Shell, F1InADialogShowsItsPageModally) {
  uint16_t context = 0;
  bool modal = false;
  drv.command(cmPreferences);
  drv.key(kbF1);
  drv.call([&] {
    auto* h = dynamic_cast<THelpWindow*>(TView::theTopView);
    modal = h != nullptr;
    if (h) context = h->viewer()->currentContext();
  });
  drv.key(kbF1);  // a second F1 inside the help does nothing
  drv.key(kbEsc);
  drv.key(kbEsc);
  run();
  EXPECT_TRUE(modal);
  EXPECT_EQ(context, 60092);  // the focused item of the check boxes
  EXPECT_TRUE(titles().empty());
}

TEST_F(Shell, CloseApplicationEndsWith216AndWritesNothing) {
  drv.command(cmCloseApplication);
  drv.call([&] { EXPECT_TRUE(onScreen("The application requests its abnormal conclusion.")); });
  drv.key(kbEnter);  // Yes is the default
  run();
  EXPECT_EQ(app->exitCode(), kExitAbnormalConclusion);
  app->finish();
  EXPECT_FALSE(fs::exists(work / "quillon.ini"));
}

TEST_F(Shell, ShutDownWritesTheConfigurationAndKeepsTheHelpWindowsPlace) {
  app->settings().preloadTopic = true;
  drv.key(kbF1);
  run();
  ASSERT_EQ(titles().size(), 1u);
  const TRect bounds = TProgram::deskTop->windows().front()->getBounds();
  app->finish();
  std::ifstream in(work / "quillon.ini", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("PreloadTopic = Yes\r\n"), std::string::npos);
  const std::string rect = "HelpView = " + std::to_string(bounds.a.x) + " " + std::to_string(bounds.a.y) + " " +
                           std::to_string(bounds.b.x) + " " + std::to_string(bounds.b.y) + "\r\n";
  EXPECT_NE(text.find(rect), std::string::npos) << text;
  EXPECT_TRUE(titles().empty());

  // The next start reads it back.
  start(builtFile("QUILLON.HLP"));
  EXPECT_TRUE(app->settings().preloadTopic);
  EXPECT_EQ(rememberedHelpBounds(), bounds);
}

TEST(ScreenGrabber, TextAndLookOfTheRectangle) {
  TScreenBuffer screen;
  screen.resize(6, 3);
  const char* rows[] = {"abcdef", "GHIJKL", "mn op."};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) screen.at(x, y) = TScreenCell{static_cast<uint8_t>(rows[y][x]), 0x17};
  // Corners in either order give the same rectangle; the last character goes.
  EXPECT_EQ(grabbedText(screen, {1, 0}, {3, 2}), "bcd\r\nHIJ\r\nn o\r");
  EXPECT_EQ(grabbedText(screen, {3, 2}, {1, 0}), "bcd\r\nHIJ\r\nn o\r");
  EXPECT_EQ(grabbedText(screen, {5, 1}, {5, 1}), "L\r");
  const TScreenCell a = grabbedLook({'a', 0x17});
  EXPECT_EQ(a.ch, 'A');
  EXPECT_EQ(a.attr, 0x17 ^ 127);
  EXPECT_EQ(grabbedLook({'Q', 0x70}).ch, 'q');
  EXPECT_EQ(grabbedLook({'.', 0x70}).ch, '.');
}

TEST_F(Shell, GrabberPutsTheRectangleIntoTheClipboard) {
  // After the five-second notice, the arrow keys span the rectangle from
  // the mouse position and Enter takes it.
  drv.mouseMove({0, 0}, 0);
  drv.key(kbShiftF10);
  drv.advance(100);
  drv.mouseMove({0, 0}, 0);  // read, with the clock, while the notice stands
  drv.key(kbRight);
  drv.key(kbRight);
  drv.key(kbEnter);
  run();
  ASSERT_NE(TEditor::clipboard, nullptr);
  // The top left corner of the screen: the system menu's title and blanks.
  const std::string grabbed = TEditor::clipboard->text();
  EXPECT_EQ(grabbed.size(), 4u) << "[" << grabbed << "]";
  EXPECT_EQ(grabbed.substr(3), "\r");
}

}  // namespace
