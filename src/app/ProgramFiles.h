#pragma once
// Finding the program's own files at start: the working directory, then
// the program's directory, then every directory of PATH.

#include <string>
#include <vector>

namespace quillon {

// The directory of the running executable, with a trailing "/".
std::string programDirectory();
// Directories of a PATH value split at ":" (empty pieces are skipped).
std::vector<std::string> pathDirectories(const std::string& pathValue);
// The full path of the file, or empty when it is in none of the places.
std::string findProgramFile(const std::string& name, const std::string& workingDir, const std::string& programDir,
                            const std::vector<std::string>& pathDirs);

// The texts a start without the program's files writes before it ends.
std::string missingHelpFilePanic();
std::string missingResourceFilePanic();
std::string unreadableResourcePanic();

}  // namespace quillon
