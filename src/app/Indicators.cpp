#include "app/Indicators.h"

#include "common/DateTime.h"
#include "platform/MemoryProbe.h"

namespace quillon {

namespace {

// Right-aligned in a field of the given width.
std::string rightAligned(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s.substr(s.size() - width);
  return std::string(width - s.size(), ' ') + s;
}

// Memory in kilobytes, or megabytes when kilobytes would not fit.
std::string amount(uint64_t bytes, int width) {
  std::string k = std::to_string(bytes / 1024) + "K";
  if (static_cast<int>(k.size()) <= width) return k;
  std::string m = std::to_string(bytes / (1024 * 1024)) + "M";
  if (static_cast<int>(m.size()) <= width) return m;
  return std::to_string(bytes / (1024ull * 1024 * 1024)) + "G";
}

}  // namespace

THeapView::THeapView(const tv::TRect& bounds) : TView(bounds) {
  growMode = tv::gfGrowLoX | tv::gfGrowHiX | tv::gfGrowLoY | tv::gfGrowHiY;
}

std::string THeapView::text() const {
  int half = (size.x - 1) / 2;
  int second = size.x - 1 - half;
  return rightAligned(amount(free_, half), half) + " " + rightAligned(amount(largest_, second), second);
}

void THeapView::draw() {
  tv::TDrawBuffer b;
  bool alarm = free_ < kSafetyPool || largest_ < kSafetyPool;
  // Status line colours: normal text, or the alarm colour.
  uint8_t attr = static_cast<uint8_t>(alarm ? tv::errorAttr : mapColor(2));
  b.moveStr(0, text(), attr, size.x);
  writeLine(0, 0, size.x, 1, b);
}

void THeapView::update() {
  MemoryProbe& probe = memoryProbe();
  const std::string before = text();
  const bool alarmBefore = free_ < kSafetyPool || largest_ < kSafetyPool;
  free_ = probe.freeMemory();
  largest_ = probe.largestFreeBlock();
  const bool alarm = free_ < kSafetyPool || largest_ < kSafetyPool;
  // Only what the view shows counts: the system's figures move all the time.
  if (text() != before || alarm != alarmBefore) drawView();
}

TClockView::TClockView(const tv::TRect& bounds) : TView(bounds) { growMode = tv::gfGrowLoX | tv::gfGrowHiX; }

void TClockView::draw() {
  tv::TDrawBuffer b;
  b.moveStr(0, shown_, static_cast<uint8_t>(mapColor(2)), size.x);
  writeLine(0, 0, size.x, 1, b);
}

void TClockView::update() {
  std::string now = formatTime("hh:mm", quillon::now());
  if (now != shown_) {
    shown_ = now;
    drawView();
  }
}

}  // namespace quillon
