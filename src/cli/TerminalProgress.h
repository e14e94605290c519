#pragma once
// Progress of long work for the batch verbs: one line on standard error,
// rewritten in place, and only when standard error is a terminal (a log
// file or a pipe gets nothing). The line is cleared when the work closes
// its window, so the results and diagnostics that follow stand alone.
// Work that reports every topic of a large project would flood the
// terminal: the line is redrawn a few times a second at most.

#include <chrono>
#include <cstdio>
#include <string>

#include "common/Progress.h"

namespace quillon {

class TerminalProgress : public Progress {
 public:
  // `forceShown` draws also when the stream is no terminal (tests).
  explicit TerminalProgress(std::FILE* out = stderr, bool forceShown = false);
  ~TerminalProgress() override;
  void open(const std::string& title, int width, int height) override;
  void text(const std::string& text) override;
  void close() override;
  bool shown() const override { return shown_; }

 private:
  void draw(const std::string& line);
  std::FILE* out_;
  bool shown_;
  std::string title_;
  size_t drawnWidth_ = 0;
  std::chrono::steady_clock::time_point drawnAt_{};
};

}  // namespace quillon
