/*
 * Reads and writes the list file of a string-table project. parseStringList walks the text three
 * lines at a time: an id, a constant and a text. Each line it cannot take as it stands becomes a
 * problem with its 1-based line number, and every good entry goes into the sorted list.
 * loadStringList reads the file up to kMaxStringListSize and turns a missing or unreadable file
 * into a status; any other read goes through parseStringList. saveStringList copies the current
 * file to the backup before it writes stringListText, and it stops at the first step that fails.
 */
#include "strings/StringListFile.h"

#include "common/IniReader.h"
#include "common/Numbers.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "strings/StringsMessages.h"

namespace quillon {

namespace {

// Only blanks are trimmed from the ends, and at most five digits are allowed, so std::stoul cannot
// throw or overflow here. For example, " 70000 " gives 70000, which is above 0xFFFF, so the result
// is false. A value of "12a" fails the digit test.
bool parseId(const std::string& line, uint16_t& id) {
  size_t a = line.find_first_not_of(' ');
  size_t b = line.find_last_not_of(' ');
  if (a == std::string::npos) return false;
  const std::string digits = line.substr(a, b - a + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long v = std::stoul(digits);
  if (v > 0xFFFF) return false;
  id = static_cast<uint16_t>(v);
  return true;
}

// This is true when `from` is at or past the end of the lines, so a text that ends right after an
// entry stops cleanly.
bool allEmpty(const std::vector<std::string>& lines, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (!lines[i].empty()) return false;
  return true;
}

}  // namespace

StringListLoad parseStringList(const std::string& text) {
  StringListLoad r;
  r.status = StringListStatus::ok;
  const std::vector<std::string> lines = splitLines(text);
  size_t i = 0;
  while (i < lines.size()) {
    // Problems record 1-based line numbers. The constant and the text of an entry are reported at
    // lineNo + 1 and lineNo + 2.
    const int lineNo = static_cast<int>(i) + 1;
    if (lines[i].empty()) {
      // Blank lines after the last entry are no entry; one in the middle
      // is a line too many, skipped on its own.
      if (allEmpty(lines, i)) break;
      r.problems.push_back({lineNo, msg::kListBlankIdLine});
      ++i;
      continue;
    }
    TStringEntry e;
    // A bad id skips the two lines that follow it as well, treating them as that entry's constant
    // and text, so the three-line rhythm is kept.
    if (!parseId(lines[i], e.id)) {
      r.problems.push_back({lineNo, msg::kListBadId});
      i += 3;
      continue;
    }
    // An id on the last line has no constant after it, so nothing more can be read.
    if (i + 1 >= lines.size()) {
      r.problems.push_back({lineNo, msg::kListEndsAfterId});
      break;
    }
    // The constant is taken exactly as the line holds it, with no trimming and no character check,
    // and is only cut to 30 characters.
    e.constant = lines[i + 1];
    if (e.constant.size() > kMaxStringConstant) {
      r.problems.push_back({lineNo + 1, msg::kListConstantCut});
      e.constant.resize(kMaxStringConstant);
    }
    // When the file ends after the constant, the entry keeps an empty text and no problem is
    // recorded.
    if (i + 2 < lines.size()) e.text = lines[i + 2];
    if (e.text.size() > kMaxStringText) {
      r.problems.push_back({lineNo + 2, msg::kListTextCut});
      e.text.resize(kMaxStringText);
    }
    // insert places the entry by key, so the order in the file does not matter. On a duplicate key
    // the earlier entry stays and this one is dropped.
    if (r.list.insert(std::move(e)) < 0) r.problems.push_back({lineNo, msg::kListDuplicateKey});
    i += 3;
  }
  return r;
}

StringListLoad loadStringList(const std::string& path) {
  std::string text;
  // A missing file gives an empty list with status missing. parseStringList is what sets the
  // status to ok.
  const ReadStatus s = readRegularFile(path, kMaxStringListSize, text);
  if (s == ReadStatus::missing) {
    StringListLoad r;
    r.status = StringListStatus::missing;
    return r;
  }
  if (s != ReadStatus::ok) {
    StringListLoad r;
    r.status = StringListStatus::unreadable;
    r.reason = readStatusText(s);
    return r;
  }
  return parseStringList(text);
}

// This is the inverse of parseStringList: three CR LF lines per entry, written in the list's key
// order. Id 0 is written as "0". The reserve is only a guess at the size.
std::string stringListText(const TStringEntryList& list) {
  std::string out;
  out.reserve(list.size() * 24);
  for (const TStringEntry& e : list.entries()) {
    out += std::to_string(e.id);
    out += "\r\n";
    out += e.constant;
    out += "\r\n";
    out += e.text;
    out += "\r\n";
  }
  return out;
}

// If the current file reads ok, its content replaces string.bak before the list is written, so
// each save leaves the list that was there before it in the backup. A missing file gets no backup,
// and any other read failure stops before anything is written. On failure, `file` names the file
// that failed.
StringListSave saveStringList(const std::string& path, const TStringEntryList& list) {
  StringListSave r;
  const PathParts parts = splitPath(path);
  const std::string backup = parts.dir + kStringBackupName;
  std::string old;
  const ReadStatus s = readRegularFile(path, kMaxStringListSize, old);
  if (s == ReadStatus::ok) {
    if (ReplaceStatus b = replaceFileContent(backup, old); b != ReplaceStatus::ok) {
      // Without its backup the old list is not given up.
      r.ok = false;
      r.file = backup;
      r.reason = replaceStatusText(b);
      return r;
    }
  } else if (s != ReadStatus::missing) {
    r.ok = false;
    r.file = path;
    r.reason = readStatusText(s);
    return r;
  }
  // This point is reached only when the backup step succeeded or there was no old file to back up.
  if (ReplaceStatus w = replaceFileContent(path, stringListText(list)); w != ReplaceStatus::ok) {
    r.ok = false;
    r.file = path;
    r.reason = replaceStatusText(w);
  }
  return r;
}

}  // namespace quillon
