#pragma once
// The two small views of the shell: free memory at the bottom right and the
// clock at the top right. Both redraw only when what they show changes.

#include <string>

#include "tv/View.h"

namespace quillon {

class THeapView : public tv::TView {
 public:
  explicit THeapView(const tv::TRect& bounds);
  void draw() override;
  // Called on idle passes.
  void update();
  std::string text() const;

  static constexpr uint64_t kSafetyPool = 16384;

 private:
  uint64_t free_ = 0, largest_ = 0;
};

class TClockView : public tv::TView {
 public:
  explicit TClockView(const tv::TRect& bounds);
  void draw() override;
  void update();

 private:
  std::string shown_;
};

}  // namespace quillon
