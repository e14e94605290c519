#pragma once
// Two small windows that watch the program at work: the idle viewer counts
// the idle passes per second, the stress tester shows the memory figures
// and checks that blocks of growing size can still be had and kept intact.

#include <cstdint>
#include <deque>
#include <string>

#include "app/accessories/AccessoryWindow.h"
#include "tv/Window.h"

namespace quillon {

// Turns idle passes and the tick clock into a rate per second and keeps a
// short history of it.
class IdleRate {
 public:
  static constexpr uint32_t periodTicks = 18;  // about a second
  static constexpr size_t historySize = 28;
  // Counts one idle pass; returns true when a new rate was taken.
  bool pass(uint32_t ticks);
  int rate() const { return rate_; }
  const std::deque<int>& history() const { return history_; }

 private:
  bool started_ = false;
  uint32_t periodStart_ = 0;
  long passes_ = 0;
  int rate_ = 0;
  std::deque<int> history_;
};

class TIdleView : public tv::TView {
 public:
  explicit TIdleView(const tv::TRect& bounds);
  void draw() override;
  void pass(uint32_t ticks);
  const IdleRate& rate() const { return rate_; }

  static constexpr int width = 30, height = 7;

 private:
  IdleRate rate_;
};

class TIdleViewerWindow : public tv::TWindow, public AccessoryWindow {
 public:
  explicit TIdleViewerWindow(tv::TPoint at);
  AccessoryKind accessoryKind() const override { return AccessoryKind::idleViewer; }
  void idleStep(uint32_t ticks) override { view_->pass(ticks); }
  TIdleView* view() { return view_; }

 private:
  TIdleView* view_;
};

// One round of the stress tester: allocate a block, fill it with a
// pattern, read it back, free it. The sizes cycle from 4 KB to 4 MB.
struct StressRound {
  size_t bytes = 0;
  bool ok = false;
};
StressRound stressRound(size_t bytes);

class TStressView : public tv::TView {
 public:
  explicit TStressView(const tv::TRect& bounds);
  void draw() override;
  // Takes the figures and runs a round once a second.
  void update(uint32_t ticks);
  long rounds() const { return rounds_; }
  long failures() const { return failures_; }

  static constexpr int width = 32, height = 5;

 private:
  bool started_ = false;
  uint32_t last_ = 0;
  uint64_t free_ = 0, largest_ = 0, lowest_ = 0;
  size_t nextSize_ = 4096;
  StressRound lastRound_;
  long rounds_ = 0, failures_ = 0;
};

class TStressTesterWindow : public tv::TWindow, public AccessoryWindow {
 public:
  explicit TStressTesterWindow(tv::TPoint at);
  AccessoryKind accessoryKind() const override { return AccessoryKind::stressTester; }
  void idleStep(uint32_t ticks) override { view_->update(ticks); }
  TStressView* view() { return view_; }

 private:
  TStressView* view_;
};

}  // namespace quillon
