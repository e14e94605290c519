#pragma once
// Conway's Game of Life in a window: it runs in idle time, a click turns a
// cell on or off, and the board follows the window's size.

#include <cstdint>
#include <vector>

#include "app/accessories/AccessoryWindow.h"
#include "tv/Window.h"
#include "ui/DesktopRegistry.h"

namespace quillon {

// A board whose edges wrap around (a torus).
class LifeBoard {
 public:
  LifeBoard(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool alive(int x, int y) const { return cells_[index(x, y)] != 0; }
  void set(int x, int y, bool on) { cells_[index(x, y)] = on; }
  void toggle(int x, int y) { set(x, y, !alive(x, y)); }
  void clear();
  // About a quarter of the cells alive, from the seed.
  void randomize(uint32_t seed);
  void step();
  // Keeps the cells of the top left part that both sizes share.
  void resize(int width, int height);
  int population() const;
  long generation() const { return generation_; }

 private:
  size_t index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_, height_;
  std::vector<uint8_t> cells_;
  long generation_ = 0;
};

class TLifeView : public tv::TView {
 public:
  explicit TLifeView(const tv::TRect& bounds);
  void draw() override;
  void handleEvent(tv::TEvent& event) override;
  void changeBounds(const tv::TRect& bounds) override;
  void tick(uint32_t ticks);
  LifeBoard& board() { return board_; }
  bool running() const { return running_; }
  void setRunning(bool on);

  // Each cell is two columns wide, so it looks square; the last line shows
  // the counts and keys.
  static constexpr int cellWidth = 2;
  static constexpr uint32_t ticksPerGeneration = 3;

 private:
  static int boardWidth(int viewWidth) { return viewWidth < cellWidth ? 1 : viewWidth / cellWidth; }
  static int boardHeight(int viewHeight) { return viewHeight < 2 ? 1 : viewHeight - 1; }
  LifeBoard board_;
  bool running_ = true;
  uint32_t lastStep_ = 0;
};

class TLifeWindow : public tv::TWindow, public AccessoryWindow, public PersistentWindow {
 public:
  explicit TLifeWindow(const tv::TRect& bounds);
  AccessoryKind accessoryKind() const override { return AccessoryKind::life; }
  void idleStep(uint32_t ticks) override { view_->tick(ticks); }
  std::optional<DesktopLine> desktopLine() override;
  TLifeView* view() { return view_; }

 private:
  TLifeView* view_;
};

}  // namespace quillon
