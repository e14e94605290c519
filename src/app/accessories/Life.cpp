/*
 * Runs Conway's Game of Life for the accessory window. LifeBoard holds a wrapping grid of 0/1
 * bytes and computes each generation. TLifeView draws that grid two columns per cell above a
 * status line and turns mouse clicks and keys into board changes. TLifeWindow frames the view, and
 * its idleStep passes ticks to TLifeView::tick, which steps the board at most once every
 * ticksPerGeneration ticks while running. Resizing the view resizes the board through
 * changeBounds, which keeps the shared top-left cells.
 */
#include "app/accessories/Life.h"

#include <algorithm>
#include <string>

namespace quillon {

using namespace tv;

// ---- LifeBoard -------------------------------------------------------------

LifeBoard::LifeBoard(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), cells_(static_cast<size_t>(width_) * height_, 0) {}

void LifeBoard::clear() {
  std::fill(cells_.begin(), cells_.end(), 0);
  generation_ = 0;
}

void LifeBoard::randomize(uint32_t seed) {
  uint32_t s = seed * 2654435761u + 1;
  for (auto& c : cells_) {
    s = s * 1664525u + 1013904223u;  // a small LCG is plenty for a soup
    // Each cell advances the generator once and is alive when the top eight bits are below 64,
    // which is 64 of 256 values, so about a quarter of the cells.
    c = (s >> 24) < 64;
  }
  generation_ = 0;
}

void LifeBoard::step() {
  // The next generation goes to a separate buffer so that every cell counts the neighbours of the
  // old generation; writing in place would mix the two generations.
  std::vector<uint8_t> next(cells_.size(), 0);
  for (int y = 0; y < height_; ++y) {
    // Edges wrap by modulo: on an 8-line board, row 0's up is (0 + 7) % 8 = 7, the bottom row.
    // Adding the height first keeps the operand non-negative.
    int up = (y + height_ - 1) % height_, down = (y + 1) % height_;
    for (int x = 0; x < width_; ++x) {
      int left = (x + width_ - 1) % width_, right = (x + 1) % width_;
      int n = cells_[index(left, up)] + cells_[index(x, up)] + cells_[index(right, up)] + cells_[index(left, y)] +
              cells_[index(right, y)] + cells_[index(left, down)] + cells_[index(x, down)] + cells_[index(right, down)];
      bool on = cells_[index(x, y)];
      // A cell is born with exactly three live neighbours and survives with two or three.
      next[index(x, y)] = n == 3 || (on && n == 2);
    }
  }
  cells_.swap(next);
  ++generation_;
}

void LifeBoard::resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  // Copies the overlapping top-left block. The new row stride is the new width while index() still
  // uses the old width_, so width_ may change only after the copy. The generation count is kept.
  std::vector<uint8_t> cells(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < std::min(height, height_); ++y)
    for (int x = 0; x < std::min(width, width_); ++x) cells[static_cast<size_t>(y) * width + x] = cells_[index(x, y)];
  width_ = width;
  height_ = height;
  cells_.swap(cells);
}

// set() stores a bool, so cells hold only 0 or 1, and counting the 1s gives the live cells.
int LifeBoard::population() const { return static_cast<int>(std::count(cells_.begin(), cells_.end(), 1)); }

// ---- TLifeView -------------------------------------------------------------

namespace {
// Window palette entries: the window's text and its highlight.
constexpr uint8_t cBoard = 6, cStatus = 7;
}  // namespace

// The board size comes from the view: a 40x10 view gives a board 20 cells wide (two columns each)
// and 9 high, because the last line is kept for the status.
TLifeView::TLifeView(const TRect& bounds)
    : TView(bounds), board_(boardWidth(bounds.width()), boardHeight(bounds.height())) {
  options |= ofSelectable;
  growMode = gfGrowHiX | gfGrowHiY;
  // Every window starts from a soup of its own.
  board_.randomize(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4));
}

void TLifeView::changeBounds(const TRect& bounds) {
  TView::changeBounds(bounds);
  board_.resize(boardWidth(size.x), boardHeight(size.y));
}

void TLifeView::setRunning(bool on) {
  running_ = on;
  drawView();
}

void TLifeView::tick(uint32_t ticks) {
  // The unsigned subtraction stays right when the tick counter wraps. With lastStep_ 10, the next
  // step comes at tick 13 or later.
  if (!running_ || ticks - lastStep_ < ticksPerGeneration) return;
  lastStep_ = ticks;
  board_.step();
  drawView();
}

void TLifeView::draw() {
  uint8_t c = mapColor(cBoard);
  // Board rows fill every line but the last. Each live cell covers cellWidth columns from x *
  // cellWidth, and a spare odd column stays blank.
  for (int y = 0; y < size.y - 1; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', c, size.x);
    if (y < board_.height())
      for (int x = 0; x < board_.width(); ++x)
        if (board_.alive(x, y)) b.moveChar(x * cellWidth, '\xDB', c, cellWidth);
    writeLine(0, y, size.x, 1, b);
  }
  TDrawBuffer s;
  uint8_t sc = mapColor(cStatus);
  s.moveChar(0, ' ', sc, size.x);
  std::string text = " Gen " + std::to_string(board_.generation()) + "  Cells " + std::to_string(board_.population()) +
                     (running_ ? "  Space stop" : "  Space run  S step") + "  R random  C clear";
  s.moveStr(0, text, sc, size.x);
  writeLine(0, size.y - 1, size.x, 1, s);
}

void TLifeView::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown) {
    TPoint p = makeLocal(event.mouse.where);
    int x = p.x / cellWidth, y = p.y;
    // Clicks on the status line or on a spare column fall outside the board and return without
    // clearing the event.
    if (x < 0 || y < 0 || x >= board_.width() || y >= board_.height()) return;
    // Dragging paints in the state the first cell took.
    bool paint = !board_.alive(x, y);
    board_.set(x, y, paint);
    drawView();
    TEvent e = event;
    // Follows the drag until the button is released. Only cells not yet in the paint state are
    // set, so the view redraws only when something changes.
    while (mouseEvent(e, evMouseMove)) {
      TPoint q = makeLocal(e.mouse.where);
      int qx = q.x / cellWidth;
      if (qx >= 0 && q.y >= 0 && qx < board_.width() && q.y < board_.height() && board_.alive(qx, q.y) != paint) {
        board_.set(qx, q.y, paint);
        drawView();
      }
    }
    clearEvent(event);
  } else if (event.what == evKeyDown) {
    // upCase lets lower-case keys work the same.
    switch (tv::upCase(static_cast<char>(event.keyDown.charCode()))) {
      case ' ': setRunning(!running_); break;
      case 'S':
        // S stops a running board first, so the single step is not followed by idle steps.
        if (running_) setRunning(false);
        board_.step();
        drawView();
        break;
      case 'R':
        // The seed comes from the current figures: generation 10 with 50 cells gives 10 * 31 + 50
        // + 7 = 367.
        board_.randomize(board_.generation() * 31 + board_.population() + 7);
        drawView();
        break;
      case 'C':
        board_.clear();
        drawView();
        break;
      // Other keys return without clearEvent and stay available to other views.
      default: return;
    }
    clearEvent(event);
  }
}

// ---- TLifeWindow -----------------------------------------------------------

TLifeWindow::TLifeWindow(const TRect& bounds) : TWindow(bounds, "It's Life", wnNoNumber) {
  minSize = {24, 6};
  // The frame takes one line on each side, so the view fills the extent shrunk by one.
  TRect r = getExtent();
  r.grow(-1, -1);
  view_ = new TLifeView(r);
  insert(view_);
}

std::optional<DesktopLine> TLifeWindow::desktopLine() {
  // The words the desktop reader looks for ("Life = Life").
  return DesktopLine{"Life = Life ", ""};
}

}  // namespace quillon
