/*
 * Shows a full-screen saver after a quiet spell. TScreenSaver::idle measures ticks since the last
 * user event; once the delay has passed, it inserts a TSaverView over the whole program and
 * animates it on each later idle call. intake records every keyboard, mouse or command event and
 * removes a showing saver. The saver and its view point at each other, and stop() and the view's
 * destructor each clear the other's pointer, so neither is left pointing at a deleted object.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/accessories/Accessories.h"
#include "tv/Program.h"

namespace quillon {

using namespace tv;

// Covers the whole program while the saver shows. It takes no events: the
// saver sees them first and ends itself.
class TSaverView : public TView {
 public:
  enum Mode { stars, blank, plate };
  TSaverView(TScreenSaver* saver, const TRect& bounds, Mode mode, uint32_t ticks)
      : TView(bounds), saver_(saver), mode_(mode), random_(ticks * 2654435761u + 12345), last_(ticks) {
    growMode = gfGrowHiX | gfGrowHiY;
    // With eventMask 0, no events reach this view.
    eventMask = 0;
    for (auto& s : stars_) respawn(s, true);
    movePlate();
  }
  ~TSaverView() override {
    // Deleting the view by any path other than stop() still tells the saver it is gone.
    if (saver_) saver_->view_ = nullptr;
  }

  void setMode(Mode m) {
    mode_ = m;
    drawView();
  }

  void animate(uint32_t ticks) {
    uint32_t elapsed = ticks - last_;
    if (elapsed == 0) return;
    last_ = ticks;
    if (mode_ == stars) {
      // Catches up on missed ticks, at most 18 steps per call. A star respawned at depth 1.0 moves
      // 0.025 closer each step, so it returns after about 38 steps unless it leaves the screen
      // first.
      for (uint32_t i = 0; i < elapsed && i < 18; ++i)
        for (auto& s : stars_) {
          s.z -= 0.025;
          if (s.z <= 0.05 || !onScreen(s)) respawn(s, false);
        }
      drawView();
    } else if (mode_ == plate) {
      plateAge_ += elapsed;
      // The plate is redrawn only when it moves.
      if (plateAge_ >= 72) {  // about four seconds in one place
        movePlate();
        drawView();
      }
    }
  }

  void draw() override {
    std::vector<TDrawBuffer> lines(static_cast<size_t>(size.y));
    for (auto& b : lines)
      for (int x = 0; x < size.x && x < TDrawBuffer::maxWidth; ++x) b[x] = TScreenCell{' ', 0x00};
    if (mode_ == stars) {
      for (const auto& s : stars_) {
        TPoint p = project(s);
        // Stars off the screen are skipped here and respawned by the next animate.
        if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) continue;
        // Far stars are small and dim, near ones big and bright.
        TScreenCell c = s.z > 0.7   ? TScreenCell{0xFA, 0x08}
                        : s.z > 0.4 ? TScreenCell{0xF9, 0x07}
                        : s.z > 0.2 ? TScreenCell{'+', 0x0F}
                                    : TScreenCell{'*', 0x0F};
        lines[p.y][p.x] = c;
      }
    } else if (mode_ == plate && plate_.y < size.y) {
      static const std::string text = " Quillon ";
      // The plate text is clipped at the right edge.
      for (int i = 0; i < static_cast<int>(text.size()) && plate_.x + i < size.x; ++i)
        lines[plate_.y][plate_.x + i] = TScreenCell{static_cast<uint8_t>(text[i]), 0x03};
    }
    for (int y = 0; y < size.y; ++y) writeLine(0, y, size.x, 1, lines[y]);
  }

 private:
  friend class TScreenSaver;
  struct Star {
    double x, y, z;
  };

  uint32_t next() {
    random_ = random_ * 1664525u + 1013904223u;
    return random_ >> 8;
  }
  // Gives values from -1.0 to 1.0 in steps of 0.0001.
  double unit() { return (next() % 20001) / 10000.0 - 1.0; }  // -1 to 1

  void respawn(Star& s, bool anywhere) {
    s.x = unit();
    s.y = unit();
    // Initial stars start at any depth from 0.1 to 0.999; respawned stars start at the far depth
    // 1.0.
    s.z = anywhere ? 0.1 + (next() % 900) / 1000.0 : 1.0;
  }
  TPoint project(const Star& s) const {
    double cx = size.x / 2.0, cy = size.y / 2.0;
    // Perspective: the offset is divided by the depth. On 80 columns, cx is 40, and x 0.5 at z 0.5
    // gives 40 + 1 * 20 = 60.
    return {static_cast<int>(cx + s.x / s.z * cx * 0.5), static_cast<int>(cy + s.y / s.z * cy * 0.5)};
  }
  bool onScreen(const Star& s) const {
    TPoint p = project(s);
    return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
  }
  void movePlate() {
    plateAge_ = 0;
    // Subtracting the nine characters of the plate text keeps the plate inside the width; max(1,
    // …) keeps the modulo away from zero.
    int w = std::max(1, size.x - 9), h = std::max(1, size.y);
    plate_ = {static_cast<int>(next() % w), static_cast<int>(next() % h)};
  }

  TScreenSaver* saver_;
  Mode mode_;
  uint32_t random_;
  uint32_t last_;
  Star stars_[80];
  TPoint plate_;
  uint32_t plateAge_ = 0;
};

namespace {
TSaverView::Mode saverMode(bool stars, bool blank) {
  if (blank) return TSaverView::blank;
  return stars ? TSaverView::stars : TSaverView::plate;
}
}  // namespace

TScreenSaver::~TScreenSaver() { stop(); }

// Switching the saver off removes a showing saver; otherwise a showing saver takes the new mode at
// once.
void TScreenSaver::configure(bool active, uint32_t delayTicks, bool stars, bool blank) {
  active_ = active;
  delay_ = delayTicks;
  stars_ = stars;
  blank_ = blank;
  if (!active_)
    stop();
  else if (view_)
    view_->setMode(saverMode(stars_, blank_));
}

bool TScreenSaver::intake(TEvent& event, uint32_t ticks) {
  // Broadcasts are the program talking to itself, not the user.
  if (!(event.what & (evKeyboard | evMouse | evCommand))) return false;
  haveLastEvent_ = true;
  lastEvent_ = ticks;
  // Returns true only when this event ended a showing saver.
  if (!view_) return false;
  stop();
  return true;
}

void TScreenSaver::idle(TProgram& app, uint32_t ticks) {
  // Before any event has arrived, the delay counts from the first idle call.
  if (!haveLastEvent_) {
    haveLastEvent_ = true;
    lastEvent_ = ticks;
  }
  if (view_) {
    view_->animate(ticks);
    return;
  }
  // The unsigned subtraction stays right across tick wrap. For example, lastEvent_ 100 and delay_
  // 180 make the saver appear at tick 280 or later.
  if (!active_ || ticks - lastEvent_ < delay_) return;
  view_ = new TSaverView(this, app.getExtent(), saverMode(stars_, blank_), ticks);
  app.insert(view_);
  view_->drawView();
}

bool TScreenSaver::showing() const { return view_ != nullptr; }

void TScreenSaver::stop() {
  if (!view_) return;
  TSaverView* v = view_;
  // Both links are cleared before the delete, so the destructor does not reach back into the
  // saver. The view is removed from its owner before it is freed.
  view_ = nullptr;
  v->saver_ = nullptr;
  if (v->owner) v->owner->remove(v);  // the views below draw again as they were
  delete v;
  requestRedraw();
}

}  // namespace quillon
