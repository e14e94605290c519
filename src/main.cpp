// quillon with no arguments starts the environment; with a verb it runs the
// same core without a screen.
#include <cstring>

#include "app/FrameworkDemo.h"
#include "cli/Cli.h"

int main(int argc, char** argv) {
  // A developer aid: the framework's views on their own.
  if (argc == 2 && std::strcmp(argv[1], "--framework-demo") == 0) return quillon::runFrameworkDemo();
  return quillon::runCli(argc, argv);
}
