#pragma once
// "Edit menuitem": kind, text, hotkey text, key code, command and help
// context of one menu entry. Select fills the focused line from a pick list
// (key tables, or the constants scanned from the project's Pascal sources).

#include <string>
#include <vector>

#include "menus/MenuEditing.h"
#include "tv/Controls.h"
#include "tv/Window.h"

namespace quillon {

class TEditMenuItemDialog : public tv::TDialog {
 public:
  static constexpr int kWidth = 69;
  static constexpr int kHeight = 10;

  // creating: a new entry (kind and "Insert before" shown).
  TEditMenuItemDialog(const std::string& projectName, bool creating);
  void handleEvent(tv::TEvent& event) override;

  void setFields(const MenuItemFields& f);
  MenuItemFields fields() const;

  // The hotkey, key code and command lines (and labels) follow the kind.
  void kindChanged();
  // Fills the focused line from its pick list.
  void selectConstant();

  tv::TRadioButtons* kind() const { return kind_; }
  tv::TCheckBoxes* before() const { return before_; }
  tv::TInputLine* textLine() const { return text_; }
  tv::TInputLine* hotkeyLine() const { return hotkey_; }
  tv::TInputLine* keycodeLine() const { return keycode_; }
  tv::TInputLine* commandLine() const { return command_; }
  tv::TInputLine* helpContextLine() const { return helpContext_; }

 private:
  std::string projectName_;
  tv::TRadioButtons* kind_ = nullptr;
  tv::TCheckBoxes* before_ = nullptr;
  tv::TInputLine* text_ = nullptr;
  tv::TInputLine* hotkey_ = nullptr;
  tv::TInputLine* keycode_ = nullptr;
  tv::TInputLine* command_ = nullptr;
  tv::TInputLine* helpContext_ = nullptr;
  std::vector<tv::TView*> itemOnly_;  // disabled while Submenu is chosen
  uint32_t shownKind_ = 0;
  tv::TView* lastLine_ = nullptr;  // the input line that last had the focus
  void noteLine();
};

}  // namespace quillon
