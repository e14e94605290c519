// quillon with no arguments starts the environment; with a verb it runs the
// same core without a screen.
#include "app/QuillonApp.h"
#include "cli/Cli.h"

int main(int argc, char** argv) {
  if (argc == 1) return quillon::runQuillon();
  return quillon::runCli(argc, argv);
}
