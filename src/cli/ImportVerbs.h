#pragma once
// The batch verbs of the importers: import-text, import-hlp, import-tph
// (Borland IDE help) and import-tp (TurboPower help). Each imports a file
// into a help project of the working directory, prints the files it wrote
// and exits 1 with a message on standard error when the file is not of its
// kind or cannot be imported.

#include <string>
#include <vector>

namespace quillon {

// Returns -1 when args[0] is not one of these verbs; else the exit code.
int runImportVerb(const std::vector<std::string>& args);
// Usage lines for `quillon --help`, one per verb.
std::vector<std::string> importVerbUsage();

}  // namespace quillon
