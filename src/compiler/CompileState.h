#pragma once
// The state of one compile that every stage of the compiler shares: the
// status code with its position, the counters and the statistics.

#include <cstdint>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "common/Progress.h"
#include "compiler/CompilerOptions.h"

namespace quillon {

class LineReader;

struct CompileState {
  explicit CompileState(CompilerOptions& o, Progress& p) : options(o), progress(p) {}

  CompilerOptions& options;
  Progress& progress;
  LineReader* reader = nullptr;

  uint16_t status = 0;
  int64_t errorPosition = 0;
  bool errorPositionSet = false;
  std::string errorFile;
  std::string errorArgument;
  // A file the message is about and why, when the message alone does not
  // say (an include file that is a directory, an output that cannot be
  // written).
  std::string noteFile;
  std::string note;
  bool outputFailed = false;  // the message is that of writing an output

  int64_t accumulatedSize = 0;  // sizes of the include files finished so far
  uint16_t firstCounter = 0, firstStart = 0;
  uint16_t secondCounter = 0, secondStart = 0;
  uint32_t pages = 0;
  uint32_t lines = 0;
  uint16_t warnings = 0;
  uint32_t expectedTopics = 0;
  std::string currentTopicName;
  // Every source file opened, so that a link can name its file cheaply.
  std::vector<std::string> files;

  bool fatal() const { return isFatalCode(status); }
  // Records a message; the position comes from the stream being read.
  void raise(uint16_t code);
  // Adds a column offset to the position of the message just raised.
  void addOffset(int64_t n) { errorPosition += n; }
  void raiseAt(uint16_t code, int64_t column) {
    raise(code);
    addOffset(column);
  }
  // Records a fatal message about a file that cannot be read or written,
  // with the reason as a note.
  void raiseFor(uint16_t code, const std::string& file, const std::string& why) {
    raise(code);
    noteFile = file;
    note = why;
  }

  // The status window's text after a topic header or on a line with links.
  void showProgress();
};

}  // namespace quillon
