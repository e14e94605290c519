#pragma once
// Animation of a topic list: every entry's page is shown in turn, after the
// last entry the way leads back towards the first and so on. Entries whose
// topic lies at the file position of the page just shown (a topic with
// several names) are passed over, at most kMaxSkip of them per step, so a
// list made of one topic's names still moves on. Time is counted in ticks
// of the old PC timer (about 18.2 a second) read from a clock the caller
// gives, so that tests need no sleeps.

#include <cstdint>
#include <functional>

#include "analysis/TopicList.h"

namespace quillon {

inline constexpr uint32_t kAnimationStartDelay = 19;
inline constexpr uint32_t kAnimationMaxDelay = 190;
inline constexpr int kAnimationMaxSkip = 200;
inline constexpr double kTicksPerSecond = 18.2;

// The entry shown after `current` when moving in `direction` (1 or -1,
// turned at either end of the list), passing over up to kMaxSkip entries at
// the shown position.
size_t nextAnimationEntry(const TopicList& list, size_t current, int& direction, int32_t shownPosition);

class TopicAnimation {
 public:
  // delay: ticks between two steps; kept by the caller across animations.
  TopicAnimation(const TopicList& list, uint32_t& delay) : list_(list), delay_(delay) {}

  // Starts on an entry (its page is shown now).
  void start(size_t entry, uint32_t now);
  bool running() const { return running_; }
  void stop() { running_ = false; }

  // True when the next step is due.
  bool due(uint32_t now) const;
  // Ticks until the next step (0 when due).
  uint32_t ticksUntilDue(uint32_t now) const;
  // Moves on and returns the entry to show now.
  size_t step(uint32_t now);

  // "+" and "-": one tick less or more between steps.
  void faster();
  void slower();

  size_t current() const { return current_; }
  int direction() const { return direction_; }
  uint32_t delay() const { return delay_; }

 private:
  const TopicList& list_;
  uint32_t& delay_;
  size_t current_ = 0;
  int direction_ = 1;
  uint32_t last_ = 0;
  bool running_ = false;
};

}  // namespace quillon
