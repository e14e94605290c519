/*
 * Draws TGroupBox, a view one cell larger on each side than the controls it frames. Its top and
 * bottom rows and its side columns are drawn in the palette's line colour. A side lying on the
 * owner's left or right edge is not drawn; instead, that end of each edge row gets a joint
 * character in the frame colour.
 */
#include "ui/LinkedControls.h"

namespace quillon {

namespace {
tv::TRect grown(tv::TRect r) {
  r.grow(1, 1);
  return r;
}
}  // namespace

TGroupBox::TGroupBox(const tv::TRect& inner) : tv::TView(grown(inner)) {}

void TGroupBox::draw() {
  // origin.x <= 0 puts the box's left column on the dialog's left frame column; the right-hand
  // test compares the box's right edge with the owner's width.
  const bool leftOnFrame = origin.x <= 0;
  const bool rightOnFrame = owner && origin.x + size.x >= owner->size.x;
  const bool active = getState(tv::sfActive) && !getState(tv::sfDragging);
  const uint8_t line = mapColor(1);
  const uint8_t frame = mapColor(active ? 3 : 2);
  auto edge = [&](int y, char left, char right) {
    tv::TDrawBuffer b;
    b.moveChar(0, static_cast<char>(0xC4), line, size.x);
    if (leftOnFrame)
      b.moveChar(0, static_cast<char>(active ? 0xC7 : 0xC3), frame, 1);
    else
      b.putChar(0, left);
    if (rightOnFrame)
      b.moveChar(size.x - 1, static_cast<char>(active ? 0xB6 : 0xB4), frame, 1);
    else
      b.putChar(size.x - 1, right);
    writeLine(0, y, size.x, 1, b);
  };
  edge(0, static_cast<char>(0xDA), static_cast<char>(0xBF));
  tv::TDrawBuffer side;
  side.moveChar(0, static_cast<char>(0xB3), line, 1);
  for (int y = 1; y < size.y - 1; ++y) {
    if (!leftOnFrame) writeLine(0, y, 1, 1, side);
    if (!rightOnFrame) writeLine(size.x - 1, y, 1, 1, side);
  }
  // A box of one row gets only its top edge.
  if (size.y > 1) edge(size.y - 1, static_cast<char>(0xC0), static_cast<char>(0xD9));
}

const tv::TPalette& TGroupBox::getPalette() const {
  // Lines in the static text colour, joints in the passive and active frame colours.
  static const tv::TPalette p("\x06\x01\x02", 3);
  return p;
}

}  // namespace quillon
