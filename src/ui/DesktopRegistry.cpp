/*
 * Reads and writes the window lines of the saved desktop. parseDesktopValue cuts a line's value
 * into name, rectangle and extra numbers, using the extra count that DesktopRegistry keeps for
 * each keyword, and open() passes the result to that keyword's reader. On saving, collectDesktop
 * asks each PersistentWindow for its DesktopLine, and desktopLineText joins that line with the
 * window's current bounds, so the text written is text parseDesktopValue can split again.
 */
#include "ui/DesktopRegistry.h"

#include <algorithm>

#include "common/Numbers.h"
#include "tv/View.h"
#include "tv/Window.h"

namespace quillon {

namespace {

struct Word {
  size_t begin;
  size_t end;
};

// Splits only at blank characters and skips runs of them; each Word is a half-open [begin, end)
// range into s. "a  b " gives {0,1} and {3,4}, and empty or all-blank text gives no words.
std::vector<Word> words(const std::string& s) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    out.push_back({i, j});
    i = j;
  }
  return out;
}

// A word is a number only when parseNumber is valid and its length covers the whole word, so a
// number with trailing characters is no number.
bool isNumberWord(std::string_view w) {
  ParsedNumber n = parseNumber(w);
  return n.valid && n.length == w.size();
}

}  // namespace

DesktopLineValue parseDesktopValue(const std::string& value, int extraCount) {
  DesktopLineValue out;
  std::vector<Word> ws = words(value);
  // Trailing numbers, leaving the first word to the name.
  size_t numbers = 0;
  // Example with extraCount 0: "My File.txt 1 2 30 10" has six words. Counting from the end stops
  // at "File.txt" with numbers = 4, so want = 4 and nameWords = 2. The name is "My File.txt" and
  // the bounds are (1, 2, 30, 10).
  while (numbers + 1 < ws.size()) {
    const Word& w = ws[ws.size() - 1 - numbers];
    if (!isNumberWord(std::string_view(value).substr(w.begin, w.end - w.begin))) break;
    ++numbers;
  }
  size_t want = 0;
  // Between 4 and 4 + extraCount numbers, only the rectangle is taken and the leading numbers join
  // the name: "a 1 2 3 4 5" with extraCount 2 gives the name "a 1". With fewer than four numbers
  // there are no bounds, and the name is the whole value without its outer blanks.
  if (numbers >= static_cast<size_t>(4 + extraCount))
    want = 4 + extraCount;
  else if (numbers >= 4)
    want = 4;
  size_t nameWords = ws.size() - want;
  if (nameWords > 0) out.name = value.substr(ws[0].begin, ws[nameWords - 1].end - ws[0].begin);
  if (want >= 4) {
    long v[4];
    for (int k = 0; k < 4; ++k) {
      const Word& w = ws[nameWords + k];
      v[k] = static_cast<long>(numberValue(std::string_view(value).substr(w.begin, w.end - w.begin)));
    }
    out.bounds = tv::TRect(v[0], v[1], v[2], v[3]);
    for (size_t k = nameWords + 4; k < ws.size(); ++k)
      out.extra.push_back(
          static_cast<long>(numberValue(std::string_view(value).substr(ws[k].begin, ws[k].end - ws[k].begin))));
  }
  return out;
}

void DesktopRegistry::add(const std::string& keyword, Reader reader, int extraCount) {
  // A second add of the same keyword replaces the first; the map compares keywords exactly,
  // including case.
  kinds_[keyword] = Kind{std::move(reader), extraCount};
}

bool DesktopRegistry::has(const std::string& keyword) const { return kinds_.count(keyword) != 0; }

int DesktopRegistry::extraCount(const std::string& keyword) const {
  auto it = kinds_.find(keyword);
  return it == kinds_.end() ? 0 : it->second.extraCount;
}

bool DesktopRegistry::open(const std::string& keyword, const DesktopLineValue& value) const {
  auto it = kinds_.find(keyword);
  if (it == kinds_.end() || !it->second.reader) return false;
  it->second.reader(value);
  return true;
}

std::string rectText(const tv::TRect& r) {
  return std::to_string(r.a.x) + " " + std::to_string(r.a.y) + " " + std::to_string(r.b.x) + " " +
         std::to_string(r.b.y);
}

std::string desktopLineText(const DesktopLine& line, const tv::TRect& bounds) {
  // Example: projectDesktopLine("HELP") with bounds (0, 0, 40, 12) gives "Open = HELP 0 0 40 12";
  // a viewer's tail of positions follows the rectangle.
  return line.text + " " + rectText(bounds) + line.tail;
}

DesktopLine projectDesktopLine(const std::string& projectName) { return {"Open = " + projectName, ""}; }
DesktopLine warningsDesktopLine(const std::string& projectName) { return {"Warning = " + projectName, ""}; }
DesktopLine stringTableDesktopLine(const std::string& name) { return {"StringTable = " + name, ""}; }
DesktopLine menuDesktopLine(const std::string& name) { return {"Menu = " + name, ""}; }
DesktopLine colorToolDesktopLine() { return {"Open = Colortool ", ""}; }
DesktopLine fileEditorDesktopLine(const std::string& path) { return {"File = " + path, ""}; }
DesktopLine fileViewerDesktopLine(const std::string& path, long vertical, long horizontal) {
  return {"View = " + path, " " + std::to_string(vertical) + " " + std::to_string(horizontal)};
}
DesktopLine lifeDesktopLine() { return {"Life = Life ", ""}; }

DesktopSnapshot collectDesktop(tv::TDeskTop* desk) {
  DesktopSnapshot snap;
  if (!desk) return snap;
  std::vector<tv::TWindow*> windows = desk->windows();  // front to back
  // Walking back to front writes the lines backmost first and lets a nearer window overwrite the
  // openRects entry of its kind. That rectangle is recorded before the count and close checks, so
  // windows past the limit or refusing to close still set it.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    auto* persistent = dynamic_cast<PersistentWindow*>(*it);
    if (!persistent) continue;
    if (auto kind = persistent->rememberedKind())
      snap.openRects[static_cast<size_t>(*kind)] = (*it)->getBounds();  // later = nearer the front
    if (static_cast<int>(snap.lines.size()) >= kMaxDesktopWindows) continue;
    // Asking to close first lets a window with unsaved changes offer to save them.
    if (!(*it)->valid(tv::cmClose)) continue;
    if (auto line = persistent->desktopLine()) snap.lines.push_back(desktopLineText(*line, (*it)->getBounds()));
  }
  return snap;
}

}  // namespace quillon
