// The calendar: the date arithmetic it rests on, turning the months by keys
// and mouse, and today's mark.

#include <gtest/gtest.h>

#include "app/accessories/Calendar.h"
#include "common/DateTime.h"
#include "tv/Fixture.h"

namespace quillon {
namespace {

using namespace tv;

// Weekdays count from Sunday as 0, so 2023-12-31 gives 0 and 2000-01-01 gives 6. February of 1900
// has 28 days and February of 2000 has 29, which checks the century rule both ways.
TEST(CalendarDates, WeekdaysAndMonthLengths) {
  struct Case {
    int y, m, d, weekday;
  } days[] = {{2000, 1, 1, 6}, {2024, 2, 29, 4}, {1900, 3, 1, 4}, {2025, 1, 1, 3}, {2023, 12, 31, 0}};
  for (const auto& c : days) EXPECT_EQ(dayOfWeek(c.y, c.m, c.d), c.weekday) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(daysInMonth(1900, 2), 28);
  EXPECT_EQ(daysInMonth(2000, 2), 29);
  EXPECT_EQ(daysInMonth(2023, 2), 28);
  EXPECT_EQ(daysInMonth(2024, 2), 29);
  EXPECT_EQ(daysInMonth(2024, 4), 30);
  EXPECT_EQ(daysInMonth(2024, 12), 31);
}

struct CalendarOnDesk : tvtest::Fixture {
  TCalendarWindow* w = nullptr;
  void SetUp() override {
    tvtest::Fixture::SetUp();
    w = static_cast<TCalendarWindow*>(
        app->insertWindow(newAccessoryWindow(AccessoryKind::calendar, TProgram::deskTop->getExtent())));
    ASSERT_NE(w, nullptr);
    // Pins today to 15 January 2025 and shows December 2024, so the later cases do not depend on
    // the clock. Home is the one exception and is checked against now().
    w->view()->setToday(2025, 1, 15);
    w->view()->show({2024, 12});
    run();
  }
  CalendarMonth shown() { return w->view()->shown(); }
};

TEST_F(CalendarOnDesk, KeysAndArrowsTurnTheMonths) {
  EXPECT_EQ(app->currentHelpCtx(), hcCalendar);
  drv.key(kbPgDn);
  run();
  // PgDn from December 2024 has to carry into January of the next year.
  EXPECT_EQ(shown(), (CalendarMonth{2025, 1}));  // over the year's end
  EXPECT_TRUE(drv.find("January 2025"));
  // From January 2025, Up and then PgUp end two months back, in November 2024.
  drv.key(kbUp);
  drv.key(kbPgUp);
  run();
  EXPECT_EQ(shown(), (CalendarMonth{2024, 11}));
  // Ctrl+PgDn and then Right together go thirteen months forward, from November 2024 to December
  // 2025.
  drv.key(kbCtrlPgDn);
  drv.key(kbRight);
  run();
  EXPECT_EQ(shown(), (CalendarMonth{2025, 12}));

  EXPECT_TRUE(drv.find("December 2025"));
  // Column 18 of the view's top row holds the arrow that turns back one month. Two columns to its
  // right is the arrow that turns forward, so two clicks there go from November 2025 to January
  // 2026.
  TPoint up = w->view()->makeGlobal({18, 0});
  ASSERT_EQ(drv.cell(up.x, up.y).ch, 0x1E) << "up arrow not where expected";
  drv.click(up);
  run();
  EXPECT_EQ(shown(), (CalendarMonth{2025, 11}));
  drv.click({up.x + 2, up.y});
  drv.click({up.x + 2, up.y});
  run();
  EXPECT_EQ(shown(), (CalendarMonth{2026, 1}));

  drv.key(kbHome);  // back to today's month
  run();
  DateTimeValue t = now();
  EXPECT_EQ(shown(), (CalendarMonth{t.year, t.month}));
}

TEST_F(CalendarOnDesk, DaysStandUnderTheirWeekdayAndTodayIsMarked) {
  drv.key(kbPgDn);  // January 2025 starts on a Wednesday
  run();
  // Weekday names are three columns apart, so "We" starts 9 columns after "Su". Row +1 is the
  // first week, and row +3 holds the 15th (1, 8, 15).
  TPoint header = at("Su Mo Tu We Th Fr Sa");
  TPoint we = {header.x + 9, header.y};
  EXPECT_EQ(drv.text(we.x, we.y + 1, 2), " 1");
  EXPECT_EQ(drv.text(we.x, we.y + 3, 2), "15");
  // The second digit of today's cell is compared with the 22nd one row below; only the mark can
  // make their attributes differ.
  uint8_t today = drv.attr(we.x + 1, we.y + 3), other = drv.attr(we.x + 1, we.y + 4);
  EXPECT_NE(today, other);
  // The Friday column starts 15 columns in, and the fifth week row holds the 31st.
  EXPECT_EQ(drv.text(header.x + 15, header.y + 5, 2), "31");  // Friday the 31st
  drv.key(kbPgDn);
  run();
  // In February the same screen cell must carry the plain attribute.
  EXPECT_EQ(drv.attr(we.x + 1, we.y + 3), other) << "the mark belongs to today's month only";
}

}  // namespace
}  // namespace quillon
