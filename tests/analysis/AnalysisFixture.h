#pragma once
// A compiled help project "P" in a scratch working directory, for the tests
// of the link analysis: P/P.HLP and P/P.PAS as the compiler writes them.
#include <gtest/gtest.h>

#include <string>

#include "compiler/HelpCompiler.h"
#include "support/TempDir.h"

namespace quillon::testing {

// Contents links to Alpha twice, to Beta and to a topic that does not
// exist; Alpha has a second name and links to Contents and to itself; Beta
// links to both names of Alpha and to Contents; Lonely has no links.
inline const char* const kLinkedSource =
    ".topic Contents = 10\r\n"
    "See {alpha:Alpha}, {beta:Beta}, {alpha again:Alpha} and {ghost:Ghost}.\r\n"
    ".topic Alpha = 20, AlphaTwo = 21\r\n"
    "Back to {Contents}. Itself: {Alpha}.\r\n"
    ".topic Beta = 30\r\n"
    "{AlphaTwo} {Alpha} {Contents}\r\n"
    ".topic Lonely = 40\r\n"
    "no links here\r\n";

// Compiles the source as project P; false when the compiler stopped.
inline bool compileProject(const std::string& source, bool compress = false) {
  writeText("P/P.TXT", source);
  CompileTarget target{"P", "P", "", ""};
  CompilerOptions options;
  options.compressedHelp = compress;
  NoProgress progress;
  CompileResult r = compileHelp(target, options, 0, progress);
  return !r.fatal();
}

}  // namespace quillon::testing
