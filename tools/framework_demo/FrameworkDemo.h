#pragma once
// A small program that shows the framework's views on the terminal: a
// developer aid built as the program framework_demo.

#include <string>

namespace quillon {

// Runs the demo on the terminal, with an editor window on openFile when
// one is named; returns the process exit code.
int runFrameworkDemo(const std::string& openFile = std::string());

}  // namespace quillon
