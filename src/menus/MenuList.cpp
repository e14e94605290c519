/*
 * Keeps the menu tree as a key-sorted vector and carries it to and from menu.lst, eight lines per
 * entry. Edits place an entry by a key between its neighbours' keys. renumber then spreads the
 * keys out again and derives every level from the heads and ends, so stored keys and levels never
 * matter on load. parseMenuList drops entries that cannot be placed and closes open submenus.
 * saveMenuList keeps a backup before replacing the file.
 */
#include "menus/MenuList.h"

#include <algorithm>

#include "common/IniReader.h"
#include "menus/MenuMessages.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

namespace {

constexpr uint32_t kFirstKey = 10;
// The gap lets an edit place an entry with key + 1 or key - 2 next to a neighbour without meeting
// another key.
constexpr uint32_t kKeyStep = 200;

// A decimal number line: blanks around it are allowed, anything else is no number.
bool parseDecimal(const std::string& line, uint32_t& value) {
  // "  42 " gives 42; an empty or all-blank line, and " 4 2", give false.
  const size_t a = line.find_first_not_of(' ');
  if (a == std::string::npos) return false;
  const size_t b = line.find_last_not_of(' ');
  uint64_t v = 0;
  for (size_t i = a; i <= b; ++i) {
    const char c = line[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checked after every digit, so the 64-bit value never exceeds 4294967295 * 10 + 9 and cannot
    // overflow.
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

bool allEmpty(const std::vector<std::string>& lines, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (!lines[i].empty()) return false;
  return true;
}

std::string note(size_t line, const char* text) {
  return std::string(kMenuListFile) + ":" + std::to_string(line) + ": " + text;
}

void appendRepeated(std::string& out, const char* piece, int times) {
  for (int i = 0; i < times; ++i) out += piece;
}

}  // namespace

bool TMenuList::insert(TMenuEntry entry) {
  // lower_bound keeps the vector sorted, and an equal key can only sit at the found place.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), entry.key,
                             [](const TMenuEntry& e, uint32_t key) { return e.key < key; });
  if (it != entries_.end() && it->key == entry.key) return false;
  entries_.insert(it, std::move(entry));
  return true;
}

void TMenuList::removeAt(size_t index) {
  if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

const TMenuEntry* TMenuList::at(size_t index) const { return index < entries_.size() ? &entries_[index] : nullptr; }

TMenuEntry* TMenuList::at(size_t index) { return index < entries_.size() ? &entries_[index] : nullptr; }

void TMenuList::renumber() {
  // A head takes the current level and raises it; an end takes the raised level, then lowers it. A
  // head at 0, its item at 1, its end at 1, the next entry at 0: an end lies one deeper than its
  // head.
  uint32_t key = kFirstKey;
  uint8_t level = 0;
  for (TMenuEntry& e : entries_) {
    e.key = key;
    e.level = level;
    key += kKeyStep;
    if (e.kind == mkSubmenu) ++level;
    if (e.kind == mkSubmenuEnd) --level;  // an unmatched end wraps, as it always has
  }
}

// A B C D E with first 1, count 2 and after 3 becomes A D B C E; with after -1 it becomes B C A D
// E.
void TMenuList::moveBlock(size_t first, size_t count, long after) {
  const size_t n = entries_.size();
  if (first >= n || count == 0) return;
  count = std::min(count, n - first);
  const size_t end = first + count;
  auto b = entries_.begin();
  if (after < 0) {
    std::rotate(b, b + static_cast<std::ptrdiff_t>(first), b + static_cast<std::ptrdiff_t>(end));
  } else if (static_cast<size_t>(after) < first) {
    // The block goes up to just after `after`.
    std::rotate(b + after + 1, b + static_cast<std::ptrdiff_t>(first), b + static_cast<std::ptrdiff_t>(end));
  } else if (static_cast<size_t>(after) >= end && static_cast<size_t>(after) < n) {
    std::rotate(b + static_cast<std::ptrdiff_t>(first), b + static_cast<std::ptrdiff_t>(end), b + after + 1);
  }
  // An `after` inside the block or at or past the list end matched no branch above: the order
  // stays, and only the renumbering runs.
  renumber();
}

MenuListLoad parseMenuList(const std::string& text) {
  MenuListLoad r;
  r.opened = true;
  const std::vector<std::string> lines = splitLines(text);
  uint32_t key = 0;
  int depth = 0;
  size_t i = 0;
  while (i < lines.size()) {
    // Blank lines after the last entry are no entry.
    if (allEmpty(lines, i)) break;
    const size_t first = i + 1;  // 1-based line of the entry's key
    const size_t available = lines.size() - i;
    // With fewer than eight lines left, the note names the file's last line, and line() gives
    // nullptr for each missing one.
    if (available < 8) r.notes.push_back(note(first + available - 1, msg::kMenuListEndsInEntry));
    auto line = [&](size_t k) -> const std::string* { return i + k < lines.size() ? &lines[i + k] : nullptr; };

    // The stored key and level are replaced below; a line that is no
    // number there costs nothing, but is told.
    uint32_t ignored = 0;
    for (size_t k : {size_t{0}, size_t{2}})
      if (const std::string* l = line(k); l && !parseDecimal(*l, ignored))
        r.notes.push_back(note(first + k, msg::kMenuListBadNumber));
    uint32_t kind = 0;
    const std::string* kindLine = line(1);
    if (!kindLine || !parseDecimal(*kindLine, kind) || kind < mkItem || kind > mkLine) {
      // Without its kind the entry cannot be placed in the tree.
      r.notes.push_back(note(first + 1, msg::kMenuListBadKind));
      // The skipped entry still uses up its eight lines, so the next one is read in step.
      i += 8;
      continue;
    }
    TMenuEntry e;
    e.kind = static_cast<uint8_t>(kind);
    std::optional<std::string>* fields[5] = {&e.text, &e.hotkeyText, &e.keycode, &e.command, &e.helpContext};
    const size_t limits[5] = {kMaxMenuText, kMaxMenuHotkeyText, kMaxMenuKeycode, kMaxMenuCommand, kMaxMenuHelpContext};
    for (size_t f = 0; f < 5; ++f) {
      const std::string* l = line(3 + f);
      if (!l || l->empty()) continue;
      std::string value = *l;
      if (value.size() > limits[f]) {
        r.notes.push_back(note(first + 3 + f, msg::kMenuListTextCut));
        value.resize(limits[f]);
      }
      *fields[f] = std::move(value);
    }
    i += 8;

    // Keys 0, 200, 400, ... in read order, advanced only for kept entries, so each insert lands at
    // the end.
    e.key = key;
    // A head after an unmatched end starts afresh at the top level: counted
    // from -1 it would leave its own end to be dropped as unmatched, and
    // the list would change again with every save and load.
    if (e.kind == mkSubmenu) depth = std::max(depth, 0) + 1;
    if (e.kind == mkSubmenuEnd && depth >= 0) --depth;
    // Kinds end, item, head read from depth 0: the end goes to -1 and is left out, the item is
    // left out as outside any menu, and the head sets max(-1, 0) + 1 = 1 and is kept.
    if (depth < 0) {
      r.notes.push_back(note(first, e.kind == mkSubmenuEnd ? msg::kMenuListUnmatchedEnd : msg::kMenuListOutsideMenu));
      continue;
    }
    r.list.insert(std::move(e));
    key += kKeyStep;
  }
  // Open submenus are closed down to the top level.
  while (depth > 1) {
    // Depth 3 after the last entry gets two ends, stopping at 1.
    TMenuEntry end;
    end.kind = mkSubmenuEnd;
    end.key = key;
    key += kKeyStep;
    r.list.insert(std::move(end));
    --depth;
  }
  r.list.renumber();
  return r;
}

MenuListLoad loadMenuList(const std::string& projectDir) {
  std::string text;
  const ReadStatus s = readRegularFile(joinPath(projectDir, kMenuListFile), kMaxMenuListSize, text);
  if (s != ReadStatus::ok) {
    MenuListLoad r;
    // A missing file gives an empty list and no reason, so saving may create it.
    if (s != ReadStatus::missing) r.reason = readStatusText(s);
    return r;
  }
  return parseMenuList(text);
}

// An absent string is written as an empty line, which parseMenuList reads back as absent.
std::string menuListText(const TMenuList& list) {
  std::string out;
  out.reserve(list.size() * 48);
  auto put = [&out](const std::optional<std::string>& s) {
    if (s) out += *s;
    out += "\r\n";
  };
  for (const TMenuEntry& e : list.entries()) {
    out += std::to_string(e.key);
    out += "\r\n";
    out += std::to_string(e.kind);
    out += "\r\n";
    out += std::to_string(e.level);
    out += "\r\n";
    put(e.text);
    put(e.hotkeyText);
    put(e.keycode);
    put(e.command);
    put(e.helpContext);
  }
  return out;
}

bool saveMenuList(const std::string& projectDir, const TMenuList& list, std::string* why) {
  const std::string path = joinPath(projectDir, kMenuListFile);
  std::string old;
  const ReadStatus s = readRegularFile(path, kMaxMenuListSize, old);
  // No menu.lst yet means no backup to make.
  if (s == ReadStatus::ok) {
    if (ReplaceStatus b = replaceFileContent(joinPath(projectDir, kMenuBackupFile), old); b != ReplaceStatus::ok) {
      // Without its backup the old list is not given up.
      if (why) *why = std::string(kMenuBackupFile) + ": " + replaceStatusText(b);
      return false;
    }
  } else if (s != ReadStatus::missing) {
    // What could not be read is not written over.
    if (why) *why = std::string(kMenuListFile) + ": " + readStatusText(s);
    return false;
  }
  if (ReplaceStatus w = replaceFileContent(path, menuListText(list)); w != ReplaceStatus::ok) {
    if (why) *why = std::string(kMenuListFile) + ": " + replaceStatusText(w);
    return false;
  }
  return true;
}

// An end sits one level deeper than its head, so level - 1 bars put its corner under the head's: a
// head at 1 and its end at 2 each get one bar. A negative count appends nothing.
std::string menuEntryDisplayText(const TMenuEntry& entry, int width) {
  // Code page 437 box drawing: vertical, down-right corner, up-right
  // corner, right tee, horizontal.
  static constexpr const char* kBar = "\xB3 ";
  static constexpr const char* kTop = "\xDA\xC4";
  static constexpr const char* kBottom = "\xC0\xC4";
  static constexpr const char* kTee = "\xC3";
  static constexpr const char* kDash = "\xC4";
  const int level = entry.level;
  std::string out;
  switch (entry.kind) {
    case mkItem:
      appendRepeated(out, kBar, level);
      if (entry.text) out += *entry.text;
      break;
    case mkSubmenu:
      appendRepeated(out, kBar, level);
      if (entry.text) {
        out += kTop;
        out += *entry.text;
        appendRepeated(out, kDash, width - 3 * level);
      }
      break;
    case mkSubmenuEnd:
      appendRepeated(out, kBar, level - 1);
      out += kBottom;
      appendRepeated(out, kDash, width - 3 * level + 1);
      break;
    case mkLine:
      appendRepeated(out, kBar, level - 1);
      out += kTee;
      appendRepeated(out, kDash, width - level + 1);
      break;
    default: break;
  }
  return out;
}

}  // namespace quillon
