#pragma once
// Runs the quillon executable for verb tests: output and exit code.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace quillon::testing {

struct CommandResult {
  std::string output;  // standard output and standard error
  int exitCode = -1;
};

inline CommandResult runQuillon(const std::string& args) {
  CommandResult r;
  std::string cmd = std::string("'") + QUILLON_BINARY + "' " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace quillon::testing
