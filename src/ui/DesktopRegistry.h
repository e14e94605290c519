#pragma once
// The saved desktop: the window kinds that "[Desktop]" lines reopen, and the
// lines that open windows give back when the configuration is written.
// Subsystems register a reader for their kind at start-up; a line of a kind
// that has no reader opens nothing.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tv/Geometry.h"
#include "ui/Settings.h"

namespace tv {
class TDeskTop;
}

namespace quillon {

// Keywords of the desktop lines, upper case, as the reader matches them.
inline constexpr const char* kDeskOpen = "OPEN";            // project window
inline constexpr const char* kDeskColorTool = "COLORTOOL";  // "Open = Colortool"
inline constexpr const char* kDeskSpy = "SPY";
inline constexpr const char* kDeskWarning = "WARNING";
inline constexpr const char* kDeskFile = "FILE";
inline constexpr const char* kDeskLife = "LIFE";
inline constexpr const char* kDeskView = "VIEW";
inline constexpr const char* kDeskStringTable = "STRINGTABLE";
inline constexpr const char* kDeskMenu = "MENU";

// What a desktop line holds after its "=".
struct DesktopLineValue {
  std::string name;                 // project name, file path or fixed word
  std::optional<tv::TRect> bounds;  // absent when the line gives none
  std::vector<long> extra;          // numbers after the rectangle (viewer positions)
};

// Splits the value after "=": the name, then the rectangle's four numbers
// and `extraCount` more. Numbers are taken from the end so that a file path
// holding blanks stays whole; at least one word is left for the name.
DesktopLineValue parseDesktopValue(const std::string& value, int extraCount);

class DesktopRegistry {
 public:
  using Reader = std::function<void(const DesktopLineValue&)>;
  // Registers (or replaces) the reader of a kind; `extraCount` numbers
  // follow its rectangle.
  void add(const std::string& keyword, Reader reader, int extraCount = 0);
  bool has(const std::string& keyword) const;
  int extraCount(const std::string& keyword) const;
  // Calls the kind's reader; false when the kind has none.
  bool open(const std::string& keyword, const DesktopLineValue& value) const;

 private:
  struct Kind {
    Reader reader;
    int extraCount = 0;
  };
  std::map<std::string, Kind> kinds_;
};

// A line of "[Desktop]" without its rectangle: `text` stands before it
// ("Open = HELP"), `tail` after it (" 12 0" for a file viewer).
struct DesktopLine {
  std::string text;
  std::string tail;
};
// The whole line: text, a blank, the four numbers, tail.
std::string desktopLineText(const DesktopLine& line, const tv::TRect& bounds);
std::string rectText(const tv::TRect& r);  // "1 2 3 4"

// Lines of the kinds that later subsystems give.
DesktopLine projectDesktopLine(const std::string& projectName);
DesktopLine warningsDesktopLine(const std::string& projectName);
DesktopLine stringTableDesktopLine(const std::string& name);
DesktopLine menuDesktopLine(const std::string& name);
DesktopLine colorToolDesktopLine();
DesktopLine fileEditorDesktopLine(const std::string& path);
DesktopLine fileViewerDesktopLine(const std::string& path, long vertical, long horizontal);
DesktopLine lifeDesktopLine();

// Mixed into a desktop window that is saved with the desktop.
class PersistentWindow {
 public:
  virtual ~PersistentWindow() = default;
  // The window's desktop line; none when it is not to be saved now.
  virtual std::optional<DesktopLine> desktopLine() = 0;
  // The kind whose rectangle "[Quillon]" remembers, when there is one.
  virtual std::optional<RememberedRect> rememberedKind() const { return std::nullopt; }
};

inline constexpr int kMaxDesktopWindows = 20;

struct DesktopSnapshot {
  std::vector<std::string> lines;  // window lines, backmost first
  // Current rectangles of open windows of the remembered kinds (frontmost wins).
  std::array<std::optional<tv::TRect>, kRememberedRectCount> openRects;
};

// Walks the desktop from the backmost window to the frontmost; a window
// that refuses to close (its owner declined to save) is left out, as is
// every window past the first kMaxDesktopWindows lines.
DesktopSnapshot collectDesktop(tv::TDeskTop* desk);

}  // namespace quillon
