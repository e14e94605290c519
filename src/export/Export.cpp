/*
 * Runs one of three help exports over the built help text and turns its result into the closing
 * message. runExport opens the source itself and wraps the kind's writer between opening and
 * closing the progress window. The three export functions only pass their kind to it. The reader's
 * diagnostics are put before the writer's in the one result, whose status, file, detail and
 * diagnostics exportMessage later reads to build its text.
 */
#include "export/Export.h"

#include "common/Messages.h"
#include "export/ExportMessages.h"
#include "export/ExportSource.h"

namespace quillon {

ExportResult runExport(ExportKind kind, const std::string& helpText, const std::string& output,
                       const ExportOptions& options, Progress& progress) {
  ExportResult result;
  ExportSource source(options.workDir);
  // On failure no progress window has been opened yet, so nothing needs closing, and the result
  // carries no diagnostics.
  if (!source.open(helpText)) {
    result.status = ExportStatus::sourceMissing;
    result.file = helpText;
    return result;
  }
  progress.open(msg::kExportingTitle, 45, 5);
  // Each writer returns a full result that replaces the empty one; its diagnostics are merged with
  // the reader's below.
  switch (kind) {
    case ExportKind::borlandHL: result = writeBorlandExport(source, output, options, progress); break;
    case ExportKind::rtf: result = writeRtfExport(source, output, options, progress); break;
    case ExportKind::objectPro: result = writeObjectProExport(source, output, options, progress); break;
  }
  progress.close();
  // The reader's warnings and errors come first: they lie in the text.
  std::vector<ExportDiagnostic> all = std::move(source.diagnostics());
  all.insert(all.end(), result.diagnostics.begin(), result.diagnostics.end());
  result.diagnostics = std::move(all);
  // The file is filled in only when the writer named none, so a read failure always points at a
  // file, the built help text by default.
  if (result.status == ExportStatus::sourceReadError && result.file.empty()) result.file = helpText;
  return result;
}

ExportResult exportRtf(const std::string& helpText, const std::string& output, const ExportOptions& options,
                       Progress& progress) {
  return runExport(ExportKind::rtf, helpText, output, options, progress);
}

ExportResult exportBorlandHL(const std::string& helpText, const std::string& output, const ExportOptions& options,
                             Progress& progress) {
  return runExport(ExportKind::borlandHL, helpText, output, options, progress);
}

ExportResult exportObjectPro(const std::string& helpText, const std::string& output, const ExportOptions& options,
                             Progress& progress) {
  return runExport(ExportKind::objectPro, helpText, output, options, progress);
}

std::string exportMessage(const ExportResult& result, const std::string& projectName) {
  switch (result.status) {
    case ExportStatus::ok:
      // For example, 12 topics and project HELP give "12 topics in project HELP", a CR, then
      // "exported without error.".
      return std::to_string(result.topics) + msg::kExportTopicsInProject + projectName + "\r" +
             msg::kExportedWithoutError;
    case ExportStatus::sourceMissing: return msg::kExportNoHelpText + result.file;
    case ExportStatus::sourceReadError: return msg::kExportReadError + result.file + "\r" + msg::kExportNotDone;
    case ExportStatus::tooManyIncludes: {
      std::string where;
      // Each error diagnostic overwrites where, so the place of the last error is shown, e.g.
      // "sub.txt:14: "; without any error the message starts with the compiler's text.
      for (const ExportDiagnostic& d : result.diagnostics)
        if (d.error) where = d.file + ":" + std::to_string(d.line) + ": ";
      return where + compilerMessage(ecTooManyIncludes) + "\r" + msg::kExportNotDone;
    }
    case ExportStatus::outputFailed:
      return msg::kExportCannotWrite + result.file + " (" + result.detail + ")\r" + msg::kExportNotDone;
    case ExportStatus::outputNameClash: return msg::kExportNameClash + result.file;
    case ExportStatus::editorOpen: return msg::kExportEditorOpen;
    case ExportStatus::saveFailed: return msg::kExportSaveFailed;
    case ExportStatus::buildFailed: return msg::kExportBuildFailed + result.file;
  }
  // Reached only for a status outside the named ones; the message is then empty.
  return {};
}

}  // namespace quillon
