/*
 * Moves back and forth through a topic list for the animation. advance turns the direction at
 * either end, and nextAnimationEntry also passes over entries at the page just shown.
 * TopicAnimation keeps the current entry, the direction and the tick of the last step, and
 * compares the ticks passed with a delay that the caller owns.
 */
#include "analysis/Animation.h"

#include <algorithm>

namespace quillon {

namespace {

size_t advance(size_t n, size_t at, int& direction) {
  if (n < 2) return 0;
  // Example: with n = 3, at = 2 and direction 1, the direction turns to -1 and entry 1 comes next.
  if (direction > 0 && at + 1 >= n)
    direction = -1;
  else if (direction < 0 && at == 0)
    direction = 1;
  return direction > 0 ? at + 1 : at - 1;
}

}  // namespace

size_t nextAnimationEntry(const TopicList& list, size_t current, int& direction, int32_t shownPosition) {
  const size_t n = list.size();
  if (n == 0) return 0;
  if (direction == 0) direction = 1;
  size_t at = advance(n, std::min(current, n - 1), direction);
  for (int skipped = 0; skipped < kAnimationMaxSkip && list.at(at).position == shownPosition; ++skipped)
    at = advance(n, at, direction);
  return at;
}

void TopicAnimation::start(size_t entry, uint32_t now) {
  current_ = entry;
  direction_ = 1;
  last_ = now;
  running_ = !list_.empty();
}

bool TopicAnimation::due(uint32_t now) const { return running_ && now - last_ >= delay_; }

uint32_t TopicAnimation::ticksUntilDue(uint32_t now) const {
  // Unsigned subtraction keeps the ticks passed right even when the clock's counter wraps past
  // zero.
  const uint32_t passed = now - last_;
  return passed >= delay_ ? 0 : delay_ - passed;
}

size_t TopicAnimation::step(uint32_t now) {
  last_ = now;
  if (list_.empty()) {
    running_ = false;
    return 0;
  }
  const int32_t shown = list_.at(std::min(current_, list_.size() - 1)).position;
  current_ = nextAnimationEntry(list_, current_, direction_, shown);
  return current_;
}

void TopicAnimation::faster() {
  if (delay_ > 0) --delay_;
}

void TopicAnimation::slower() {
  if (delay_ < kAnimationMaxDelay) ++delay_;
}

}  // namespace quillon
