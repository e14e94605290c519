/*
 * Lets the user copy a rectangle of the screen as text. runScreenGrabber first shows a notice for
 * kStartDelayTicks ticks, keeping only the last mouse position seen. It then covers the program
 * with a TGrabView over a snapshot of the screen, with the selection anchored at that position.
 * The view's own loop moves the other corner b_ and redraws the selection through grabbedLook.
 * Only an OK end passes grabbedText to deliver.
 */
#include "app/ScreenGrabber.h"

#include <algorithm>

#include "tv/Tv.h"

namespace quillon {

using namespace tv;

namespace {

constexpr uint32_t kStartDelayTicks = 90;

// Both corners are inclusive: a=(5,3), b=(2,7) gives TRect(2,3,6,8).
TRect spanned(TPoint a, TPoint b) {
  return TRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}

// Covers the whole program while the rectangle is chosen and draws the
// screen as it was, with the rectangle shown inverted.
class TGrabView : public TView {
 public:
  TGrabView(const TRect& r, TScreenBuffer copy, TPoint first) : TView(r), copy_(std::move(copy)), a_(first), b_(first) {
    options |= ofSelectable;
    eventMask |= evMouseMove;
  }

  void draw() override {
    const TRect sel = spanned(a_, b_);
    for (int y = 0; y < size.y; ++y) {
      TDrawBuffer line;
      for (int x = 0; x < size.x; ++x) {
        // Cells outside the snapshot draw as default cells.
        TScreenCell c = (x < copy_.width() && y < copy_.height()) ? copy_.at(x, y) : TScreenCell{};
        if (sel.contains(TPoint{x, y})) c = grabbedLook(c);
        line[x] = c;
      }
      writeLine(0, y, size.x, 1, line);
    }
  }

  // Reads events itself instead of through handleEvent; any mouse press ends it, OK on a double
  // click and Cancel otherwise, after moving the corner there.
  uint16_t execute() override {
    for (;;) {
      TEvent e;
      getEvent(e);
      switch (e.what) {
        case evMouseMove:
        case evMouseAuto: moveTo(e.mouse.where); break;
        case evMouseDown: moveTo(e.mouse.where); return (e.mouse.eventFlags & meDoubleClick) ? cmOK : cmCancel;
        case evKeyDown:
          switch (e.keyDown.keyCode) {
            case kbEnter: return cmOK;
            case kbEsc: return cmCancel;
            case kbLeft: moveTo({b_.x - 1, b_.y}); break;
            case kbRight: moveTo({b_.x + 1, b_.y}); break;
            case kbUp: moveTo({b_.x, b_.y - 1}); break;
            case kbDown: moveTo({b_.x, b_.y + 1}); break;
            default: break;
          }
          break;
        default: break;
      }
    }
  }

  std::string text() const { return grabbedText(copy_, a_, b_); }

 private:
  // Keeps the corner inside the view and skips the redraw when it did not move.
  void moveTo(TPoint p) {
    p.x = std::clamp(p.x, 0, size.x - 1);
    p.y = std::clamp(p.y, 0, size.y - 1);
    if (p == b_) return;
    b_ = p;
    drawView();
  }

  TScreenBuffer copy_;
  TPoint a_, b_;
};

// The notice shown while the user places the mouse.
TDialog* startingNotice() {
  auto* d = new TDialog(TRect(0, 0, 60, 6), "Starting screengrabber");
  d->flags &= ~wfClose;
  d->options |= ofCentered;
  d->insert(new TStaticText(TRect(2, 1, 58, 5),
                            "\rPress ENTER or MOUSEDOUBLE to finish grabbing.\r"
                            "Position Cursor to begin, 5 seconds time..."));
  return d;
}

}  // namespace

// XOR with 127 toggles the low seven attribute bits, so applying it twice restores the cell; ASCII
// letters also swap case.
TScreenCell grabbedLook(TScreenCell cell) {
  cell.attr ^= 127;
  if (cell.ch >= 'A' && cell.ch <= 'Z')
    cell.ch = static_cast<uint8_t>(cell.ch + 32);
  else if (cell.ch >= 'a' && cell.ch <= 'z')
    cell.ch = static_cast<uint8_t>(cell.ch - 32);
  return cell;
}

std::string grabbedText(const TScreenBuffer& screen, TPoint a, TPoint b) {
  const TRect r = spanned(a, b);
  std::string out;
  // Rows and columns are clipped to the snapshot; each row ends with "\r\n".
  for (int y = r.a.y; y < r.b.y && y < screen.height(); ++y) {
    for (int x = r.a.x; x < r.b.x && x < screen.width(); ++x) out += static_cast<char>(screen.at(x, y).ch);
    out += "\r\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

void runScreenGrabber(TProgram& app, const std::function<void(const std::string&)>& deliver) {
  TPoint mouse = app.mousePosition();
  // Without a desktop there is no notice, and the grab starts at the current mouse position.
  if (TProgram::deskTop) {
    TDialog* notice = startingNotice();
    TProgram::deskTop->insert(notice);
    const uint32_t start = app.ticks();
    // While the notice stands, only the mouse position matters; what else
    // arrives is dropped.
    while (app.ticks() - start < kStartDelayTicks) {
      app.paint();
      app.driver().wait(55);
      TEvent e;
      // The delay is checked again inside the drain so that a stream of events cannot hold the
      // notice past it.
      while (app.ticks() - start < kStartDelayTicks && app.driver().pollEvent(e))
        if (e.what & evMouse) mouse = e.mouse.where;
    }
    TProgram::deskTop->remove(notice);
    delete notice;
  }
  // Painting after the notice is removed keeps it out of the snapshot taken from app.screen().
  app.paint();
  TGrabView grab(app.getExtent(), app.screen(), mouse);
  const uint16_t end = app.execView(&grab);
  // Repaints the real views over the area the grab view covered.
  app.redrawAll();
  if (end == cmOK && deliver) deliver(grab.text());
}

}  // namespace quillon
