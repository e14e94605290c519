#pragma once
// The window list of the Window menu and the window picker that other tools
// use to choose a window of the desktop.

#include <string>
#include <vector>

#include "tv/Window.h"

namespace quillon {

// The windows of the desktop, frontmost first, and the line each shows:
// its title, an empty line for the clipboard, the resource text for a
// window without title.
struct WindowListEntry {
  tv::TWindow* window = nullptr;
  std::string text;
};
std::vector<WindowListEntry> windowListEntries(tv::TDeskTop* desk, const tv::TWindow* clipboard);

// Runs the window list; OK or a double click brings the chosen window to
// the front, the closing button (or Delete) closes it and keeps the list
// open.
void runWindowList(const tv::TWindow* clipboard);

// Runs the window picker; the focused window on Enter or a double click,
// nullptr on Esc.
tv::TWindow* pickWindow(const tv::TWindow* clipboard);

}  // namespace quillon
