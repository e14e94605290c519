// The colour tool: which cell lies under a point, the character each cell
// stands for, and what a double click sends to the topmost editor.

#include <gtest/gtest.h>

#include <string>

#include "app/accessories/ColorTool.h"
#include "tv/Fixture.h"

namespace quillon {
namespace {

using namespace tv;

TEST(ColorCells, PointsMapToCellsAndCellsToCharacters) {
  struct Case {
    TPoint p;
    int cell;  // -1: outside
  } cases[] = {{{0, 0}, 0},  {{3, 1}, 0},   {{4, 0}, 1},   {{31, 0}, 7},  {{0, 2}, 8},
               {{5, 3}, 9},  {{28, 2}, 15}, {{31, 3}, 15}, {{32, 0}, -1}, {{0, 4}, -1},
               {{-1, 0}, -1}};
  for (const auto& c : cases) {
    auto cell = colorCellAt(c.p);
    EXPECT_EQ(cell ? *cell : -1, c.cell) << c.p.x << "," << c.p.y;
  }
  std::string chars;
  for (int i = 0; i < 16; ++i) chars += colorCellChar(i);
  EXPECT_EQ(chars, "0123456789abcdef");
}

// Stands in for a topic editor window: takes cmInsertColor and keeps the
// characters it was given.
struct FakeEditor : TWindow {
  explicit FakeEditor(const TRect& r) : TWindow(r, "Editor", 0) {}
  void handleEvent(TEvent& e) override {
    if (e.what == evCommand && e.message.command == cmInsertColor) {
      received += *static_cast<char*>(e.message.infoPtr);
      clearEvent(e);
      return;
    }
    TWindow::handleEvent(e);
  }
  std::string received;
};

struct ColorToolOnDesk : tvtest::Fixture {
  FakeEditor* editor = nullptr;
  TColorToolWindow* tool = nullptr;
  void SetUp() override {
    tvtest::Fixture::SetUp();
    editor = new FakeEditor(TRect(0, 0, 40, 10));
    app->insertWindow(editor);
    setColorToolTarget([this] { return static_cast<TView*>(editor); });
    tool = static_cast<TColorToolWindow*>(
        app->insertWindow(newAccessoryWindow(AccessoryKind::colorTool, TProgram::deskTop->getExtent())));
    ASSERT_NE(tool, nullptr);
    run();
  }
  void TearDown() override {
    setColorToolTarget(nullptr);
    tvtest::Fixture::TearDown();
  }
  TPoint cellPoint(int cell, TPoint inside = {2, 1}) {
    return tool->grid()->makeGlobal({(cell % 8) * kColorCellWidth + inside.x, (cell / 8) * kColorCellHeight + inside.y});
  }
};

TEST_F(ColorToolOnDesk, CellsShowTheirColour) {
  for (int cell : {0, 4, 7, 8, 12, 15}) {
    TPoint p = cellPoint(cell, {3, 1});
    EXPECT_EQ(drv.attr(p.x, p.y) >> 4, cell) << cell;
  }
}

TEST_F(ColorToolOnDesk, DoubleClickSendsTheCellsCharacterToTheEditor) {
  drv.click(cellPoint(10));  // a single click only marks the cell
  run();
  EXPECT_EQ(editor->received, "");
  EXPECT_EQ(tool->grid()->marked(), 10);

  drv.click(cellPoint(3, {0, 0}));
  drv.click(cellPoint(3, {0, 0}));
  drv.advance(20);
  drv.click(cellPoint(14, {3, 1}));
  drv.click(cellPoint(14, {3, 1}));
  run();
  EXPECT_EQ(editor->received, "3e");

  drv.key(kbLeft);   // the keyboard way: move the mark, Enter sends
  drv.key(kbUp);
  drv.key(kbEnter);
  run();
  EXPECT_EQ(editor->received, "3e5");
}

TEST_F(ColorToolOnDesk, NoEditorNothingSent) {
  setColorToolTarget([] { return static_cast<TView*>(nullptr); });
  EXPECT_FALSE(sendColor(4));
  drv.click(cellPoint(4));
  drv.click(cellPoint(4));
  run();
  EXPECT_EQ(editor->received, "");
  EXPECT_EQ(tool->desktopLine()->text, "Open = Colortool ");
  TPoint size = tool->size;
  tool->changeBounds(TRect(3, 2, 70, 20));  // a saved rectangle places, never stretches
  EXPECT_EQ(tool->getBounds(), TRect(TPoint{3, 2}, TPoint{3, 2} + size));
  EXPECT_EQ(accessoryKindOf(tool), AccessoryKind::colorTool);
  EXPECT_EQ(accessoryKindOf(editor), std::nullopt);
}

}  // namespace
}  // namespace quillon
