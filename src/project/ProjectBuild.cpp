/*
 * Lists the project's help source files in build order with their sizes, and turns that list into
 * one of two outputs: the include list plus map file for the compiler, or one joined help text.
 * helpSourceFiles feeds both builders. mapFileText gives each file a start position by summing the
 * sizes of the files before it. The map therefore agrees with the include list only when both come
 * from one list, as buildIncludeList makes sure. Each builder opens the progress window and closes
 * it again on every path after opening it.
 */
#include "project/ProjectBuild.h"

#include <set>

#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

namespace {

// A size below zero marks a file that could not be measured, and helpSourceFiles drops that entry.
SourceFile sourceFile(const HelpProject& project, const std::string& path) {
  SourceFile f;
  f.path = path;
  f.relative = project.relativePath(path);
  f.size = fileSize(path);
  return f;
}

}  // namespace

std::vector<SourceFile> helpSourceFiles(const HelpProject& project, Progress* progress) {
  std::vector<SourceFile> out;
  // Reserved files are looked up in the project directory and added only when they are present.
  auto addReserved = [&](const char* name) {
    std::string path = resolvePath(joinPath(project.projectDir(), name));
    if (fileExists(path)) out.push_back(sourceFile(project, path));
  };
  addReserved("PRETPC.IC");
  std::set<std::string> headed;  // files that have an entry of their first topic
  for (const auto& e : project.topics())
    if (e->kind != tkCombined) headed.insert(e->file);
  std::set<std::string> seen;
  size_t index = 0;
  for (const auto& e : project.topics()) {
    size_t i = index++;
    // Skipping the combined entries of a headed file puts the file at its heading entry rather
    // than at an earlier combined entry.
    if (e->kind == tkCombined && headed.count(e->file)) continue;
    std::string up = upperCase(e->file);
    // Any name containing a reserved name is skipped here, because addReserved already puts those
    // files first and last.
    if (up.find("PRETPC.IC") != std::string::npos || up.find("POSTTPC.IC") != std::string::npos) continue;
    if (!seen.insert(e->file).second) continue;  // a file goes in once
    // i counts every entry, skipped ones too, so the progress text changes on every eighth topic
    // of the list.
    if (progress && i % 8 == 0) progress->text(msg::kTopicProgress + std::to_string(i) + "...");
    SourceFile f = sourceFile(project, e->file);
    if (f.size < 0) continue;  // vanished since loading
    out.push_back(f);
  }
  addReserved("POSTTPC.IC");
  return out;
}

std::string mapFileText(const std::string& projectName, const std::vector<SourceFile>& files,
                        const DateTimeValue& when) {
  std::string s = msg::kMapFileFor + projectName + "\r\n";
  s += msg::kMapCreated + formatDate("dd.mm.yy", when) + " " + formatTime("hh:mm:ss", when) + "\r\n";
  s += "\r\n";
  s += std::string(8, ' ') + "file" + std::string(28, ' ') + "pos\r\n";
  int64_t position = 0;
  for (const SourceFile& f : files) {
    std::string path = f.relative;
    // Names shorter than 32 characters are padded, so after the 8 blanks the number starts at
    // column 41; a longer name is kept whole and pushes the number to the right.
    if (path.size() < 32) path.resize(32, ' ');
    s += std::string(8, ' ') + path + std::to_string(position) + "\r\n";
    // Each file starts where the sizes before it end: sizes 100 and 250 give positions 0 and 100,
    // and the end of the last file is not written.
    position += f.size;
  }
  return s;
}

BuildResult buildIncludeList(const HelpProject& project, Progress& progress, const DateTimeValue& when) {
  BuildResult result;
  // An invalid name fails before the progress window opens, so there is nothing to close.
  if (!project.validName()) {
    result.ok = false;
    result.problem = {project.name(), projectNameRuleText()};
    return result;
  }
  progress.open(msg::kBuildingTopicFile, 30, 6);
  std::vector<SourceFile> files = helpSourceFiles(project, &progress);
  std::string list;
  for (const SourceFile& f : files) list += ".include " + f.relative + "\r\n";
  // The include list is written before the map file and the first failure stops the loop: a failed
  // include list leaves the old map file in place, while a failed map file comes after a new
  // include list.
  for (const auto& [path, content] : {std::pair{project.includeListPath(), list},
                                      std::pair{project.mapFilePath(), mapFileText(project.name(), files, when)}}) {
    ReplaceStatus status = replaceFileContent(path, content);
    if (status != ReplaceStatus::ok) {
      result.ok = false;
      result.problem = {project.relativePath(path), replaceStatusText(status)};
      break;
    }
  }
  progress.close();
  return result;
}

BuildResult buildHelpText(const HelpProject& project, const std::string& target, Progress& progress) {
  BuildResult result;
  progress.open(msg::kBuildingHelpText, 45, 6);
  std::string out;
  for (const SourceFile& f : helpSourceFiles(project)) {
    progress.text(msg::kAppendingTopicFile + f.relative);
    std::string content;
    ReadStatus read = readRegularFile(f.path, kMaxTopicFileSize, content);
    if (read == ReadStatus::missing) continue;  // vanished since loading
    if (read != ReadStatus::ok) {
      // Left out, the help text would lack its topics without a word.
      result.ok = false;
      result.problem = {f.relative, readStatusText(read)};
      progress.close();
      return result;
    }
    // Line by line, whatever the length of a line, each ended by CR LF.
    size_t pos = 0;
    while (pos < content.size()) {
      size_t j = content.find_first_of("\r\n", pos);
      if (j == std::string::npos) {
        out.append(content, pos, std::string::npos);
        out += "\r\n";
        break;
      }
      out.append(content, pos, j - pos);
      out += "\r\n";
      // A CR LF pair, a lone CR or a lone LF each end one line: the bytes a, CR, b, LF, CR, LF, c
      // become the lines a, b, an empty line and c, each ending in CR LF, the last one included.
      pos = (content[j] == '\r' && j + 1 < content.size() && content[j + 1] == '\n') ? j + 2 : j + 1;
    }
  }
  // With no readable source files, the target is replaced by empty content.
  ReplaceStatus status = replaceFileContent(target, out);
  if (status != ReplaceStatus::ok) {
    result.ok = false;
    result.problem = {target, replaceStatusText(status)};
  }
  progress.close();
  return result;
}

}  // namespace quillon
