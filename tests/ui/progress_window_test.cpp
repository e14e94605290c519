// The progress window as the core's work reports to it: the box comes and
// goes with the work, shows the text with its colour and centring marks,
// and a key press asks the work to stop.
#include <gtest/gtest.h>

#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/ProgressWindow.h"

namespace {

using namespace tv;
using namespace quillon;

struct ProgressTest : ::testing::Test {
  HeadlessDriver drv{80, 25};
  TApplication app{drv};
};

TEST_F(ProgressTest, BoxComesAndGoesWithTheWork) {
  TProgressWindow p;
  p.open("Loading topics...", 40, 6);
  ASSERT_NE(p.box(), nullptr);
  drv.advance(1);  // the next text is drawn in a new tick
  app.processEvents();
  p.text("\r\x03Topic 8...");
  app.paint();
  EXPECT_TRUE(drv.find("Loading topics..."));
  TPoint at;
  ASSERT_TRUE(drv.find("Topic 8...", &at));
  // Centred in the box's 36 inner columns.
  EXPECT_NEAR(at.x, 20 + (36 - 10) / 2, 2);
  p.close();
  app.paint();
  EXPECT_FALSE(drv.find("Loading topics..."));
}

TEST_F(ProgressTest, ColourLinesAreDrawnInTheirAttribute) {
  TProgressBox box(45, 8, "Done", "Plain\r#$4f\x03Warned", 1);
  box.showNow();
  app.paint();
  TPoint at;
  ASSERT_TRUE(drv.find("Warned", &at));
  EXPECT_EQ(drv.cell(at.x, at.y).attr, 0x4F);
  ASSERT_TRUE(drv.find("Plain", &at));
  EXPECT_NE(drv.cell(at.x, at.y).attr, 0x4F);
}

TEST_F(ProgressTest, AKeyPressAsksTheWorkToStop) {
  TProgressWindow p;
  EXPECT_FALSE(p.stopRequested());  // no box, nothing to stop
  p.open("Importing", 40, 6);
  EXPECT_FALSE(p.stopRequested());
  drv.key('x');
  EXPECT_TRUE(p.stopRequested());
  EXPECT_TRUE(p.stopRequested());  // stays asked until the next work
  p.open("Importing", 40, 6);
  EXPECT_FALSE(p.stopRequested());
}

}  // namespace
