#pragma once
// The accessories the shell opens from its menus: calculator, calendar,
// idle viewer, stress tester, Life, colour tool, and the screen saver that
// watches every event.

#include <cstdint>
#include <functional>
#include <optional>

#include "tv/Event.h"
#include "tv/Geometry.h"
#include "ui/Commands.h"  // hcCalculator, hcCalendar

namespace tv {
class TView;
class TGroup;
class TWindow;
class TProgram;
}  // namespace tv

namespace quillon {

enum class AccessoryKind { calculator, calendar, idleViewer, stressTester, life, colorTool };

// A new accessory window, not yet inserted, at a sensible default place on a
// desktop of the given size.
tv::TWindow* newAccessoryWindow(AccessoryKind kind, const tv::TRect& desktopExtent);
// The kind of an accessory window on the desktop; nullopt for other views.
std::optional<AccessoryKind> accessoryKindOf(tv::TView* view);
// Background step of every accessory window in desk; the shell calls it on
// every idle pass with the tick clock.
void idleAccessories(tv::TGroup* desk, uint32_t ticks);
// The colour tool asks this for the topmost topic editor window; the shell
// installs it (none yet -> nullptr).
void setColorToolTarget(std::function<tv::TView*()> findTopEditor);

// hcCalculator (103) and hcCalendar (104) come with ui/Commands.h.
static_assert(hcCalculator == 103 && hcCalendar == 104);

class TSaverView;

// Blanks the screen after a delay without input. Not a view itself: while
// it shows, it puts a view of its own in front of everything in the program
// and takes it away again on the first event.
class TScreenSaver {
 public:
  TScreenSaver() = default;
  ~TScreenSaver();
  TScreenSaver(const TScreenSaver&) = delete;
  TScreenSaver& operator=(const TScreenSaver&) = delete;

  // Neither stars nor blank: a dark screen with a wandering name plate.
  // Blank wins over stars.
  void configure(bool active, uint32_t delayTicks, bool stars, bool blank);
  // Every event passes here first (also during modal views). Returns true
  // when the event was taken: it ended a showing saver (the shell then
  // clears the event). Any event restarts the delay.
  bool intake(tv::TEvent& event, uint32_t ticks);
  // Idle pass: starts showing when the delay passed without an event;
  // animates the stars.
  void idle(tv::TProgram& app, uint32_t ticks);
  bool showing() const;

  bool active() const { return active_; }
  uint32_t delayTicks() const { return delay_; }

 private:
  friend class TSaverView;
  void stop();

  bool active_ = false;
  uint32_t delay_ = 360 * 18;
  bool stars_ = false;
  bool blank_ = false;
  bool haveLastEvent_ = false;
  uint32_t lastEvent_ = 0;
  TSaverView* view_ = nullptr;
};

}  // namespace quillon
