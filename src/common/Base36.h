#pragma once
#include <cstdint>
#include <string>

namespace quillon {

// Base 36: "0"-"9" then "A"-"Z", most significant first, no leading zeros.
std::string toBase36(uint32_t n);
// Topic file names made by the system: "TO" + base 36 + ".IC".
std::string topicFileName(uint32_t n);

}  // namespace quillon
