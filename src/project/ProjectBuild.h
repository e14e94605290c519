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
// first topic), POSTTPC.IC; files that do not exist are left out. A file
// whose first topic has no entry (too big to load) comes in at the place
// of its first entry, so that its other topics are not lost.
std::vector<SourceFile> helpSourceFiles(const HelpProject& project, Progress* progress = nullptr);

// The map file's text for the files.
std::string mapFileText(const std::string& projectName, const std::vector<SourceFile>& files,
                        const DateTimeValue& when);

// Whether a build wrote its files; when not, which file failed and why.
struct [[nodiscard]] BuildResult {
  bool ok = true;
  FileProblem problem;
  explicit operator bool() const { return ok; }
};

// Writes <dir>/<dir>.TXT and <dir>/<dir>.map, each through a temporary
// file, so that a failure leaves the old ones whole.
BuildResult buildIncludeList(const HelpProject& project, Progress& progress, const DateTimeValue& when);

// Writes every file line by line, each line ended by CR LF, into the
// target. A file of the project that cannot be read fails the build (the
// target is not written then).
BuildResult buildHelpText(const HelpProject& project, const std::string& target, Progress& progress);

}  // namespace quillon
