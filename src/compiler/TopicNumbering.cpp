/*
 * Chooses the context number of one topic definition: an explicit number is checked and moves the
 * counter it names, a reserved name takes its fixed number, and any other name steps its counter
 * and searches past taken numbers. Every failure raises an error and returns 0, which usable never
 * accepts.
 */
#include "compiler/TopicNumbering.h"

namespace quillon {

uint16_t TopicNumbering::search(uint16_t& counter, bool up, bool reserved) {
  // The counter stays on the number returned, so the next automatic number starts after it; e.g.
  // stepped from 10 to 11 with 11 and 12 taken, 13 is returned.
  for (int step = 0; step < 5000; ++step) {
    if (!usable(counter, reserved)) {
      // The counter ran into the numbers the framework keeps for itself.
      state_.raise(ecReservedConstant);
      return 0;
    }
    if (!refs_.numberTaken(counter)) return counter;
    counter = static_cast<uint16_t>(up ? counter + 1 : counter - 1);
  }
  state_.raise(ecOutOfNumbers);
  return 0;
}

uint16_t TopicNumbering::assign(const std::string& name, const NumberPart& part) {
  uint16_t reservedNo = 0;
  bool reserved = reservedNumber(name, reservedNo);
  const CompilerOptions& o = state_.options;
  if (part.kind == NumberPart::Explicit) {
    uint16_t n = part.value;
    (part.second ? state_.secondCounter : state_.firstCounter) = n;
    if (!usable(n, reserved)) {
      state_.raiseAt(ecReservedConstant, static_cast<int64_t>(part.column));
      return 0;
    }
    if (refs_.numberTaken(n)) {
      state_.raiseAt(ecDuplicateNumber, static_cast<int64_t>(part.column));
      return 0;
    }
    return n;
  }
  if (reserved) {
    if (!usable(reservedNo, true)) {
      state_.raise(ecReservedConstant);
      return 0;
    }
    if (refs_.numberTaken(reservedNo)) {
      state_.raise(ecDuplicateNumber);
      return 0;
    }
    return reservedNo;
  }
  bool second = part.kind == NumberPart::Auto && part.second;
  uint16_t& counter = second ? state_.secondCounter : state_.firstCounter;
  bool up = second ? o.secondUp : o.firstUp;
  counter = static_cast<uint16_t>(up ? counter + 1 : counter - 1);
  return search(counter, up, false);
}

}  // namespace quillon
