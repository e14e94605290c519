#pragma once
// A scratch directory that becomes the working directory for one test.

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/Paths.h"

namespace quillon::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/quillon-test-XXXXXX";
    char* d = ::mkdtemp(tmpl);
    path_ = d ? d : "/tmp";
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) old_ = cwd;
    if (::chdir(path_.c_str()) != 0) std::abort();
  }
  ~TempDir() {
    if (!old_.empty() && ::chdir(old_.c_str()) != 0) std::abort();
    std::string cmd = "rm -rf '" + path_ + "'";
    (void)std::system(cmd.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_, old_;
};

// Lines joined with CR LF (and one after the last).
inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

inline void writeText(const std::string& path, const std::string& content) {
  std::string dir = quillon::splitPath(path).dir;
  if (!dir.empty()) quillon::makeDirectory(dir);
  quillon::writeFileAtomically(path, content);
}

inline std::string readText(const std::string& path) {
  std::string s;
  quillon::readFile(path, s);
  return s;
}

}  // namespace quillon::testing
