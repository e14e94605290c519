#pragma once
// The batch verbs of the exporters: export-rtf, export-hl and export-op.
// Each builds the project's help text and exports it; the closing message
// goes to standard output, diagnostics and failures to standard error.

#include <string>
#include <vector>

namespace quillon {

// Returns -1 when args[0] is not one of these verbs; else the exit code.
int runExportVerb(const std::vector<std::string>& args);
// Usage lines for `quillon --help`, one per verb.
std::vector<std::string> exportVerbUsage();

}  // namespace quillon
