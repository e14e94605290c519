#pragma once
// One compile of a help project: the include list <dir>/<name>.TXT becomes
// <dir>/<name>.HLP, the context constants <dir>/<name>.PAS, the compiler's
// section of <dir>/warning.map and, when index entries were met,
// <dir>/TO_INDEX.IC. The outputs are written into temporary files beside
// them and put in place together at the end, so that an interrupted or
// failed compile never leaves one half written. An error in the source
// removes the help file and the constants (they would not match it); an
// output that cannot be written leaves all the old outputs in place.

#include <cstdint>
#include <string>
#include <vector>

#include "common/CopyTargets.h"
#include "common/Progress.h"
#include "compiler/CompilerOptions.h"
#include "compiler/HelpTarget.h"

namespace quillon {

// What a compile needs of a project.
struct CompileTarget {
  std::string name;            // project name: base name of the files
  std::string directory;       // project directory (relative to the working directory, or absolute)
  std::string copyHelpDirs;    // ";"-separated targets for the help file
  std::string copySymbolDirs;  // ";"-separated targets for the constants file
  // C++: the help file in the C++ port's framing and the constants as
  // <name>.h; the Pascal unit only for the symbol targets that name one.
  HelpTarget helpTarget = HelpTarget::pascal;
};

struct UnresolvedReference {
  std::string name;
  int32_t sourcePosition = 0;  // across all source files, as the map file counts
  std::string file;            // the file of the first link to it
  int64_t filePosition = 0;    // and the link's position in that file
};

struct CompileResult {
  uint16_t status = 0;        // 0, fatal 1..1000, or a note above 1000
  int32_t errorPosition = 0;  // byte position in errorFile
  std::string errorFile;      // the file being read when the message was raised
  std::string errorArgument;  // completes message 108
  std::string noteFile;       // a file the message is about (an include, an output)
  std::string note;           // and why, when the message alone does not say
  // The message is that of an output that could not be written: the help
  // file, constants, warnings and index page of before are all kept.
  bool outputFailed = false;
  int includeLevelLeft = 0;
  uint32_t lines = 0;
  uint32_t pages = 0;
  uint16_t warnings = 0;
  uint32_t uncompressedSize = 0;
  uint32_t writtenSize = 0;
  int64_t helpFileSize = 0;
  bool compressed = false;
  int passes = 0;
  std::vector<UnresolvedReference> unresolved;  // in table order
  std::vector<CopyFailure> copyFailures;        // copies to the target directories that failed
  bool fatal() const { return status >= 1 && status <= 1000; }
  std::string message() const;  // the message text of the status code
};

// The statistics window's text (lines separated by "\r", colour and
// centring marks included) for a compile without a fatal error.
std::string statisticsText(const CompileResult& r);

// The outer compile: one pass, a second one when CompileTwice is on and the
// index page changed, copy to targets, compression off again.
CompileResult compileHelp(const CompileTarget& target, CompilerOptions& options, uint32_t expectedTopics,
                          Progress& progress);

}  // namespace quillon
