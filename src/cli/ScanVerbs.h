#pragma once
// The batch verbs of scan work; see ScanVerbs.cpp.

#include <string>
#include <vector>

namespace quillon {

// Returns -1 when args are not one of these verbs; else the exit code.
int runScanVerb(const std::vector<std::string>& args);
// Usage lines for `quillon --help`.
std::vector<std::string> scanVerbUsage();

}  // namespace quillon
