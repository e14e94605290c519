/*
 * Offers the 16 text colours as an 8-by-2 grid of cells. A colour is marked by mouse or keys and
 * sent as a hex digit to whatever view the installed finder returns. The finder lives in a
 * function-local static that setColorToolTarget replaces. A double click or Enter sends the colour
 * as a cmInsertColor command carrying a pointer to the character. The window has a fixed size and
 * only its position can change.
 */
#include "app/accessories/ColorTool.h"

#include <functional>

namespace quillon {

using namespace tv;

namespace {

std::function<TView*()>& targetFinder() {
  // Stays empty until the shell installs a finder, and sendColor does nothing while it is empty.
  static std::function<TView*()> finder;
  return finder;
}

}  // namespace

void setColorToolTarget(std::function<TView*()> findTopEditor) { targetFinder() = std::move(findTopEditor); }

std::optional<int> colorCellAt(TPoint p) {
  if (p.x < 0 || p.y < 0 || p.x >= TColorGrid::width || p.y >= TColorGrid::height) return std::nullopt;
  // Cells are kColorCellWidth by kColorCellHeight, eight to a row, so the index is row * 8 +
  // column.
  return (p.y / kColorCellHeight) * 8 + p.x / kColorCellWidth;
}

char colorCellChar(int cell) { return "0123456789abcdef"[cell & 15]; }

bool sendColor(int cell) {
  // Returns false when there is no finder, no target, or no view handles the command. The command
  // carries the address of the local c, which lives only during this call.
  TView* target = targetFinder() ? targetFinder()() : nullptr;
  if (!target) return false;
  char c = colorCellChar(cell);
  return message(target, evCommand, cmInsertColor, &c) != nullptr;
}

TColorGrid::TColorGrid(const TRect& bounds) : TView(bounds) { options |= ofSelectable; }

void TColorGrid::mark(int cell) {
  // Wraps around both ways: −1 becomes 15 and 16 becomes 0.
  marked_ = (cell + 16) % 16;
  drawView();
}

void TColorGrid::draw() {
  for (int line = 0; line < height; ++line) {
    TDrawBuffer b;
    int row = line / kColorCellHeight;
    for (int col = 0; col < 8; ++col) {
      int cell = row * 8 + col;
      // Light colours get black writing, dark ones white.
      bool light = cell == 7 || cell >= 10;
      // The cell number is the background colour in the high nibble, with black or white text. For
      // example, cell 1 gives 0x1F. The attribute bypasses mapColor, so each cell shows its true
      // colour whatever the palette.
      uint8_t attr = static_cast<uint8_t>((cell << 4) | (light ? 0x00 : 0x0F));
      int x = col * kColorCellWidth;
      b.moveChar(x, ' ', 0, kColorCellWidth);
      for (int i = 0; i < kColorCellWidth; ++i) b[x + i].attr = attr;
      // Only a cell's first line carries its digit, with the marker on either side of the digit
      // when the cell is marked.
      if (line % kColorCellHeight == 0) {
        b.putChar(x + 1, colorCellChar(cell));
        if (cell == marked_) {
          b.putChar(x, '\x10');
          b.putChar(x + 2, '\x11');
        }
      }
    }
    writeLine(0, line, width, 1, b);
  }
}

void TColorGrid::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown) {
    if (auto cell = colorCellAt(makeLocal(event.mouse.where))) {
      mark(*cell);
      // A single click only marks the cell; a double click also sends it.
      if (event.mouse.eventFlags & meDoubleClick) sendColor(*cell);
      clearEvent(event);
    }
  } else if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      // Left and Right step through all 16 cells with wraparound. Up and Down switch rows, Home
      // jumps to the row's first cell and End to its last. For example, from 3, Up gives 11, Home
      // gives 0 and End gives 7.
      case kbLeft: mark(marked_ - 1); break;
      case kbRight: mark(marked_ + 1); break;
      case kbUp:
      case kbDown: mark(marked_ ^ 8); break;
      case kbHome: mark(marked_ & 8); break;
      case kbEnd: mark(marked_ | 7); break;
      case kbEnter: sendColor(marked_); break;
      default: return;
    }
    clearEvent(event);
  }
}

TColorToolWindow::TColorToolWindow(TPoint at)
    : TWindow(TRect(at.x, at.y, at.x + TColorGrid::width + 2, at.y + TColorGrid::height + 2), "Colors", wnNoNumber) {
  // The window can be moved and closed, and a growMode of 0 keeps it from resizing with its owner.
  flags = wfMove | wfClose;
  palette = wpGrayWindow;
  growMode = 0;
  grid_ = new TColorGrid(TRect(1, 1, 1 + TColorGrid::width, 1 + TColorGrid::height));
  insert(grid_);
}

// Only the new origin is used and the current size is kept, so the grid can never be resized.
void TColorToolWindow::changeBounds(const TRect& bounds) { TWindow::changeBounds(TRect(bounds.a, bounds.a + size)); }

std::optional<DesktopLine> TColorToolWindow::desktopLine() {
  // The same words the desktop reader looks for ("Open = Colortool").
  return DesktopLine{"Open = Colortool ", ""};
}

}  // namespace quillon
