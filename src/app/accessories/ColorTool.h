#pragma once
// The colour tool: the sixteen colours in two rows of eight cells. A double
// click on a cell (or Enter on the marked one) inserts its colour mark in
// the topmost topic editor.

#include <optional>

#include "app/accessories/AccessoryWindow.h"
#include "tv/Window.h"
#include "ui/DesktopRegistry.h"

namespace quillon {

// Cells are 4 columns wide and 2 lines high.
inline constexpr int kColorCellWidth = 4, kColorCellHeight = 2;

// The cell under a point local to the grid, or nullopt outside it.
std::optional<int> colorCellAt(tv::TPoint p);
// The character that names a cell's colour: "0"-"9", "a"-"f".
char colorCellChar(int cell);
// Sends cmInsertColor with the cell's character to the colour tool's
// target; false when there is none or it did not take the command.
bool sendColor(int cell);

class TColorGrid : public tv::TView {
 public:
  explicit TColorGrid(const tv::TRect& bounds);
  void draw() override;
  void handleEvent(tv::TEvent& event) override;
  int marked() const { return marked_; }

  static constexpr int width = 8 * kColorCellWidth, height = 2 * kColorCellHeight;

 private:
  void mark(int cell);
  int marked_ = 0;
};

class TColorToolWindow : public tv::TWindow, public AccessoryWindow, public PersistentWindow {
 public:
  explicit TColorToolWindow(tv::TPoint at);
  AccessoryKind accessoryKind() const override { return AccessoryKind::colorTool; }
  std::optional<DesktopLine> desktopLine() override;
  // The grid has one size: a rectangle given from outside (a saved desktop
  // line may carry another window's) places the window, it does not size it.
  void changeBounds(const tv::TRect& bounds) override;
  TColorGrid* grid() { return grid_; }

 private:
  TColorGrid* grid_;
};

}  // namespace quillon
