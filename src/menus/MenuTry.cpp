/*
 * Checks a menu list, finds the stretch around the focused entry that forms one menu bar or one
 * popup, and rebuilds it as a tree of TryNode values. buildTryMenu walks back from the range's end
 * and lets TryBuilder build one top-level submenu at a time, from its end marker back to its head.
 * Names the constant table lacks are registered in it as a side effect. The window calls
 * checkBeforeTry, then findMenuToTry, then buildTryMenu.
 */
#include "menus/MenuTry.h"

#include "common/CaseConversion.h"
#include "menus/MenuMessages.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

bool textBeginsWithPopup(const TMenuEntry* e) { return e && e->text && upperCase(*e->text).rfind("POPUP", 0) == 0; }
bool textHoldsPopup(const TMenuEntry* e) {
  return e && e->text && upperCase(*e->text).find("POPUP") != std::string::npos;
}

// A builder that meets no head within this many entries gives up.
constexpr int kMaxWalk = 1001;

class TryBuilder {
 public:
  TryBuilder(const TMenuList& list, TConstantTable& table) : list_(list), table_(table) {}

  bool popup = false;
  bool failed = false;

  // Builds the submenu whose end (or last entry) is at `index`, walking
  // back. Returns the node and sets `stop` to the index of its head.
  std::optional<TryNode> submenu(long index, long& stop, std::vector<TryNode>* popupItems) {
    const TMenuEntry* last = at(index);
    // An end marker stands at the level of its submenu's own items, one below the head; an index
    // outside the list gives level 0.
    const int level = last ? last->level : 0;
    std::vector<TryNode> chain;  // built back to front
    long i = index - 1;
    // Every step back counts, including steps over indices before the first entry, so a walk that
    // never meets its head stops after 1001 steps with failed set.
    for (int walked = 0; walked < kMaxWalk; ++walked, --i) {
      const TMenuEntry* e = at(i);
      if (!e) continue;  // before the first entry: passed over
      if (e->kind == mkItem && e->level == level) {
        chain.push_back(item(*e));
      } else if (e->kind == mkLine) {
        TryNode line;
        line.kind = TryNode::line;
        chain.push_back(std::move(line));
      } else if (e->kind == mkSubmenuEnd && e->level == level + 1) {
        // Levels stop at 255, and so does the depth of this recursion.
        long nestedStop = i;
        std::optional<TryNode> nested = submenu(i, nestedStop, nullptr);
        if (!nested) return std::nullopt;
        chain.push_back(std::move(*nested));
        i = nestedStop;
      } else if (e->kind == mkSubmenu && e->level == level - 1) {
        // Example: 0 head (level 0), 1 item, 2 item, 3 end (level 1); from index 3 the walk
        // collects 2 then 1, meets the head at 0, sets stop to 0 and reverses the chain into items
        // 1, 2.
        stop = i;
        std::vector<TryNode> items(std::make_move_iterator(chain.rbegin()), std::make_move_iterator(chain.rend()));
        // Only the outermost call passes popupItems, so only a top head can turn the build into a
        // popup; the empty node returned is dropped by the caller.
        if (textBeginsWithPopup(e) && popupItems) {
          popup = true;
          *popupItems = std::move(items);
          return TryNode{};
        }
        TryNode node;
        node.kind = TryNode::submenu;
        node.text = e->text.value_or("");
        node.helpContext = kTryHelpContext;
        node.children = std::move(items);
        return node;
      }
    }
    failed = true;
    return std::nullopt;
  }

 private:
  const TMenuEntry* at(long i) const { return i < 0 ? nullptr : list_.at(static_cast<size_t>(i)); }

  // A command the table lacks is registered under the next free number from 100 on; the node keeps
  // no command, as every emulated item sends kTryCommand. A known help context becomes the node's
  // number; an unknown one is registered and the node keeps kTryHelpContext.
  TryNode item(const TMenuEntry& e) {
    if (e.command && table_.lookup(*e.command) < 0)
      table_.registerConstant(*e.command, std::to_string(table_.nextFreeNumber(100)), true);
    uint16_t context = kTryHelpContext;
    if (e.helpContext) {
      const int32_t v = table_.lookup(*e.helpContext);
      if (v >= 0) {
        context = static_cast<uint16_t>(v);
      } else {
        table_.registerConstant(*e.helpContext, "$00A1", true);
      }
    }
    TryNode node;
    node.kind = TryNode::item;
    node.text = e.text.value_or("");
    node.hotkeyText = e.hotkeyText.value_or("");
    node.helpContext = context;
    return node;
  }

  const TMenuList& list_;
  TConstantTable& table_;
};

}  // namespace

std::optional<TryProblem> checkBeforeTry(const TMenuList& list) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    const TMenuEntry& e = *list.at(i);
    if (e.kind == mkSubmenu && i + 1 < n && list.at(i + 1)->kind == mkSubmenuEnd)
      return TryProblem{static_cast<int>(i), msg::kEmptySubmenu};
    if (e.kind == mkItem && e.level == 0) return TryProblem{static_cast<int>(i), msg::kItemOutsideSubmenu};
  }
  return std::nullopt;
}

TryRange findMenuToTry(const TMenuList& list, int focused) {
  TryRange r;
  const long n = static_cast<long>(list.size());
  if (n == 0) return r;
  if (focused < 0) focused = 0;
  if (focused >= n) focused = static_cast<int>(n - 1);
  // Back to the popup head the focus lies in, or to the first entry.
  long remembered = focused;
  long i = focused;
  // Going back, remembered ends at the earliest top-level head without POPUP met before the loop
  // stops, or stays at focused. Example: 0 head File, 1 item, 2 end (level 1), 3 head POPUP X;
  // focus 1 gives start 0, remembered 0, popup false.
  for (;; --i) {
    const TMenuEntry* e = list.at(static_cast<size_t>(i));
    const bool topHead = e->kind == mkSubmenu && e->level == 0;
    if (topHead && textBeginsWithPopup(e)) {
      r.popup = true;
      break;
    }
    if (topHead && !textHoldsPopup(e)) remembered = i;
    if (i == 0) break;
  }
  r.start = static_cast<int>(i);
  // Forward to the end of that menu.
  long j = remembered;
  for (; j < n - 1; ++j) {
    const TMenuEntry* e = list.at(static_cast<size_t>(j));
    // An end at level 1 closes a top-level head; the range stops there when the next entry starts
    // a popup, or, in a popup range, when the next holds no POPUP. In the example j stops at 2.
    if (e->kind != mkSubmenuEnd || e->level != 1) continue;
    const TMenuEntry* next = list.at(static_cast<size_t>(j + 1));
    if (textBeginsWithPopup(next)) break;
    if (r.popup && !textHoldsPopup(next)) break;
  }
  r.end = static_cast<int>(j);
  return r;
}

std::optional<TryMenu> buildTryMenu(const TMenuList& list, const TryRange& range, TConstantTable& table,
                                    std::string* why) {
  TryBuilder builder(list, table);
  TryMenu menu;
  std::vector<TryNode> chain;  // back to front
  long index = range.end;
  // Example: 0 head A, 1 item, 2 end, 3 head B, 4 item, 5 end, range 0 to 5: index 5 gives stop 3,
  // index 2 gives stop 0, index -1 ends the loop, and the chain B, A is reversed into A, B.
  do {
    long stop = index;
    std::vector<TryNode> popupItems;
    std::optional<TryNode> node = builder.submenu(index, stop, &popupItems);
    if (!node) {
      if (why) *why = msg::kMenuNotBuildable;
      return std::nullopt;
    }
    if (builder.popup) {
      // The popup's own items are the menu; its top level answers F1 with
      // the popup context.
      menu.popup = true;
      for (TryNode& n : popupItems)
        if (n.kind != TryNode::line) n.helpContext = kTryPopupHelpContext;
      menu.items = std::move(popupItems);
      return menu;
    }
    chain.push_back(std::move(*node));
    index = stop - 1;
  } while (index > range.start);
  menu.items.assign(std::make_move_iterator(chain.rbegin()), std::make_move_iterator(chain.rend()));
  return menu;
}

std::string tryHelpFile(const std::string& projectName) { return joinPath(projectName, projectName + ".HLP"); }

}  // namespace quillon
