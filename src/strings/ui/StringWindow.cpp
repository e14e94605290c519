/*
 * Shows a string-table project as a window whose list viewer and count view both read the entries
 * the window holds. Each change (edit, delete, RC import, transfer) sets modified_, and only open
 * and a successful save clear it. Commands from buttons and menus arrive in handleEvent, which
 * runs the operation and then refresh so the viewer's range, focus and enabled commands follow the
 * list. valid saves on Close and Quit. shutDown nulls the child view pointers, so later calls to
 * refresh and focusEntry do nothing.
 */
#include "strings/ui/StringWindow.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "common/CaseConversion.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/RegularFile.h"
#include "strings/RcImport.h"
#include "strings/StringsMessages.h"
#include "strings/ui/StringEntryDialog.h"
#include "transfer/ui/TransferTool.h"
#include "tv/FileDialog.h"
#include "tv/Menus.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "tv/ResourceFile.h"
#include "ui/Commands.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceStrings.h"
#include "ui/ProjectWindowPlaces.h"
#include "ui/Settings.h"
#include "ui/SettingsDialogs.h"

namespace quillon {

using namespace tv;

namespace {

// Resource scripts larger than this are not read.
constexpr int64_t kMaxScriptSize = int64_t{64} << 20;
void errorBox(const std::string& text) { messageBox(text, mfError | mfOKButton); }

// The first problem lines of a file, for a box.
template <class Problem>
std::string problemLines(const std::vector<Problem>& problems) {
  std::string text;
  for (size_t i = 0; i < problems.size() && i < 3; ++i)
    text += "\rline " + std::to_string(problems[i].line) + ": " + problems[i].text;
  if (problems.size() > 3) text += "\r...";
  return text;
}

// The external editor's command: the setting, else $VISUAL or $EDITOR.
std::string externalEditorSetting() {
  // The program setting wins. An environment variable set to an empty string counts as unset.
  if (!programSettings().externalEditor.empty()) return programSettings().externalEditor;
  for (const char* var : {"VISUAL", "EDITOR"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return {};
}

// Hands the text to the external editor in a private file and takes it
// back (at most 255 bytes); false when nothing came back.
bool editExternally(std::string& text) {
  // The command is split into words. The first "%1" found in any word is replaced by the temporary
  // path; without one, the path is added as the last word, so "vi" runs as "vi
  // /tmp/quillon-XXXXXX" with mkstemp's name. The program is suspended while the editor runs, then
  // resumed and redrawn. The temporary file is unlinked on every path after mkstemp succeeds.
  const std::string setting = externalEditorSetting();
  std::vector<std::string> argv;
  if (setting.empty() || !splitCommandWords(setting, argv) || argv.empty()) {
    errorBox("No external editor is set\r(Options, Preferences).");
    return false;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    errorBox("No file for the external editor\rcan be made.");
    return false;
  }
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  bool placed = false;
  for (std::string& w : argv)
    if (size_t at = w.find("%1"); at != std::string::npos && !placed) {
      w.replace(at, 2, path);
      placed = true;
    }
  if (!placed) argv.push_back(path);
  ProcessResult r;
  if (ok) {
    ProcessRun run;
    run.argv = argv;
    TProgram* app = TProgram::application;
    if (app) app->suspend();
    r = runProcess(run);
    if (app) {
      app->resume();
      app->redrawAll();
    }
  }
  std::string back;
  // The text is read back only if the write was complete and the editor started. The editor's exit
  // is not examined, and at most 1 MiB is read.
  const bool read = ok && r.startError == deNone && readRegularFile(path, 1 << 20, back) == ReadStatus::ok;
  ::unlink(path.c_str());
  if (!ok)
    errorBox("The text could not be handed\rto the external editor.");
  else if (r.startError != deNone)
    messageBox(dosReportLines(r.startError), mfInformation | mfOKButton);
  if (!read) return false;
  // Editors end the file with a line break the text did not have.
  const bool hadEnd = !text.empty() && text.back() == '\n';
  if (!hadEnd && !back.empty() && back.back() == '\n') {
    back.pop_back();
    if (!back.empty() && back.back() == '\r') back.pop_back();
  }
  // The limit applies to the editor's bytes. The caller converts them to caret form and checks the
  // length again on OK.
  if (back.size() > kMaxStringText) back.resize(kMaxStringText);
  text = back;
  return true;
}

}  // namespace

// The texts are handed to the list maker in order, and the first one it refuses stops the write
// with the maker's error. error may be null.
bool writeStringTableResource(const std::string& path, const std::vector<StringResourceText>& texts,
                              std::string* error) {
  TStrListMaker maker;
  for (const StringResourceText& t : texts)
    if (!maker.put(t.id, t.bytes)) {
      if (error) *error = maker.error();
      return false;
    }
  return writeStringsResource(path, maker, error);
}

// ---------------------------------------------------------------- the list

TStringListViewer::TStringListViewer(const TRect& bounds, TScrollBar* vScrollBar, TStringWindow& window)
    : TListViewer(bounds, 1, nullptr, vScrollBar), window_(window) {
  growMode = gfGrowHiY;
}

// Negative item numbers are clamped before the lookup so they do not turn into a huge index, and
// they then return an empty line.
std::string TStringListViewer::getText(int item, int maxLen) {
  const TStringEntry* e = window_.list().at(static_cast<size_t>(std::max(item, 0)));
  if (item < 0 || !e) return {};
  std::string line = stringEntryLine(*e);
  if (maxLen >= 0 && static_cast<int>(line.size()) > maxLen) line.resize(static_cast<size_t>(maxLen));
  return line;
}

// Choosing an item in the viewer sends the same cmEditItem as the Edit button and Enter.
void TStringListViewer::selectItem(int) { message(owner, evCommand, cmEditItem, this); }

void TStringListViewer::handleEvent(TEvent& event) {
  // Enter is taken here only when the list has entries. Otherwise TListViewer gets the key.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter && range > 0) {
    clearEvent(event);
    message(owner, evCommand, cmEditItem, this);
    return;
  }
  TListViewer::handleEvent(event);
}

TEntryCountView::TEntryCountView(const TRect& bounds, const TStringWindow& window) : TView(bounds), window_(window) {
  growMode = gfGrowLoY | gfGrowHiY;
}

void TEntryCountView::draw() {
  // The count is capped at 99999 to fit five columns and is right-aligned with blanks. For
  // example, 42 in a width of 5 becomes "   42".
  std::string n = std::to_string(std::min<size_t>(window_.list().size(), 99999));
  if (n.size() < static_cast<size_t>(size.x)) n.insert(0, static_cast<size_t>(size.x) - n.size(), ' ');
  TDrawBuffer b;
  b.moveStr(0, n, getColor(1));
  writeLine(0, 0, size.x, 1, b);
}

// ---------------------------------------------------------- the window

TStringWindow::TStringWindow(const TRect& bounds, const std::string& name)
    : TWindow(bounds, msg::kStringTitlePrefix + upperCase(projectNameWithoutBlanks(name)), wnNoNumber),
      name_(projectNameWithoutBlanks(name)) {
  // Everything is laid out against the window's height h: the list runs from row 2 to h - 4, and
  // the buttons sit at h - 3. Broadcasts are added to the event mask so cmTransfer reaches
  // handleEvent.
  options |= ofTileable;
  helpCtx = hcProjectWindow;
  eventMask |= evBroadcast;
  const int h = size.y;
  auto* bar = new TScrollBar(TRect(69, 2, 70, h - 4));
  bar->growMode = gfGrowHiY;
  insert(bar);
  listView_ = new TStringListViewer(TRect(1, 2, 69, h - 4), bar, *this);
  listView_->helpCtx = hcProjectWindow;
  insert(listView_);
  insert(new TLabel(TRect(1, 1, 69, 2), resourceText(41, msg::kStringColumnHeading), listView_));
  // Views passed through this lambda stay on the bottom rows when the window is resized.
  auto bottom = [](TView* v) {
    v->growMode = gfGrowLoY | gfGrowHiY;
    return v;
  };
  const int y = h - 3;
  insert(bottom(new TButton(TRect(1, y, 14, y + 2), resourceText(skButtonNew, "~N~ew"), cmNewItem, bfNormal)));
  insert(bottom(new TButton(TRect(14, y, 27, y + 2), resourceText(skButtonEdit, "~E~dit"), cmEditItem, bfDefault)));
  insert(
      bottom(new TButton(TRect(27, y, 41, y + 2), resourceText(skButtonDelete, "~D~elete"), cmDeleteItem, bfNormal)));
  count_ = new TEntryCountView(TRect(43, y, 48, y + 1), *this);
  insert(count_);
  insert(bottom(new TStaticText(TRect(49, y, 54, y + 1), resourceText(43, msg::kStringCountCaption))));
  insert(bottom(
      new TButton(TRect(56, y, 70, y + 2), resourceText(skButtonLocalMenu, "E~x~tras"), cmMenuExtras, bfNormal)));
  listView_->select();
}

const TPalette& TStringWindow::getPalette() const {
  // Drawn as a gray dialog, whose colours its controls expect.
  static const TPalette gray = [] {
    TPalette p;
    for (int i = 0x20; i <= 0x3F; ++i) p += static_cast<char>(i);
    return p;
  }();
  return gray;
}

std::string TStringWindow::projectDir() const { return programWorkDir() + name_; }
std::string TStringWindow::listPath() const { return joinPath(projectDir(), kStringListName); }

// After shutDown has nulled the viewer, this returns 0.
int TStringWindow::focused() const { return listView_ ? listView_->focused : 0; }

// Whatever could be parsed is shown, even from a damaged file. modified_ is cleared, so a damaged
// list is rewritten only after a change. A missing file gives an empty list and no box.
void TStringWindow::open() {
  readProject(programWorkDir(), name_, ptStringtable, info_);
  StringListLoad load = loadStringList(listPath());
  list_ = std::move(load.list);
  modified_ = false;
  refresh();
  if (load.status == StringListStatus::unreadable) {
    errorBox(msg::kListUnreadable + load.reason);
  } else if (!load.problems.empty()) {
    messageBoxRect(TRect(0, 0, 64, 12),
                   msg::kListDamagedBox + problemLines(load.problems) + "\r" + msg::kListKeptAsBackup,
                   mfError | mfOKButton);
  }
}

// setRange follows the list's size, and the focus is clamped back into range; after the last entry
// is deleted, the focus moves to the new last one. Commands are enabled only while this window has
// the focus.
void TStringWindow::refresh() {
  if (!listView_) return;
  const int n = static_cast<int>(list_.size());
  listView_->setRange(n);
  if (n > 0) listView_->focusItemNum(std::clamp(listView_->focused, 0, n - 1));
  listView_->drawView();
  if (count_) count_->drawView();
  if (state & sfFocused) enableCommands();
}

// The range is set first because an insert may have grown the list past the viewer's range.
void TStringWindow::focusEntry(int index) {
  if (!listView_ || index < 0) return;
  listView_->setRange(static_cast<int>(list_.size()));
  listView_->focusItemNum(index);
  listView_->drawView();
}

// Edit and Delete are disabled when the list is empty. The commands are enabled and disabled for
// the whole program, which is why setState repeats this on focus.
void TStringWindow::enableCommands() {
  for (uint16_t c : kProjectCommands) TView::enableCommand(c);
  TView::enableCommand(cmNewItem);
  // Importing is what a new, empty table needs most: the local menu stays.
  TView::enableCommand(cmMenuExtras);
  for (uint16_t c : {uint16_t{cmEditItem}, uint16_t{cmDeleteItem}}) {
    if (list_.empty())
      TView::disableCommand(c);
    else
      TView::enableCommand(c);
  }
}

// When focus comes back, the command states are set again, because another window may have changed
// them meanwhile.
void TStringWindow::setState(uint16_t aState, bool enable) {
  TWindow::setState(aState, enable);
  if (aState == sfFocused && enable && listView_) {
    enableCommands();
    if (count_) count_->drawView();
  }
}

// The width is fixed at kWidth, and only the height can grow.
void TStringWindow::sizeLimits(TPoint& min, TPoint& max) {
  TWindow::sizeLimits(min, max);
  min = {kWidth, kMinHeight};
  max.x = kWidth;
}

void TStringWindow::handleEvent(TEvent& event) {
  if (event.what == evCommand) {
    bool handled = true;
    // Each command handled here ends with refresh.
    switch (event.message.command) {
      case cmNewItem:
        clearEvent(event);
        editRun(true);
        break;
      case cmEditItem:
        clearEvent(event);
        if (!list_.empty()) editRun(false);
        break;
      case cmDeleteItem:
        clearEvent(event);
        deleteFocused();
        break;
      case cmMenuExtras:
        clearEvent(event);
        localMenu();
        break;
      case cmImportRC:
        clearEvent(event);
        importRcCommand();
        break;
      default: handled = false;
    }
    if (handled) {
      refresh();
      return;
    }
  }
  // Alt-F10 opens the same local menu as the Extras button.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbAltF10) {
    clearEvent(event);
    localMenu();
    return;
  }
  // The broadcast is cleared only when this window was the source and did the transfer. Otherwise
  // it is left for other views, and TWindow does not see it.
  if (event.what == evBroadcast && event.message.command == cmTransfer) {
    if (transferFromHere(event.message.infoPtr)) clearEvent(event);
    return;
  }
  TWindow::handleEvent(event);
}

// The event is cleared before dispatch, so project commands this window does not know end here
// too.
void TStringWindow::projectCommand(TEvent& event) {
  const uint16_t c = event.message.command;
  clearEvent(event);
  switch (c) {
    case cmCompileProject: compile(); break;
    case cmProjectSettings: projectSetting(); break;
    case cmSaveProject: save(); break;
    default: break;
  }
  refresh();
}

// ------------------------------------------------------------ operations

bool TStringWindow::insertEntry(const TStringEntry& e) {
  // A duplicate key inserts nothing and changes nothing, and the result is false.
  const long at = list_.insert(e);
  if (at < 0) return false;
  modified_ = true;
  focusEntry(static_cast<int>(at));
  if (count_) count_->drawView();
  return true;
}

// The three dialog commands are enabled before the run. The dialog is placed at its remembered
// bounds fitted to the desktop, or else centred by hand; ofCentered is then cleared so execView
// keeps that place. Each pass of the outer loop edits the focused entry, or starts blank when
// creating or when the list is empty; while creating, Next and Previous therefore start another
// new entry. Cancel ends the run but keeps the entries accepted in earlier passes.
void TStringWindow::editRun(bool creating) {
  if (!TProgram::deskTop) return;
  for (uint16_t c : {uint16_t{cmExternalEditorEntry}, uint16_t{cmNextEntry}, uint16_t{cmPrevEntry}})
    TView::enableCommand(c);
  TStringEntryDialog d;
  if (const auto& r = TStringEntryDialog::rememberedBounds()) {
    TPoint minSize, maxSize;
    d.sizeLimits(minSize, maxSize);
    d.locate(TProgram::deskTop->fitted(*r, minSize));
  } else {
    d.moveTo(std::max(0, (TProgram::deskTop->size.x - d.size.x) / 2),
             std::max(0, (TProgram::deskTop->size.y - d.size.y) / 2));
  }
  d.options &= static_cast<uint16_t>(~ofCentered);
  for (;;) {
    long editing = -1;
    StringEntryData data;
    if (!creating && !list_.empty()) {
      // This clamp keeps the index inside the list even if the viewer's focus is stale.
      editing = std::clamp<long>(focused(), 0, static_cast<long>(list_.size()) - 1);
      data = entryToData(*list_.at(static_cast<size_t>(editing)));
    }
    d.setEntryData(data);
    uint16_t command = cmCancel;
    TStringEntry e;
    for (;;) {
      d.focusConstant();
      command = TProgram::deskTop->execView(&d);
      if (command == cmExternalEditorEntry) {
        StringEntryData now = d.entryData();
        if (editExternally(now.text)) {
          // Back in caret notation, then shown as the editor shows it.
          now.text = caretToEditor(editorToCaret(now.text));
          d.setEntryData(now);
        }
        continue;
      }
      if (command == cmCancel) {
        TStringEntryDialog::rememberedBounds() = d.getBounds();
        return;
      }
      const StringEntryData taken = d.entryData();
      if (!dataToEntry(taken, e)) {
        errorBox("The ID is a number\rfrom 0 to 65535.");
        continue;
      }
      // Each CR or LF byte becomes two characters in caret form, so text that fits the memo can be
      // too long here. For example, 252 bytes with one CR LF become 254 characters, and 254 bytes
      // with one CR LF become 256.
      if (e.text.size() > kMaxStringText) {
        errorBox("The text is longer than 255 characters\rwith its line breaks written as ^m^j.");
        continue;
      }
      // The entry being edited is left out of the test, so keeping its own id or constant is not a
      // clash.
      switch (checkStringEntry(list_, e, editing)) {
        case StringEntryCheck::ok: break;
        case StringEntryCheck::emptyText: errorBox(resourceText(38, msg::kEntryTextEmpty)); continue;
        case StringEntryCheck::idInUse: errorBox(resourceText(39, msg::kEntryIdInUse)); continue;
        case StringEntryCheck::constantInUse: errorBox(resourceText(40, msg::kEntryConstantInUse)); continue;
      }
      // A key held by another entry is refused here, so the insert below always finds its key
      // free.
      const long same = list_.indexOf(e);
      if (same >= 0 && same != editing) {
        // Two entries without a constant and with id 0 would share one key.
        errorBox("Another entry has this ID\rand this constant.");
        continue;
      }
      break;
    }
    // The entry is removed and inserted again because a changed key can move it to another index.
    // The focus follows it to that new index.
    if (editing >= 0) list_.remove(static_cast<size_t>(editing));
    const long at = list_.insert(e);
    modified_ = true;
    refresh();
    focusEntry(static_cast<int>(at));
    if (command == cmOK) break;
    const int n = static_cast<int>(list_.size());
    // At the last entry Next finds no entry after it, so the next pass edits the same entry again.
    // Previous behaves the same way at the first entry.
    if (command == cmNextEntry && focused() < n - 1) focusEntry(focused() + 1);
    if (command == cmPrevEntry && focused() > 0) focusEntry(focused() - 1);
  }
  // After OK the bounds are stored as well, so the next run opens where this one closed.
  TStringEntryDialog::rememberedBounds() = d.getBounds();
}

// There is no confirmation. refresh later clamps the focus if the last entry was removed.
void TStringWindow::deleteFocused() {
  if (list_.empty()) return;
  list_.remove(static_cast<size_t>(focused()));
  modified_ = true;
}

// The progress box lives in its own scope, so it is closed before any result is shown. The
// compiler gets its options from the program settings and writeStringTableResource as its resource
// writer. Up to three errors are shown, or the first warning when there are no errors.
bool TStringWindow::compile(bool waitForKey) {
  const std::string title = msg::kCompilingStringsTitle;
  StringCompileResult r;
  {
    TProgressBox box(45, 6, title, "");
    box.showNow();
    const CompilerOptions& c = programSettings().compiler;
    StringCompileOptions options;
    options.createInclude = c.createInclude;
    options.constantWidth = c.topicTab;
    r = compileStringTable(projectDir(), name_, list_, info_, options, writeStringTableResource);
  }
  std::string text = "\r\x03" + std::to_string(r.entries) + resourceText(10, msg::kStringsCompiled);
  if (waitForKey) showStatusUntilKey(45, 6, title, text, helpCtx);
  if (!r.errors.empty()) {
    std::string box;
    for (size_t i = 0; i < r.errors.size() && i < 3; ++i) box += (i ? "\r" : "") + r.errors[i];
    messageBoxRect(TRect(0, 0, 64, 12), box, mfError | mfOKButton);
  } else if (!r.warnings.empty()) {
    messageBoxRect(TRect(0, 0, 64, 12), r.warnings.front(), mfWarning | mfOKButton);
  }
  return r.ok;
}

// The settings are read from the file, not from info_. The name and type are forced back, and
// info_ changes only when project.ini was written.
void TStringWindow::projectSetting() {
  TProjectInfo info;
  readProject(programWorkDir(), name_, ptStringtable, info);
  if (runProjectSettingDialog(info) != cmOK) return;
  info.name = name_;
  info.type = ptStringtable;
  if (writeProject(programWorkDir(), info) != 0) {
    errorBox("project.ini could not be written:\rthe settings stay as they were.");
    return;
  }
  info_ = info;
}

void TStringWindow::localMenu() {
  // The one-item menu opens at the Extras button's position.
  TMenu menu{TMenuItem::item(msg::kImportRcMenu, cmImportRC, kbNoKey, hcProjectWindow)};
  popupMenu(makeGlobal(TPoint{56, size.y - 3}), std::move(menu), this);
}

void TStringWindow::importRcCommand() {
  if (!TProgram::deskTop) return;
  TFileDialog d("*.RC", msg::kImportRcTitle, msg::kImportRcLabel, fdOpenButton, hlResourceScript);
  // Cancel and an empty file name both import nothing.
  if (TProgram::deskTop->execView(&d) == cmCancel) return;
  const std::string file = d.getFileName();
  if (!file.empty()) importRc(file);
}

// modified_ is set only when entries were added. The box lists only problems marked as errors,
// preceded by the number of entries added.
size_t TStringWindow::importRc(const std::string& file) {
  std::string text;
  if (ReadStatus s = readRegularFile(file, kMaxScriptSize, text); s != ReadStatus::ok) {
    errorBox(msg::kRcUnreadable + std::string(readStatusText(s)));
    return 0;
  }
  const RcImportResult r = importRcStrings(text, list_);
  if (r.added > 0) modified_ = true;
  refresh();
  if (r.damaged()) {
    std::vector<RcProblem> errors;
    for (const RcProblem& p : r.problems)
      if (p.error) errors.push_back(p);
    messageBoxRect(TRect(0, 0, 64, 12),
                   std::to_string(r.added) + msg::kRcImported + "\rThe script is damaged:" + problemLines(errors),
                   mfError | mfOKButton);
  }
  return r.added;
}

// When nothing was changed, nothing is written. On failure modified_ stays set, so valid asks
// before the window closes.
bool TStringWindow::save() {
  if (!modified_) return true;
  const StringListSave s = saveStringList(listPath(), list_);
  if (!s.ok) {
    errorBox(msg::kListNotSaved + s.file + ": " + s.reason);
    return false;
  }
  modified_ = false;
  return true;
}

// Only a pending request from this window to another string window, in one of the two modes, is
// carried out. pending is cleared so no other view repeats it. The target is marked modified and
// refocused only when an entry was put in.
bool TStringWindow::transferFromHere(void* info) {
  auto* request = static_cast<TTransferRequest*>(info);
  if (!request || !request->pending || request->source != this) return false;
  auto* target = dynamic_cast<TStringWindow*>(request->target);
  if (!target || target == this) return false;
  if (request->mode != tmReplaceExisting && request->mode != tmCopyMissing) return false;
  request->pending = false;
  const long last = transferStringEntries(list_, target->list_, request->mode == tmReplaceExisting);
  if (last >= 0) {
    target->modified_ = true;
    target->refresh();
    target->focusEntry(static_cast<int>(last));
  }
  refresh();
  return true;
}

// Only Close and Quit save. When saving fails, the window closes only if the answer is Yes.
bool TStringWindow::valid(uint16_t command) {
  if (command != cmClose && command != cmQuit) return TWindow::valid(command);
  if (!save()) {
    const uint16_t answer = messageBox(msg::kListCloseAnyway, mfError | mfYesButton | mfNoButton);
    if (answer != cmYes) return false;
  }
  return TWindow::valid(command);
}

// closing_ makes the bounds and command handling run once. Project commands are disabled only when
// no other project window remains. The child pointers are nulled before TWindow::shutDown removes
// the children.
void TStringWindow::shutDown() {
  if (!closing_) {
    closing_ = true;
    programSettings().rect(RememberedRect::stringTable) = getBounds();
    if (!anyProjectWindowBut(this))
      for (uint16_t c : kProjectCommands) TView::disableCommand(c);
  }
  listView_ = nullptr;
  count_ = nullptr;
  TWindow::shutDown();
}

std::optional<DesktopLine> TStringWindow::desktopLine() { return stringTableDesktopLine(name_); }

// ------------------------------------------------------------- finding

TStringWindow* findStringWindow(const std::string& name) { return findWindowOfProject<TStringWindow>(name); }

TStringWindow* openStringTableWindow(const std::string& name) { return openWindowOfProject<TStringWindow>(name, RememberedRect::stringTable); }

}  // namespace quillon
