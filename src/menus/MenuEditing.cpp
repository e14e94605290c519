#include "menus/MenuEditing.h"

#include "menus/MenuMessages.h"

namespace quillon {

namespace {

// The menu clipboard: one entry, shared by every menu window of the run.
std::optional<TMenuEntry>& clipboard() {
  static std::optional<TMenuEntry> entry;
  return entry;
}

std::optional<std::string> field(const std::string& s, size_t limit) {
  if (s.empty()) return std::nullopt;
  return s.substr(0, limit);
}

TMenuEntry entryFrom(const MenuItemFields& f, uint8_t kind) {
  TMenuEntry e;
  e.kind = kind;
  e.text = field(f.text, kMaxMenuText);
  e.hotkeyText = field(f.hotkeyText, kMaxMenuHotkeyText);
  e.keycode = field(f.keycode, kMaxMenuKeycode);
  e.command = field(f.command, kMaxMenuCommand);
  e.helpContext = field(f.helpContext, kMaxMenuHelpContext);
  return e;
}

// A head comes with its end right behind it.
void insertWithEnd(TMenuList& list, TMenuEntry e) {
  const uint32_t key = e.key;
  const bool head = e.kind == mkSubmenu;
  list.insert(std::move(e));
  if (head) {
    TMenuEntry end;
    end.kind = mkSubmenuEnd;
    end.key = key + 1;
    list.insert(std::move(end));
  }
}

// Keys of an untouched list are 200 apart; the operations place entries
// with keys between neighbours, so they start from a renumbered list.
uint32_t keyAt(TMenuList& list, int index) {
  list.renumber();
  const TMenuEntry* e = list.at(static_cast<size_t>(index));
  return e ? e->key : 0;
}

bool validIndex(const TMenuList& list, int index) { return index >= 0 && static_cast<size_t>(index) < list.size(); }

}  // namespace

MenuEditResult MenuEditor::fieldsForEdit(int focused, MenuItemFields& fields) const {
  MenuEditResult r;
  fields = MenuItemFields{};
  const TMenuEntry* e = validIndex(list_, focused) ? list_.at(static_cast<size_t>(focused)) : nullptr;
  if (!e) return r;
  if (e->kind == mkLine) {
    r.error = msg::kLineNotEditable;
    return r;
  }
  if (e->kind == mkSubmenuEnd) {
    r.error = msg::kSubmenuEndNotEditable;
    return r;
  }
  fields.kindChoice = e->kind - 1;
  if (e->text) fields.text = *e->text;
  if (e->hotkeyText) fields.hotkeyText = *e->hotkeyText;
  if (e->keycode) fields.keycode = *e->keycode;
  if (e->command) fields.command = *e->command;
  if (e->helpContext) fields.helpContext = *e->helpContext;
  return r;
}

MenuEditResult MenuEditor::insertNew(int focused, const MenuItemFields& fields) {
  MenuEditResult r;
  const bool empty = list_.empty();
  if (!empty && !validIndex(list_, focused)) focused = static_cast<int>(list_.size()) - 1;
  TMenuEntry e = entryFrom(fields, fields.kindChoice == 1 ? mkSubmenu : mkItem);
  if (empty) {
    e.key = 0;
  } else {
    const uint32_t key = keyAt(list_, focused);
    e.key = fields.insertBefore ? key - 2 : key + 1;
  }
  insertWithEnd(list_, std::move(e));
  list_.renumber();
  r.changed = true;
  // The focus goes to the new entry: after the focused one it is one down.
  r.focus = empty ? 0 : fields.insertBefore ? focused : focused + 1;
  return r;
}

MenuEditResult MenuEditor::replace(int focused, const MenuItemFields& fields) {
  MenuEditResult r;
  if (!validIndex(list_, focused)) return r;
  MenuItemFields unused;
  r = fieldsForEdit(focused, unused);
  if (r.error) return r;
  const uint32_t key = keyAt(list_, focused);
  // The kind stays: the dialog does not offer it when editing, and a head
  // turned into an item would leave its end behind.
  TMenuEntry e = entryFrom(fields, list_.at(static_cast<size_t>(focused))->kind);
  e.key = key - 1;
  list_.removeAt(static_cast<size_t>(focused));
  list_.insert(std::move(e));
  list_.renumber();
  r.changed = true;
  r.focus = focused;
  return r;
}

MenuEditResult MenuEditor::insertLine(int focused) {
  MenuEditResult r;
  const bool empty = list_.empty();
  if (!empty && !validIndex(list_, focused)) focused = static_cast<int>(list_.size()) - 1;
  TMenuEntry e;
  e.kind = mkLine;
  e.key = empty ? 0 : keyAt(list_, focused) + 1;
  list_.insert(std::move(e));
  list_.renumber();
  r.changed = true;
  return r;
}

MenuEditResult MenuEditor::remove(int focused) {
  MenuEditResult r;
  if (!validIndex(list_, focused)) return r;
  list_.renumber();
  const TMenuEntry& e = *list_.at(static_cast<size_t>(focused));
  if (e.kind == mkSubmenuEnd) {
    r.error = msg::kSubmenuEndNotDeletable;
    return r;
  }
  if (e.kind == mkSubmenu) {
    // Its own end: the first later end one level deeper than the head.
    const uint8_t endLevel = static_cast<uint8_t>(e.level + 1);
    for (size_t i = static_cast<size_t>(focused) + 1; i < list_.size(); ++i) {
      const TMenuEntry& x = *list_.at(i);
      if (x.kind == mkSubmenuEnd && x.level == endLevel) {
        list_.removeAt(i);
        break;
      }
    }
  }
  list_.removeAt(static_cast<size_t>(focused));
  list_.renumber();
  r.changed = true;
  if (!list_.empty() && static_cast<size_t>(focused) >= list_.size()) r.focus = static_cast<int>(list_.size()) - 1;
  return r;
}

void MenuEditor::copy(int focused) {
  const TMenuEntry* e = validIndex(list_, focused) ? list_.at(static_cast<size_t>(focused)) : nullptr;
  // A pasted end would close a submenu that is not there and could then
  // never be deleted: ends are not copied.
  if (!e || e->kind == mkSubmenuEnd) return;
  clipboard() = *e;
}

MenuEditResult MenuEditor::paste(int focused) {
  MenuEditResult r;
  if (!clipboard()) return r;
  const bool empty = list_.empty();
  if (!empty && !validIndex(list_, focused)) focused = static_cast<int>(list_.size()) - 1;
  TMenuEntry e = *clipboard();
  e.key = empty ? 0 : keyAt(list_, focused) + 1;
  insertWithEnd(list_, std::move(e));
  list_.renumber();
  r.changed = true;
  return r;
}

bool MenuEditor::clipboardHoldsEntry() { return clipboard().has_value(); }

void MenuEditor::clearClipboard() { clipboard().reset(); }

bool MenuEditor::isSubmenuHead(int source) const {
  const TMenuEntry* e = validIndex(list_, source) ? list_.at(static_cast<size_t>(source)) : nullptr;
  return e && e->kind == mkSubmenu;
}

MenuEditResult MenuEditor::move(int source, int target, bool wholeSubmenu) {
  MenuEditResult r;
  if (!validIndex(list_, source) || !validIndex(list_, target)) return r;
  r.changed = true;
  if (source == target) return r;
  list_.renumber();
  size_t count = 1;
  if (wholeSubmenu && isSubmenuHead(source)) {
    // The head and the run after it that lies deeper: its inside and its end.
    const uint8_t level = list_.at(static_cast<size_t>(source))->level;
    while (const TMenuEntry* e = list_.at(static_cast<size_t>(source) + count)) {
      if (e->level <= level) break;
      ++count;
    }
  }
  list_.moveBlock(static_cast<size_t>(source), count, target);
  return r;
}

}  // namespace quillon
