#pragma once
// A month calendar: today's month at first, the keys and the arrows in its
// top line turn the months.

#include "app/accessories/AccessoryWindow.h"
#include "tv/Window.h"

namespace quillon {

struct CalendarMonth {
  int year = 2000;
  int month = 1;  // 1 to 12
  void step(int months);
  friend bool operator==(const CalendarMonth&, const CalendarMonth&) = default;
};

int daysInMonth(int year, int month);
// 0 Sunday to 6 Saturday.
int dayOfWeek(int year, int month, int day);

class TCalendarView : public tv::TView {
 public:
  explicit TCalendarView(const tv::TRect& bounds);
  void draw() override;
  void handleEvent(tv::TEvent& event) override;
  const CalendarMonth& shown() const { return shown_; }
  void show(CalendarMonth m);
  // Takes today's date from the clock; a test sets it by hand.
  void setToday(int year, int month, int day);
  void refreshToday();

  static constexpr int width = 22, height = 8;

 private:
  CalendarMonth shown_;
  int todayYear_ = 0, todayMonth_ = 0, todayDay_ = 0;
};

class TCalendarWindow : public tv::TDialog, public AccessoryWindow {
 public:
  explicit TCalendarWindow(tv::TPoint at);
  AccessoryKind accessoryKind() const override { return AccessoryKind::calendar; }
  void idleStep(uint32_t ticks) override;
  TCalendarView* view() { return view_; }

 private:
  TCalendarView* view_;
  uint32_t lastCheck_ = 0;
};

}  // namespace quillon
