/*
 * Shows and keeps current a project's warnings file in a window holding a file editor. The window
 * owns its scroll bars and indicator, while the editor is swapped out by reload() whenever a
 * compile broadcast names its project. The free functions find or open the single warnings window
 * of a project on the desktop, matching names case-insensitively after truncating them to
 * kMaxProjectName.
 */
#include "project/ui/WarningsWindow.h"

#include "common/CaseConversion.h"
#include "common/WarningsFile.h"
#include "project/ProjectNames.h"
#include "platform/Paths.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

namespace quillon {

using namespace tv;

namespace {

// Both the window and openWarningsWindow use this path, so the file that is opened is the same
// file whose existence decides whether a window opens at all.
std::string warningsPath(const std::string& projectName) {
  return warningsFilePath(joinPath(programWorkDir() + projectName, ""));
}

}  // namespace

// The title and name_ are cut to kMaxProjectName, and findWarningsWindow cuts the name it searches
// for in the same way.
TWarningsWindow::TWarningsWindow(const TRect& bounds, const std::string& projectName)
    : TWindow(bounds, "Warnings: " + projectName.substr(0, kMaxProjectName), wnNoNumber),
      name_(projectName.substr(0, kMaxProjectName)) {
  options |= ofTileable;
  // Without evBroadcast in the mask, the compile broadcast would never reach handleEvent.
  eventMask |= evBroadcast;
  // The bars and indicator outlive every editor: reload() hands the same three to each new one.
  hBar_ = new TScrollBar(TRect(18, size.y - 1, size.x - 2, size.y));
  insert(hBar_);
  vBar_ = new TScrollBar(TRect(size.x - 1, 1, size.x, size.y - 1));
  insert(vBar_);
  indicator_ = new TIndicator(TRect(2, size.y - 1, 16, size.y));
  insert(indicator_);
  // At construction editor_ is still null, so reload() only builds the first editor.
  reload();
}

std::string TWarningsWindow::filePath() const { return warningsPath(name_); }

void TWarningsWindow::reload() {
  if (editor_) {
    // The old text goes without asking: the file on disk is newer.
    editor_->modified = false;
    remove(editor_);
    destroy(editor_);
    editor_ = nullptr;
  }
  // One cell less on each side keeps the editor inside the window frame.
  TRect r = getExtent();
  r.grow(-1, -1);
  editor_ = new TFileEditor(r, hBar_, vBar_, indicator_, filePath());
  const Settings& s = programSettings();
  editor_->autoIndent = s.editAutoIndent;
  editor_->overwrite = s.editOverwrite;
  insert(editor_);
  editor_->select();
}

void TWarningsWindow::handleEvent(TEvent& event) {
  if (event.what == evBroadcast && event.message.command == cmHelpCompiled) {
    // Only the compile of this window's project concerns it.
    const auto* project = static_cast<const std::string*>(event.message.infoPtr);
    if (!project || upperCase(*project) == upperCase(name_)) {
      if (fileExists(filePath())) {
        reload();
        drawView();
      } else {
        // The window closes instead of showing an editor on a file that no longer exists; the
        // event is not passed on after that.
        close();
        return;
      }
    }
  }
  TWindow::handleEvent(event);
}

std::optional<DesktopLine> TWarningsWindow::desktopLine() { return warningsDesktopLine(name_); }

TWarningsWindow* findWarningsWindow(const std::string& projectName) {
  if (!TProgram::deskTop) return nullptr;
  // Linear walk over the desktop windows; the first warnings window whose bound project matches,
  // ignoring case, is returned.
  for (TWindow* w : TProgram::deskTop->windows())
    if (auto* ww = dynamic_cast<TWarningsWindow*>(w);
        ww && upperCase(ww->boundProject()) == upperCase(projectName.substr(0, kMaxProjectName)))
      return ww;
  return nullptr;
}

TWarningsWindow* openWarningsWindow(const std::string& projectName, const std::optional<TRect>& bounds) {
  if (!TProgram::deskTop || !TProgram::application) return nullptr;
  // An open window is brought to the front even if its file has since gone.
  if (TWarningsWindow* open = findWarningsWindow(projectName)) {
    open->select();
    return open;
  }
  if (!fileExists(warningsPath(projectName))) return nullptr;
  TRect r = TProgram::deskTop->getExtent();
  r.grow(-1, -1);
  auto* w = new TWarningsWindow(r, projectName);
  // Given bounds are first fitted to the desktop with the window's minimum size, so a remembered
  // rectangle never leaves it too small or off screen.
  if (bounds) {
    TPoint minSize, maxSize;
    w->sizeLimits(minSize, maxSize);
    w->locate(TProgram::deskTop->fitted(*bounds, minSize));
  }
  return static_cast<TWarningsWindow*>(TProgram::application->insertWindow(w));
}

}  // namespace quillon
