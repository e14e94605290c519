#pragma once
// Context numbers of topic definitions: explicit numbers, the two counters,
// reserved names and the search for a free number.

#include <cstdint>
#include <string>

#include "compiler/CompileState.h"
#include "compiler/ReferenceTable.h"

namespace quillon {

struct NumberPart {
  enum Kind { None, Explicit, Auto } kind = None;
  bool second = false;  // "+" chooses the second counter
  uint16_t value = 0;   // for Explicit
  size_t column = 0;    // where the number stands in the line
};

class TopicNumbering {
 public:
  TopicNumbering(CompileState& state, const ReferenceTable& refs) : state_(state), refs_(refs) {}
  // The number of one definition; raises 117, 118 or 120 on failure.
  uint16_t assign(const std::string& name, const NumberPart& part);

 private:
  bool usable(uint16_t n, bool reserved) const { return n > 1 && (n < 0xFF00 || reserved); }
  uint16_t search(uint16_t& counter, bool up, bool reserved);

  CompileState& state_;
  const ReferenceTable& refs_;
};

}  // namespace quillon
