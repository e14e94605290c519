#pragma once
// The batch verbs of menu work; see MenuVerbs.cpp.

#include <string>
#include <vector>

namespace quillon {

// Returns -1 when args are not one of these verbs; else the exit code.
int runMenuVerb(const std::vector<std::string>& args);
// Usage lines for `quillon --help`.
std::vector<std::string> menuVerbUsage();

}  // namespace quillon
