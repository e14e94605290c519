/*
 * Writes numbers in base 36 by repeated division and builds topic file names from them; e.g. 71
 * gives "1Z" and "TO1Z.IC".
 */
#include "common/Base36.h"

namespace quillon {

std::string toBase36(uint32_t n) {
  static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string r;
  // The do-while makes 0 give "0".
  do {
    r.insert(r.begin(), digits[n % 36]);
    n /= 36;
  } while (n != 0);
  return r;
}

std::string topicFileName(uint32_t n) { return "TO" + toBase36(n) + ".IC"; }

}  // namespace quillon
