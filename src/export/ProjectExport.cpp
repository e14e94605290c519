#include "export/ProjectExport.h"

#include "project/ProjectBuild.h"

namespace quillon {

ExportOptions projectExportOptions(HelpProject& project, const std::string& indexTopic) {
  ExportOptions o;
  o.workDir = project.workDir();
  o.projectName = project.name();
  o.description = project.info().description;
  o.indexTopic = indexTopic;
  return o;
}

ExportResult exportProject(HelpProject& project, ExportKind kind, const std::string& output,
                           const ExportOptions& options, Progress& progress) {
  ExportResult result;
  if (project.anyInEditor()) {
    result.status = ExportStatus::editorOpen;
    return result;
  }
  // 0 saved, below 0 a topic in an editor, above 0 not written.
  if (const int saved = static_cast<int>(project.saveAll()); saved != 0) {
    result.status = saved < 0 ? ExportStatus::editorOpen : ExportStatus::saveFailed;
    return result;
  }
  const std::string text = project.includeListPath();
  if (!buildHelpText(project, text, progress)) {
    result.status = ExportStatus::buildFailed;
    result.file = text;
    return result;
  }
  return runExport(kind, text, output, options, progress);
}

}  // namespace quillon
