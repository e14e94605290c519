#pragma once
// File names as the help sources and data files write them: "\" and "/" are
// both separators, and a name that exists only in another case is found.

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// "\" becomes "/".
std::string toSlashes(const std::string& path);

// Joins a directory and a name with "/" (an empty directory gives the name).
std::string joinPath(const std::string& dir, const std::string& name);

struct PathParts {
  std::string dir;   // with its trailing "/", or empty
  std::string name;  // without extension
  std::string ext;   // with its ".", or empty
};
// Splits after reading both separators.
PathParts splitPath(const std::string& path);

// The path of an existing file or directory for the name: the exact name
// when it exists, else one whose components differ only in case. When
// nothing matches, the name with its existing leading components resolved
// (so a file created under it reuses the case of an existing directory).
std::string resolvePath(const std::string& path);

bool fileExists(const std::string& path);       // regular file, any case
bool directoryExists(const std::string& path);  // any case
int64_t fileSize(const std::string& path);      // -1 when missing

// DOS wildcards: "*" any run, "?" one character; case does not matter.
bool matchMask(const std::string& mask, const std::string& name);
// Names of regular files in dir matching the mask, sorted.
std::vector<std::string> listFiles(const std::string& dir, const std::string& mask);

// Removes a file; true when it is gone.
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);
bool makeDirectory(const std::string& path);

// Writes the whole content through a FileReplacement (platform/
// FileReplacement.h), so that a failure leaves the old file whole.
bool writeFileAtomically(const std::string& path, const std::string& content);
// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& content);

}  // namespace quillon
