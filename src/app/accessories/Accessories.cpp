/*
 * Creates each accessory window at a default position, tells accessory windows apart from other
 * views, and runs their background steps. The small tools are placed by a corner helper and then
 * clamped into the desktop with fitRect. Life is centred instead. Idle steps run over a snapshot
 * of the desktop's subviews, so that changes made during the pass cannot disturb the loop.
 */
#include "app/accessories/Accessories.h"

#include <algorithm>
#include <vector>

#include "app/accessories/Calculator.h"
#include "app/accessories/Calendar.h"
#include "app/accessories/ColorTool.h"
#include "app/accessories/Life.h"
#include "app/accessories/Monitors.h"

namespace quillon {

using namespace tv;

TWindow* newAccessoryWindow(AccessoryKind kind, const TRect& desk) {
  // Small tools keep to the edges so they cover little of the work.
  auto corner = [&](TPoint size, bool right, bool bottom, int shift = 0) {
    // Right-hand tools start one column in from the right edge, left-hand ones one column in from
    // the left, and shift moves them further inward. Bottom tools sit flush with the bottom, top
    // tools one line down. The calendar's shift is the calculator's width plus 3, which leaves one
    // free column between the two.
    TPoint at{right ? desk.b.x - size.x - 1 - shift : desk.a.x + 1 + shift, bottom ? desk.b.y - size.y : desk.a.y + 1};
    // Only the clamped top-left corner is kept, because each window builds its own size from that
    // point.
    return fitRect(TRect(at, at + size), desk).a;
  };
  switch (kind) {
    case AccessoryKind::calculator:
      return new TCalculatorWindow(corner({TCalculatorView::width + 2, TCalculatorView::height + 2}, true, false));
    case AccessoryKind::calendar:
      return new TCalendarWindow(
          corner({TCalendarView::width + 2, TCalendarView::height + 2}, true, false, TCalculatorView::width + 3));
    case AccessoryKind::idleViewer:
      return new TIdleViewerWindow(corner({TIdleView::width + 2, TIdleView::height + 2}, false, true));
    case AccessoryKind::stressTester:
      return new TStressTesterWindow(
          corner({TStressView::width + 2, TStressView::height + 2}, false, true, TIdleView::width + 3));
    case AccessoryKind::colorTool:
      return new TColorToolWindow(corner({TColorGrid::width + 2, TColorGrid::height + 2}, true, true));
    case AccessoryKind::life: {
      // Two thirds of the desktop, at least 24 by 8, centred. For an 80 by 23 desktop this gives
      // 53 by 15 at offset (13, 4).
      TPoint size{std::max(24, desk.width() * 2 / 3), std::max(8, desk.height() * 2 / 3)};
      TPoint at{desk.a.x + (desk.width() - size.x) / 2, desk.a.y + (desk.height() - size.y) / 2};
      return new TLifeWindow(fitRect(TRect(at, at + size), desk));
    }
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

std::optional<AccessoryKind> accessoryKindOf(TView* view) {
  if (auto* a = dynamic_cast<AccessoryWindow*>(view)) return a->accessoryKind();
  return std::nullopt;
}

void idleAccessories(TGroup* desk, uint32_t ticks) {
  if (!desk) return;
  // The subviews are copied, and each is checked with contains, so a window removed by an earlier
  // step in the same pass is skipped rather than stepped.
  std::vector<TView*> views = desk->subviews();
  for (TView* v : views)
    if (desk->contains(v))
      if (auto* a = dynamic_cast<AccessoryWindow*>(v)) a->idleStep(ticks);
}

}  // namespace quillon
