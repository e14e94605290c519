#pragma once
// A fresh scratch directory per test and whole-file byte helpers, for tests
// that name their paths (rather than changing the working directory).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quillon::testing {

// <tmp>/quillon-<prefix>-<pid>-<tag>, emptied.
inline std::filesystem::path scratchDir(const std::string& prefix, const std::string& tag) {
  namespace fs = std::filesystem;
  fs::path p = fs::temp_directory_path() / ("quillon-" + prefix + "-" + std::to_string(::getpid()) + "-" + tag);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline void writeBytes(const std::filesystem::path& p, const std::string& content) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace quillon::testing
