/*
 * Finds constant definitions with a CM or HC prefix inside the const sections of Pascal sources,
 * for pick lists and for a lookup table of value texts. LineSplitter cuts a file stream or
 * in-memory text into lines and passes each one to ConstantLineScanner. The scanner tracks whether
 * a const section is open and files each definition into its PickList, its TConstantTable, or
 * both. scanAll reads cmdcode.pas first and then every file of the project's search list. Since
 * both targets keep the first copy of a name, definitions found earlier win.
 */
#include "scanner/ConstantScanner.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "common/CaseConversion.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ProjectInfo.h"
#include "scanner/ScannerMessages.h"

namespace quillon {

// ---------------------------------------------------------------- PickList

bool PickList::insert(const std::string& item) {
  // A duplicate leaves the set and the cached vector untouched.
  if (!set_.insert(item).second) return false;
  stale_ = true;
  return true;
}

const std::vector<std::string>& PickList::items() const {
  // The vector is rebuilt lazily from the ordered set, so items() comes out sorted however the
  // inserts were ordered.
  if (stale_ || items_.size() != set_.size()) {
    items_.assign(set_.begin(), set_.end());
    stale_ = false;
  }
  return items_;
}

// ---------------------------------------------------------- TConstantTable

bool TConstantTable::NameOrder::operator()(const std::string& a, const std::string& b) const {
  // Byte order, an empty name after all others.
  if (a.empty() || b.empty()) return !a.empty() && b.empty();
  // Two empty names compare equal, and "A" sorts before "". For all other names, the plain
  // std::string order applies.
  return a < b;
}

bool TConstantTable::registerConstant(const std::string& name, const std::string& value, bool generated) {
  TConstantEntry e;
  e.name = name;
  // An empty value text stays absent, so lookup() gives -1 for that name rather than 0.
  if (!value.empty()) e.value = value;
  e.generated = generated;
  // emplace does nothing when the name is already present, so the first definition scanned is kept
  // and the caches stay valid.
  if (!entries_.emplace(name, std::move(e)).second) return false;
  stale_ = upperStale_ = true;
  return true;
}

size_t TConstantTable::size() const { return entries_.size(); }

const std::vector<const TConstantEntry*>& TConstantTable::order() const {
  if (stale_ || order_.size() != entries_.size()) {
    order_.clear();
    order_.reserve(entries_.size());
    // The pointers refer to map nodes, which do not move on insert; only a rebuild is needed to
    // pick up new entries.
    for (const auto& [name, entry] : entries_) order_.push_back(&entry);
    stale_ = false;
  }
  return order_;
}

const TConstantEntry* TConstantTable::at(size_t index) const {
  const auto& o = order();
  return index < o.size() ? o[index] : nullptr;
}

std::optional<int32_t> constantValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is read before any "$", so "-$10" gives -16; a blank between the sign and the digits
  // makes the text no number.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  size_t digits = 0;
  if (i < text.size() && text[i] == '$') {
    // Up to 32 bits of hexadecimal, the top bit giving a negative value.
    for (++i; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
      const char c = text[i];
      v = v * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      if (v > 0xFFFFFFFFLL) return std::nullopt;
    }
    // A value above INT32_MAX wraps into the negative range: "$FFFFFFFF" gives 0xFFFFFFFF - 2^32 =
    // -1.
    if (v > std::numeric_limits<int32_t>::max()) v -= int64_t{1} << 32;
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      v = v * 10 + (text[i] - '0');
      // The bound of 2^31 lets "-2147483648" through; the next check rejects "2147483648" without
      // a minus.
      if (v > int64_t{1} << 31) return std::nullopt;
    }
    if (!negative && v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  // "$" alone, an empty text, or a trailing character such as a blank or comment all give nullopt.
  if (digits == 0 || i != text.size()) return std::nullopt;
  return static_cast<int32_t>(negative ? -v : v);
}

int32_t TConstantTable::lookup(const std::string& name) const {
  // The menu compiler looks up every entry of a menu: keep it off the
  // length of the table.
  if (upperStale_ || byUpperName_.size() > entries_.size()) {
    byUpperName_.clear();
    // Built from order(), so when two names differ only in case, emplace keeps the one that sorts
    // first: "CMOPEN" wins over "cmOpen".
    for (const TConstantEntry* e : order()) byUpperName_.emplace(upperCase(e->name), e);
    upperStale_ = false;
  }
  const auto it = byUpperName_.find(upperCase(name));
  if (it == byUpperName_.end() || !it->second->value) return -1;
  // A value that is not a number, for example "cmBase + 1", gives 0 here and not -1.
  return constantValue(*it->second->value).value_or(0);
}

int32_t TConstantTable::nextFreeNumber(int32_t start) const {
  std::unordered_set<int32_t> used;
  for (const auto& [name, e] : entries_)
    if (e.value)
      if (std::optional<int32_t> v = constantValue(*e.value)) used.insert(*v);
  // Numbers below 100 are never handed out: start 5 gives 100, and if 100 and 101 are taken, 102.
  int32_t candidate = std::max<int32_t>(start, 100);
  while (used.count(candidate) && candidate < std::numeric_limits<int32_t>::max()) {
    ++candidate;
    // Stepping from 254 jumps straight to 1000. A start of 300 never passes 255 and just counts
    // upward.
    if (candidate == 255) candidate = 1000;
  }
  return candidate;
}

// ----------------------------------------------------- reading the sources

namespace {

// Tabs count as blanks: sources indent with them.
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && isBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

// Whether the word of s at i, in upper case, is w and is followed by a
// blank or the end of s (where the line's closing blank stands).
inline bool wordAt(std::string_view s, size_t i, const char* w, size_t n, const unsigned char* up) {
  // The caller keeps i below s.size(), so the subtraction cannot wrap.
  if (s.size() - i < n) return false;
  for (size_t k = 0; k < n; ++k)
    if (up[static_cast<unsigned char>(s[i + k])] != static_cast<unsigned char>(w[k])) return false;
  // "CONSTANT" fails here because the character after "CONST" is not a blank.
  return i + n == s.size() || isBlank(s[i + n]);
}

}  // namespace

ConstantLineScanner::ConstantLineScanner(ScanMode mode, PickList* names, TConstantTable* table)
    : names_(names), table_(table) {
  const bool commands = mode == ScanMode::commandNames || mode == ScanMode::commandTable;
  // Command modes look for CM, help-context modes for HC.
  prefix_[0] = commands ? 'C' : 'H';
  prefix_[1] = commands ? 'M' : 'C';
}

void ConstantLineScanner::line(std::string_view text) {
  // The line stands between two blanks, so a keyword is a word with a
  // blank or the line's edge on both sides.
  const unsigned char* up = upCaseTable();
  std::string_view s = trimLeft(text);
  size_t constEnd = std::string_view::npos;
  bool other = false;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only positions at the start of a word are tested, so "MYCONST" does not count.
    if (i > 0 && !isBlank(s[i - 1])) continue;
    switch (up[static_cast<unsigned char>(s[i])]) {
      case 'C':
        // constEnd skips "CONST" and the blank after it. The loop then stops, so keywords later on
        // the line are ignored.
        if (wordAt(s, i, "CONST", 5, up)) constEnd = std::min(i + 6, s.size());
        break;
      case 'T': other |= wordAt(s, i, "TYPE", 4, up); break;
      case 'V': other |= wordAt(s, i, "VAR", 3, up); break;
      case 'I': other |= wordAt(s, i, "INTERFACE", 9, up) || wordAt(s, i, "IMPLEMENTATION", 14, up); break;
      case 'E': other |= wordAt(s, i, "END", 3, up); break;
      default: break;
    }
    if (constEnd != std::string_view::npos) break;
  }
  if (constEnd != std::string_view::npos) {
    inConst_ = true;
    s = s.substr(constEnd);
  } else if (other) {
    inConst_ = false;
  }
  // The section state stays as it is for lines without keywords, so definitions on the lines after
  // a lone "const" are read.
  if (!inConst_) return;

  s = trimLeft(s);
  // The prefix is compared in upper case, so "cmOpen", "CMOpen" and "Cmopen" all qualify.
  if (s.size() < 2 || up[static_cast<unsigned char>(s[0])] != static_cast<unsigned char>(prefix_[0]) ||
      up[static_cast<unsigned char>(s[1])] != static_cast<unsigned char>(prefix_[1]))
    return;
  // A colon marks a typed constant, so the whole line is skipped.
  if (s.find(':') != std::string_view::npos) return;
  const size_t semicolon = s.find(';');
  const size_t equals = s.find('=');
  // This also rejects a line without "=", because npos is larger than any semicolon position.
  if (semicolon == std::string_view::npos || equals > semicolon) return;

  // For "cmOpen = 100;" the name is "cmOpen" and the value text "100".
  const std::string name(trimRight(s.substr(0, equals)));
  if (name.empty()) return;
  if (names_) names_->insert(name);
  if (table_) {
    std::string_view v = s.substr(equals + 1, semicolon - equals - 1);
    auto junk = [](char c) { return isBlank(c) || c == ';'; };
    while (!v.empty() && junk(v.back())) v.remove_suffix(1);
    while (!v.empty() && junk(v.front())) v.remove_prefix(1);
    table_->registerConstant(name, std::string(v), false);
  }
}

namespace {

// Feeds the lines of a stream of chunks to the scanner; a line that
// continues past a chunk is collected in a buffer of at most kMaxSourceLine.
class LineSplitter {
 public:
  explicit LineSplitter(ConstantLineScanner& scanner) : scanner_(scanner) {}
  void feed(std::string_view chunk) {
    while (!chunk.empty()) {
      // A chunk without a newline is stored in pending_; a later chunk completes the line.
      const void* nl = std::memchr(chunk.data(), '\n', chunk.size());
      if (!nl) {
        append(chunk);
        return;
      }
      const size_t n = static_cast<size_t>(static_cast<const char*>(nl) - chunk.data());
      // A line that ends inside the current chunk with nothing pending is passed on as a view,
      // without being copied.
      if (pending_.empty() && !overlong_) {
        emit(chunk.substr(0, n));
      } else {
        append(chunk.substr(0, n));
        emit(pending_);
        pending_.clear();
        overlong_ = false;
      }
      chunk.remove_prefix(n + 1);
    }
  }
  void finish() {
    // The last line of a text without a final newline is still scanned.
    if (!pending_.empty()) emit(pending_);
    pending_.clear();
  }

 private:
  void append(std::string_view part) {
    // pending_ never grows past kMaxSourceLine, so the excess of a very long line is dropped
    // rather than buffered.
    const size_t room = kMaxSourceLine - pending_.size();
    if (part.size() > room) overlong_ = true;
    pending_.append(part.substr(0, std::min(room, part.size())));
  }
  void emit(std::string_view line) {
    if (line.size() > kMaxSourceLine) line = line.substr(0, kMaxSourceLine);
    // The CR of a CR LF ending is cut here, after truncation, so it is dropped only if it falls
    // inside the kept part.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    scanner_.line(line);
  }
  ConstantLineScanner& scanner_;
  std::string pending_;
  bool overlong_ = false;
};

}  // namespace

void scanPascalText(std::string_view text, ConstantLineScanner& scanner) {
  LineSplitter splitter(scanner);
  splitter.feed(text);
  splitter.finish();
}

bool scanPascalFile(const std::string& path, ConstantLineScanner& scanner, std::string* reason) {
  RegularFile f = openRegularFile(path, kMaxSourceFile, 256 * 1024);
  if (f.status != ReadStatus::ok) {
    if (reason) *reason = readStatusText(f.status);
    return false;
  }
  LineSplitter splitter(scanner);
  for (;;) {
    const auto [data, n] = f.stream->readView();
    // A read of zero bytes ends the loop, at end of file or after a failed read.
    if (n == 0) break;
    splitter.feed(std::string_view(reinterpret_cast<const char*>(data), n));
    f.stream->consume(n);
  }
  // What was read before a read error counts; the rest of the file is lost.
  splitter.finish();
  // The scanner has already stored every definition from the lines read before a failure, and
  // keeps them.
  if (!f.stream->ok()) {
    if (reason) *reason = readStatusText(ReadStatus::readFailed);
    return false;
  }
  return true;
}

// ------------------------------------------------------------ the search

std::vector<std::string> searchList(const std::string& workDir, const std::string& projectName) {
  TProjectInfo info;
  readProject(workDir, projectName, ptMenu, info);
  std::string list = toSlashes(info.searchPasFiles);
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t semi = list.find(';', start);
    if (semi == std::string::npos) semi = list.size();
    std::string_view element = trimRight(trimLeft(std::string_view(list).substr(start, semi - start)));
    if (!element.empty()) out.emplace_back(element);
    start = semi + 1;
  }
  if (out.empty()) {
    // The defaults use the project record's name when it has one, otherwise the name asked for.
    const std::string dir = info.name.empty() ? projectName : info.name;
    out = {dir + "/*.pas", dir + "/*.inc"};
  }
  return out;
}

namespace {

void scanAll(const std::string& workDir, const std::string& projectName, ConstantLineScanner& scanner,
             Progress& progress, std::vector<SkippedFile>* skipped) {
  progress.open(msg::kScanTitle, msg::kScanWidth, msg::kScanHeight);
  // Names are relative to the working directory unless they start at the root.
  auto place = [&](const std::string& path) { return path.starts_with('/') ? path : joinPath(workDir, path); };
  auto scanFile = [&](const std::string& shown) {
    if (progress.shown()) progress.text(msg::kScanningFile + shown);
    std::string reason;
    // Each file starts outside a const section.
    ConstantLineScanner fresh = scanner;
    if (!scanPascalFile(place(shown), fresh, &reason) && skipped) skipped->push_back({shown, reason});
  };
  const std::string shared = "cmdcode.pas";
  // cmdcode.pas is scanned before the search list, so its definitions win over later ones with the
  // same name.
  if (fileExists(joinPath(workDir, shared))) scanFile(shared);
  for (const std::string& element : searchList(workDir, projectName)) {
    // Wildcard elements are expanded in their directory. Files keep the relative name shown, but
    // place() resolves each one against the working directory.
    if (element.find_first_of("*?") != std::string::npos) {
      const PathParts parts = splitPath(element);
      const std::string mask = element.substr(parts.dir.size());
      for (const std::string& name : listFiles(place(parts.dir), mask)) scanFile(parts.dir + name);
    } else if (fileExists(place(element))) {
      scanFile(element);
    }
  }
  progress.close();
}

}  // namespace

void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, PickList& names,
                   Progress& progress, std::vector<SkippedFile>* skipped) {
  ConstantLineScanner scanner(mode, &names, nullptr);
  scanAll(workDir, projectName, scanner, progress, skipped);
}

void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, TConstantTable& table,
                   Progress& progress, std::vector<SkippedFile>* skipped) {
  ConstantLineScanner scanner(mode, nullptr, &table);
  scanAll(workDir, projectName, scanner, progress, skipped);
}

void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, PickList& names,
                   Progress& progress) {
  scanConstants(workDir, projectName, mode, names, progress, nullptr);
}

void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, TConstantTable& table,
                   Progress& progress) {
  scanConstants(workDir, projectName, mode, table, progress, nullptr);
}

TConstantTable constantTable(const std::string& workDir, const std::string& projectName, Progress& progress,
                             std::vector<SkippedFile>* skipped) {
  TConstantTable table;
  scanConstants(workDir, projectName, ScanMode::commandTable, table, progress, skipped);
  // The second pass meets the same unreadable files again: report them once.
  std::vector<SkippedFile> again;
  // The command pass and the help-context pass fill the same table, and the second pass's
  // unreadable files go into the discarded list again.
  scanConstants(workDir, projectName, ScanMode::helpContextTable, table, progress, skipped ? &again : nullptr);
  return table;
}

TConstantTable constantTable(const std::string& workDir, const std::string& projectName, Progress& progress) {
  return constantTable(workDir, projectName, progress, nullptr);
}

}  // namespace quillon
