#pragma once
// What every accessory window has besides being a window: its kind, and a
// step that runs in the program's idle passes.

#include <cstdint>

#include "app/accessories/Accessories.h"

namespace quillon {

class AccessoryWindow {
public:
  virtual ~AccessoryWindow() = default;
  virtual AccessoryKind accessoryKind() const = 0;
  virtual void idleStep(uint32_t ticks) { (void)ticks; }
};

// The rectangle of a window of the given size placed with its top left
// corner at `at`, moved (and if need be shrunk) to lie on the desktop.
tv::TRect placeOnDesk(const tv::TRect& desk, tv::TPoint at, tv::TPoint size);

}  // namespace quillon
