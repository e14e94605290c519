#include "export/ProjectExport.h"

#include "platform/Paths.h"
#include "project/ProjectBuild.h"

namespace quillon {

namespace {

// Lines of a file as the help text build copies them: CR LF, CR or LF ends
// a line, and a last line without its end is a line too.
uint32_t countLines(const std::string& content) {
  uint32_t lines = 0;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t j = content.find_first_of("\r\n", pos);
    ++lines;
    if (j == std::string::npos) break;
    pos = (content[j] == '\r' && j + 1 < content.size() && content[j + 1] == '\n') ? j + 2 : j + 1;
  }
  return lines;
}

// A place in the built help text becomes the place in the topic file it
// was copied from, where the author can mend it.
void pointIntoTopicFiles(const std::vector<SourceFile>& files, const std::string& text, ExportResult& result) {
  bool any = false;
  for (const ExportDiagnostic& d : result.diagnostics) any |= d.file == text;
  if (!any) return;
  std::vector<std::pair<uint32_t, const SourceFile*>> starts;  // first line of each file in the text
  uint32_t line = 1;
  for (const SourceFile& f : files) {
    std::string content;
    if (!readFile(f.path, content)) continue;
    starts.emplace_back(line, &f);
    line += countLines(content);
  }
  for (ExportDiagnostic& d : result.diagnostics) {
    if (d.file != text) continue;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      if (d.line >= it->first) {
        d.file = it->second->relative;
        d.line = d.line - it->first + 1;
        break;
      }
    }
  }
}

}  // namespace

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
  const std::vector<SourceFile> files = helpSourceFiles(project);
  if (!buildHelpText(project, text, progress)) {
    result.status = ExportStatus::buildFailed;
    result.file = text;
    return result;
  }
  result = runExport(kind, text, output, options, progress);
  pointIntoTopicFiles(files, text, result);
  return result;
}

}  // namespace quillon
