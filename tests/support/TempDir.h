#pragma once
// A scratch directory that becomes the working directory for one test.

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <utime.h>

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

// Sets a file's modification time to a local date and time; false when
// that fails.
inline bool setModifiedLocal(const std::string& path, int y, int mo, int d, int h, int mi, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  const time_t t = std::mktime(&tm);
  utimbuf times{t, t};
  return ::utime(path.c_str(), &times) == 0;
}

}  // namespace quillon::testing
