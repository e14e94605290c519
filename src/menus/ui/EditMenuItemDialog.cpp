/*
 * Builds the dialog for one menu entry and moves its values in and out as MenuItemFields. After
 * every event handleEvent keeps two things in step: lastLine_, the input line that last had the
 * focus, and the disabled state of the item-only controls, which follows the kind radio buttons.
 * Select uses lastLine_ to choose the pick list to open and the line that receives the choice.
 */
#include "menus/ui/EditMenuItemDialog.h"

#include <string>

#include "menus/ui/MenuTexts.h"
#include "scanner/ConstantScanner.h"
#include "scanner/KeyTables.h"
#include "scanner/ScannerMessages.h"
#include "scanner/ui/ConstantPicks.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/DialogHelpers.h"
#include "ui/ProgramPlaces.h"
#include "ui/Settings.h"

namespace quillon {

using namespace tv;
using namespace dialog;

namespace {

void setEnabled(TView* v, bool enable) {
  v->setState(sfDisabled, !enable);
  v->drawView();
}

}  // namespace

TEditMenuItemDialog::TEditMenuItemDialog(const std::string& projectName, bool creating)
    : TDialog(TRect(0, 0, kWidth, kHeight), msg::kEditMenuItemTitle), projectName_(projectName) {
  prepare(this, hcEditMenuItemDialog);
  kind_ = new TRadioButtons(TRect(13, 1, 40, 2), {msg::kKindMenuItem, msg::kKindSubmenu});
  before_ = new TCheckBoxes(TRect(49, 1, 68, 2), {msg::kInsertBefore});
  if (creating) {
    insert(kind_);
    label(this, TRect(1, 1, 13, 2), msg::kEntryStyleLabel, kind_);
    insert(before_);
  } else {
    // Not in the dialog: an entry keeps its kind when edited.
    kind_->hide();
    before_->hide();
    // Inserted while hidden: kind_ and before_ still carry the values that setFields stores and
    // fields() returns.
    insert(kind_);
    insert(before_);
  }
  text_ = field(this, TRect(13, 2, 65, 3), 100, hcNoContext, "");
  label(this, TRect(1, 2, 12, 3), msg::kMenuEntryLabel, text_);
  history(this, TRect(65, 2, 68, 3), text_, hlMenuEntry);
  hotkey_ = field(this, TRect(13, 3, 27, 4), 20, hcNoContext, "");
  TLabel* hotkeyLabel = label(this, TRect(1, 3, 9, 4), msg::kHotkeyLabel, hotkey_);
  keycode_ = field(this, TRect(45, 3, 65, 4), 20, hcNoContext, "");
  TLabel* keycodeLabel = label(this, TRect(35, 3, 45, 4), msg::kKeycodeLabel, keycode_);
  command_ = field(this, TRect(13, 5, 36, 6), 40, hcNoContext, "");
  TLabel* commandLabel = label(this, TRect(1, 5, 10, 6), msg::kCommandLabel, command_);
  helpContext_ = field(this, TRect(51, 5, 67, 6), 40, hcNoContext, "");
  label(this, TRect(37, 5, 50, 6), msg::kHelpContextLabel, helpContext_);
  // The entry text and the help context are not listed, so both stay editable for a submenu.
  itemOnly_ = {hotkey_, hotkeyLabel, keycode_, keycodeLabel, command_, commandLabel};
  // "~K~eycode:" owns Alt+K here; the OK button (default, Enter) does
  // without a hot key of its own.
  DialogTexts texts = defaultDialogTexts();
  std::erase(texts.ok, '~');
  buttons(this, TRect(1, 7, 11, 9), TRect(11, 7, 21, 9), TRect(21, 7, 31, 9), texts);
  insert(new TButton(TRect(57, 7, 67, 9), msg::kSelectButton, cmSelectConstant, bfNormal));
  text_->select();
  // Starting at the text line means Select does nothing until a line with a pick list has had the
  // focus.
  lastLine_ = text_;
}

void TEditMenuItemDialog::setFields(const MenuItemFields& f) {
  // Any kindChoice other than 1 shows Menuitem.
  kind_->setValue(f.kindChoice == 1 ? 1 : 0);
  before_->setValue(f.insertBefore ? 1 : 0);
  text_->setData(f.text);
  hotkey_->setData(f.hotkeyText);
  keycode_->setData(f.keycode);
  command_->setData(f.command);
  helpContext_->setData(f.helpContext);
  // Brings the item-only controls in line with the kind just set.
  kindChanged();
  text_->select();
  lastLine_ = text_;
}

MenuItemFields TEditMenuItemDialog::fields() const {
  MenuItemFields f;
  f.kindChoice = kind_->value == 1 ? 1 : 0;
  // Only bit 0 of the check boxes' value is the Insert before box.
  f.insertBefore = (before_->value & 1) != 0;
  f.text = text_->getData();
  f.hotkeyText = hotkey_->getData();
  f.keycode = keycode_->getData();
  f.command = command_->getData();
  f.helpContext = helpContext_->getData();
  return f;
}

void TEditMenuItemDialog::kindChanged() {
  // shownKind_ lets handleEvent spot a change of the radio buttons by comparing values; 1
  // (Submenu) disables the item-only controls, any other value enables them.
  shownKind_ = kind_->value;
  const bool item = shownKind_ != 1;
  for (TView* v : itemOnly_) setEnabled(v, item);
}

void TEditMenuItemDialog::noteLine() {
  for (TView* v : {static_cast<TView*>(text_), static_cast<TView*>(hotkey_), static_cast<TView*>(keycode_),
                   static_cast<TView*>(command_), static_cast<TView*>(helpContext_)})
    if (current == v) lastLine_ = v;
}

void TEditMenuItemDialog::handleEvent(TEvent& event) {
  noteLine();
  if (event.what == evCommand && event.message.command == cmSelectConstant) {
    clearEvent(event);
    selectConstant();
    return;
  }
  TDialog::handleEvent(event);
  noteLine();
  // Polled after every event rather than on a message, so any way of changing the buttons is
  // caught.
  if (kind_->value != shownKind_) kindChanged();
}

void TEditMenuItemDialog::selectConstant() {
  // Clicking Select or tabbing to it takes the focus from the line it
  // is meant for: the line that had it last counts.
  noteLine();
  TView* line = lastLine_;
  // A disabled line, such as the hotkey line while Submenu is chosen, gets no pick list.
  if (!line || (line->state & sfDisabled)) return;
  std::string chosen;
  // Hotkey and key code both pick from a key table file, one table each.
  if (line == keycode_ || line == hotkey_) {
    const bool hot = line == hotkey_;
    chosen = pickKeyLine(keyTablePath(programWorkDir(), programDir(), hot ? kHotKeyTable : kKeyCodeTable),
                         hot ? msg::kHotkeyTableName : msg::kKeyboardTableName);
  } else if (line == command_ || line == helpContext_) {
    chosen = pickConstant(line == command_ ? ScanMode::commandNames : ScanMode::helpContextNames, projectName_,
                          programWorkDir());
  } else {
    // The entry text line has no pick list.
    return;
  }
  // Removing the scan's status window handed the desktop's focus to the
  // window below; the dialog, running modally, takes it back.
  if (owner && owner->current != this) owner->setCurrent(this, enterSelect);
  if (chosen.empty()) return;
  if (line == hotkey_) {
    // A hotkey pick carries two tokens, the hotkey text and then its key code; an empty token
    // leaves its line as it was. Other picks fill the line whole.
    const std::string hot = nextToken(chosen);
    const std::string key = nextToken(chosen);
    if (!hot.empty()) hotkey_->setData(hot);
    if (!key.empty()) keycode_->setData(key);
  } else {
    static_cast<TInputLine*>(line)->setData(chosen);
  }
  line->select();
  drawView();
}

}  // namespace quillon
