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
  bool built = false;            // include list and map file written
  CompileResult result;
  bool succeeded = false;        // neither failed nor opened the warnings window
  bool openWarnings = false;     // warnings with ViewWarnings on and no warnings window open
  // A fatal error: the topic it lies in, or the undetectable error box.
  LocateResult located;
  bool undetectable = false;
  std::string undetectableText;  // lines separated by "\r"
};

ProjectCompileReport compileProject(HelpProject& project, CompilerOptions& options, Progress& progress,
                                    const DateTimeValue& when, bool warningsWindowOpen = false);

}  // namespace quillon
