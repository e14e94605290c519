/*
 * Keeps the lists of open Topics windows and link help windows, and the animation running now, as
 * file-level state that the windows update themselves through linkwindows. openTopicsWindow parses
 * the help file under a progress window, reports a file it could not read whole, then opens a
 * Topics window at the remembered or default place. closeLinkAnalysisWindows sends Close to every
 * desktop window of the linkAnalysis role. linkAnimationWaitMs turns the running animation's
 * remaining ticks into milliseconds for the event loop.
 */
#include "analysis/ui/LinkAnalysisWindows.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/AnalysisMessages.h"
#include "analysis/Animation.h"
#include "analysis/LinkAnalysis.h"
#include "analysis/ui/LinkHelpWindow.h"
#include "analysis/ui/TopicsWindow.h"
#include "platform/Paths.h"
#include "project/ui/ProjectWindow.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/ProgressWindow.h"
#include "ui/WindowRoles.h"

namespace quillon {

using namespace tv;

namespace {

// Plain pointers that are not owned here; each window adds itself in its constructor and removes
// itself in shutDown and again in its destructor.
std::vector<TTopicsWindow*> gTopics;
std::vector<TLinkHelpWindow*> gHelp;
const TopicAnimation* gAnimation = nullptr;

template <class T>
void eraseFrom(std::vector<T*>& v, const T* w) {
  // Removes every copy of w; a pointer not in the list leaves it unchanged, so the second remove
  // from a window's destructor changes nothing.
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

uint16_t box(const std::string& text, uint16_t options) {
  // The help context is swapped in for this one box and restored afterwards, so F1 in the box
  // leads to the Topics window's page while other boxes keep their own.
  const uint16_t saved = messageBoxHelpCtx;
  messageBoxHelpCtx = hcTopicsWindow;
  const uint16_t r = messageBox(centredLines(text), options);
  messageBoxHelpCtx = saved;
  return r;
}

// A box for a help file or constants file that could not be read whole.
void reportFileState(const LinkAnalysis& a) {
  switch (a.state()) {
    case HelpFileState::ok: break;
    case HelpFileState::cannotOpen:
      analysisErrorBox(std::string(msg::kHelpFileCannotOpen) + "\r" + a.helpFileName() + "\r(" +
                       readStatusText(a.readStatus()) + ")");
      return;
    case HelpFileState::damaged: analysisErrorBox(std::string(msg::kHelpFileDamaged) + "\r" + a.helpFileName()); return;
  }
  // Reached only when the help file read ok. A constants status of missing gives no box; any other
  // status with the constants unread is reported.
  if (!a.constantsRead() && a.constantsStatus() != ReadStatus::missing)
    analysisErrorBox(std::string(msg::kConstantsUnreadable) + "\r" + a.constantsFileName() + "\r(" +
                     readStatusText(a.constantsStatus()) + ")");
}

}  // namespace

namespace linkwindows {

void add(TTopicsWindow* w) { gTopics.push_back(w); }
void remove(TTopicsWindow* w) { eraseFrom(gTopics, w); }
void add(TLinkHelpWindow* w) { gHelp.push_back(w); }
void remove(TLinkHelpWindow* w) { eraseFrom(gHelp, w); }
void setAnimation(const TopicAnimation* animation) { gAnimation = animation; }

}  // namespace linkwindows

const std::vector<TTopicsWindow*>& openTopicsWindows() { return gTopics; }
const std::vector<TLinkHelpWindow*>& openLinkHelpWindows() { return gHelp; }

uint32_t& animationDelay() {
  static uint32_t delay = kAnimationStartDelay;
  return delay;
}

std::optional<TRect>& rememberedTopicsBounds() {
  static std::optional<TRect> bounds;
  return bounds;
}

int linkAnimationWaitMs() {
  if (!gAnimation || !gAnimation->running() || !TProgram::application) return -1;
  const uint32_t ticks = gAnimation->ticksUntilDue(TProgram::application->ticks());
  // Ticks become milliseconds, rounded up so the rest never ends before the step is due: 3 ticks
  // at 20 ticks per second give 150, and a fraction of a millisecond counts as a whole one.
  return static_cast<int>(std::ceil(ticks * 1000.0 / kTicksPerSecond));
}

void analysisInfoBox(const std::string& text) { box(text, mfInformation | mfOKButton); }
void analysisErrorBox(const std::string& text) { box(text, mfError | mfOKButton); }

TTopicsWindow* openTopicsWindow(const std::string& helpPath, const std::string& projectName,
                                const std::string& helpFile) {
  if (!TProgram::deskTop || !TProgram::application) return nullptr;
  std::shared_ptr<LinkAnalysis> analysis;
  {
    TProgressWindow parsing;
    analysis = std::make_shared<LinkAnalysis>(helpPath, projectName, parsing, std::string(), helpFile);
  }
  reportFileState(*analysis);
  TRect bounds(0, 0, TTopicsWindow::kWidth, TTopicsWindow::kHeight);
  // The place of the last closed Topics window replaces the default corner; fitted gets the
  // minimum height, not the default one.
  if (rememberedTopicsBounds()) bounds = *rememberedTopicsBounds();
  bounds = TProgram::deskTop->fitted(bounds, {TTopicsWindow::kWidth, TTopicsWindow::kMinHeight});
  // The list is taken before analysis is moved into the constructor's arguments, where it could no
  // longer be read.
  TopicList list = analysis->topics();
  auto* w = new TTopicsWindow(bounds, TopicsKind::topics, projectName, std::move(analysis), std::move(list));
  return static_cast<TTopicsWindow*>(TProgram::application->insertWindow(w));
}

bool closeLinkAnalysisWindows() {
  if (!TProgram::deskTop) return true;
  // Collected first, since closing windows changes the desktop's list while it would be walked.
  std::vector<TWindow*> windows;
  for (TWindow* w : TProgram::deskTop->windows())
    if (auto* r = dynamic_cast<RoleWindow*>(w); r && r->windowRole() == WindowRole::linkAnalysis) windows.push_back(w);
  bool all = true;
  for (TWindow* w : windows) {
    // A window closed with an earlier one (a HelpSpy with its help window)
    // is gone from the desktop already.
    if (!TProgram::deskTop->contains(w)) continue;
    TEvent e = TEvent::command(cmClose);
    w->handleEvent(e);
    // A window still on the desktop after cmClose refused to close; the result becomes false, but
    // the remaining windows are still asked.
    if (TProgram::deskTop->contains(w)) all = false;
  }
  return all;
}

void installLinkAnalysis() {
  projectWindowHooks().openLinkAnalysis = [](const std::string& helpFile, const std::string& projectName) {
    // The directory and the name without extension form the path that openTopicsWindow appends its
    // extension to.
    const PathParts p = splitPath(helpFile);
    openTopicsWindow(p.dir + p.name, projectName);
  };
}

}  // namespace quillon
