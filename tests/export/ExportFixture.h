#pragma once
// Exports of small help texts in a scratch working directory.

#include <gtest/gtest.h>

#include <string>

#include "export/Export.h"
#include "support/TempDir.h"

namespace quillon::testing {

class ExportTest : public ::testing::Test {
 protected:
  ExportOptions options() const {
    ExportOptions o;
    o.projectName = "P";
    o.description = "Test help";
    o.date = DateTimeValue{2024, 3, 5, 10, 20, 30};
    return o;
  }

  // Writes the help text to P/P.TXT and exports it.
  ExportResult run(ExportKind kind, const std::string& text, const std::string& output) {
    writeText("P/P.TXT", text);
    NoProgress progress;
    return runExport(kind, "P/P.TXT", output, options(), progress);
  }

  TempDir dir_;
};

// True when every group of the RTF closes and nothing closes that was not
// opened; "\{", "\}" and "\\" are no group marks.
inline bool rtfBalanced(const std::string& rtf) {
  long depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

}  // namespace quillon::testing
