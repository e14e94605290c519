#include "cli/MenuVerbs.h"

namespace quillon {

int runMenuVerb(const std::vector<std::string>&) { return -1; }

std::vector<std::string> menuVerbUsage() { return {}; }

}  // namespace quillon
