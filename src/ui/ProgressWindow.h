#pragma once
// The progress and status windows of long work: a centred box without a
// close icon whose text is replaced as the work goes on, and the core's
// progress interface drawn in such a box.

#include <memory>
#include <string>

#include "common/Progress.h"
#include "tv/Controls.h"
#include "tv/Window.h"

namespace quillon {

// The text of a status window: lines separated by carriage returns, a
// leading character 3 centres a line, a leading "#$hh" draws it in the
// attribute hh.
class TStatusText : public tv::TStaticText {
 public:
  TStatusText(const tv::TRect& bounds, const std::string& text) : tv::TStaticText(bounds, text) {}
  void draw() override;
};

// Owned by the caller; deleting it takes it off the desktop.
class TProgressBox : public tv::TDialog {
 public:
  // The text starts on the second inner row of boxes taller than four
  // rows, unless textTop gives its row.
  TProgressBox(int width, int height, const std::string& title, const std::string& text, int textTop = -1);
  void setText(const std::string& text);
  std::string text() const;
  // Inserts the box into the desktop (when there is one) and shows the
  // screen now.
  void showNow();

 private:
  TStatusText* text_ = nullptr;
};

// Shows a status box (a compile's statistics) and waits until a key or a
// mouse button is pressed or a command arrives; the help context stays
// `helpCtx` meanwhile. The box is removed afterwards.
void showStatusUntilKey(int width, int height, const std::string& title, const std::string& text, uint16_t helpCtx);

// Progress of the core shown on screen: open() puts up a box of the given
// size and title, text() replaces its text and paints at once, close()
// takes it away. A key press while the box is up asks the work to stop.
class TProgressWindow : public Progress {
 public:
  TProgressWindow() = default;
  ~TProgressWindow() override;
  void open(const std::string& title, int width, int height) override;
  void text(const std::string& text) override;
  void close() override;
  bool stopRequested() override;

  // The box while open (tests read its text).
  TProgressBox* box() const { return box_.get(); }

 private:
  std::unique_ptr<TProgressBox> box_;
  bool stop_ = false;
  uint32_t lastPaint_ = 0;
};

}  // namespace quillon
