/*
 * Shows a help project as a window: a search line, the topic list, and buttons for edit, new,
 * delete, save, unload and rescan. The window owns the HelpProject, and TTopicListViewer reads
 * topics from it and writes its focus back into it. Every keystroke in the search line goes
 * through searchChanged, which moves the project's focus. Button commands arrive in handleEvent,
 * and menu-level commands arrive through projectCommand. Compile, run, build, import and export
 * first close this project's editors and the link analysis windows through closeChildren. Editors
 * and link analysis are opened only through projectWindowHooks, and compiler errors are kept in
 * the shared pendingCompilerError.
 */
#include "project/ui/ProjectWindow.h"

#include <algorithm>

#include "common/CaseConversion.h"
#include "common/DateTime.h"
#include "common/Messages.h"
#include "common/WarningsFile.h"
#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "platform/Directory.h"
#include "platform/Paths.h"
#include "project/ProjectBuild.h"
#include "project/ProjectCompile.h"
#include "project/ProjectInfo.h"
#include "project/ProjectNames.h"
#include "project/ui/ProjectCommandFrames.h"
#include "project/ui/WarningsWindow.h"
#include "tv/FileDialog.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/ResourceStrings.h"
#include "ui/ProjectWindowPlaces.h"
#include "ui/Settings.h"
#include "ui/SettingsDialogs.h"

namespace quillon {

using namespace tv;

namespace {

constexpr const char* kTitlePrefix = "Helpfile: ";
// Longest input accepted by the search position box.
constexpr int kSearchPositionLimit = 12;

// Copies the three store-related program settings into the project.
StoreSettings storeSettings() {
  const Settings& s = programSettings();
  StoreSettings out;
  out.splitByTopic = s.splitByTopic;
  out.preloadTopic = s.preloadTopic;
  out.viewWarnings = s.viewWarnings;
  return out;
}

void errorBox(const std::string& text) { messageBox(text, mfError | mfOKButton); }
void infoBox(const std::string& text) { messageBox(text, mfInformation | mfOKButton); }

// Names compared as the project list does: upper case, blanks removed.
bool sameProject(const std::string& a, const std::string& b) {
  // Example: "my proj" and "MYPROJ" compare equal, given that projectNameWithoutBlanks drops the
  // blank.
  return upperCase(projectNameWithoutBlanks(a)) == upperCase(projectNameWithoutBlanks(b));
}

}  // namespace

// One instance shared by all windows, created on first use. compile fills it, takeBack clears it,
// and searchPosition reads includeLevelLeft and writes the found place.
PendingCompilerError& pendingCompilerError() {
  static PendingCompilerError pending;
  return pending;
}

// Every caller checks that a hook is set before calling it; an unset hook just means no editor or
// link analysis window opens.
ProjectWindowHooks& projectWindowHooks() {
  static ProjectWindowHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------- the list

TTopicListViewer::TTopicListViewer(const TRect& bounds, TScrollBar* vScrollBar, HelpProject& project)
    : TListViewer(bounds, 1, nullptr, vScrollBar), project_(project) {
  growMode = gfGrowHiY;
}

std::string TTopicListViewer::getText(int item, int maxLen) {
  const TTopicCollection& topics = project_.topics();
  // Out-of-range items give an empty line. A negative maxLen leaves the line uncut; otherwise a
  // 60-character line with maxLen 49 is cut to 49.
  if (item < 0 || static_cast<size_t>(item) >= topics.size()) return {};
  std::string line = HelpProject::listLine(*topics.at(static_cast<size_t>(item)));
  if (maxLen >= 0 && static_cast<int>(line.size()) > maxLen) line.resize(static_cast<size_t>(maxLen));
  return line;
}

void TTopicListViewer::focusItem(int item) {
  TListViewer::focusItem(item);
  // Negative items, such as no focus, are not passed to the project.
  if (item >= 0) project_.setFocused(static_cast<size_t>(item));
}

// Handled by the window's handleEvent as the Edit button.
void TTopicListViewer::selectItem(int) { message(owner, evCommand, cmEditTopic, this); }

void TTopicListViewer::handleEvent(TEvent& event) {
  // Enter on the list edits, as the default button does.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter && range > 0) {
    clearEvent(event);
    message(owner, evCommand, cmEditTopic, this);
    return;
  }
  // Typing in the list goes on in the search line.
  if (event.what == evKeyDown && event.keyDown.charCode() > ' ' &&
      !(event.keyDown.controlKeyState & (kbCtrlShift | kbAltShift))) {
    // Focus moves to the search line and the same key is fed to it, so the first typed character
    // is not lost.
    if (auto* window = dynamic_cast<TProjectWindow*>(owner); window && window->searchLine()) {
      window->searchLine()->select();
      window->searchLine()->handleEvent(event);
      return;
    }
  }
  TListViewer::handleEvent(event);
}

void TTopicListViewer::refresh() {
  const int count = static_cast<int>(project_.topics().size());
  setRange(count);
  if (count > 0) {
    // Focus is clamped to the last entry: focused 7 with 5 topics gives 4. An empty list only gets
    // its range set.
    const int f = std::min(static_cast<int>(project_.focused()), count - 1);
    focusItemNum(f);
  }
  drawView();
}

// ---------------------------------------------------------- the search line

TTopicSearchLine::TTopicSearchLine(const TRect& bounds, TProjectWindow& window)
    : TInputLine(bounds, static_cast<int>(TProjectWindow::kSearchLimit)), window_(window) {
  helpCtx = hcProjectSearchLine;
}

void TTopicSearchLine::handleEvent(TEvent& event) {
  // Enter (the default button Edit) moves to the list after the search.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
    clearEvent(event);
    // Searches with the current text first, so Enter never moves to the list with a stale focus.
    window_.searchChanged(data);
    if (window_.list()) window_.list()->select();
    return;
  }
  TInputLine::handleEvent(event);
  // Runs after every other key; searchChanged ignores text that has not changed.
  window_.searchChanged(data);
}

// ---------------------------------------------------------- the window

TProjectWindow::TProjectWindow(const TRect& bounds, const std::string& name)
    : TWindow(bounds, kTitlePrefix + projectNameWithoutBlanks(name), wnNoNumber), name_(projectNameWithoutBlanks(name)) {
  // evBroadcast is added so the cmRescan and cmTransfer broadcasts reach handleEvent.
  options |= ofTileable;
  helpCtx = hcProjectWindow;
  eventMask |= evBroadcast;
  // Made before the list, which keeps a reference to *project_.
  project_ = std::make_unique<HelpProject>(programWorkDir(), name_, storeSettings(), progress_);

  const int h = size.y;
  search_ = new TTopicSearchLine(TRect(9, 1, 51, 2), *this);
  insert(search_);
  auto* bar = new TScrollBar(TRect(51, 2, 52, h - 1));
  bar->growMode = gfGrowHiY;
  insert(bar);
  list_ = new TTopicListViewer(TRect(2, 2, 51, h - 1), bar, *project_);
  list_->helpCtx = hcProjectWindow;
  insert(list_);
  insert(new TLabel(TRect(1, 1, 9, 2), "Top~i~c:", list_));
  insert(new TButton(TRect(52, 2, 69, 4), "~E~dit", cmEditTopic, bfDefault));
  insert(new TButton(TRect(52, 4, 59, 6), "~N~ew", cmNewTopic, bfNormal));
  insert(new TButton(TRect(60, 4, 69, 6), "~D~el", cmDeleteTopic, bfNormal));
  insert(new TButton(TRect(52, 6, 62, 8), "Sa~v~e", cmSaveTopic, bfNormal));
  insert(new TButton(TRect(62, 6, 69, 8), "all", cmSaveProject, bfNormal));
  insert(new TButton(TRect(52, 8, 62, 10), "~U~nload", cmUnloadTopic, bfNormal));
  insert(new TButton(TRect(62, 8, 69, 10), "all", cmUnloadAll, bfNormal));
  insert(new TButton(TRect(52, 10, 69, 12), "Resc~a~n", cmRescan, bfNormal));
  search_->select();
}

TProjectWindow::~TProjectWindow() = default;

const TPalette& TProjectWindow::getPalette() const {
  // Built once on first call and shared by every project window.
  static const TPalette gray = [] {
    TPalette p;
    for (int i = 0x20; i <= 0x3F; ++i) p += static_cast<char>(i);
    return p;
  }();
  return gray;
}

void TProjectWindow::open() {
  // The search is reset because the freshly loaded topic list no longer matches any earlier search
  // text.
  LoadResult r = project_->open();
  search_->setData("");
  rememberedSearch_.clear();
  refresh();
  enableCommands();
  switch (r.directory) {
    case ProjectDirStatus::ok:
    // A missing project directory is not reported.
    case ProjectDirStatus::missing: break;
    case ProjectDirStatus::notDirectory:
      errorBox("Something else than a directory\rstands in the place of project " + name_ + ".");
      break;
    case ProjectDirStatus::unreadable: errorBox("The directory of project " + name_ + "\rcannot be read."); break;
    case ProjectDirStatus::invalidName:
      errorBox("\"" + name_ + "\" cannot be the name\rof a project directory.");
      break;
  }
  if (r.tooBig) errorBox(msg::kTopicsTooBig);
  if (!r.skippedFiles.empty()) {
    std::string text = "Topic files that cannot be read\rare left out:";
    // Lists at most the first three skipped files.
    for (size_t i = 0; i < r.skippedFiles.size() && i < 3; ++i) text += "\r" + fileProblemText(r.skippedFiles[i]);
    errorBox(text);
  }
}

void TProjectWindow::refresh() {
  list_->refresh();
  // A window in the background does not change the enabled commands; setState enables them when it
  // gains focus.
  if (state & sfFocused) enableCommands();
}

void TProjectWindow::enableCommands() {
  for (uint16_t c : kProjectCommands) TView::enableCommand(c);
  // The buttons that need an entry follow the list.
  const bool any = !project_->topics().empty();
  // These six need an entry and follow whether the list has any; the loop above enables the rest
  // of kProjectCommands.
  for (uint16_t c : {cmEditTopic, cmDeleteTopic, cmSaveTopic, cmSaveProject, cmUnloadTopic, cmUnloadAll}) {
    if (any)
      TView::enableCommand(c);
    else
      TView::disableCommand(c);
  }
}

void TProjectWindow::setState(uint16_t aState, bool enable) {
  TWindow::setState(aState, enable);
  // Skipped while project_ is not yet made during construction.
  if (aState == sfFocused && enable && project_) enableCommands();
}

void TProjectWindow::searchChanged(const std::string& text) {
  // The comparison uses the full text, and what is stored is cut to kSearchLimit characters.
  if (text == rememberedSearch_) return;
  rememberedSearch_ = text.substr(0, kSearchLimit);
  project_->searchText(rememberedSearch_);
  const int count = static_cast<int>(project_->topics().size());
  if (count == 0) return;
  list_->focusItemNum(static_cast<int>(project_->focused()));
  // The found entry stands on the fourth row where the list allows.
  const int rows = list_->size.y;
  // Example with 8 rows and 30 topics: focus 10 gives top 7; focus 28 gives 25, capped to 22 so no
  // rows stay empty; focus 1 gives -2, raised to 0.
  int top = static_cast<int>(project_->focused()) - 3;
  top = std::min(top, count - rows);
  list_->topItem = std::max(top, 0);
  list_->drawView();
}

void TProjectWindow::handleEvent(TEvent& event) {
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmEditTopic:
        clearEvent(event);
        // In the search line, Edit searches and moves to the list.
        if (current == search_) {
          searchChanged(search_->data);
          list_->select();
        } else {
          editFocused();
        }
        return;
      case cmSaveTopic:
        clearEvent(event);
        saveFocused();
        return;
      case cmSaveProject:
        clearEvent(event);
        saveAll();
        return;
      case cmRescan:
        clearEvent(event);
        rescan();
        return;
      case cmUnloadTopic:
        clearEvent(event);
        unloadFocused();
        return;
      case cmNewTopic:
        clearEvent(event);
        newTopic();
        return;
      case cmUnloadAll:
        clearEvent(event);
        unloadAll();
        return;
      case cmDeleteTopic:
        clearEvent(event);
        deleteTopic(nullptr, true);
        return;
      default: break;
    }
  }
  // Only broadcasts aimed at this window or at every window rescan; the event is not cleared and
  // also reaches TWindow.
  if (event.what == evBroadcast && event.message.command == cmRescan &&
      (event.message.infoPtr == this || event.message.infoPtr == nullptr)) {
    rescan();
  }
  if (event.what == evBroadcast && event.message.command == cmTransfer) {
    // Cleared only when this window carried out the transfer.
    if (transferFromHere(*this, event.message.infoPtr)) clearEvent(event);
  }
  TWindow::handleEvent(event);
}

void TProjectWindow::projectCommand(TEvent& event) {
  const uint16_t c = event.message.command;
  // Cleared before the switch, so unknown commands are swallowed as well.
  clearEvent(event);
  switch (c) {
    case cmCompileProject:
      // Compiling needs topics and all children closed.
      if (!project_->topics().empty() && closeChildren()) compile(true);
      break;
    case cmRunProject: runProject(); break;
    case cmSearchPosition: searchPosition(); break;
    case cmViewWarnings: viewWarnings(); break;
    case cmProjectSettings: projectSetting(); break;
    case cmBuildHelpText: buildHelpTextCommand(); break;
    case cmSaveProject: saveAll(); break;
    case cmRescan: rescan(); break;
    case cmImportHelpText:
    case cmImportHelpFile:
    case cmImportBorland:
    case cmImportTurboPower: importCommand(c); break;
    case cmExportBorlandHL:
    case cmExportRtf:
    case cmExportObjectPro: exportCommand(c); break;
    default: break;
  }
}

// ------------------------------------------------------------ operations

void TProjectWindow::editFocused() {
  if (project_->topics().empty()) return;
  editTopic(project_->topics().at(project_->focused()));
}

void TProjectWindow::editTopic(TTopicEntry* entry, const EditorPlace& place) {
  if (!entry) return;
  // A topic already in an editor: that window comes to the front.
  const std::string title = name_ + ": " + entry->name;
  // An editor is recognized by its role and its title "project: topic", the same format its title
  // takes.
  if (TProgram::deskTop)
    for (TWindow* w : TProgram::deskTop->windows())
      if (auto* r = dynamic_cast<RoleWindow*>(w);
          r && r->windowRole() == WindowRole::topicEditor && w->getTitle(255) == title) {
        w->select();
        // The cursor is moved to the error only when asked to, and only if the hook exists.
        if (place.withError && projectWindowHooks().placeTopicEditor) projectWindowHooks().placeTopicEditor(*w, place);
        return;
      }
  const std::string name = entry->name;
  const uint8_t before = entry->state;
  TTopicEntry* e = project_->beginEdit(entry);
  if (!e) {
    // A topic beginEdit refuses is reported, and the list is redrawn to show its new state.
    errorBox(resourceText(23, msg::kTopicNotLoadable));
    refresh();
    return;
  }
  // Moves the project's focus to the edited topic.
  project_->find(name);
  EditorPlace at = place;
  // Records whether the topic was already changed before editing began.
  at.changed = before == tsChanged;
  TWindow* w = nullptr;
  if (projectWindowHooks().openTopicEditor) w = projectWindowHooks().openTopicEditor(*this, *e, at);
  // If no editor window opened, the topic falls back to changed or loaded, keeping its earlier
  // changed state.
  if (!w) e->state = before == tsChanged ? tsChanged : tsLoaded;
  refresh();
}

void TProjectWindow::newTopic() {
  std::string nameLine = resourceText(29, msg::kNewTopicProposal);
  if (runNewTopicDialog(nameLine) != cmOK || nameLine.empty()) return;
  switch (project_->newTopic(nameLine, now())) {
    case NewTopicResult::created: break;
    // An empty name returns silently; only the failures below give an error box.
    case NewTopicResult::emptyName: return;
    case NewTopicResult::nameExists: errorBox(resourceText(22, msg::kNewTopicExists)); return;
    case NewTopicResult::invalidName:
    case NewTopicResult::busy:
    case NewTopicResult::writeFailed:
      errorBox("The new topic was not created:\r" + fileProblemText(project_->problem()));
      return;
  }
  // Focus moves to the new topic so it shows in the list.
  project_->find(nameLine);
  refresh();
}

bool TProjectWindow::deleteTopic(TTopicEntry* entry, bool confirm) {
  // Without an entry the focused topic is deleted, asking first when confirm is set; a given entry
  // is deleted without asking.
  if (!entry) {
    if (project_->topics().empty()) return false;
    entry = project_->topics().at(project_->focused());
    if (confirm && messageBox(resourceText(24, msg::kDeleteTopicConfirm), mfConfirmation | mfYesNoCancel) != cmYes)
      return false;
  }
  const bool done = reportDelete(project_->deleteTopic(entry));
  // After deleting the last entry, focus moves back to the new last one.
  if (project_->focused() >= project_->topics().size() && !project_->topics().empty())
    project_->setFocused(project_->topics().size() - 1);
  refresh();
  return done;
}

bool TProjectWindow::deleteTopics(const std::vector<TTopicEntry*>& entries) {
  bool done = true;
  for (DeleteTopicResult r : project_->deleteTopics(entries))
    if (r != DeleteTopicResult::deleted && done) done = reportDelete(r);
  if (project_->focused() >= project_->topics().size() && !project_->topics().empty())
    project_->setFocused(project_->topics().size() - 1);
  refresh();
  return done;
}

bool TProjectWindow::reportDelete(DeleteTopicResult result) {
  switch (result) {
    // Only deleted counts as success; every other result shows a box and returns false.
    case DeleteTopicResult::deleted: return true;
    case DeleteTopicResult::inEditor: errorBox(resourceText(21, msg::kDeleteTopicInEditor)); break;
    case DeleteTopicResult::notLoadable: errorBox(resourceText(23, msg::kTopicNotLoadable)); break;
    case DeleteTopicResult::busy:
    case DeleteTopicResult::backupFailed:
    case DeleteTopicResult::writeFailed: errorBox("The topic stays:\r" + fileProblemText(project_->problem())); break;
  }
  return false;
}

void TProjectWindow::reportSave(SaveResult result) {
  switch (result) {
    case srSaved: break;
    // Topics held in an editor are only an information, not an error.
    case srInEditor: infoBox(msg::kTopicsInEditorNoSave); break;
    case srWriteFailed:
    case srBusy: errorBox("Topics stay changed in memory:\r" + fileProblemText(project_->problem())); break;
  }
}

void TProjectWindow::saveFocused() {
  if (project_->topics().empty()) return;
  reportSave(project_->saveTopicFile(project_->topics().at(project_->focused())));
  refresh();
}

void TProjectWindow::saveAll() {
  reportSave(project_->saveAll());
  refresh();
}

void TProjectWindow::unloadFocused() {
  if (project_->topics().empty()) return;
  project_->unloadTopicFile(project_->topics().at(project_->focused()));
  refresh();
}

void TProjectWindow::unloadAll() {
  project_->unloadAll();
  refresh();
}

void TProjectWindow::rescan() {
  // The search line is cleared only when the rescan reports that the project changed.
  if (project_->rescan()) {
    search_->setData("");
    rememberedSearch_.clear();
    search_->drawView();
  }
  refresh();
}

int TProjectWindow::openEditors() const {
  int n = 0;
  if (!TProgram::deskTop) return 0;
  for (TWindow* w : TProgram::deskTop->windows())
    if (auto* r = dynamic_cast<RoleWindow*>(w);
        r && r->windowRole() == WindowRole::topicEditor && sameProject(r->boundProject(), name_))
      ++n;
  return n;
}

bool TProjectWindow::closeChildren() {
  if (!TProgram::deskTop) return true;
  std::vector<TWindow*> children;
  // Windows are collected first and closed afterwards, so the desktop's list is not walked while
  // windows leave it. Link analysis windows are taken whatever project they belong to.
  for (TWindow* w : TProgram::deskTop->windows())
    if (auto* r = dynamic_cast<RoleWindow*>(w)) {
      const bool editor = r->windowRole() == WindowRole::topicEditor && sameProject(r->boundProject(), name_);
      if (editor || r->windowRole() == WindowRole::linkAnalysis) children.push_back(w);
    }
  bool allClosed = true;
  for (TWindow* w : children) {
    TEvent e = TEvent::command(cmClose);
    w->handleEvent(e);
    // A window that stays (its editor asked and was told to wait) keeps
    // this one from going on.
    if (TProgram::deskTop->indexOf(w) >= 0 && (w->state & sfVisible)) allClosed = false;
  }
  return allClosed;
}

void TProjectWindow::takeBack(TTopicEntry* entry, const std::string& text, bool modified, const TRect& editorBounds) {
  project_->takeBack(entry, text, modified);
  // The edited text may have moved positions, so the remembered compiler error no longer fits.
  pendingCompilerError() = PendingCompilerError{};
  // The editor's last bounds are remembered for the next editor.
  programSettings().rect(RememberedRect::editor) = editorBounds;
  refresh();
}

void TProjectWindow::showUndetectable(const std::string& file, int64_t offset, uint16_t code,
                                      const std::string& message) {
  const std::string text = undetectableErrorText(file, offset, code, message);
  messageBoxRect(TRect(0, 0, 55, 14), text, mfError | mfOKButton);
}

void TProjectWindow::openAtError(const LocateResult& located, uint16_t code) {
  if (!located.entry) return;
  EditorPlace place;
  place.withError = true;
  place.offset = located.offsetInTopic;
  place.code = code;
  editTopic(located.entry, place);
}

bool TProjectWindow::compile(bool report) {
  Settings& s = programSettings();
  ProjectCompileReport r =
      compileProject(*project_, s.compiler, progress_, now(), findWarningsWindow(name_) != nullptr);
  // Everything that shows this project's help file or warnings reloads.
  if (TProgram::application) message(TProgram::application, evBroadcast, cmHelpCompiled, &name_);
  // When saving fails the compiler result is not used; the error is reported and false returned.
  if (r.saved != srSaved) {
    reportSave(r.saved);
    refresh();
    return false;
  }
  const CompileResult& c = r.result;
  PendingCompilerError& pending = pendingCompilerError();
  pending.code = c.status;
  pending.file = c.errorFile;
  pending.offset = c.errorPosition;
  pending.includeLevelLeft = c.includeLevelLeft;
  if (!c.fatal() && report) {
    // The statistics box is 8 rows for status 0 or a missing include, otherwise 10.
    const int rows = c.status == 0 || c.status == wcIncludeNotFound ? 8 : 10;
    showStatusUntilKey(45, rows, msg::kCompiledTitle, statisticsText(c), hcCompileStatistics);
  }
  if (r.openWarnings) openWarningsWindow(name_);
  if (c.fatal()) {
    const std::string box = locateMessage(r.located.status);
    if (!box.empty()) infoBox(box);
    // A located error opens the editor at it; otherwise, if the error has no place in any topic,
    // the prepared text is shown.
    if (r.located.entry)
      openAtError(r.located, c.status);
    else if (r.undetectable)
      messageBoxRect(TRect(0, 0, 55, 14), r.undetectableText, mfError | mfOKButton);
  }
  refresh();
  return r.succeeded;
}

void TProjectWindow::runProject() {
  if (!closeChildren()) return;
  const std::string dir = project_->projectDir();
  const std::string hlp = joinPath(dir, name_ + ".HLP");
  const std::string map = project_->mapFilePath();
  // A missing file or one under 10 bytes counts as not built, so an empty help file triggers a
  // compile first; with no topics, or a failed compile, nothing runs.
  auto small = [](const std::string& p) { return !fileExists(p) || fileSize(p) < 10; };
  if (small(map) || small(hlp)) {
    if (project_->topics().empty() || !compile(false)) return;
  }
  if (projectWindowHooks().openLinkAnalysis) projectWindowHooks().openLinkAnalysis(resolvePath(hlp), name_);
}

void TProjectWindow::searchPosition() {
  if (!fileExists(project_->mapFilePath())) {
    errorBox(msg::kNoMapFile);
    return;
  }
  std::string input;
  if (inputBox(msg::kSearchPositionTitle, msg::kSearchPositionLabel, input, kSearchPositionLimit) != cmOK ||
      input.empty())
    return;
  PendingCompilerError& pending = pendingCompilerError();
  // includeLevelLeft comes from the last compile.
  SearchPositionResult r = quillon::searchPosition(*project_, input, pending.includeLevelLeft);
  refresh();
  if (r.status == SearchStatus::illegalInput || r.status == SearchStatus::noMapFile) {
    errorBox(searchPositionMessage(r));
    return;
  }
  if (r.status == SearchStatus::found) {
    // The remembered file and offset change only when the position was found.
    pending.file = r.file;
    pending.offset = r.offsetInFile;
  }
  const std::string box = locateMessage(r.located.status);
  if (!box.empty()) infoBox(box);
  if (r.status != SearchStatus::found || !r.located.entry) {
    errorBox(msg::kPositionNotFound);
    return;
  }
  // The code is set before opening, so the editor treats this place as a found position.
  pending.code = wcPositionFound;
  openAtError(r.located, wcPositionFound);
}

void TProjectWindow::viewWarnings() {
  const std::string path = warningsFilePath(project_->projectDir());
  // An empty warnings file counts as none.
  if (!fileExists(path) || fileSize(path) <= 0) {
    infoBox(msg::kNoWarningsFor + name_);
    return;
  }
  openWarningsWindow(name_);
}

void TProjectWindow::projectSetting() {
  TProjectInfo info;
  readProject(programWorkDir(), name_, ptHelpfile, info);
  if (runProjectSettingDialog(info) != cmOK) return;
  // Name and type are forced, so the dialog cannot move the settings to another project.
  info.name = name_;
  info.type = ptHelpfile;
  if (writeProject(programWorkDir(), info) != 0) {
    errorBox("project.ini could not be written:\rthe settings stay as they were.");
    return;
  }
  // The project's copy changes only after project.ini was written.
  project_->info() = info;
}

void TProjectWindow::buildHelpTextCommand() {
  std::string target;
  if (!chooseCommandFile(cmBuildHelpText, target)) return;
  if (!closeChildren()) return;
  // Save problems are reported but do not stop the build.
  reportSave(project_->saveAll());
  if (BuildResult built = buildHelpText(*project_, target, progress_); !built)
    errorBox("The help text was not written:\r" + fileProblemText(built.problem));
  refresh();
}

void TProjectWindow::importCommand(uint16_t command) {
  std::string file;
  if (!chooseCommandFile(command, file)) return;
  reportSave(project_->saveAll());
  if (!closeChildren()) return;
  // Returns silently when the chosen file does not exist.
  if (!fileExists(file)) return;
  runImport(*this, command, file, progress_);
  // The new topics come in with a rescan; the map file no longer fits.
  removeFile(project_->mapFilePath());
  rescan();
}

void TProjectWindow::exportCommand(uint16_t command) {
  std::string file;
  if (!chooseCommandFile(command, file)) return;
  if (!closeChildren()) return;
  // Any save result other than 0 stops the export with the editor notice.
  if (project_->saveAll() != 0) {
    infoBox(msg::kExportWithEditor);
    return;
  }
  runExport(*this, command, file, progress_);
  refresh();
}

bool TProjectWindow::valid(uint16_t command) {
  // Only close and quit get the extra checks; cmClose also needs the children closed.
  if (command != cmClose && command != cmQuit) return TWindow::valid(command);
  if (command == cmClose && !closeChildren()) return false;
  // At quitting, open topic editors have passed their own check; the
  // shut-down closes them first, and this window saves what they hand back.
  const SaveResult saved = project_->saveAll();
  // srInEditor does not ask; only a write failure or a busy store offers to drop the changes.
  if (saved == srWriteFailed || saved == srBusy) {
    const uint16_t answer =
        messageBox("Changed topics could not be written.\rClose the project anyway\rand lose the changes?",
                   mfError | mfYesButton | mfNoButton);
    if (answer != cmYes) return false;
  }
  return TWindow::valid(command);
}

void TProjectWindow::shutDown() {
  // closing_ keeps the project work from running twice.
  if (project_ && !closing_) {
    closing_ = true;
    project_->unloadAll();
    programSettings().rect(RememberedRect::project) = getBounds();
    if (TWarningsWindow* w = findWarningsWindow(name_)) w->close();
    // The commands are disabled only when no other project window remains.
    if (!anyProjectWindowBut(this))
      for (uint16_t c : kProjectCommands) TView::disableCommand(c);
  }
  // TWindow::shutDown takes the child views with it, so the pointers to them are cleared first.
  list_ = nullptr;
  search_ = nullptr;
  TWindow::shutDown();
}

std::optional<DesktopLine> TProjectWindow::desktopLine() { return projectDesktopLine(name_); }

// ------------------------------------------------------------- finding

TProjectWindow* findProjectWindow(const std::string& name) {
  if (!TProgram::deskTop) return nullptr;
  for (TWindow* w : TProgram::deskTop->windows())
    if (auto* p = dynamic_cast<TProjectWindow*>(w); p && sameProject(p->projectName(), name)) return p;
  return nullptr;
}

TProjectWindow* openHelpProjectWindow(const std::string& name) {
  if (!TProgram::deskTop || !TProgram::application) return nullptr;
  const std::string clean = projectNameWithoutBlanks(name);
  if (checkProjectName(clean) != NameCheck::ok) {
    errorBox("\"" + clean + "\" is no usable project name:\r" + projectNameRuleText());
    return nullptr;
  }
  // An open window for the same project, compared with sameProject, is brought forward instead of
  // opening a second one.
  if (TProjectWindow* open = findProjectWindow(clean)) {
    open->select();
    return open;
  }
  TRect r(0, 0, TProjectWindow::kWidth, TProjectWindow::kHeight);
  auto* w = new TProjectWindow(r, clean);
  TPoint minSize, maxSize;
  w->sizeLimits(minSize, maxSize);
  const TRect desk = TProgram::deskTop->getExtent();
  // A remembered rectangle is fitted to the desktop; otherwise the window is centred, for example
  // x 5 for width 70 on an 80-column desktop, and 0 when the window is wider.
  if (const auto& remembered = programSettings().rect(RememberedRect::project)) {
    w->locate(TProgram::deskTop->fitted(*remembered, minSize));
  } else {
    w->moveTo(std::max(0, (desk.width() - r.width()) / 2), std::max(0, (desk.height() - r.height()) / 2));
  }
  // open() runs only after the window was inserted.
  if (!TProgram::application->insertWindow(w)) return nullptr;
  w->open();
  return w;
}

void sendToProjectWindow(TProjectWindow* window, uint16_t command) {
  if (!window) return;
  TEvent e = TEvent::command(command);
  window->projectCommand(e);
}

void registerProjectWindows(DesktopRegistry& registry) {
  registry.add(kDeskOpen, [](const DesktopLineValue& v) {
    // The bounds are remembered before opening, so openHelpProjectWindow places the window with
    // them.
    if (v.bounds) programSettings().rect(RememberedRect::project) = v.bounds;
    openHelpProjectWindow(v.name);
  });
  registry.add(kDeskWarning, [](const DesktopLineValue& v) { openWarningsWindow(projectNameWithoutBlanks(v.name), v.bounds); });
}

}  // namespace quillon
