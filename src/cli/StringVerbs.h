#pragma once
// The batch verbs of string-table projects: strings (the list),
// strings-compile, strings-import-rc, and `new NAME --type TYPE`, which
// creates a project of any type.

#include <string>
#include <vector>

namespace quillon {

// Returns -1 when args are not one of these verbs; else the exit code.
int runStringVerb(const std::vector<std::string>& args);
// Usage lines for `quillon --help`.
std::vector<std::string> stringVerbUsage();

}  // namespace quillon
