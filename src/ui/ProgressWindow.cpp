/*
 * Draws status text and runs the boxes that show long work. TProgressBox holds a TStatusText and
 * puts itself on the desktop through showNow. showStatusUntilKey uses such a box modally until
 * input arrives. TProgressWindow owns a box between open() and close(), repaints at most once a
 * tick, and turns a waiting key press into a stop request that stays set until the next open().
 */
#include "ui/ProgressWindow.h"

#include <cctype>

#include "tv/Program.h"

namespace quillon {

using namespace tv;

void TStatusText::draw() {
  const uint8_t normal = mapColor(1);
  int y = 0;
  std::string rest = getText();
  size_t from = 0;
  while (y < size.y) {
    size_t cr = rest.find('\r', from);
    std::string line = rest.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
    uint8_t colour = normal;
    // The prefix needs two hex digits after "#$": "#$1F Done" draws " Done" in attribute 0x1F,
    // while "#$G1" is drawn as written in the normal colour.
    if (line.size() >= 4 && line[0] == '#' && line[1] == '$' && std::isxdigit(static_cast<unsigned char>(line[2])) &&
        std::isxdigit(static_cast<unsigned char>(line[3]))) {
      colour = static_cast<uint8_t>(std::stoi(line.substr(2, 2), nullptr, 16));
      line.erase(0, 4);
    }
    for (const std::string& row : formatLines(line, size.x)) {
      if (y >= size.y) break;
      TDrawBuffer b;
      b.moveChar(0, ' ', normal, size.x);
      // The colour covers the line's cells, not the margins.
      b.moveStr(0, row, normal, size.x);
      // Recolours from a row's first non-blank cell to its last: in the row "  Done  ", cells 2 to
      // 5 get the colour.
      for (int x = 0; x < size.x; ++x)
        if (x < static_cast<int>(row.size()) && row[x] != ' ') {
          int last = static_cast<int>(row.find_last_not_of(' '));
          b.moveChar(x, 0, colour, last - x + 1);
          break;
        }
      writeLine(0, y++, size.x, 1, b);
    }
    // An empty line still takes one blank row, so consecutive carriage returns leave gaps.
    if (line.empty() && formatLines(line, size.x).empty()) {
      TDrawBuffer b;
      b.moveChar(0, ' ', normal, size.x);
      writeLine(0, y++, size.x, 1, b);
    }
    if (cr == std::string::npos) break;
    from = cr + 1;
  }
  for (; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', normal, size.x);
    writeLine(0, y, size.x, 1, b);
  }
}

TProgressBox::TProgressBox(int width, int height, const std::string& title, const std::string& text, int textTop)
    : TDialog(TRect(0, 0, width, height), title) {
  // Clearing every window flag leaves the box without a close icon.
  flags = 0;
  options |= ofCentered;
  // Example: height 7 puts the text on row 2 and height 4 on row 1; a textTop of 0 or more
  // overrides both.
  const int top = textTop >= 0 ? textTop : (height > 4 ? 2 : 1);
  text_ = new TStatusText(TRect(2, top, width - 2, height - 1), text);
  insert(text_);
}

void TProgressBox::setText(const std::string& text) {
  if (text_->text == text) return;
  text_->text = text;
  text_->drawView();
}

std::string TProgressBox::text() const { return text_->text; }

void TProgressBox::showNow() {
  if (!TProgram::deskTop) return;
  // The box is centred by hand on the desktop extent and inserted only the first time; later calls
  // just repaint.
  if (!owner) {
    const TRect desk = TProgram::deskTop->getExtent();
    moveTo((desk.width() - size.x) / 2, (desk.height() - size.y) / 2);
    TProgram::deskTop->insert(this);
  }
  if (TProgram::application) TProgram::application->paint();
}

void showStatusUntilKey(int width, int height, const std::string& title, const std::string& text, uint16_t helpCtx) {
  TProgram* app = TProgram::application;
  if (!app || !TProgram::deskTop) return;
  TProgressBox box(width, height, title, text, 1);
  box.helpCtx = helpCtx;
  box.showNow();
  // The box is modal for its short life: it takes the next key, button or
  // command and nothing else runs meanwhile.
  TView* const savedTop = TView::theTopView;
  TView::theTopView = &box;
  for (;;) {
    TEvent e;
    app->getEvent(e);
    if (e.what == evKeyDown || e.what == evMouseDown || e.what == evCommand) break;
  }
  TView::theTopView = savedTop;
}

TProgressWindow::~TProgressWindow() { close(); }

void TProgressWindow::open(const std::string& title, int width, int height) {
  // Closing first drops any earlier box, and clearing stop_ keeps a stop from earlier work from
  // ending the new one.
  close();
  stop_ = false;
  box_ = std::make_unique<TProgressBox>(width, height, title, std::string());
  box_->showNow();
  lastPaint_ = TProgram::application ? TProgram::application->ticks() : 0;
}

void TProgressWindow::text(const std::string& text) {
  if (!box_) return;
  box_->setText(text);
  // The screen follows the work at most once a tick: fast work is not
  // slowed down by drawing every step of it.
  const uint32_t now = TProgram::application ? TProgram::application->ticks() : 0;
  if (now != lastPaint_) {
    lastPaint_ = now;
    box_->showNow();
  }
}

void TProgressWindow::close() {
  if (!box_) return;
  box_.reset();
  if (TProgram::application) TProgram::application->paint();
}

bool TProgressWindow::stopRequested() {
  if (stop_) return true;
  if (!box_ || !TProgram::application) return false;
  // Work runs inside one command: look at the terminal for a waiting key
  // without handing the event to anyone else.
  if (TProgram::application->takeKeyPress()) stop_ = true;
  return stop_;
}

}  // namespace quillon
