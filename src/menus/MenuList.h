#pragma once
// The menu list of a menu project: the entries of the menu bar and of the
// popup menus as one tree held in list order, each entry with its kind and
// nesting level, and the file menu.lst that keeps it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

enum MenuKind : uint8_t {
  mkItem = 1,
  mkSubmenu = 2,
  mkSubmenuEnd = 3,
  mkLine = 4,
};

struct TMenuEntry {
  // Sort key. Wider than the 16 bits of the file's first line ever needed:
  // lists of thousands of entries keep distinct keys.
  uint32_t key = 0;
  uint8_t kind = mkItem;
  uint8_t level = 0;
  // Absent strings are nullopt; an empty input always becomes absent.
  std::optional<std::string> text;         // at most 100
  std::optional<std::string> hotkeyText;   // at most 20
  std::optional<std::string> keycode;      // at most 20
  std::optional<std::string> command;      // at most 40
  std::optional<std::string> helpContext;  // at most 40
};

// Entries sorted by ascending key; a key already present is not inserted.
class TMenuList {
 public:
  // False (and nothing inserted) when the key is present.
  bool insert(TMenuEntry entry);
  void removeAt(size_t index);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Nullptr for an index outside the list.
  const TMenuEntry* at(size_t index) const;
  TMenuEntry* at(size_t index);
  // Keys 10, 210, 410, ... in list order; levels from the nesting (an
  // unmatched end wraps the 8-bit level, as the file has always allowed).
  void renumber();
  const std::vector<TMenuEntry>& entries() const { return entries_; }
  // Takes the `count` entries from `first` on out and puts them, in their
  // order, right after the entry now at `after` (or first of all when
  // after is -1), then renumbers. Any block size: no keys are needed for
  // the places between. Nothing moves when `after` lies inside the block.
  void moveBlock(size_t first, size_t count, long after);
  void clear() { entries_.clear(); }

 private:
  std::vector<TMenuEntry> entries_;
};

inline constexpr const char* kMenuListFile = "menu.lst";
inline constexpr const char* kMenuBackupFile = "menu.bak";
// Lengths of the entry's strings; longer ones are cut.
inline constexpr size_t kMaxMenuText = 100;
inline constexpr size_t kMaxMenuHotkeyText = 20;
inline constexpr size_t kMaxMenuKeycode = 20;
inline constexpr size_t kMaxMenuCommand = 40;
inline constexpr size_t kMaxMenuHelpContext = 40;
// A list of many thousands of entries stays far below this.
inline constexpr int64_t kMaxMenuListSize = int64_t{128} << 20;

struct MenuListLoad {
  TMenuList list;
  bool opened = false;             // false: no readable menu.lst, empty list
  std::vector<std::string> notes;  // "menu.lst:LINE: ..." for every line or entry skipped
  // Set when a menu.lst is there but cannot be read (not a regular file,
  // too large, no permission): saving then refuses to replace it.
  std::string reason;
};

// Reads dir/menu.lst (relative to the working directory), then renumbers.
MenuListLoad loadMenuList(const std::string& projectDir);
// The same on the file's text.
MenuListLoad parseMenuList(const std::string& text);
// The file's text: eight CR LF lines per entry.
std::string menuListText(const TMenuList& list);
// Copies menu.lst to menu.bak, then rewrites menu.lst through a temporary
// file. Returns false and sets *why when the list could not be written.
[[nodiscard]] bool saveMenuList(const std::string& projectDir, const TMenuList& list, std::string* why = nullptr);

// The text the list box shows for an entry `width` columns wide (CP437,
// with the box-drawing characters of the tree).
std::string menuEntryDisplayText(const TMenuEntry& entry, int width);

}  // namespace quillon
