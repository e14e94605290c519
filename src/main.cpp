// quillon with no arguments starts the environment; with a verb it runs the
// same core without a screen.
#include <malloc.h>

#include "app/QuillonApp.h"
#include "cli/Cli.h"

int main(int argc, char** argv) {
  // Large blocks (a compile's tables and buffers) come from the heap and go
  // back to it: a table that grows reuses the memory freed before instead
  // of mapping fresh pages each time.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  if (argc == 1) return quillon::runQuillon();
  return quillon::runCli(argc, argv);
}
