#pragma once
#include <string>
#include <vector>

namespace quillon {

// `hc`: compiles one help source; `dump`: prints a help file.
int runHcVerb(const std::vector<std::string>& args);
int runDumpVerb(const std::vector<std::string>& args);

}  // namespace quillon
