/*
 * Builds, from the environment, the ordered lists of programs that read and write the system
 * clipboard, and runs them with runProcess one after another. QUILLON_PASTE or QUILLON_COPY comes
 * first and is taken as given; tmux, wl-paste or wl-copy, xclip and xsel follow only when TMUX,
 * WAYLAND_DISPLAY or DISPLAY is set and findProgram finds them. Reading returns the first
 * non-empty output of a program that succeeded; writing hands the text on standard input from a
 * TempFile until one program succeeds.
 */
#include "editor/SystemClipboard.h"

#include <cstdlib>

#include "editor/TempFile.h"
#include "platform/Process.h"

namespace quillon {

namespace {

// A variable set to an empty string counts as unset.
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The command of a QUILLON_PASTE / QUILLON_COPY variable, split into words.
void addFromVariable(const char* name, std::vector<std::vector<std::string>>& out) {
  const char* v = std::getenv(name);
  std::vector<std::string> words;
  // A value that cannot be split, or that splits into no words, adds no command.
  if (v && *v && splitCommandWords(v, words) && !words.empty()) out.push_back(words);
}

void addIfInstalled(std::vector<std::string> command, std::vector<std::vector<std::string>>& out) {
  if (!findProgram(command.front()).empty()) out.push_back(std::move(command));
}

}  // namespace

std::vector<std::vector<std::string>> clipboardPasteCommands() {
  std::vector<std::vector<std::string>> out;
  addFromVariable("QUILLON_PASTE", out);
  if (envSet("TMUX")) addIfInstalled({"tmux", "save-buffer", "-"}, out);
  if (envSet("WAYLAND_DISPLAY")) addIfInstalled({"wl-paste", "--no-newline"}, out);
  if (envSet("DISPLAY")) {
    addIfInstalled({"xclip", "-selection", "clipboard", "-o"}, out);
    addIfInstalled({"xsel", "--clipboard", "--output"}, out);
  }
  return out;
}

std::vector<std::vector<std::string>> clipboardCopyCommands() {
  std::vector<std::vector<std::string>> out;
  addFromVariable("QUILLON_COPY", out);
  if (envSet("TMUX")) addIfInstalled({"tmux", "load-buffer", "-"}, out);
  if (envSet("WAYLAND_DISPLAY")) addIfInstalled({"wl-copy"}, out);
  if (envSet("DISPLAY")) {
    addIfInstalled({"xclip", "-selection", "clipboard", "-i"}, out);
    addIfInstalled({"xsel", "--clipboard", "--input"}, out);
  }
  return out;
}

ClipboardRead readSystemClipboard(int timeoutMs) {
  ClipboardRead result;
  // Records that some program succeeded but gave no output, so the result is empty rather than
  // unavailable even when later programs fail.
  bool reachedEmpty = false;
  for (const auto& command : clipboardPasteCommands()) {
    ProcessRun run;
    run.argv = command;
    run.captureOutput = true;
    run.timeoutMs = timeoutMs;
    ProcessResult r = runProcess(run);
    // A tool that failed (no display, no buffer) leaves the next one a try.
    if (!r.succeeded()) continue;
    if (r.output.empty()) {
      reachedEmpty = true;
      continue;
    }
    result.status = ClipboardStatus::ok;
    result.text = std::move(r.output);
    return result;
  }
  result.status = reachedEmpty ? ClipboardStatus::empty : ClipboardStatus::unavailable;
  return result;
}

bool writeSystemClipboard(const std::string& text, int timeoutMs) {
  const auto commands = clipboardCopyCommands();
  if (commands.empty()) return false;
  // One file serves every attempt and is removed when the function returns.
  TempFile file;
  if (!file.write(text)) return false;
  for (const auto& command : commands) {
    ProcessRun run;
    run.argv = command;
    run.stdinFile = file.path();
    run.discardOutput = true;
    run.timeoutMs = timeoutMs;
    if (runProcess(run).succeeded()) return true;
  }
  return false;
}

}  // namespace quillon
