// The screen saver in a program's event intake: it starts once the delay
// passed without an event, any event ends it and is taken, and the screen
// comes back as it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/accessories/Accessories.h"
#include "tv/Fixture.h"

namespace quillon {
namespace {

using namespace tv;

constexpr uint32_t kDelay = 20 * 18;

struct SaverApp : tvtest::TestApp {
  using TestApp::TestApp;
  void filterEvent(TEvent& e) override {
    if (saver.intake(e, ticks())) e = TEvent{};
    TestApp::filterEvent(e);
  }
  void idle() override {
    TestApp::idle();
    saver.idle(*this, ticks());
    if (afterIdle) afterIdle();
  }
  TScreenSaver saver;
  std::function<void()> afterIdle;
};

// Notes every key and mouse press that reaches it.
struct Recorder : TWindow {
  explicit Recorder(const TRect& r) : TWindow(r, "Recorder", 0) {}
  void handleEvent(TEvent& e) override {
    if (e.what & (evKeyDown | evMouseDown)) ++received;
    TWindow::handleEvent(e);
  }
  int received = 0;
};

struct ScreenSaver : ::testing::Test {
  HeadlessDriver drv{60, 20};
  std::unique_ptr<SaverApp> app;
  Recorder* recorder = nullptr;
  void SetUp() override {
    app = std::make_unique<SaverApp>(drv);
    recorder = new Recorder(TRect(5, 2, 40, 12));
    app->insertWindow(recorder);
    app->saver.configure(true, kDelay, false, true);
    run();
  }
  void run() { app->processEvents(); }
  std::vector<TScreenCell> screen() {
    std::vector<TScreenCell> cells;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) cells.push_back(drv.cell(x, y));
    return cells;
  }
  bool allBlack() {
    for (const auto& c : screen())
      if (c.ch != ' ' || (c.attr & 0xF0) != 0) return false;
    return true;
  }
  // Waits out the delay and checks that the saver shows.
  void startSaver() {
    drv.advance(kDelay);
    run();
    ASSERT_TRUE(app->saver.showing());
  }
};

TEST_F(ScreenSaver, StartsAfterTheDelayAndEachEventEndsItAndIsTaken) {
  auto before = screen();
  drv.advance(kDelay - 1);
  run();
  EXPECT_FALSE(app->saver.showing());
  drv.advance(1);
  run();
  EXPECT_TRUE(app->saver.showing());
  EXPECT_TRUE(allBlack());

  std::pair<const char*, std::function<void()>> endings[] = {
      {"key", [&] { drv.key('x'); }},
      {"click", [&] { drv.click({10, 5}); }},
      {"command", [&] { drv.command(tvtest::cmOpenThing); }},
  };
  for (const auto& [name, send] : endings) {
    send();
    run();
    EXPECT_FALSE(app->saver.showing()) << name;
    EXPECT_EQ(screen(), before) << "screen not restored after " << name;
    EXPECT_EQ(recorder->received, 0) << name;
    startSaver();
  }
  EXPECT_TRUE(app->commands.empty());
  drv.key('y');  // once the saver is gone, events flow again
  run();
  drv.key('y');
  run();
  EXPECT_EQ(recorder->received, 1);
}

TEST_F(ScreenSaver, AnEventRestartsTheDelay) {
  drv.advance(kDelay - 5);
  drv.key('a');
  drv.advance(10);
  run();
  EXPECT_FALSE(app->saver.showing());
  drv.advance(kDelay - 10);
  run();
  EXPECT_TRUE(app->saver.showing());
}

TEST_F(ScreenSaver, InactiveNeverShowsAndStarsMove) {
  app->saver.configure(false, kDelay, false, false);
  drv.advance(kDelay * 3);
  run();
  EXPECT_FALSE(app->saver.showing());

  app->saver.configure(true, kDelay, true, false);
  startSaver();
  drv.advance(2);
  run();
  auto first = screen();
  int stars = 0;
  for (const auto& c : first) stars += c.ch != ' ';
  EXPECT_GT(stars, 5);
  drv.advance(2);
  run();
  EXPECT_NE(screen(), first) << "stars stand still";

  app->saver.configure(false, kDelay, true, false);  // switched off while showing
  run();
  EXPECT_FALSE(app->saver.showing());
  EXPECT_TRUE(drv.find("Recorder"));
}

TEST_F(ScreenSaver, WorksDuringAModalDialog) {
  auto* d = new TDialog(TRect(10, 5, 40, 12), "Modal");
  bool scripted = false;
  // Once the saver shows over the dialog: Esc ends the saver only, a second
  // Esc closes the dialog.
  app->afterIdle = [&] {
    if (scripted || !app->saver.showing()) return;
    scripted = true;
    drv.call([&] { EXPECT_TRUE(allBlack()); });
    drv.key(kbEsc);
    drv.call([&] {
      app->paint();
      EXPECT_FALSE(app->saver.showing());
      EXPECT_TRUE(drv.find("Modal"));
    });
    drv.key(kbEsc);
  };
  drv.advance(kDelay);
  uint16_t r = 0xFFFF;
  try {
    r = app->executeDialog(d);
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "script ran out";
  }
  EXPECT_TRUE(scripted);
  EXPECT_EQ(r, cmCancel);
  app->afterIdle = nullptr;
}

TEST_F(ScreenSaver, GoesAwayWithTheProgram) {
  startSaver();
  app.reset();  // the saver takes its view away before the program goes
}

}  // namespace
}  // namespace quillon
