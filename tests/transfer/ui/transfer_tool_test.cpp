// The transfer tool: the checks before a transfer, the request broadcast
// and the dialog staying open while no window takes it.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "transfer/ui/TransferTool.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"

namespace {

using namespace tv;
using namespace quillon;

// A window kind that carries out transfers when it is the source.
class TTakingWindow : public TWindow {
 public:
  using TWindow::TWindow;
  // Acts only on a cmTransfer broadcast whose source is this window. It keeps a copy of the
  // request for the test to inspect and clears pending, which tells the tool the request was
  // answered. The event still goes on to TWindow.
  void handleEvent(TEvent& e) override {
    if (e.what == evBroadcast && e.message.command == cmTransfer) {
      auto* r = static_cast<TTransferRequest*>(e.message.infoPtr);
      if (r->source == this) {
        taken = *r;
        r->pending = false;
      }
    }
    TWindow::handleEvent(e);
  }
  // The last request this window took; default-constructed until one arrives.
  TTransferRequest taken;
};

// A headless application on an 80 by 25 screen, together with a queue of windows the tool's picker
// hands out.
struct TransferTool : ::testing::Test {
  HeadlessDriver drv{80, 25};
  std::unique_ptr<TApplication> app;
  std::deque<TWindow*> picks;  // what the picker answers, in turn
  void SetUp() override {
    app = std::make_unique<TApplication>(drv);
    app->paint();
  }
  bool onScreen(const std::string& text) {
    app->paint();
    return drv.find(text);
  }
  // Each picker call takes the front of picks and answers nullptr once it is empty, so a test
  // lists the windows in the order the keys ask for them. If a script leaves the dialog waiting
  // for input the driver no longer has, ScriptExhausted is caught and turned into a failure
  // instead of a hang.
  void run() {
    try {
      runTransferTool([this] {
        TWindow* w = picks.empty() ? nullptr : picks.front();
        if (!picks.empty()) picks.pop_front();
        return w;
      });
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the script ran out inside the dialog";
    }
  }
};

// Each case fails exactly one check, in the order listed: no source, no target, the same window
// twice, a TDialog against a TWindow, and finally two distinct windows, which pass.
TEST(TransferCheck, OrderOfTheChecks) {
  TWindow a(TRect(0, 0, 10, 5), "A", 1), b(TRect(0, 0, 10, 5), "B", 2);
  TDialog other(TRect(0, 0, 10, 5), "D");
  struct Case {
    TWindow* source;
    TWindow* target;
    TransferCheck want;
  };
  for (const Case& c : {Case{nullptr, nullptr, TransferCheck::noSource}, Case{&a, nullptr, TransferCheck::noTarget},
                        Case{&a, &a, TransferCheck::sameWindow}, Case{&a, &other, TransferCheck::differentKinds},
                        Case{&a, &b, TransferCheck::ok}}) {
    TTransferRequest r;
    r.source = c.source;
    r.target = c.target;
    EXPECT_EQ(checkTransfer(r), c.want);
  }
  EXPECT_EQ(transferCheckText(TransferCheck::differentKinds), "Projecttype for source and traget\rmust be same.");
}

// Pressing OK with no source picked shows an error box. After Enter the dialog is still on screen,
// and Esc closes it so that run returns.
TEST_F(TransferTool, RefusesAnEmptySourceAndKeepsItsDialog) {
  bool error = false, stillOpen = false;
  drv.key(kbAltK);  // OK
  drv.call([&] { error = onScreen("Source can not be empty."); });
  drv.key(kbEnter);
  drv.call([&] { stillOpen = onScreen("Transport tool"); });
  drv.key(kbEsc);
  run();
  EXPECT_TRUE(error);
  EXPECT_TRUE(stillOpen);
}

// Alt+S and Alt+T each take one window from picks, giving source then target. After Alt+K, the
// broadcast reaches the source window, which records the target and the mode.
TEST_F(TransferTool, TheSourceWindowCarriesOutTheRequest) {
  auto* source = new TTakingWindow(TRect(1, 1, 30, 8), "Helpfile: ONE", 1);
  auto* target = new TTakingWindow(TRect(5, 5, 35, 12), "Helpfile: TWO", 2);
  app->insertWindow(source);
  app->insertWindow(target);
  picks = {source, target};
  bool shown = false;
  drv.key(kbAltS);
  drv.key(kbAltT);
  drv.call([&] { shown = onScreen("Helpfile: ONE") && onScreen("Helpfile: TWO"); });
  drv.key(kbAltM);  // "Copy missing"
  drv.key(kbAltK);
  run();
  EXPECT_TRUE(shown);
  EXPECT_EQ(source->taken.target, target);
  EXPECT_EQ(source->taken.mode, tmCopyMissing);
  EXPECT_FALSE(transferRequest().pending);
  EXPECT_EQ(transferRequest().source, nullptr) << "the tool keeps no window after it closed";
}

// Plain TWindows ignore cmTransfer, so the request stays pending and the tool reports it. Enter
// closes that report and Esc closes the dialog, which lets run return.
TEST_F(TransferTool, NobodyTakingTheRequestIsReported) {
  auto* a = new TWindow(TRect(1, 1, 30, 8), "A", 1);
  auto* b = new TWindow(TRect(5, 5, 35, 12), "B", 2);
  app->insertWindow(a);
  app->insertWindow(b);
  picks = {a, b};
  bool reported = false;
  drv.key(kbAltS);
  drv.key(kbAltT);
  drv.key(kbAltK);
  drv.call([&] { reported = onScreen("These project windows do not know"); });
  drv.key(kbEnter);
  drv.key(kbEsc);
  run();
  EXPECT_TRUE(reported);
}

}  // namespace
