/*
 * Keeps string entries sorted by a key built from the id and the upper-cased constant, and
 * converts texts between caret notation, control bytes and editor line breaks. Every lookup and
 * insert goes through lowerBound, a binary search that rebuilds the key of each entry it compares,
 * so the search depends on the entries staying in key order. checkStringEntry and
 * transferStringEntries build on this ordering to edit entries and to merge lists.
 */
#include "strings/StringEntry.h"

#include <algorithm>

#include "common/CaseConversion.h"

namespace quillon {

std::string stringEntryKey(uint16_t id, const std::string& constant) {
  std::string key;
  key.reserve(2 + constant.size());
  // The high byte of the id comes first, so keys sort by numeric id: id 258 gives the bytes 1, 2.
  // Among equal ids, constants sort without regard to case.
  key += static_cast<char>(id >> 8);
  key += static_cast<char>(id & 0xFF);
  key += upperCase(constant);
  return key;
}

size_t TStringEntryList::lowerBound(const std::string& key) const {
  // std::string compares bytes as unsigned, as the key's id bytes need.
  size_t lo = 0, hi = entries_.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (stringEntryKey(entries_[mid]) < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

long TStringEntryList::indexOf(const std::string& key) const {
  const size_t i = lowerBound(key);
  if (i < entries_.size() && stringEntryKey(entries_[i]) == key) return static_cast<long>(i);
  return -1;
}

long TStringEntryList::insert(TStringEntry entry) {
  const std::string key = stringEntryKey(entry);
  const size_t i = lowerBound(key);
  // An entry with the same id and the same constant up to case is refused with -1; the same
  // constant with a different id is accepted.
  if (i < entries_.size() && stringEntryKey(entries_[i]) == key) return -1;
  entries_.insert(entries_.begin() + static_cast<long>(i), std::move(entry));
  return static_cast<long>(i);
}

bool TStringEntryList::remove(size_t i) {
  if (i >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<long>(i));
  return true;
}

size_t TStringEntryList::stringSpace() const {
  size_t space = 0;
  for (const TStringEntry& e : entries_)
    if (!e.text.empty()) space += caretToControl(e.text).size() + 1;
  return space;
}

std::string caretToControl(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lone caret at the end stands for nothing
    const unsigned char c = upCase(static_cast<unsigned char>(text[++i]));
    // ^M gives 77 - 64 = 13, and ^m gives the same after upCase. A character below 64 wraps: ^!
    // gives 33 - 64 + 256 = 225.
    out += static_cast<char>((c - 64) & 0xFF);
  }
  return out;
}

std::string controlToCaret(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    // Example: 13 becomes a caret and 77 (M), 127 a caret and 191, and the caret (94) a caret and
    // 158; caretToControl maps each back.
    if (b < 32 || b == 127 || b == '^') {
      out += '^';
      out += static_cast<char>((b + 64) & 0xFF);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string caretToEditor(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only ^M and ^J become real line breaks for the editor; a caret at the very end is copied
    // alone.
    if (text[i] != '^' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == 'M' || next == 'm')
      out += '\r';
    else if (next == 'J' || next == 'j')
      out += '\n';
    else {
      // Another pair stays as it is, both characters.
      out += '^';
      out += next;
    }
    ++i;
  }
  return out;
}

std::string editorToCaret(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Zero bytes are dropped. \r and \n become the lower-case pairs ^m and ^j, which
    // caretToControl reads the same as ^M and ^J.
    if (c == '\0') continue;
    if (c == '\r')
      out += "^m";
    else if (c == '\n')
      out += "^j";
    else
      out += c;
  }
  return out;
}

std::string stringEntryLine(const TStringEntry& e) {
  // The id (blank when 0) is padded to five columns, then comes a separator byte, then the
  // constant, padded or cut so the head is 16 wide (at most 10 characters), then a second
  // separator and the text.
  std::string head = e.id == 0 ? std::string() : std::to_string(e.id);
  head.resize(5, ' ');
  head += '\xB3';
  head += e.constant;
  head.resize(16, ' ');
  return head + '\xB3' + e.text;
}

StringEntryCheck checkStringEntry(const TStringEntryList& list, const TStringEntry& e, long editing) {
  StringEntryCheck result = StringEntryCheck::ok;
  if (e.text.empty()) result = StringEntryCheck::emptyText;
  const std::string constant = upperCase(e.constant);
  bool idUsed = false, constantUsed = false;
  for (size_t i = 0; i < list.size(); ++i) {
    // editing is the list index of the entry being changed, so that entry is not compared with
    // itself; -1 checks against all entries.
    if (static_cast<long>(i) == editing) continue;
    const TStringEntry& other = *list.at(i);
    if (e.id != 0 && other.id == e.id) idUsed = true;
    // Entries without a constant get no line in the source; they cannot clash.
    if (!constant.empty() && upperCase(other.constant) == constant) constantUsed = true;
  }
  // Later checks override earlier ones: a constant clash wins over an id clash, and an id clash
  // wins over an empty text.
  if (idUsed) result = StringEntryCheck::idInUse;
  if (constantUsed) result = StringEntryCheck::constantInUse;
  return result;
}

bool isStringConstantChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace quillon

namespace quillon {

// With replaceExisting, only entries whose key the target already holds are taken, and each
// replaces its match; without it, only new keys are added. The result is the index of the last
// entry moved, looked up after all inserts because later inserts shift indexes, or -1 when none
// moved.
long transferStringEntries(const TStringEntryList& from, TStringEntryList& to, bool replaceExisting) {
  std::string lastKey;
  bool any = false;
  for (const TStringEntry& e : from.entries()) {
    const std::string key = stringEntryKey(e);
    const long there = to.indexOf(key);
    if (replaceExisting ? there < 0 : there >= 0) continue;
    if (there >= 0) to.remove(static_cast<size_t>(there));
    TStringEntry copy = e;
    // Clearing autoId makes the copied id a given one, so clearAutoIds never sets it back to 0.
    copy.autoId = false;
    if (to.insert(std::move(copy)) >= 0) {
      lastKey = key;
      any = true;
    }
  }
  return any ? to.indexOf(lastKey) : -1;
}

}  // namespace quillon
