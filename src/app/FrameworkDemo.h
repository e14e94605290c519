#pragma once
// A small program that shows the framework's views on the terminal: a
// developer aid, started with "quillon --framework-demo".

namespace quillon {

// Runs the demo on the terminal; returns the process exit code.
int runFrameworkDemo();

}  // namespace quillon
