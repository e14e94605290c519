#pragma once
// The Compile command of a help project: save changed topics, build the
// include list and the map file, run the help compiler, delete the include
// list and trace a fatal error back to its topic.

#include <string>

#include "common/DateTime.h"
#include "common/Progress.h"
#include "compiler/CompilerOptions.h"
#include "compiler/HelpCompiler.h"
#include "project/ErrorPosition.h"
#include "project/TopicStore.h"

namespace quillon {

struct ProjectCompileReport {
  // Changed topics could not be saved (or another program holds the
  // project): nothing was compiled, problem tells why.
  SaveResult saved = srSaved;
  FileProblem problem;
  bool built = false;  // include list and map file written
  CompileResult result;
  bool succeeded = false;     // neither failed nor opened the warnings window
  bool openWarnings = false;  // warnings with ViewWarnings on and no warnings window open
  // A fatal error: the topic it lies in, or the undetectable error box.
  LocateResult located;
  bool undetectable = false;
  std::string undetectableText;  // lines separated by "\r"
};

// The project stays locked for the whole compile, so that the help file,
// the map file and the topic files agree.
ProjectCompileReport compileProject(HelpProject& project, CompilerOptions& options, Progress& progress,
                                    const DateTimeValue& when, bool warningsWindowOpen = false);

}  // namespace quillon
