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

// What a file is at a moment: which file (device and inode) of what size
// and modification time. Any rewrite through a replacement gives a new
// inode, any write in place a new time, so two identities differ when the
// file was changed between them.
struct FileIdentity {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity fileIdentity(const std::string& path);  // links followed, any case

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
// FileReplacement.h), so that a failure leaves the old file whole. Code
// that reports why a write failed uses replaceFileContent() instead.
bool writeFileAtomically(const std::string& path, const std::string& content);
// Reads a whole regular file of at most kReadFileLimit bytes; false when it
// cannot be read or is a directory, device or FIFO. Readers of a known
// format use readRegularFile() (platform/RegularFile.h) with the limit of
// their format and report the cause.
inline constexpr int64_t kReadFileLimit = int64_t{1} << 30;
bool readFile(const std::string& path, std::string& content);

}  // namespace quillon
