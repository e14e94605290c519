/*
 * Shows a small status box on the desktop during long work run inside a single command, and lets
 * the user stop the work with a key. TProgressWindow owns at most one TProgressBox: open replaces
 * any earlier box and clears the stop flag, text updates and repaints, and close destroys the box.
 * Each change repaints the whole application at once, since no event loop runs in between.
 */
#include "uikit/ProgressWindow.h"

#include "tv/Program.h"

namespace quillon {

using namespace tv;

TProgressBox::TProgressBox(int width, int height, const std::string& title, const std::string& text)
    : TDialog(TRect(0, 0, width, height), title) {
  // No window flags, so the box offers no move, close or zoom icons.
  flags = 0;
  options |= ofCentered;
  // Boxes taller than four rows put the text on row 2, smaller ones on row 1; the text ends one
  // row above the bottom.
  text_ = new TStaticText(TRect(2, height > 4 ? 2 : 1, width - 2, height - 1), text);
  insert(text_);
}

void TProgressBox::setText(const std::string& text) {
  // An unchanged text is not redrawn.
  if (text_->text == text) return;
  text_->text = text;
  text_->drawView();
}

std::string TProgressBox::text() const { return text_->text; }

void TProgressBox::showNow() {
  if (!TProgram::deskTop) return;
  // The box centres itself and joins the desktop only the first time it is shown.
  if (!owner) {
    const TRect desk = TProgram::deskTop->getExtent();
    moveTo((desk.width() - size.x) / 2, (desk.height() - size.y) / 2);
    TProgram::deskTop->insert(this);
  }
  if (TProgram::application) TProgram::application->paint();
}

TProgressWindow::~TProgressWindow() { close(); }

void TProgressWindow::open(const std::string& title, int width, int height) {
  // Any box still open is closed first, and a new box starts with empty text.
  close();
  stop_ = false;
  box_ = std::make_unique<TProgressBox>(width, height, title, std::string());
  box_->showNow();
}

void TProgressWindow::text(const std::string& text) {
  if (!box_) return;
  box_->setText(text);
  box_->showNow();
}

void TProgressWindow::close() {
  if (!box_) return;
  box_.reset();
  if (TProgram::application) TProgram::application->paint();
}

bool TProgressWindow::stopRequested() {
  // Once a key was seen, the stop stays requested until the next open.
  if (stop_) return true;
  if (!box_ || !TProgram::application) return false;
  // Work runs inside one command: look at the terminal for a waiting key
  // without handing the event to anyone else.
  if (TProgram::application->takeKeyPress()) stop_ = true;
  return stop_;
}

}  // namespace quillon
