#pragma once
// Directories and file dates: what a file dialog needs beside the names of
// files (Paths.h).

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// Modification time in local time.
struct FileTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

struct DirectoryEntry {
  std::string name;  // as stored on disk
  bool directory = false;
  int64_t size = 0;
  FileTime modified;
};

// The regular files and directories in dir (any case), without "." and "..",
// in byte order of their names. A link counts as what it points to; broken
// links, devices, pipes and sockets are left out. False when dir cannot be
// read.
bool readDirectory(const std::string& dir, std::vector<DirectoryEntry>& entries);

// Names of the subdirectories of dir, in byte order; empty when dir cannot
// be read.
std::vector<std::string> listDirectories(const std::string& dir);

// True when dir (any case) is a directory whose entries may be listed.
bool canListDirectory(const std::string& dir);

// The working directory, with a trailing "/".
std::string currentDirectory();

// An absolute path for name read against base (an absolute directory):
// both separators are read, "." and ".." are folded, a leading "~" stands
// for $HOME. The result never climbs above "/" and keeps a trailing "/"
// when name has one (or names a directory by "." or "..").
std::string absolutePath(const std::string& name, const std::string& base);

// The directory above dir (an absolute path), with a trailing "/"; "/" for "/".
std::string parentDirectory(const std::string& dir);

// False when the file or directory (any case) does not exist.
bool fileModified(const std::string& path, FileTime& time);

// The 32-bit DOS stamp: date in the high word (years since 1980 << 9,
// month << 5, day), time in the low word (hour << 11, minute << 5,
// seconds / 2). Years outside 1980..2107 are held to that range.
uint32_t packDosDateTime(const FileTime& t);
FileTime unpackDosDateTime(uint32_t stamp);

}  // namespace quillon
