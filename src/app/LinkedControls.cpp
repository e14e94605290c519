/*
 * Draws a box frame over the view's whole area, with a blank interior, in one palette colour.
 */
#include "app/LinkedControls.h"

namespace quillon {

void TGroupBox::draw() {
  uint8_t c = static_cast<uint8_t>(getColor(1) & 0xFF);
  tv::TDrawBuffer b;
  // A box only one row high shows a single row of the border character across its width.
  if (size.y <= 1) {
    b.moveChar(0, static_cast<char>(0xC4), c, size.x);
    writeLine(0, 0, size.x, 1, b);
    return;
  }
  b.moveChar(0, static_cast<char>(0xC4), c, size.x);
  b.putChar(0, static_cast<char>(0xDA));
  b.putChar(size.x - 1, static_cast<char>(0xBF));
  writeLine(0, 0, size.x, 1, b);
  b.moveChar(0, ' ', c, size.x);
  b.putChar(0, static_cast<char>(0xB3));
  b.putChar(size.x - 1, static_cast<char>(0xB3));
  // All interior rows are written from the same buffer in one call.
  writeLine(0, 1, size.x, size.y - 2, b);
  b.moveChar(0, static_cast<char>(0xC4), c, size.x);
  b.putChar(0, static_cast<char>(0xC0));
  b.putChar(size.x - 1, static_cast<char>(0xD9));
  writeLine(0, size.y - 1, size.x, 1, b);
}

const tv::TPalette& TGroupBox::getPalette() const {
  static const tv::TPalette p("\x06", 1);  // the static text colour of dialogs
  return p;
}

}  // namespace quillon
