#include "cli/Cli.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

namespace {

void usage(FILE* out) {
  std::fputs("usage: quillon [VERB ARGS...]\n", out);
}

}  // namespace

int runCli(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    usage(stdout);
    return args.empty() ? 2 : 0;
  }
  usage(stderr);
  return 2;
}

}  // namespace quillon
