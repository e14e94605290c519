#pragma once
// Exporting a help project into the input of another help system: RTF with
// a Windows help project file, the IDE help compiler's source set, and
// Object Professional help source. Each export reads the project's built
// help text line by line (never the topic files) and writes its files
// through file replacements, so that a failed export leaves the old files
// whole. Nothing here prints: the result tells what happened.

#include <cstdint>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Progress.h"

namespace quillon {

enum class ExportKind : uint8_t {
  borlandHL = 1,  // IDE help compiler source: include.txt, context.h, stamp.txt and a list file
  rtf = 2,        // RTF and a Windows help project file (.hpj)
  objectPro = 3,  // Object Professional help source
};

enum class ExportStatus {
  ok,
  sourceMissing,    // the built help text cannot be opened
  sourceReadError,  // reading it (or an included file) failed part way
  tooManyIncludes,  // includes nest deeper than 5 sources
  outputFailed,     // an output file could not be written
  outputNameClash,  // the output would take the place of another file of the export
  editorOpen,       // a topic of the project is held by an editor
  saveFailed,       // changed topics could not be saved first
  buildFailed,      // the help text could not be built
};

// A warning or an error at a place of the help text or of an included file.
struct ExportDiagnostic {
  std::string file;   // as the text names it
  uint32_t line = 0;  // from 1
  uint16_t code = 0;  // the compiler's code where one fits (105, 1003), else 0
  std::string text;
  bool error = false;
};

struct ExportOptions {
  // The working directory: includes are opened from it, and rtf_pre.txt and
  // stamp.txt are looked for in it ("" = the current directory).
  std::string workDir;
  std::string projectName;               // the project directory, for the closing message
  std::string description;               // the project's description: the RTF window title
  std::string indexTopic = "indexpage";  // the help compiler's index topic
  DateTimeValue date = now();            // for the comment lines of the source exports
};

struct ExportResult {
  ExportStatus status = ExportStatus::ok;
  uint32_t topics = 0;
  std::string file;    // the file a failure concerns
  std::string detail;  // why, when the file alone does not say it
  std::vector<ExportDiagnostic> diagnostics;
  std::vector<std::string> written;  // the files written, in order
  bool ok() const { return status == ExportStatus::ok; }
};

// The export driver: opens the "Exporting..." window (45 x 5), runs the
// export of the kind on the built help text and closes the window.
ExportResult runExport(ExportKind kind, const std::string& helpText, const std::string& output,
                       const ExportOptions& options, Progress& progress);

ExportResult exportRtf(const std::string& helpText, const std::string& output, const ExportOptions& options,
                       Progress& progress);
ExportResult exportBorlandHL(const std::string& helpText, const std::string& output, const ExportOptions& options,
                             Progress& progress);
ExportResult exportObjectPro(const std::string& helpText, const std::string& output, const ExportOptions& options,
                             Progress& progress);

// The closing message: "N topics in project DIR\rexported without error."
// on success, else a text that tells what went wrong (lines split by "\r").
std::string exportMessage(const ExportResult& result, const std::string& projectName);

// The name of the Windows help project file for an RTF output name: the
// file name's extension replaced by "hpj" (added when it has none).
std::string rtfProjectFileName(const std::string& output);

}  // namespace quillon
