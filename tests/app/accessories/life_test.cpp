// Life: the generation step on a wrapping board, and the window that runs
// it in idle time and toggles cells by mouse.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "app/accessories/Life.h"
#include "tv/Fixture.h"

namespace quillon {
namespace {

using namespace tv;
using Cells = std::set<std::pair<int, int>>;

// Builds a w by h board where only the listed cells are alive.
LifeBoard board(int w, int h, const Cells& cells) {
  LifeBoard b(w, h);
  for (auto [x, y] : cells) b.set(x, y, true);
  return b;
}

// Reads every live cell row by row into a set, so the comparison does not depend on order.
Cells cellsOf(const LifeBoard& b) {
  Cells c;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.alive(x, y)) c.insert({x, y});
  return c;
}

// The last case uses an 8 by 8 board. The vertical line (0,7),(0,0),(0,1) crosses the top/bottom
// edge and turns into the horizontal (7,0),(0,0),(1,0) across the left/right edge, which shows
// both axes wrap.
TEST(LifeBoard, GenerationsFollowConwaysRules) {
  struct Case {
    const char* name;
    Cells start;
    int steps;
    Cells expected;
  } cases[] = {
      {"blinker turns", {{2, 1}, {2, 2}, {2, 3}}, 1, {{1, 2}, {2, 2}, {3, 2}}},
      {"block stays", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, 3, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {"lonely cell dies", {{4, 4}}, 1, {}},
      {"glider moves one down and right in four", {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, 4,
       {{2, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
      {"blinker across the edge wraps", {{0, 7}, {0, 0}, {0, 1}}, 1, {{7, 0}, {0, 0}, {1, 0}}},
  };
  for (const auto& c : cases) {
    LifeBoard b = board(8, 8, c.start);
    for (int i = 0; i < c.steps; ++i) b.step();
    EXPECT_EQ(cellsOf(b), c.expected) << c.name;
    // One generation is counted per step() call.
    EXPECT_EQ(b.generation(), c.steps);
  }
}

// Cells keep their coordinates from (0,0). Shrinking to 4 by 4 drops (5,5), and growing again does
// not bring it back. (2,3) fits both 4 by 4 and 10 by 5.
TEST(LifeBoard, ResizeKeepsTheSharedCorner) {
  LifeBoard b = board(6, 6, {{0, 0}, {5, 5}, {2, 3}});
  b.resize(4, 4);
  EXPECT_EQ(cellsOf(b), (Cells{{0, 0}, {2, 3}}));
  b.resize(10, 5);
  EXPECT_EQ(cellsOf(b), (Cells{{0, 0}, {2, 3}}));
  EXPECT_EQ(b.population(), 2);
}

struct LifeOnDesk : tvtest::Fixture {
  TLifeWindow* w = nullptr;
  void SetUp() override {
    tvtest::Fixture::SetUp();
    w = static_cast<TLifeWindow*>(app->insertWindow(newAccessoryWindow(AccessoryKind::life, TProgram::deskTop->getExtent())));
    ASSERT_NE(w, nullptr);
    // The board is emptied so that any cells it starts with cannot disturb the counts.
    w->view()->board().clear();
    run();
  }
  // Each board cell covers cellWidth screen columns of one row.
  TPoint cellPoint(int x, int y) { return w->view()->makeGlobal({x * TLifeView::cellWidth, y}); }
};

TEST_F(LifeOnDesk, RunsInIdleTimeAndClicksToggleCells) {
  // Each click toggles one cell; three clicks in column 2 make a vertical blinker.
  for (int y : {1, 2, 3}) drv.click(cellPoint(2, y));  // a blinker
  run();
  TPoint p = cellPoint(2, 1);
  // A live cell is drawn with this character.
  EXPECT_EQ(drv.cell(p.x, p.y).ch, 0xDB);
  EXPECT_EQ(w->view()->board().population(), 3);

  uint32_t t = drv.ticks();
  // Idle time that is exactly ticksPerGeneration past the last step runs one generation and turns
  // the blinker horizontal.
  idleAccessories(TProgram::deskTop, t + TLifeView::ticksPerGeneration);
  EXPECT_EQ(cellsOf(w->view()->board()), (Cells{{1, 2}, {2, 2}, {3, 2}}));
  // Only one tick later, so the generation stays at 1.
  idleAccessories(TProgram::deskTop, t + TLifeView::ticksPerGeneration + 1);  // too soon for the next
  EXPECT_EQ(w->view()->board().generation(), 1);

  // Space stops the run. The click then toggles the live (1,2) off, and even 100 ticks of idle
  // time add no generation; the status line shows the unchanged generation and the new count.
  drv.key(' ');  // stop
  drv.click(cellPoint(1, 2));
  run();
  idleAccessories(TProgram::deskTop, t + 100);
  EXPECT_EQ(cellsOf(w->view()->board()), (Cells{{2, 2}, {3, 2}}));
  EXPECT_FALSE(w->view()->running());
  EXPECT_TRUE(drv.find("Gen 1  Cells 2"));
}

TEST_F(LifeOnDesk, BoardFollowsTheWindowSize) {
  TPoint inner = w->view()->size;
  EXPECT_EQ(w->view()->board().width(), inner.x / 2);
  // Each board cell is two columns wide.
  EXPECT_EQ(w->view()->board().height(), inner.y - 1);  // the last line shows the counts
  w->view()->board().set(0, 0, true);
  // A 30 by 12 window gives a board of 14 by 9, one less than half of 30 and three less than 12.
  // The live corner cell (0,0) survives the resize.
  w->locate(TRect(0, 0, 30, 12));
  EXPECT_EQ(w->view()->board().width(), 14);
  EXPECT_EQ(w->view()->board().height(), 9);
  EXPECT_TRUE(w->view()->board().alive(0, 0));
  EXPECT_EQ(w->desktopLine()->text, "Life = Life ");
}

}  // namespace
}  // namespace quillon
