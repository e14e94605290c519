/*
 * Shows one month as a grid of days, with the view tracking both the shown month and today's date.
 * CalendarMonth steps through months using one running month index that is clamped to years 1
 * through 9999. daysInMonth and dayOfWeek lay out the grid. Keys, the arrows in the top line and
 * the mouse wheel move the shown month. The window's idle step rereads the clock now and then, so
 * the day marked as today follows the date.
 */
#include "app/accessories/Calendar.h"

#include <string>

#include "common/DateTime.h"

namespace quillon {

using namespace tv;

void CalendarMonth::step(int months) {
  // Counts months from year 0 and clamps the count to January of year 1 through December of year
  // 9999. For example, November 2024 (24298) plus 3 gives 24301, which is February 2025.
  int index = year * 12 + (month - 1) + months;
  if (index < 1 * 12) index = 12;  // year 1, January
  if (index > 9999 * 12 + 11) index = 9999 * 12 + 11;
  year = index / 12;
  month = index % 12 + 1;
}

int daysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return days[month - 1];
}

int dayOfWeek(int year, int month, int day) {
  // Gregorian rule, counted from March so that leap days fall at a year's end.
  static const int offset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the previous year, so a leap day falls at the end of the
  // counted year. For example, 1 January 2024 gives (2023 + 505 − 20 + 5 + 0 + 1) % 7 = 1, a
  // Monday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offset[month - 1] + day) % 7;
}

namespace {

const char* const monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

// Dialog palette entries.
constexpr uint8_t cText = 6, cTitle = 7, cArrows = 9, cToday = 12;
// Columns of the two arrows in the top line.
constexpr int upArrowX = 18, downArrowX = 20;

}  // namespace

TCalendarView::TCalendarView(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  eventMask |= evMouseWheel;
  helpCtx = hcCalendar;
  // Today's date must be read first, because the first month shown is taken from it.
  refreshToday();
  shown_ = {todayYear_, todayMonth_};
}

void TCalendarView::setToday(int year, int month, int day) {
  // An unchanged date skips the redraw, so frequent idle checks cost nothing.
  if (year == todayYear_ && month == todayMonth_ && day == todayDay_) return;
  todayYear_ = year;
  todayMonth_ = month;
  todayDay_ = day;
  drawView();
}

void TCalendarView::refreshToday() {
  DateTimeValue t = now();
  setToday(t.year, t.month, t.day);
}

void TCalendarView::show(CalendarMonth m) {
  shown_ = m;
  drawView();
}

void TCalendarView::draw() {
  uint8_t text = mapColor(cText);
  TDrawBuffer b;
  b.moveChar(0, ' ', text, size.x);
  std::string head = std::string(monthNames[shown_.month - 1]) + " " + std::to_string(shown_.year);
  b.moveStr(1, head, mapColor(cTitle));
  b.moveStr(upArrowX, "\x1E", mapColor(cArrows));
  b.moveStr(downArrowX, "\x1F", mapColor(cArrows));
  writeLine(0, 0, size.x, 1, b);

  b.moveChar(0, ' ', text, size.x);
  b.moveStr(1, "Su Mo Tu We Th Fr Sa", text);
  writeLine(0, 1, size.x, 1, b);

  // The cell at (week, wd) holds day week*7 + wd − first + 1. For example, if the 1st is a
  // Wednesday (3), Sunday through Tuesday of the first row stay blank. Six rows hold at most 6 +
  // 31 = 37 cells.
  int first = dayOfWeek(shown_.year, shown_.month, 1);
  int days = daysInMonth(shown_.year, shown_.month);
  bool thisMonth = shown_.year == todayYear_ && shown_.month == todayMonth_;
  for (int week = 0; week < 6; ++week) {
    b.moveChar(0, ' ', text, size.x);
    for (int wd = 0; wd < 7; ++wd) {
      int day = week * 7 + wd - first + 1;
      if (day < 1 || day > days) continue;
      // Days are padded to two characters and placed 3 columns apart, under the two-letter weekday
      // names.
      std::string s = (day < 10 ? " " : "") + std::to_string(day);
      bool today = thisMonth && day == todayDay_;
      b.moveStr(1 + wd * 3, s, mapColor(today ? cToday : cText));
    }
    writeLine(0, 2 + week, size.x, 1, b);
  }
}

void TCalendarView::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  int delta = 0;
  if (event.what == evKeyDown) {
    // Page, arrow and plus/minus keys move one month, and Ctrl with PgUp or PgDn moves a year.
    // Home rereads the clock and returns to today's month. Other keys return unhandled.
    switch (event.keyDown.keyCode) {
      case kbPgUp:
      case kbUp:
      case kbLeft: delta = -1; break;
      case kbPgDn:
      case kbDown:
      case kbRight: delta = 1; break;
      case kbCtrlPgUp: delta = -12; break;
      case kbCtrlPgDn: delta = 12; break;
      case kbHome:
        refreshToday();
        show({todayYear_, todayMonth_});
        clearEvent(event);
        return;
      default:
        switch (event.keyDown.charCode()) {
          case '-': delta = -1; break;
          case '+': delta = 1; break;
          default: return;
        }
    }
  } else if (event.what == evMouseDown) {
    TPoint p = makeLocal(event.mouse.where);
    // Clicks count only on the two arrow columns of the top line.
    if (p.y != 0) return;
    if (p.x == upArrowX)
      delta = -1;
    else if (p.x == downArrowX)
      delta = 1;
    else
      return;
  } else if (event.what == evMouseWheel) {
    // A negative wheel value moves back a month.
    delta = event.mouse.wheel < 0 ? -1 : 1;
  } else {
    return;
  }
  CalendarMonth m = shown_;
  m.step(delta);
  show(m);
  clearEvent(event);
}

TCalendarWindow::TCalendarWindow(TPoint at)
    : TDialog(TRect(at.x, at.y, at.x + TCalendarView::width + 2, at.y + TCalendarView::height + 2), "Calendar") {
  helpCtx = hcCalendar;
  view_ = new TCalendarView(TRect(1, 1, 1 + TCalendarView::width, 1 + TCalendarView::height));
  insert(view_);
}

void TCalendarWindow::idleStep(uint32_t ticks) {
  // Today moves on at midnight; looking once a few seconds is plenty.
  if (ticks - lastCheck_ < 90) return;
  lastCheck_ = ticks;
  view_->refreshToday();
}

}  // namespace quillon
