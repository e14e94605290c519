// quillon with no arguments starts the environment; with a verb it runs the
// same core without a screen.
#include <cstring>

#include "app/FrameworkDemo.h"
#include "app/QuillonApp.h"
#include "cli/Cli.h"

int main(int argc, char** argv) {
  if (argc == 1) return quillon::runQuillon();
  // A developer aid: the framework's views on their own.
  if (std::strcmp(argv[1], "--framework-demo") == 0) return quillon::runFrameworkDemo(argc > 2 ? argv[2] : "");
  return quillon::runCli(argc, argv);
}
