/*
 * Shows a project's menu list in a window of buttons and a list viewer, and routes each button,
 * key and project command to an edit, the RC import, the Pascal export, the compile or a try.
 * Edits go through editor_ and come back as a MenuEditResult, which apply turns into the modified
 * flag, a refresh, a focus and an error box. A try builds the menu with MenuTry, hides the
 * desktop's windows and puts up emulated views; each view keeps a back pointer to the window and
 * reports its end through tryViewGone, while dropTryView cuts that link before destroying it.
 * moveSource_ holds the first half of a two-step move and is dropped by any other window command,
 * by Ins, Del and Shift+Ins, and when the window gets the focus.
 */
#include "menus/ui/MenuWindow.h"

#include <algorithm>

#include "common/CaseConversion.h"
#include "common/WarningsFile.h"
#include "menus/MenuSource.h"
#include "menus/ui/EditMenuItemDialog.h"
#include "menus/ui/MenuTexts.h"
#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "project/ui/WarningsWindow.h"
#include "scanner/ConstantScanner.h"
#include "tv/FileDialog.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/DialogHelpers.h"
#include "ui/ProgramPlaces.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceStrings.h"
#include "ui/ProjectWindowPlaces.h"
#include "ui/Settings.h"
#include "ui/SettingsDialogs.h"

namespace quillon {

using namespace tv;

namespace {

void errorBox(const std::string& text) { messageBox(text, mfError | mfOKButton); }
void infoBox(const std::string& text) { messageBox(text, mfInformation | mfOKButton); }

// Converts one TryNode recursively; every item sends kTryCommand with no key and keeps the node's
// help context and hotkey text.
TMenuItem emulatedItem(const TryNode& n) {
  switch (n.kind) {
    case TryNode::line: return TMenuItem::separator();
    case TryNode::submenu: {
      TMenu sub;
      for (const TryNode& c : n.children) sub.items.push_back(emulatedItem(c));
      // An empty name would read as a separator.
      return TMenuItem::submenu(n.text.empty() ? " " : n.text, std::move(sub), n.helpContext);
    }
    case TryNode::item: break;
  }
  return TMenuItem::item(n.text.empty() ? " " : n.text, kTryCommand, kbNoKey, n.helpContext, n.hotkeyText);
}

}  // namespace

// The try's status text on the bottom line, in the status line's colours.
class TTryStatusView : public TView {
 public:
  TTryStatusView(const TRect& bounds, TMenuWindow* window) : TView(bounds), window_(window) {
    // Grows with the application's bottom edge, so it stays on the last row.
    growMode = gfGrowLoY | gfGrowHiY | gfGrowHiX;
  }
  // Deleted by the program's own teardown without a shutDown first.
  ~TTryStatusView() override {
    if (window_) window_->tryViewGone(this);
  }
  // Both paths report; shutDown then clears window_, so the destructor that follows does not
  // report a second time.
  void shutDown() override {
    if (window_) window_->tryViewGone(this);
    window_ = nullptr;
    TView::shutDown();
  }
  TMenuWindow* window_;
  const TPalette& getPalette() const override {
    static const TPalette p("\x02", 1);
    return p;
  }
  void draw() override {
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(1), size.x);
    b.moveStr(0, msg::kTryStatusText, getColor(1), size.x);
    writeLine(0, 0, size.x, 1, b);
  }
};

// "Menu emulation": its one button ends the try of a menu bar.
class TMenuEmulationDialog : public TDialog {
 public:
  explicit TMenuEmulationDialog(TMenuWindow* window)
      : TDialog(TRect(0, 0, 33, 7), msg::kMenuEmulationTitle), window_(window) {
    // Centered; the close flag is cleared, so the frame offers no close icon and the button ends
    // the try.
    options |= ofCentered;
    flags &= static_cast<uint8_t>(~wfClose);
    helpCtx = hcMenuTry;
    insert(new TButton(TRect(1, 2, 32, 6), msg::kEndEmulation, cmEndEmulation, bfDefault));
  }
  void handleEvent(TEvent& event) override {
    if (event.what == evCommand && event.message.command == cmEndEmulation) {
      clearEvent(event);
      // endTry destroys this dialog through dropTryView, which clears window_ first.
      if (window_) window_->endTry();
      return;
    }
    TDialog::handleEvent(event);
  }
  ~TMenuEmulationDialog() override {
    if (window_) window_->tryViewGone(this);
  }
  void shutDown() override {
    if (window_) window_->tryViewGone(this);
    window_ = nullptr;
    TDialog::shutDown();
  }
  TMenuWindow* window_;
};

// The emulated menu bar.
class TTryBar : public TMenuBar {
 public:
  TTryBar(const TRect& bounds, TMenu menu, TMenuWindow* window) : TMenuBar(bounds, std::move(menu)), window_(window) {}
  ~TTryBar() override {
    if (window_) window_->tryViewGone(this);
  }
  void shutDown() override {
    if (window_) window_->tryViewGone(this);
    window_ = nullptr;
    TMenuBar::shutDown();
  }
  TMenuWindow* window_;
};

// The tried popup. While it is up the status line turns Esc into
// cmEndEmulation, which ends the try like Esc would close the popup.
class TTryPopup : public TMenuPopup {
 public:
  using TMenuPopup::TMenuPopup;
  void getEvent(TEvent& event) override {
    TMenuPopup::getEvent(event);
    // Turning the command into Esc lets the popup close itself as it would on a real Esc, so
    // execView returns and endPopupTry runs.
    if (event.what == evCommand && event.message.command == cmEndEmulation) event = TEvent::key(kbEsc);
  }
};

TMenu emulatedMenu(const TryMenu& menu) {
  TMenu m;
  for (const TryNode& n : menu.items) m.items.push_back(emulatedItem(n));
  return m;
}

// ---------------------------------------------------------------- the list

TMenuListViewer::TMenuListViewer(const TRect& bounds, TScrollBar* vScrollBar, TMenuWindow& window)
    : TListViewer(bounds, 1, nullptr, vScrollBar), window_(window) {
  growMode = gfGrowHiY;
}

std::string TMenuListViewer::getText(int item, int maxLen) {
  // Indices the list has no entry for are drawn as empty lines.
  const TMenuEntry* e = item >= 0 ? window_.list().at(static_cast<size_t>(item)) : nullptr;
  if (!e) return {};
  std::string line = menuEntryDisplayText(*e, maxLen);
  if (maxLen >= 0 && static_cast<int>(line.size()) > maxLen) line.resize(static_cast<size_t>(maxLen));
  return line;
}

// Choosing an entry asks the window to edit it, as the Edit button would.
void TMenuListViewer::selectItem(int) { message(owner, evCommand, cmEditItem, this); }

void TMenuListViewer::handleEvent(TEvent& event) {
  // Enter edits only when the list has entries; on an empty list it passes on to the base handler.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter && range > 0) {
    clearEvent(event);
    message(owner, evCommand, cmEditItem, this);
    return;
  }
  TListViewer::handleEvent(event);
}

// ---------------------------------------------------------- the window

TMenuWindow::TMenuWindow(const TRect& bounds, const std::string& name)
    : TWindow(bounds, msg::kMenuTitlePrefix + upperCase(projectNameWithoutBlanks(name)), wnNoNumber), name_(projectNameWithoutBlanks(name)) {
  options |= ofTileable;
  helpCtx = hcMenuWindow;
  const int b = size.y - 1;
  auto* bar = new TScrollBar(TRect(40, 2, 41, b));
  bar->growMode = gfGrowHiY;
  insert(bar);
  listView_ = new TMenuListViewer(TRect(1, 2, 40, b), bar, *this);
  listView_->helpCtx = hcMenuWindow;
  insert(listView_);
  insert(new TLabel(TRect(1, 1, 20, 2), msg::kMenuListLabel, listView_));
  auto button = [this](const TRect& r, const std::string& title, uint16_t command, uint8_t flags) {
    auto* v = new TButton(r, title, command, flags);
    insert(v);
    return v;
  };
  button(TRect(41, 2, 55, 4), resourceText(skButtonNew, "~N~ew"), cmNewItem, bfNormal);
  button(TRect(55, 4, 69, 6), resourceText(skButtonEdit, "~E~dit"), cmEditItem, bfDefault);
  button(TRect(41, 4, 55, 6), msg::kInsertLineButton, cmInsertLine, bfNormal);
  button(TRect(55, 6, 69, 8), resourceText(skButtonDelete, "~D~elete"), cmDeleteItem, bfNormal);
  button(TRect(41, 6, 55, 8), msg::kMoveButton, cmMoveItem, bfNormal);
  // The last two stay on the bottom edge when the window grows.
  button(TRect(41, b - 2, 55, b), msg::kTryButton, cmTryMenu, bfNormal)->growMode = gfGrowLoY | gfGrowHiY;
  // Kept so the local menu can open at this button.
  extras_ = button(TRect(55, b - 2, 69, b), resourceText(skButtonLocalMenu, "E~x~tras"), cmMenuExtras, bfNormal);
  extras_->growMode = gfGrowLoY | gfGrowHiY;
  listView_->select();
}

TMenuWindow::~TMenuWindow() {
  // Deleted in the program's teardown while a try ran: what is left of the
  // try goes with its owners and must not call back.
  if (tryOpen_) contextHelpFile().clear();
  // The try's views outlive this window here: their back pointers are cleared, so their own
  // destructors do not call tryViewGone on a deleted window.
  if (tryBar_) tryBar_->window_ = nullptr;
  if (tryStatus_) tryStatus_->window_ = nullptr;
  if (tryDialog_) tryDialog_->window_ = nullptr;
}

const TPalette& TMenuWindow::getPalette() const {
  // Drawn as a gray dialog, whose colours its controls expect.
  static const TPalette gray = [] {
    TPalette p;
    for (int i = 0x20; i <= 0x3F; ++i) p += static_cast<char>(i);
    return p;
  }();
  return gray;
}

std::string TMenuWindow::projectDir() const { return programWorkDir() + name_; }

int TMenuWindow::focused() const { return listView_ ? listView_->focused : 0; }

void TMenuWindow::open() {
  MenuListLoad load = loadMenuList(projectDir());
  list_ = std::move(load.list);
  modified_ = false;
  moveSource_ = -1;
  // refresh clamps the old focus into the new list.
  refresh();
  if (!load.reason.empty()) {
    errorBox(msg::kMenuListUnreadable + load.reason);
  } else if (!load.notes.empty()) {
    std::string text = msg::kMenuListDamaged;
    // At most the first three notes are shown.
    for (size_t i = 0; i < load.notes.size() && i < 3; ++i) text += "\r" + load.notes[i];
    messageBoxRect(TRect(0, 0, 64, 12), text, mfWarning | mfOKButton);
  }
}

void TMenuWindow::refresh() {
  if (!listView_) return;
  const int n = static_cast<int>(list_.size());
  listView_->setRange(n);
  // An old focus past a shorter list moves to its last entry; with 0 entries the focus is left
  // alone.
  if (n > 0) listView_->focusItemNum(std::clamp(listView_->focused, 0, n - 1));
  listView_->drawView();
  // Commands are touched only while this window has the focus, so a refresh in the background does
  // not change another window's command set.
  if (state & sfFocused) enableCommands();
}

void TMenuWindow::focusEntry(int index) {
  // Out-of-range indices are ignored.
  if (!listView_ || index < 0 || index >= static_cast<int>(list_.size())) return;
  listView_->setRange(static_cast<int>(list_.size()));
  listView_->focusItemNum(index);
  listView_->drawView();
}

void TMenuWindow::enableCommands() {
  // Project commands on, editor commands off; New and Extras always stay on, while the five that
  // need an entry follow whether the list is empty.
  for (uint16_t c : kProjectCommands) TView::enableCommand(c);
  for (uint16_t c : kEditorCommands) TView::disableCommand(c);
  TView::enableCommand(cmNewItem);
  TView::enableCommand(cmMenuExtras);
  for (uint16_t c : {cmEditItem, cmInsertLine, cmDeleteItem, cmMoveItem, cmTryMenu}) {
    if (list_.empty())
      TView::disableCommand(c);
    else
      TView::enableCommand(c);
  }
}

void TMenuWindow::setState(uint16_t aState, bool enable) {
  TWindow::setState(aState, enable);
  // Gaining the focus cancels a pending move; this is why moveStep shows its box before storing
  // the source.
  if (aState == sfFocused && enable && listView_) {
    moveSource_ = -1;
    enableCommands();
  }
}

void TMenuWindow::sizeLimits(TPoint& min, TPoint& max) {
  TWindow::sizeLimits(min, max);
  // The width is fixed at kWidth; only the height can change, from kMinHeight up.
  min = {kWidth, kMinHeight};
  max.x = kWidth;
}

void TMenuWindow::handleEvent(TEvent& event) {
  if (event.what == evCommand) {
    const uint16_t c = event.message.command;
    // Any command but Move cancels a pending move, so the two Move steps must follow each other
    // with no other command between.
    if (c != cmMoveItem) moveSource_ = -1;
    bool handled = true;
    switch (c) {
      case cmNewItem: editEntry(true); break;
      case cmEditItem:
        if (!list_.empty()) editEntry(false);
        break;
      case cmDeleteItem: deleteEntry(); break;
      case cmInsertLine: insertLine(); break;
      case cmMoveItem: moveStep(); break;
      case cmTryMenu: tryMenu(); break;
      case cmMenuExtras: localMenu(); break;
      case cmImportRC: importRcCommand(); break;
      case cmExportSource: exportSourceCommand(); break;
      case cmCompileProject: compile(); break;
      case cmViewWarnings: viewWarnings(); break;
      case cmProjectSettings: projectSetting(); break;
      default: handled = false;
    }
    if (handled) {
      clearEvent(event);
      return;
    }
  }
  if (event.what == evKeyDown) {
    const uint16_t k = event.keyDown.keyCode;
    bool handled = true;
    // Ctrl+Ins and Alt+F10 leave a pending move in place; the other keys here cancel it.
    switch (k) {
      case kbIns:
        moveSource_ = -1;
        editEntry(true);
        break;
      case kbDel:
        moveSource_ = -1;
        deleteEntry();
        break;
      case kbCtrlIns: copyEntry(); break;
      case kbShiftIns:
        moveSource_ = -1;
        pasteEntry();
        break;
      case kbAltF10: localMenu(); break;
      default: handled = false;
    }
    if (handled) {
      clearEvent(event);
      return;
    }
  }
  TWindow::handleEvent(event);
}

void TMenuWindow::projectCommand(TEvent& event) {
  // Project commands routed to this window; unlike handleEvent, this path also saves.
  const uint16_t c = event.message.command;
  clearEvent(event);
  moveSource_ = -1;
  switch (c) {
    case cmCompileProject: compile(); break;
    case cmViewWarnings: viewWarnings(); break;
    case cmProjectSettings: projectSetting(); break;
    case cmSaveProject: save(); break;
    default: break;
  }
}

// ------------------------------------------------------------ operations

void TMenuWindow::apply(const MenuEditResult& r) {
  // The error box comes after the refresh and focus, so it stands over the list as it now is.
  if (r.changed) modified_ = true;
  refresh();
  if (r.focus >= 0) focusEntry(r.focus);
  if (r.error) errorBox(*r.error);
}

void TMenuWindow::editEntry(bool creating) {
  if (!TProgram::deskTop) return;
  if (!creating && list_.empty()) return;
  MenuItemFields fields;
  if (!creating) {
    // The fields of the focused entry are fetched first; an error there leaves the dialog
    // unopened.
    const MenuEditResult r = editor_.fieldsForEdit(focused(), fields);
    if (r.error) {
      errorBox(*r.error);
      return;
    }
  }
  TEditMenuItemDialog d(name_, creating);
  d.setFields(fields);
  // Only OK applies: New inserts at the focused entry, Edit replaces it.
  if (dialog::execute(&d) != cmOK) return;
  apply(creating ? editor_.insertNew(focused(), d.fields()) : editor_.replace(focused(), d.fields()));
}

void TMenuWindow::insertLine() { apply(editor_.insertLine(focused())); }

void TMenuWindow::deleteEntry() {
  if (list_.empty()) return;
  apply(editor_.remove(focused()));
}

void TMenuWindow::copyEntry() {
  if (!list_.empty()) editor_.copy(focused());
}

void TMenuWindow::pasteEntry() {
  if (!MenuEditor::clipboardHoldsEntry()) return;
  apply(editor_.paste(focused()));
}

void TMenuWindow::moveStep() {
  if (list_.empty()) return;
  // First press: remembers the source and waits. Second press: moves it to the entry focused now.
  // Example: Move on entry 2, focus entry 5, Move again gives move(2, 5, whole).
  if (moveSource_ < 0) {
    // The box first: closing it gives the window the focus back, which
    // would cancel a move already pending.
    infoBox(msg::kMoveFocusTarget);
    moveSource_ = focused();
    return;
  }
  const int source = moveSource_;
  const int target = focused();
  moveSource_ = -1;
  bool whole = false;
  // Only a head moved elsewhere asks whether its whole submenu goes with it.
  if (source != target && editor_.isSubmenuHead(source))
    whole = messageBox(msg::kMoveWholeSubmenu, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
  apply(editor_.move(source, target, whole));
  moveSource_ = -1;
}

// ------------------------------------------------------------------ try

void TMenuWindow::hideDesktop() {
  // Only visible windows are recorded, so showDesktop does not show windows that were already
  // hidden.
  hidden_.clear();
  if (!TProgram::deskTop) return;
  for (TWindow* w : TProgram::deskTop->windows())
    if (w->state & sfVisible) hidden_.push_back(w);
  for (TView* v : hidden_) v->hide();
}

void TMenuWindow::showDesktop() {
  if (!TProgram::deskTop) return;
  // Only what the try hid comes back; a window closed meanwhile is gone
  // from the desktop and skipped.
  const std::vector<TWindow*> now = TProgram::deskTop->windows();
  for (auto it = hidden_.rbegin(); it != hidden_.rend(); ++it)
    if (std::find(now.begin(), now.end(), *it) != now.end()) (*it)->show();
  hidden_.clear();
  select();
}

void TMenuWindow::tryMenu() {
  TProgram* app = TProgram::application;
  // A second try while one runs is refused.
  if (!app || !TProgram::deskTop || list_.empty() || trying()) return;
  std::optional<TryMenu> built;
  std::string why;
  {
    // The progress window and box live only in this block, so both are gone before the problem box
    // or the try appears.
    TProgressWindow progress;
    // The scan builds the constant table that buildTryMenu reads and adds to.
    TConstantTable table = constantTable(programWorkDir(), name_, progress);
    if (const auto problem = checkBeforeTry(list_)) {
      focusEntry(problem->index);
      errorBox(problem->message);
      return;
    }
    const TryRange range = findMenuToTry(list_, focused());
    TProgressBox box(60, 5, msg::kBuildingMenuTitle, msg::kCreatingCommands);
    box.showNow();
    built = buildTryMenu(list_, range, table, &why);
  }
  if (!built) {
    errorBox(why.empty() ? std::string(msg::kMenuNotBuildable) : why);
    return;
  }
  // F1 during the try shows the project's own help file; endPopupTry and endTry clear it again.
  contextHelpFile() = tryHelpFile(name_);
  TMenu menu = emulatedMenu(*built);
  hideDesktop();
  // The status view takes the application's last row, leaves its rightmost 16 columns free, and is
  // at least 1 column wide.
  tryStatus_ = new TTryStatusView(TRect(0, app->size.y - 1, std::max(1, app->size.x - 16), app->size.y), this);
  app->insert(tryStatus_);
  if (built->popup) {
    for (TMenuItem& item : menu.items)
      if (!item.isSeparator()) item.helpCtx = hcMenuEmulation;
    // At 3,3 of the desktop, moved left and up as far as it takes to fit.
    auto shared = std::make_shared<TMenu>(std::move(menu));
    const TRect desk = TProgram::deskTop->getBounds();
    const TPoint size = TMenuBox::boxSize(*shared);
    // Example: desktop (0,1)-(80,24) and a box 79 wide: r spans x 3 to 82, the move is max(-3,
    // min(0, -2)) = -2, and the box ends at x 80.
    TRect r(desk.a.x + 3, desk.a.y + 3, desk.a.x + 3 + size.x, desk.a.y + 3 + size.y);
    r.move(std::max(desk.a.x - r.a.x, std::min(0, desk.b.x - r.b.x)),
           std::max(desk.a.y - r.a.y, std::min(0, desk.b.y - r.b.y)));
    TMenuView::updateMenu(*shared);
    {
      TTryPopup popup(r, shared);
      // Runs modally; the popup is destroyed at the end of this block, before the desktop is
      // restored.
      app->execView(&popup);
    }
    endPopupTry();
    return;
  }
  // A menu-bar try: the program's own bar is hidden and disabled, so only the emulated bar on row
  // 0 is shown.
  if (TMenuBar* own = TProgram::menuBar) {
    own->hide();
    own->setState(sfDisabled, true);
  }
  // Unlike the popup try, this returns at once; the try lasts until endTry or shutDown takes its
  // views away.
  tryOpen_ = true;
  tryBar_ = new TTryBar(TRect(0, 0, app->size.x, 1), std::move(menu), this);
  tryBar_->helpCtx = hcMenuTry;
  app->insert(tryBar_);
  tryDialog_ = new TMenuEmulationDialog(this);
  TProgram::deskTop->insert(tryDialog_);
  tryDialog_->select();
}

TMenuBar* TMenuWindow::tryBar() const { return tryBar_; }

void TMenuWindow::tryViewGone(const TView* view) {
  // Called by a try view as it goes, so the window holds no pointer to a deleted view.
  if (view == tryBar_) tryBar_ = nullptr;
  if (view == tryStatus_) tryStatus_ = nullptr;
  if (view == tryDialog_) tryDialog_ = nullptr;
}

// Takes a view of the try away; it no longer reports back.
template <class View>
static void dropTryView(View*& view) {
  if (!view) return;
  // The window's pointer is cleared and the view's back link cut before destroy, so the view's
  // shutDown and destructor report nothing.
  View* v = view;
  view = nullptr;
  v->window_ = nullptr;
  destroy(v);
}

void TMenuWindow::endPopupTry() {
  // Runs after the popup has closed; a popup try has no bar or dialog to remove.
  showDesktop();
  contextHelpFile().clear();
  dropTryView(tryStatus_);
}

void TMenuWindow::endTry() {
  if (!trying()) return;
  tryOpen_ = false;
  // The program's own bar comes back only after the emulated bar is gone, and the application
  // redraws last to clear what the try left.
  dropTryView(tryBar_);
  dropTryView(tryStatus_);
  if (TMenuBar* own = TProgram::menuBar) {
    own->setState(sfDisabled, false);
    own->show();
  }
  contextHelpFile().clear();
  dropTryView(tryDialog_);
  showDesktop();
  if (TProgram::application) TProgram::application->redrawAll();
}

// ------------------------------------------------------ local menu, files

void TMenuWindow::localMenu() {
  TMenu menu{TMenuItem::item(msg::kMenuImportRcMenu, cmImportRC, kbNoKey, hcMenuWindow),
             TMenuItem::item(msg::kMenuExportSourceMenu, cmExportSource, kbNoKey, hcMenuWindow)};
  // Opens at the Extras button's origin, or at that button's place if the pointer has been
  // cleared.
  const TPoint at = extras_ ? extras_->origin : TPoint{55, size.y - 3};
  popupMenu(makeGlobal(at), std::move(menu), this);
}

void TMenuWindow::importRcCommand() {
  if (!TProgram::deskTop) return;
  TFileDialog d("*.RC", msg::kMenuImportRcTitle, msg::kMenuImportRcLabel, fdOpenButton, hlResourceScript);
  if (TProgram::deskTop->execView(&d) == cmCancel) return;
  const std::string file = d.getFileName();
  if (!file.empty()) importRc(file);
}

void TMenuWindow::importRc(const std::string& file) {
  const auto r = importRcFile(list_, file);
  if (!r.opened) {
    errorBox(file + "\rcould not be read: " + r.reason);
    return;
  }
  // The list counts as changed only when the import added entries.
  if (r.added > 0) modified_ = true;
  refresh();
}

void TMenuWindow::exportSourceCommand() {
  if (!TProgram::deskTop) return;
  // The target is usually a file about to be made.
  TFileDialog d("*.PAS", msg::kMenuExportTitle, msg::kMenuExportLabel, fdOpenButton | fdNewFile, hlResourceScript);
  if (TProgram::deskTop->execView(&d) == cmCancel) return;
  const std::string file = d.getFileName();
  if (file.empty()) return;
  std::string why;
  if (!exportMenuSource(list_, file, &why)) errorBox(file + "\rcould not be written: " + why);
}

void TMenuWindow::compile() {
  std::string why;
  bool ok = false;
  {
    TProgressWindow progress;
    ok = compileMenu(programWorkDir(), name_, progress, &why);
  }
  // Broadcast with this project's name whether or not the compile succeeded.
  if (TProgram::application) message(TProgram::application, evBroadcast, cmHelpCompiled, &name_);
  if (!ok) errorBox("warning.map could not be written:\r" + why);
}

void TMenuWindow::viewWarnings() {
  const std::string path = warningsFilePath(projectDir());
  // A missing or empty warning.map gives a notice instead of an empty window.
  if (!fileExists(path) || fileSize(path) <= 0) {
    infoBox(std::string(msg::kNoWarningsAvailable) + "\r" + msg::kNoWarningsForProject + name_);
    return;
  }
  openWarningsWindow(name_);
}

void TMenuWindow::projectSetting() {
  TProjectInfo info;
  readProject(programWorkDir(), name_, ptMenu, info);
  if (runProjectSettingDialog(info) != cmOK) return;
  // Name and type are set back before writing, so the dialog's values for them are not stored.
  info.name = name_;
  info.type = ptMenu;
  std::string why;
  if (writeProject(programWorkDir(), info, &why) != 0) {
    errorBox("project.ini could not be written:\r" + why);
    return;
  }
  name_ = projectNameWithoutBlanks(info.name);
}

bool TMenuWindow::save() {
  // An unmodified list counts as saved, and nothing is written.
  if (!modified_) return true;
  std::string why;
  if (!saveMenuList(projectDir(), list_, &why)) {
    errorBox(msg::kMenuListNotSaved + why);
    return false;
  }
  modified_ = false;
  return true;
}

bool TMenuWindow::valid(uint16_t command) {
  // Only closing and quitting save; other commands go straight to the base check.
  if (command != cmClose && command != cmQuit) return TWindow::valid(command);
  // The program may end during a try: the desktop comes back first.
  if (trying()) endTry();
  if (!save()) {
    // A failed save lets the user close all the same; No keeps the window open.
    if (messageBox(msg::kMenuCloseAnyway, mfError | mfYesButton | mfNoButton) != cmYes) return false;
  }
  return TWindow::valid(command);
}

void TMenuWindow::shutDown() {
  // closing_ makes the clean-up run once even if shutDown is reached again.
  if (!closing_) {
    closing_ = true;
    // Closed during a try (the program ends without asking): the try's
    // views go; the desktop and the menu bar are going themselves.
    dropTryView(tryBar_);
    dropTryView(tryStatus_);
    dropTryView(tryDialog_);
    if (tryOpen_) contextHelpFile().clear();
    tryOpen_ = false;
    // The bounds are remembered for the next menu window opened.
    programSettings().rect(RememberedRect::menu) = getBounds();
    // Project commands are switched off only when no other project window remains to use them.
    if (!anyProjectWindowBut(this))
      for (uint16_t c : kProjectCommands) TView::disableCommand(c);
  }
  // The child pointers are cleared before the base class destroys the children.
  listView_ = nullptr;
  extras_ = nullptr;
  TWindow::shutDown();
}

std::optional<DesktopLine> TMenuWindow::desktopLine() { return menuDesktopLine(name_); }

// ------------------------------------------------------------- finding

TMenuWindow* findMenuWindow(const std::string& name) { return findWindowOfProject<TMenuWindow>(name); }

TMenuWindow* openMenuWindow(const std::string& name) { return openWindowOfProject<TMenuWindow>(name, RememberedRect::menu); }

}  // namespace quillon
