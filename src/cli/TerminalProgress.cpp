/*
 * Draws progress as one line that is rewritten with "\r". open stores the title and draws it. text
 * draws the title followed by the flattened status, at most once every 100 ms, and close blanks
 * the line. drawnWidth_ remembers the length of the last line, so that a shorter redraw and close
 * can cover it with spaces.
 */
#include "cli/TerminalProgress.h"

#include <unistd.h>

#include "common/Cp437.h"

namespace quillon {

TerminalProgress::TerminalProgress(std::FILE* out, bool forceShown)
    : out_(out), shown_(forceShown || ::isatty(::fileno(out))) {}

TerminalProgress::~TerminalProgress() { close(); }

// Width and height are ignored; only the title is used.
void TerminalProgress::open(const std::string& title, int, int) {
  title_ = title;
  if (shown_) draw(title_);
}

void TerminalProgress::text(const std::string& text) {
  if (!shown_) return;
  // drawnAt_ starts at the clock's epoch, so the first text after construction is drawn.
  if (std::chrono::steady_clock::now() - drawnAt_ < std::chrono::milliseconds(100)) return;
  // The status text's lines become one line after the title.
  std::string plain = plainStatusText(text);
  std::string line = title_;
  for (char c : plain) {
    if (c == '\n') {
      // A line break becomes one blank, and none when the line already ends in a blank.
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  draw(line);
}

void TerminalProgress::close() {
  // When nothing was drawn, nothing is written.
  if (!shown_ || drawnWidth_ == 0) return;
  std::fprintf(out_, "\r%*s\r", static_cast<int>(drawnWidth_), "");
  std::fflush(out_);
  drawnWidth_ = 0;
}

void TerminalProgress::draw(const std::string& cp437) {
  // Keep within a usual terminal line so that "\r" returns to its start.
  constexpr size_t kWidth = 79;
  std::string line = cp437.size() > kWidth ? cp437.substr(0, kWidth) : cp437;
  std::string shown = cp437TextToUtf8(line);
  std::fprintf(out_, "\r%s", shown.c_str());
  // Blanks cover the rest of the previous line; e.g. 40 bytes then 25 gives 15 blanks.
  if (line.size() < drawnWidth_) std::fprintf(out_, "%*s", static_cast<int>(drawnWidth_ - line.size()), "");
  std::fprintf(out_, "\r");
  std::fflush(out_);
  drawnWidth_ = line.size();
  drawnAt_ = std::chrono::steady_clock::now();
}

}  // namespace quillon
