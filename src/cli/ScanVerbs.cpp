#include "cli/ScanVerbs.h"

namespace quillon {

int runScanVerb(const std::vector<std::string>&) { return -1; }

std::vector<std::string> scanVerbUsage() { return {}; }

}  // namespace quillon
