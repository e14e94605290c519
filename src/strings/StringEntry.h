#pragma once
// The entries of a string-table project: an id (0 = the compiler gives
// one), the name of its constant (without the "sr" the generated source
// puts before it) and the text in caret notation, where "^" and a
// character stand for a control character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

inline constexpr size_t kMaxStringConstant = 30;
inline constexpr size_t kMaxStringText = 255;

struct TStringEntry {
  uint16_t id = 0;
  bool autoId = false;  // the id was given by the running compile
  std::string constant;
  std::string text;
  friend bool operator==(const TStringEntry&, const TStringEntry&) = default;
};

// The sort key: the id's high and low byte, then the constant in upper
// case. Entries run by id, and entries of one id by name.
std::string stringEntryKey(uint16_t id, const std::string& constant);
inline std::string stringEntryKey(const TStringEntry& e) { return stringEntryKey(e.id, e.constant); }

// A sorted collection of entries; a key is there at most once.
class TStringEntryList {
 public:
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Nothing outside the list.
  TStringEntry* at(size_t i) { return i < entries_.size() ? &entries_[i] : nullptr; }
  const TStringEntry* at(size_t i) const { return i < entries_.size() ? &entries_[i] : nullptr; }
  const std::vector<TStringEntry>& entries() const { return entries_; }
  std::vector<TStringEntry>& entries() { return entries_; }

  // The index of the entry with this key, or -1.
  long indexOf(const std::string& key) const;
  long indexOf(const TStringEntry& e) const { return indexOf(stringEntryKey(e)); }
  // Inserts in key order; -1 (and nothing inserted) when the key is there.
  long insert(TStringEntry entry);
  bool remove(size_t i);
  void clear() { entries_.clear(); }

  // Number of entries with a text, and the string space they need in a
  // string list (length + 1 each).
  size_t stringSpace() const;

 private:
  size_t lowerBound(const std::string& key) const;
  std::vector<TStringEntry> entries_;
};

// Caret notation. "^c" stands for the code of c in upper case minus 64
// ("^M" carriage return, "^J" line feed); a "^" at the very end stands for
// nothing.
std::string caretToControl(const std::string& text);
// The other way for any bytes: control characters (below 32 and 127) and
// "^" itself become caret pairs, so that caretToControl gives the bytes back.
std::string controlToCaret(const std::string& bytes);
// The text as the edit dialog's editor shows it: "^M" and "^J" (either
// case) become carriage return and line feed; other pairs stay.
std::string caretToEditor(const std::string& text);
// The editor's text taken back: bytes 0 dropped, carriage return "^m",
// line feed "^j".
std::string editorToCaret(const std::string& text);

// The line of the window's list: id in 5 columns (blank for 0), "│",
// constant, cut or filled to 16 characters, then "│" and the text.
std::string stringEntryLine(const TStringEntry& e);

// Which test of the edit dialog an entry fails (the last failing one).
enum class StringEntryCheck { ok, emptyText, idInUse, constantInUse };
// `editing` is the index of the entry being edited (left out), or -1.
StringEntryCheck checkStringEntry(const TStringEntryList& list, const TStringEntry& e, long editing);

// A constant name: letters, digits and "_" only.
bool isStringConstantChar(unsigned char c);

}  // namespace quillon

namespace quillon {

// A transfer between two string tables: with replaceExisting each entry of
// `from` whose key `to` holds replaces it, otherwise each entry `to` lacks
// is added; copies carry no auto-id mark. Returns the index in `to` of the
// last entry put in, or -1 when none was.
long transferStringEntries(const TStringEntryList& from, TStringEntryList& to, bool replaceExisting);

}  // namespace quillon
