/*
 * Finds the program's own directory and searches for files the program needs. The search runs
 * through the working directory, then the program directory, then the PATH entries. It also
 * provides the fatal messages printed when the help or resource file is missing.
 */
#include "app/ProgramFiles.h"

#include <unistd.h>
#include <climits>

#include "platform/Paths.h"

namespace quillon {

// Reads the link to the running executable and keeps everything up to and including the last
// slash. Both a failed read and a path with no slash give an empty string.
std::string programDirectory() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Empty entries are skipped, so "/bin::/usr/bin:" gives "/bin" and "/usr/bin".
std::vector<std::string> pathDirectories(const std::string& pathValue) {
  std::vector<std::string> dirs;
  size_t i = 0;
  while (i <= pathValue.size()) {
    size_t j = pathValue.find(':', i);
    if (j == std::string::npos) j = pathValue.size();
    if (j > i) dirs.push_back(pathValue.substr(i, j - i));
    i = j + 1;
  }
  return dirs;
}

// The first existing candidate wins; empty directories are skipped, and an empty string means the
// file was found nowhere.
std::string findProgramFile(const std::string& name, const std::string& workingDir, const std::string& programDir,
                            const std::vector<std::string>& pathDirs) {
  std::vector<std::string> places{workingDir, programDir};
  places.insert(places.end(), pathDirs.begin(), pathDirs.end());
  for (const std::string& dir : places) {
    if (dir.empty()) continue;
    std::string candidate = resolvePath(joinPath(dir, name));
    if (fileExists(candidate)) return candidate;
  }
  return {};
}

std::string missingHelpFilePanic() {
  return "\nPanic: Unable to find Quillon helpfile: QUILLON.HLP\n       Fatal error, program stopped.\n";
}

std::string missingResourceFilePanic() {
  return "\nPanic: Unable to find Quillon ressourcefile: QUILLON.RES\n       Fatal error, program stopped.\n";
}

std::string unreadableResourcePanic() { return " \xfe Panic: Unable to open ressource!\n"; }

}  // namespace quillon
