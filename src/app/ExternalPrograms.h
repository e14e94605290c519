#pragma once
// Running other programs through the user's shell, the report of a run the
// system refused, and the Edit file / View file commands of the Transfer
// menu.

#include <functional>
#include <string>

#include "tv/Controls.h"
#include "uikit/Commands.h"
#include "tv/Window.h"
#include "uikit/ProgressWindow.h"

namespace quillon {

class DesktopRegistry;

// Error codes of a run, in the numbering the program reports them with.
enum DosError : int {
  deNone = 0,
  deFileNotFound = 2,
  dePathNotFound = 3,
  deTooManyFiles = 4,
  deAccessDenied = 5,
  deInvalidHandle = 6,
  deNotEnoughMemory = 8,
  deInvalidEnvironment = 10,
  deInvalidFormat = 11,
  deNoMoreFiles = 18,
  deGeneralFailure = 31,
};

// The text of a code; empty for codes without one.
std::string dosErrorText(int code);
// The code for an errno value of a failed start.
int dosErrorOfErrno(int err);
// The lines of the "DOS reports:" box, each centred.
std::string dosReportText(int code);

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
void registerFileWindows(DesktopRegistry& registry, std::function<bool()> autoIndent,
                         std::function<bool()> overwrite);



}  // namespace quillon
