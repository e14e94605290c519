// quillon with no arguments starts the environment; with a verb it runs the
// same core without a screen.
#include "cli/Cli.h"

int main(int argc, char** argv) { return quillon::runCli(argc, argv); }
