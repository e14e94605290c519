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

}  // namespace quillon
