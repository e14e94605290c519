/*
 * Turns a position typed by the user into a topic: searchPosition reads the project's map file,
 * parses the position, lets searchMap find the source file and offset it falls in, and hands these
 * to locateError. locateError picks the entry of that file that starts closest at or before the
 * offset, reloading its file when the entry has no text, and focuses it. The two message functions
 * map the resulting statuses to texts, and undetectableErrorText builds a report of file, offset,
 * message and code.
 */
#include "project/ErrorPosition.h"

#include "common/CaseConversion.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

MapSearch searchMap(const std::string& mapText, int64_t position,
                    const std::function<int64_t(const std::string&)>& sizeOf) {
  MapSearch r;
  // The path sits in columns 8 to 39, blanks removed; a line of 8 characters or fewer gives an
  // empty path.
  auto pathOf = [](const std::string& line) {
    return removeBlanks(line.size() > 8 ? line.substr(8, 32) : std::string());
  };
  const std::string* previous = nullptr;
  int64_t previousNumber = 0;
  const std::string* lastFile = nullptr;  // the last line with a position
  int64_t lastNumber = 0;
  std::vector<std::string> lines = splitLines(mapText);
  for (const std::string& line : lines) {
    int64_t number = 0;
    bool has = false;
    // The start number is read from column 40 on; a line without a valid one counts as 0 and still
    // becomes the previous line.
    if (line.size() > 40) {
      ParsedNumber n = parseNumber(std::string_view(line).substr(40));
      if (n.valid) {
        number = n.value;
        has = true;
      }
    }
    // Lines are taken as sorted by start: with starts 0 (a), 500 (b) and 900, position 700 stops
    // at the third line and gives b at offset 200.
    if (number > position) {
      // A position before the first line's start lies in no file.
      if (!previous) return r;
      r.file = pathOf(*previous);
      r.offset = position - previousNumber;
      r.found = !r.file.empty();
      return r;
    }
    previous = &line;
    previousNumber = number;
    if (has) {
      lastFile = &line;
      lastNumber = number;
    }
  }
  // Past the last start, the position is accepted only inside the last file's size: with start 900
  // and a 300-byte file, 1100 gives offset 200 and 1200 is not found; without sizeOf nothing is
  // found.
  if (lastFile && sizeOf) {
    std::string file = pathOf(*lastFile);
    if (!file.empty() && position < lastNumber + sizeOf(file)) {
      r.file = file;
      r.offset = position - lastNumber;
      r.found = true;
    }
  }
  return r;
}

bool parsePositionInput(const std::string& input, int64_t& value) {
  if (input.empty() || input.size() > 12) return false;
  ParsedNumber n = parseNumber(input);
  // The whole input must be the number, from 1 to INT32_MAX.
  if (!n.valid || n.length != input.size() || n.value <= 0 || n.value > INT32_MAX) return false;
  value = n.value;
  return true;
}

bool sameFileName(const std::string& a, const std::string& b) {
  auto norm = [](const std::string& s) {
    // Leading "./" is stripped after toSlashes, so "./a.rtf" and "a.rtf" compare equal.
    std::string t = toSlashes(s);
    while (t.starts_with("./")) t.erase(0, 2);
    return t;
  };
  return equalNoCase(norm(a), norm(b));
}

namespace {

TTopicEntry* entryAt(HelpProject& project, const std::string& file, int64_t offset) {
  // The entry with the greatest start not above offset wins: starts 0, 400 and 900 with offset 650
  // give 400; on equal starts the first is kept.
  TTopicEntry* best = nullptr;
  std::string wanted = project.relativePath(toSlashes(file));
  // Entries of one file mostly follow one another: its name is compared once.
  const std::string* compared = nullptr;
  bool same = false;
  for (const auto& e : project.topics()) {
    // The name is compared again only when the file of the entry changes.
    if (!compared || *compared != e->file) {
      compared = &e->file;
      same = sameFileName(project.relativePath(e->file), wanted);
    }
    if (!same) continue;
    if (e->start <= offset && (!best || e->start > best->start)) best = e.get();
  }
  return best;
}

}  // namespace

LocateResult locateError(HelpProject& project, const std::string& file, int64_t offset, int includeLevelLeft) {
  LocateResult r;
  // Two or more include levels left stop the search before any lookup.
  if (includeLevelLeft >= 2) {
    r.status = LocateStatus::deeperInclude;
    return r;
  }
  if (file.empty()) {
    r.status = LocateStatus::noFile;
    return r;
  }
  TTopicEntry* e = entryAt(project, file, offset);
  if (e && !e->hasText && e->state != tsInEditor) {
    // The name is copied first, so the check after the reload does not read through e; a reloaded
    // entry with another name leads to a fresh search.
    std::string name = e->name;
    TTopicEntry* reloaded = project.reloadFileOf(e);
    e = reloaded && reloaded->name == name ? reloaded : entryAt(project, file, offset);
  }
  if (!e) {
    r.status = LocateStatus::noEntry;
    return r;
  }
  project.setFocused(project.topics().indexOf(e));
  r.status = LocateStatus::found;
  r.entry = e;
  // The offset becomes relative to the topic's own start.
  r.offsetInTopic = offset - e->start;
  return r;
}

std::string locateMessage(LocateStatus status) {
  switch (status) {
    case LocateStatus::noFile: return msg::kUnableToFindError1;
    case LocateStatus::noEntry: return msg::kUnableToFindError2;
    // Statuses with no message here, such as found and deeperInclude, give an empty text.
    default: return {};
  }
}

SearchPositionResult searchPosition(HelpProject& project, const std::string& input, int includeLevelLeft) {
  SearchPositionResult r;
  std::string mapText;
  ReadStatus read = readRegularFile(project.mapFilePath(), kMaxMapFileSize, mapText);
  if (!project.validName() || read != ReadStatus::ok) {
    r.status = SearchStatus::noMapFile;
    // A missing map file gives no problem text; other read failures give theirs.
    if (read != ReadStatus::missing) r.mapProblem = readStatusText(read);
    return r;
  }
  int64_t position = 0;
  if (!parsePositionInput(input, position)) {
    r.status = SearchStatus::illegalInput;
    return r;
  }
  MapSearch m = searchMap(mapText, position,
                          [&](const std::string& file) { return fileSize(joinPath(project.workDir(), file)); });
  // A position the map does not place returns r with its default status and no file.
  if (!m.found) return r;
  r.file = m.file;
  r.offsetInFile = m.offset;
  r.located = locateError(project, m.file, m.offset, includeLevelLeft);
  r.status = r.located.status == LocateStatus::found ? SearchStatus::found : SearchStatus::notFound;
  return r;
}

std::string searchPositionMessage(const SearchPositionResult& r) {
  switch (r.status) {
    case SearchStatus::found: return compilerMessage(wcPositionFound);
    case SearchStatus::noMapFile: return msg::kNoMapFile;
    case SearchStatus::illegalInput: return msg::kIllegalInput;
    case SearchStatus::notFound: return msg::kPositionNotFound;
  }
  return {};
}

std::string undetectableErrorText(const std::string& file, int64_t offset, uint16_t code, const std::string& message) {
  std::string s = "\x03";
  s += msg::kUndetectablePosition;
  s += "\r\x03" + std::string(27, static_cast<char>(223));
  s += "\r\r";
  s += msg::kUndetectableInFile + file + "\r";
  // The offset is cut to 32 bits and given to hexText with 8 digits; the code follows the message
  // in parentheses.
  s += msg::kUndetectableAtOffset + hexText(static_cast<uint32_t>(offset), 8) + "\r";
  s += msg::kUndetectableMessage + message + " (" + std::to_string(code) + ")";
  return s;
}

}  // namespace quillon
