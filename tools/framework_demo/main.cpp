// framework_demo [FILE]: the framework's views on their own, with an
// editor window on FILE when one is named.
#include "FrameworkDemo.h"

int main(int argc, char** argv) { return quillon::runFrameworkDemo(argc > 1 ? argv[1] : ""); }
