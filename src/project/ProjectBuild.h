#pragma once
// One help source for the whole project, in two forms: the include list
// <dir>/<dir>.TXT with the map file <dir>/<dir>.map that tells where each
// file begins in the concatenation, and the help text, all files in one.

#include <cstdint>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Progress.h"
#include "project/TopicStore.h"

namespace quillon {

struct SourceFile {
  std::string path;      // as opened
  std::string relative;  // relative to the working directory, as written in the lists
  int64_t size = 0;
};

// PRETPC.IC, every topic file in topic-list order (at the place of its
// first topic), POSTTPC.IC; files that do not exist are left out.
std::vector<SourceFile> helpSourceFiles(const HelpProject& project, Progress* progress = nullptr);

// The map file's text for the files.
std::string mapFileText(const std::string& projectName, const std::vector<SourceFile>& files,
                        const DateTimeValue& when);

// Writes <dir>/<dir>.TXT and <dir>/<dir>.map; false when one could not be written.
bool buildIncludeList(const HelpProject& project, Progress& progress, const DateTimeValue& when);

// Writes every file line by line, each line ended by CR LF, into the target.
bool buildHelpText(const HelpProject& project, const std::string& target, Progress& progress);

}  // namespace quillon
