#pragma once
// Running other programs through the user's shell, the report of a run the
// system refused, and the Edit file / View file commands of the Transfer
// menu.

#include <functional>
#include <string>

#include "platform/Process.h"
#include "tv/Controls.h"
#include "tv/Window.h"
#include "ui/Commands.h"
#include "ui/ProgressWindow.h"

namespace quillon {

class DesktopRegistry;

// The lines of the "DOS reports:" box, each centred.
std::string dosReportText(int code);

// The error codes of a run, their texts and the starting of programs live
// in platform/Process.h.

// Runs the line as `$SHELL -c line` ($SHELL unset or empty: /bin/sh); an
// empty line starts the shell interactively. Waits for it and returns the
// error code of the run: a start that failed, or (for a command line) an
// exit status 127 (command not found) or 126 (not executable). Other exit
// statuses are the command's own business and give 0.
int executeShell(const std::string& line);

// The command line of the external editor setting for a file: the first
// "%1" replaced by the name, or the name appended after a blank.
std::string externalEditorCommand(const std::string& setting, const std::string& fileName);

// Runs a command line through the user's shell ($SHELL, else /bin/sh, with
// -c); an empty line runs an interactive shell with the framework
// suspended and the greeting lines printed. Reports failures in the "DOS
// reports:" information box. The working directory is restored afterwards.
void runCommand(const std::string& line);

// Edit file / View file: with an empty name, asks with the file dialog
// (mask "*.*", titles "Edit file" / "View file", label "~N~ame", history
// list 104). Returns the inserted window or nullptr.
tv::TWindow* editFile(const std::string& name, bool autoIndent, bool overwrite);
tv::TWindow* viewFile(const std::string& name);

// Registers the "FILE" and "VIEW" desktop readers (rectangle; the viewer's
// two positions) that reopen the windows.
void registerFileWindows(DesktopRegistry& registry, std::function<bool()> autoIndent, std::function<bool()> overwrite);

}  // namespace quillon
