/*
 * Two fixed-size accessory windows, both driven by idleStep. TIdleViewerWindow hands each tick
 * count to TIdleView, whose IdleRate turns idle passes into a per-second rate and a history; the
 * view draws these as a number and as bars. TStressTesterWindow calls TStressView::update, which
 * once a second reads the memory probe and runs one allocate-fill-verify round through
 * stressRound. Each window is its view's size plus the frame.
 */
#include "app/accessories/Monitors.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/MemoryProbe.h"

namespace quillon {

using namespace tv;

namespace {
// Window palette entries.
constexpr uint8_t cText = 6, cHigh = 7;

// Integer division truncates, so 1536 bytes show as "1 KB".
std::string kiloBytes(uint64_t bytes) { return std::to_string(bytes / 1024) + " KB"; }

// "label" left, "value" right-aligned, in a line of the given width.
std::string row(const std::string& label, const std::string& value, int width) {
  // The gap is at least one blank, so label and value never touch, even when together they are
  // wider than the width.
  int gap = width - static_cast<int>(label.size()) - static_cast<int>(value.size());
  return label + std::string(std::max(1, gap), ' ') + value;
}
}  // namespace

// ---- IdleRate --------------------------------------------------------------

bool IdleRate::pass(uint32_t ticks) {
  // The first pass opens the first measuring period.
  if (!started_) {
    started_ = true;
    periodStart_ = ticks;
    passes_ = 0;
  }
  ++passes_;
  uint32_t elapsed = ticks - periodStart_;
  if (elapsed < periodTicks) return false;
  // Passes per second, rounded: passes * 18.2 / elapsed, plus a half. For example, 90 passes over
  // 18 ticks give (16380 + 90) / 180 = 91.
  rate_ = static_cast<int>((passes_ * 182 + elapsed * 5) / (elapsed * 10));  // ticks are 1/18.2 s
  history_.push_back(rate_);
  while (history_.size() > historySize) history_.pop_front();
  periodStart_ = ticks;
  passes_ = 0;
  return true;
}

// ---- TIdleView -------------------------------------------------------------

TIdleView::TIdleView(const TRect& bounds) : TView(bounds) {}

void TIdleView::pass(uint32_t ticks) {
  // Redraws only when a new rate was taken.
  if (rate_.pass(ticks)) drawView();
}

void TIdleView::draw() {
  uint8_t text = mapColor(cText);
  TDrawBuffer b;
  b.moveChar(0, ' ', text, size.x);
  b.moveStr(1, row("Idle passes per second:", std::to_string(rate_.rate()), size.x - 2), text);
  writeLine(0, 0, size.x, 1, b);

  // A bar per second, newest at the right; half blocks give two steps a line.
  const auto& h = rate_.history();
  int rows = size.y - 1;
  // The scale is at least 1, so an empty or all-zero history never divides by zero.
  int top = std::max(1, h.empty() ? 1 : *std::max_element(h.begin(), h.end()));
  int columns = size.x - 2;
  uint8_t bar = mapColor(cHigh);
  for (int r = 0; r < rows; ++r) {
    TDrawBuffer line;
    line.moveChar(0, ' ', text, size.x);
    // Each screen row covers two half steps; base is the number of half steps below this row, so
    // the bottom row has base 0.
    int base = (rows - 1 - r) * 2;
    for (int i = 0; i < columns && i < static_cast<int>(h.size()); ++i) {
      int v = h[h.size() - 1 - i];
      // Level in half lines, rounded. With 6 rows (12 half steps) and a top of 100, a value of 50
      // gives (600 + 50) / 100 = 6, which is three full rows.
      int level = (v * rows * 2 + top / 2) / top;
      // Any non-zero value shows at least a half block.
      if (v > 0 && level == 0) level = 1;
      // The newest value (i = 0) sits at column size.x - 2, and older values run to the left.
      int x = size.x - 2 - i;
      if (level >= base + 2)
        line.moveChar(x, '\xDB', bar, 1);
      else if (level == base + 1)
        line.moveChar(x, '\xDC', bar, 1);
    }
    writeLine(0, 1 + r, size.x, 1, line);
  }
}

TIdleViewerWindow::TIdleViewerWindow(TPoint at)
    : TWindow(TRect(at.x, at.y, at.x + TIdleView::width + 2, at.y + TIdleView::height + 2), "Idle viewer", wnNoNumber) {
  // Only move and close, and growMode 0: the window keeps exactly the size its view needs.
  flags = wfMove | wfClose;
  palette = wpCyanWindow;
  growMode = 0;
  view_ = new TIdleView(TRect(1, 1, 1 + TIdleView::width, 1 + TIdleView::height));
  insert(view_);
}

// ---- stress tester ---------------------------------------------------------

StressRound stressRound(size_t bytes) {
  StressRound r{bytes, false};
  // With nothrow, a failed allocation gives null and a round with ok false instead of an
  // exception.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[bytes]);
  if (!block) return r;
  // The pattern depends on the index, so bytes that come back in the wrong place also fail the
  // check. Each value is truncated to one byte.
  for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<uint8_t>(i * 131 + 7);
  r.ok = true;
  for (size_t i = 0; i < bytes; ++i)
    if (block[i] != static_cast<uint8_t>(i * 131 + 7)) {
      r.ok = false;
      break;
    }
  return r;
}

TStressView::TStressView(const TRect& bounds) : TView(bounds) {}

void TStressView::update(uint32_t ticks) {
  // The first call runs at once; later calls run at most once per 18 ticks.
  if (started_ && ticks - last_ < 18) return;
  started_ = true;
  last_ = ticks;
  MemoryProbe& probe = memoryProbe();
  free_ = probe.freeMemory();
  largest_ = probe.largestFreeBlock();
  // Until the first round, the lowest value seen is simply the current free memory.
  lowest_ = rounds_ == 0 ? free_ : std::min(lowest_, free_);
  // Never ask for more than the largest free block would give.
  size_t bytes = nextSize_;
  // When the largest free block is known (non-zero) and the planned size is over half of it, this
  // round tests 4096 bytes instead. The size cycle still advances.
  if (largest_ && bytes > largest_ / 2) bytes = 4096;
  lastRound_ = stressRound(bytes);
  ++rounds_;
  if (!lastRound_.ok) ++failures_;
  // Sizes run 4 KB, 16 KB, 64 KB, 256 KB, 1 MB, 4 MB, then start again at 4096.
  nextSize_ = nextSize_ >= (4u << 20) ? 4096 : nextSize_ * 4;
  drawView();
}

void TStressView::draw() {
  uint8_t text = mapColor(cText);
  int w = size.x - 2;
  std::string lines[5] = {
      row("Free memory", kiloBytes(free_), w),
      row("Largest block", kiloBytes(largest_), w),
      row("Lowest free seen", kiloBytes(lowest_), w),
      row("Block test", rounds_ ? kiloBytes(lastRound_.bytes) + (lastRound_.ok ? "  ok" : "  FAILED") : "-", w),
      row("Rounds", std::to_string(rounds_) + ", failed " + std::to_string(failures_), w),
  };
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', text, size.x);
    // The block-test line is drawn in the highlight colour after a failed round.
    if (y < 5) b.moveStr(1, lines[y], (y == 3 && rounds_ && !lastRound_.ok) ? mapColor(cHigh) : text, w);
    writeLine(0, y, size.x, 1, b);
  }
}

TStressTesterWindow::TStressTesterWindow(TPoint at)
    : TWindow(TRect(at.x, at.y, at.x + TStressView::width + 2, at.y + TStressView::height + 2), "Stress tester",
              wnNoNumber) {
  flags = wfMove | wfClose;
  palette = wpCyanWindow;
  growMode = 0;
  view_ = new TStressView(TRect(1, 1, 1 + TStressView::width, 1 + TStressView::height));
  insert(view_);
}

}  // namespace quillon
