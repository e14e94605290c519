#pragma once
// The system clipboard, reached through the programs a Linux desktop or
// terminal offers: the command named by QUILLON_PASTE (QUILLON_COPY for
// writing), the tmux paste buffer inside tmux, wl-paste / wl-copy under
// Wayland, xclip or xsel under X. Each is tried in that order; a program
// that does not answer within the time limit counts as not there.

#include <string>
#include <vector>

namespace quillon {

enum class ClipboardStatus {
  ok,           // text was read
  empty,        // the clipboard was reached and holds no text
  unavailable,  // no way to the clipboard worked
};

struct ClipboardRead {
  ClipboardStatus status = ClipboardStatus::unavailable;
  std::string text;  // as the clipboard holds it (UTF-8 as a rule)
};

inline constexpr int kClipboardTimeoutMs = 2000;

// The commands tried for reading and for writing, in order, as the
// environment offers them (programs that are not installed are left out).
std::vector<std::vector<std::string>> clipboardPasteCommands();
std::vector<std::vector<std::string>> clipboardCopyCommands();

ClipboardRead readSystemClipboard(int timeoutMs = kClipboardTimeoutMs);
// False when no way to the clipboard took the text.
bool writeSystemClipboard(const std::string& text, int timeoutMs = kClipboardTimeoutMs);

}  // namespace quillon
