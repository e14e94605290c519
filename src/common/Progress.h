#pragma once
// How long work reports to whoever shows it: the environment draws a status
// window, the batch verbs write lines. Lines of a text are separated by
// carriage returns; a leading character 3 centres a line and "#$hh" at a
// line's start gives it a colour attribute.

#include <string>

namespace quillon {

class Progress {
 public:
  virtual ~Progress() = default;
  // A window of the given size and title appears.
  virtual void open(const std::string& title, int width, int height) { (void)title, (void)width, (void)height; }
  virtual void text(const std::string& text) { (void)text; }
  virtual void close() {}
  // False when nobody shows the texts, so that callers need not build them.
  virtual bool shown() const { return true; }
  // True when the user asked to stop (a key press during an import).
  virtual bool stopRequested() { return false; }
};

// Reports nothing.
class NoProgress : public Progress {
 public:
  bool shown() const override { return false; }
};

// Strips the drawing marks of a status text: character 3 and a leading
// "#$hh" colour on each line; returns the lines joined by '\n'.
std::string plainStatusText(const std::string& text);

}  // namespace quillon
