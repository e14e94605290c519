#include "app/ExternalPrograms.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include <memory>
#include <vector>

#include "app/FileEditorWindow.h"
#include "app/FileViewer.h"
#include "platform/Directory.h"
#include "platform/Paths.h"
#include "tv/FileDialog.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/DesktopRegistry.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceStrings.h"

namespace quillon {

using namespace tv;

namespace {

constexpr int kTransferBoxWidth = 70;
constexpr int kTransferBoxHeight = 6;

std::string userShell() {
  const char* shell = std::getenv("SHELL");
  return shell && *shell ? shell : "/bin/sh";
}

// The file dialog of Edit file and View file; empty on Cancel.
std::string askFileName(const std::string& title) {
  if (!TProgram::deskTop) return {};
  TFileDialog d("*.*", title, "~N~ame", fdOKButton, hlFileNames);
  if (TProgram::deskTop->execView(&d) == cmCancel) return {};
  return d.getFileName();
}

void errorBox(const std::string& text) { messageBox(centredLines(text), mfError | mfOKButton); }

}  // namespace

// ---------------------------------------------------------------- reports

std::string dosReportText(int code) { return centredLines(dosReportLines(code)); }

std::string externalEditorCommand(const std::string& setting, const std::string& fileName) {
  const size_t at = setting.find("%1");
  if (at == std::string::npos) return setting + " " + fileName;
  return setting.substr(0, at) + fileName + setting.substr(at + 2);
}

// ---------------------------------------------------------------- running

int executeShell(const std::string& line) {
  // The command line goes to the shell as one argument, never spliced into
  // another command string.
  ProcessRun run;
  run.argv.push_back(userShell());
  if (!line.empty()) {
    run.argv.push_back("-c");
    run.argv.push_back(line);
  }
  const ProcessResult r = runProcess(run);
  if (r.startError != deNone) return r.startError;
  // An interactive shell ends with the status of whatever the user typed
  // last; only a command line's status says whether it could be started.
  if (!line.empty() && r.exited) {
    if (r.exitStatus == 127) return deFileNotFound;
    if (r.exitStatus == 126) return deAccessDenied;
  }
  return deNone;
}

void runCommand(const std::string& line) {
  const std::string directory = currentDirectory();
  TProgram* app = TProgram::application;
  std::unique_ptr<TProgressBox> box;
  if (!line.empty()) {
    box = std::make_unique<TProgressBox>(kTransferBoxWidth, kTransferBoxHeight, "Transfer",
                                         centredLines("Executing\r" + line));
    box->showNow();
  }
  // The command gets the terminal as a normal one, whether it writes to it
  // or works with the user (an external editor).
  if (app) app->suspend();
  if (line.empty()) {
    for (uint16_t key = skShellGreetingFirst; key <= skShellGreetingLast; ++key)
      std::printf("%s\n", ResourceStrings::program().get(key).c_str());
    std::fflush(stdout);
  }
  const int code = executeShell(line);
  if (app) app->resume();
  box.reset();
  if (chdir(directory.c_str()) != 0) {
    // The directory went away meanwhile; the program stays where it is.
  }
  if (code != deNone) messageBox(dosReportText(code), mfInformation | mfOKButton);
  if (app) app->redrawAll();
}

// ------------------------------------------------------------ progress box

// ---------------------------------------------------------- file commands

TWindow* editFile(const std::string& name, bool autoIndent, bool overwrite) {
  const std::string path = name.empty() ? askFileName("Edit file") : name;
  if (path.empty() || !TProgram::application) return nullptr;
  if (!fileExists(path)) {
    errorBox(resourceText(skFileMissing, "The file does not exist."));
    return nullptr;
  }
  const int64_t size = fileSize(path);
  if (size < 0 || size >= static_cast<int64_t>(TFileEditor::maxFileSize)) {
    errorBox("File too big to edit");
    return nullptr;
  }
  auto* w = new TFileEditorWindow(TProgram::deskTop->getExtent(), path, autoIndent, overwrite);
  return TProgram::application->insertWindow(w);
}

TWindow* viewFile(const std::string& name) {
  const std::string path = name.empty() ? askFileName("View file") : name;
  if (path.empty() || !TProgram::application) return nullptr;
  if (!fileExists(path)) {
    errorBox(resourceText(skFileMissing, "The file does not exist."));
    return nullptr;
  }
  auto* w = new TFileViewer(TProgram::deskTop->getExtent(), path);
  if (!w->opened()) {
    errorBox(path + "\rcannot be read.");
    delete w;
    return nullptr;
  }
  return TProgram::application->insertWindow(w);
}

void registerFileWindows(DesktopRegistry& registry, std::function<bool()> autoIndent, std::function<bool()> overwrite) {
  // A saved window whose file has gone since opens nothing.
  registry.add(kDeskFile, [autoIndent, overwrite](const DesktopLineValue& value) {
    if (value.name.empty() || !fileExists(value.name)) return;
    TWindow* w = editFile(value.name, autoIndent ? autoIndent() : true, overwrite ? overwrite() : false);
    if (w && value.bounds) w->locate(TProgram::deskTop->fitted(*value.bounds, {16, 6}));
  });
  registry.add(
      kDeskView,
      [](const DesktopLineValue& value) {
        if (value.name.empty() || !fileExists(value.name)) return;
        auto* w = dynamic_cast<TFileViewer*>(viewFile(value.name));
        if (!w) return;
        if (value.bounds) w->locate(TProgram::deskTop->fitted(*value.bounds, {16, 6}));
        if (value.extra.size() >= 2) w->setPositions(value.extra[0], value.extra[1]);
      },
      2);
}

}  // namespace quillon
