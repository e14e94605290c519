#include "project/TopicStore.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "common/Base36.h"
#include "common/CaseConversion.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "platform/Directory.h"
#include "platform/FileReplacement.h"
#include "platform/MemoryProbe.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

// ---------------------------------------------------------------------------
// Collection

TTopicEntry* TTopicCollection::insert(std::unique_ptr<TTopicEntry> entry) {
  std::string key = upperCase(entry->name);
  size_t i = std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin();
  keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(i), std::move(key));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), std::move(entry));
  byFile_[items_[i]->file].push_back(items_[i].get());
  return items_[i].get();
}

void TTopicCollection::insertAll(std::vector<std::unique_ptr<TTopicEntry>> entries) {
  if (entries.size() < 8) {
    for (auto& e : entries) insert(std::move(e));
    return;
  }
  // Inserted one by one, each entry would go before the equal ones already
  // there: later ones first, then the old ones. A stable sort of that
  // order keeps it.
  struct Keyed {
    std::string key;
    std::unique_ptr<TTopicEntry> entry;
  };
  std::vector<Keyed> all;
  all.reserve(entries.size() + items_.size());
  std::vector<TTopicEntry*>* of = nullptr;  // the last file's entries: a file's entries come together
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!of || of->back()->file != (*it)->file) of = &byFile_[(*it)->file];
    of->push_back(it->get());
    std::string key = upperCase((*it)->name);
    all.push_back({std::move(key), std::move(*it)});
  }
  for (size_t i = 0; i < items_.size(); ++i) all.push_back({std::move(keys_[i]), std::move(items_[i])});
  std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  items_.clear();
  keys_.clear();
  items_.reserve(all.size());
  keys_.reserve(all.size());
  for (Keyed& k : all) {
    keys_.push_back(std::move(k.key));
    items_.push_back(std::move(k.entry));
  }
}

size_t TTopicCollection::indexOf(const TTopicEntry* entry) const {
  if (!entry) return items_.size();
  // Equal keys sit together: search among them first.
  const std::string key = upperCase(entry->name);
  size_t i = std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin();
  for (; i < items_.size() && keys_[i] == key; ++i)
    if (items_[i].get() == entry) return i;
  for (i = 0; i < items_.size(); ++i)
    if (items_[i].get() == entry) return i;
  return items_.size();
}

void TTopicCollection::remove(const TTopicEntry* entry) {
  size_t i = indexOf(entry);
  if (i >= items_.size()) return;
  auto f = byFile_.find(entry->file);
  if (f != byFile_.end()) {
    std::vector<TTopicEntry*>& of = f->second;
    auto at = std::find(of.begin(), of.end(), entry);
    if (at != of.end()) {
      *at = of.back();
      of.pop_back();
    }
    if (of.empty()) byFile_.erase(f);
  }
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
}

void TTopicCollection::removeAll(const std::vector<const TTopicEntry*>& entries) {
  if (entries.empty()) return;
  std::unordered_set<const TTopicEntry*> gone(entries.begin(), entries.end());
  std::unordered_set<std::string> files;
  for (const TTopicEntry* e : entries) files.insert(e->file);
  for (const std::string& file : files) {
    auto f = byFile_.find(file);
    if (f == byFile_.end()) continue;
    std::erase_if(f->second, [&](TTopicEntry* e) { return gone.count(e) != 0; });
    if (f->second.empty()) byFile_.erase(f);
  }
  removeItemsIf([&](const TTopicEntry* e) { return gone.count(e) != 0; });
}

void TTopicCollection::removeFile(const std::string& file) {
  if (byFile_.erase(file) == 0) return;
  removeItemsIf([&](const TTopicEntry* e) { return e->file == file; });
}

template <typename Pred>
void TTopicCollection::removeItemsIf(Pred gone) {
  size_t kept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (gone(items_[i].get())) continue;
    if (kept != i) {
      items_[kept] = std::move(items_[i]);
      keys_[kept] = std::move(keys_[i]);
    }
    ++kept;
  }
  items_.resize(kept);
  keys_.resize(kept);
}

std::vector<TTopicEntry*> TTopicCollection::entriesOf(const std::string& file) const {
  std::vector<TTopicEntry*> out;
  auto f = byFile_.find(file);
  if (f == byFile_.end()) return out;
  const std::vector<TTopicEntry*>& of = f->second;
  out.reserve(of.size());
  // A file that holds a good part of the project is read off in one pass;
  // a small one is put in order by the places of its entries.
  if (of.size() * 32 >= items_.size()) {
    for (const auto& e : items_)
      if (e->file == file) out.push_back(e.get());
    return out;
  }
  std::vector<std::pair<size_t, TTopicEntry*>> placed;
  placed.reserve(of.size());
  for (TTopicEntry* e : of) placed.emplace_back(indexOf(e), e);
  std::sort(placed.begin(), placed.end());
  for (const auto& p : placed) out.push_back(p.second);
  return out;
}

size_t TTopicCollection::lowerBound(const std::string& text) const {
  return std::lower_bound(keys_.begin(), keys_.end(), upperCase(text)) - keys_.begin();
}

TTopicEntry* TTopicCollection::search(const std::string& name) const {
  size_t i = lowerBound(name);
  if (i < items_.size() && keys_[i] == upperCase(name)) return items_[i].get();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Settings, parsing and formats

StoreSettings readStoreSettings(const std::string& iniText) {
  StoreSettings s;
  for (const IniLine& line : iniSectionLines(iniText, "Quillon")) {
    auto starts = [&](const char* key) { return line.upper.starts_with(key); };
    if (starts("SPLITBYTOPIC"))
      s.splitByTopic = iniQuillonFlag(line);
    else if (starts("PRELOADTOPIC"))
      s.preloadTopic = iniQuillonFlag(line);
    else if (starts("VIEWWARNINGS"))
      s.viewWarnings = iniQuillonFlag(line);
  }
  return s;
}

namespace {

struct LineSpan {
  size_t begin = 0, length = 0, next = 0;
};

// Lines end in CR LF; a CR or an LF alone ends one as well.
LineSpan lineAt(const std::string& s, size_t pos) {
  LineSpan l;
  l.begin = pos;
  size_t j = s.find_first_of("\r\n", pos);
  if (j == std::string::npos) {
    l.length = s.size() - pos;
    l.next = s.size();
  } else {
    l.length = j - pos;
    l.next = (s[j] == '\r' && j + 1 < s.size() && s[j + 1] == '\n') ? j + 2 : j + 1;
  }
  return l;
}

bool isTopicLine(const std::string& s, const LineSpan& l) {
  static const char kTopic[] = ".TOPIC ";
  if (l.length < 7) return false;
  for (size_t k = 0; k < 7; ++k)
    if (upCase(static_cast<unsigned char>(s[l.begin + k])) != static_cast<unsigned char>(kTopic[k])) return false;
  return true;
}

}  // namespace

std::vector<ParsedTopic> parseTopicFile(const std::string& content) {
  std::vector<ParsedTopic> out;
  LineSpan first = lineAt(content, 0);
  bool combined = std::string_view(content).substr(0, first.length).find("%COMBINED%") != std::string_view::npos;
  size_t p0 = combined ? first.next : 0;
  uint8_t kind = combined ? tkFirstCombined : tkAlone;
  const size_t size = content.size();
  for (;;) {
    size_t pos = p0, end = p0;
    bool found = false, atEnd = false;
    std::string name;
    for (;;) {
      if (pos >= size) {
        end = size;  // trailing comments belong to the file's last topic
        atEnd = true;
        break;
      }
      LineSpan l = lineAt(content, pos);
      bool topic = isTopicLine(content, l);
      if (found && kind != tkAlone && topic) break;
      if (!found && topic) {
        name = content.substr(l.begin + 7, l.length - 7);
        found = true;
      }
      if (l.length == 0 || content[l.begin] != ';') end = l.next;
      pos = l.next;
    }
    if (!found) break;
    out.push_back({name, static_cast<uint32_t>(p0), static_cast<uint32_t>(end), kind});
    if (atEnd) break;
    p0 = end;
    kind = tkCombined;
  }
  return out;
}

std::string topicSaveForm(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  size_t pos = 0;
  while (pos < text.size()) {
    LineSpan l = lineAt(text, pos);
    bool hasEnd = l.next > l.begin + l.length;
    std::string_view line(text.data() + l.begin, l.length);
    if (!hasEnd || line.size() > 253) {
      out.append(line);
    } else {
      size_t n = line.size();
      while (n > 0 && line[n - 1] == ' ') --n;
      // A topic line keeps its blank after ".TOPIC" even with an empty name
      // line: without it the topic would be gone at the next load.
      if (n < 7 && isTopicLine(text, l)) n = 7;
      size_t col = 0;
      for (size_t k = 0; k < n; ++k) {
        if (line[k] == '\t') {
          do {
            out += ' ';
            ++col;
          } while (col % 8 != 0);
        } else {
          out += line[k];
          ++col;
        }
      }
    }
    out += "\r\n";
    pos = l.next;
  }
  return out;
}

std::string uniqueTopicFileName(const std::string& projectDir, const std::function<uint32_t()>& draw) {
  static std::mt19937 rng{std::random_device{}()};
  auto drawDefault = []() {
    std::uniform_int_distribution<uint32_t> low(0, 65534), high(0, 32766);
    return (high(rng) << 16) | low(rng);
  };
  for (;;) {
    uint32_t n = draw ? draw() : drawDefault();
    std::string path = joinPath(projectDir, topicFileName(n));
    // Nothing of that name may exist, not even a link that points nowhere:
    // the new file would be written where the link leads.
    struct stat st;
    if (::lstat(resolvePath(path).c_str(), &st) != 0) return path;
  }
}

std::string newTopicText(const std::string& nameLine, const DateTimeValue& when, const std::string& templateText) {
  std::string s = ";\r\n";
  s += std::string(msg::kTopicCreated) + formatDate("dd.mm.yy", when) + " " + formatTime("hh:mm:ss", when) + "\r\n";
  s += ";\r\n";
  s += ".TOPIC " + nameLine + "\r\n";
  s += ";\r\n";
  for (const std::string& line : splitLines(templateText)) s += line + "\r\n";
  return s;
}

// ---------------------------------------------------------------------------
// The project

HelpProject::HelpProject(std::string workDir, const std::string& name, StoreSettings settings, Progress& progress)
    : workDir_(std::move(workDir)), name_(removeBlanks(name)), settings_(settings), progress_(progress) {
  if (name_.size() > kMaxProjectName) name_.resize(kMaxProjectName);
  // The name is the directory and the start of every output path: one that
  // climbs out of the working directory, or names no directory of its own,
  // is never used as a path.
  validName_ = checkProjectName(name_) == NameCheck::ok;
  if (!validName_) return;
  // An existing directory keeps its case.
  std::string resolved = resolvePath(joinPath(workDir_, name_));
  PathParts parts = splitPath(resolved);
  projectDirRel_ = directoryExists(resolved) ? parts.name + parts.ext : name_;
  projectDir_ = joinPath(workDir_, projectDirRel_);
}

std::string HelpProject::relativePath(const std::string& path) const {
  if (workDir_.empty()) return path;
  std::string prefix = toSlashes(workDir_);
  if (prefix.back() != '/') prefix += '/';
  std::string p = toSlashes(path);
  return p.starts_with(prefix) ? p.substr(prefix.size()) : p;
}

std::string HelpProject::mapFilePath() const {
  return validName_ ? joinPath(projectDir_, projectDirRel_ + ".map") : std::string();
}
std::string HelpProject::includeListPath() const {
  return validName_ ? joinPath(projectDir_, projectDirRel_ + ".TXT") : std::string();
}

std::string fileProblemText(const FileProblem& problem) {
  if (problem.file.empty()) return problem.reason;
  return problem.file + ": " + problem.reason;
}

void HelpProject::setProblem(const std::string& file, const std::string& reason) {
  problem_.file = relativePath(file);
  problem_.reason = reason;
}

LockStatus HelpProject::holdLock() {
  if (!validName_) return LockStatus::cannotOpen;
  if (held_.held()) return LockStatus::ok;
  LockStatus status = held_.acquire(projectDir_);
  if (status == LockStatus::ok) removeStaleTemporaries(projectDir_);
  return status;
}

bool HelpProject::lockForWrite(DirectoryLock& lock) {
  if (!validName_) {
    setProblem(name_, projectNameRuleText());
    return false;
  }
  if (held_.held()) return true;
  if (!directoryExists(projectDir_)) makeDirectory(projectDir_);
  switch (lock.acquire(projectDir_)) {
    case LockStatus::ok: removeStaleTemporaries(projectDir_); return true;
    case LockStatus::busy: setProblem(projectDir_, lockStatusText(LockStatus::busy)); return false;
    case LockStatus::cannotOpen:
      // The write that follows tells what is wrong with the directory.
      return true;
  }
  return true;
}

bool HelpProject::readTopicFile(const std::string& file, std::string& content) {
  // Noted before reading: a change between the two is then taken for a
  // change on disk, never the other way round.
  FileIdentity before;
  ReadStatus status = readRegularFile(file, kMaxTopicFileSize, content, &before);
  if (status != ReadStatus::ok) {
    setProblem(file, readStatusText(status));
    return false;
  }
  seen_[file] = before;
  return true;
}

bool HelpProject::changedOnDisk(const std::string& file) const {
  auto it = seen_.find(file);
  FileIdentity now = fileIdentity(file);
  if (it == seen_.end()) return now.exists;
  return !(it->second == now);
}

void HelpProject::noteWritten(const std::string& file) { seen_[file] = fileIdentity(file); }

LoadResult HelpProject::open() {
  readProject(workDir_, name_, ptHelpfile, info_);
  if (validName_ && !held_.held()) {
    // Clears what a killed program left behind, when nobody is at work.
    DirectoryLock lock;
    if (lock.acquire(projectDir_, std::chrono::milliseconds(0)) == LockStatus::ok) removeStaleTemporaries(projectDir_);
  }
  return loadAll();
}

namespace {

// The entries of dir matching the mask that are not directories: regular
// files, and whatever else stands there under such a name (reported when
// reading refuses it).
std::vector<std::string> topicFileNames(const std::string& dir) {
  std::vector<std::string> out;
  DIR* h = ::opendir(resolvePath(dir).c_str());
  if (!h) return out;
  while (dirent* e = ::readdir(h)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || !matchMask("*.ic", n)) continue;
    if (upperCase(n).find(".IC") == std::string::npos) continue;
    if (isTemporaryName(n)) continue;
    // The listing says what most entries are; only links and file systems
    // that do not tell are asked again.
    if (e->d_type == DT_DIR) continue;
    if (e->d_type != DT_REG && directoryExists(joinPath(dir, n))) continue;
    out.push_back(n);
  }
  ::closedir(h);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

LoadResult HelpProject::loadAll() {
  topics_.clear();
  focused_ = 0;
  LoadResult total;
  if (!validName_) {
    total.directory = ProjectDirStatus::invalidName;
    return total;
  }
  if (!directoryExists(projectDir_)) {
    total.directory = fileSize(projectDir_) >= 0 || fileIdentity(projectDir_).exists ? ProjectDirStatus::notDirectory
                                                                                     : ProjectDirStatus::missing;
    return total;
  }
  if (!canListDirectory(projectDir_)) {
    total.directory = ProjectDirStatus::unreadable;
    return total;
  }
  progress_.open(settings_.preloadTopic ? msg::kLoadingTopicFiles : msg::kLoadingTopics, 40, 6);
  bool preload = settings_.preloadTopic;
  std::vector<std::unique_ptr<TTopicEntry>> entries;
  for (const std::string& f : topicFileNames(projectDir_)) {
    LoadResult r = readTopicEntries(joinPath(projectDir_, f), preload, entries);
    total.tooLarge += r.tooLarge;
    total.notLoadable += r.notLoadable;
    for (auto& t : r.tooLargeTopics) total.tooLargeTopics.push_back(std::move(t));
    for (auto& p : r.skippedFiles) total.skippedFiles.push_back(std::move(p));
    if (r.tooBig && !total.tooBig) {
      // Every file read so far goes back to disk, and no later one loads.
      for (auto& e : entries) {
        e->dropText();
        e->state = tsOnDisk;
      }
      total.tooBig = true;
      preload = false;
    }
  }
  topics_.insertAll(std::move(entries));
  progress_.close();
  return total;
}

LoadResult HelpProject::loadTopicFile(const std::string& file, bool preload) {
  std::vector<std::unique_ptr<TTopicEntry>> entries;
  LoadResult result = readTopicEntries(file, preload, entries);
  topics_.insertAll(std::move(entries));
  if (result.tooBig) unloadAll();
  return result;
}

LoadResult HelpProject::readTopicEntries(const std::string& file, bool preload,
                                         std::vector<std::unique_ptr<TTopicEntry>>& entries) {
  LoadResult result;
  std::string content;
  if (!readTopicFile(file, content)) {  // skipped, and told to whoever asks
    result.skippedFiles.push_back(problem_);
    return result;
  }
  MemoryProbe& probe = memoryProbe();
  const size_t first = entries.size();
  int count = 0;
  for (const ParsedTopic& t : parseTopicFile(content)) {
    if (t.end - t.start > kMaxTopicSize) {
      ++result.tooLarge;
      result.tooLargeTopics.push_back({relativePath(file), t.name, t.start, t.end - t.start});
      continue;
    }
    auto e = std::make_unique<TTopicEntry>();
    e->name = t.name;
    e->file = file;
    e->kind = t.kind;
    e->start = t.start;
    if (preload) {
      if (probe.freeMemory() > kPreloadMinFree) {
        e->text = content.substr(t.start, t.end - t.start);
        e->hasText = true;
        e->state = tsLoaded;
      } else {
        e->state = tsNotLoadable;
        ++result.notLoadable;
      }
    }
    entries.push_back(std::move(e));
    if (++count % 64 == 0) progress_.text(msg::kLoadingCount + std::to_string(count));
  }
  if (result.tooLarge + result.notLoadable > 0) {
    // The whole file stays on disk; the caller unloads the rest too.
    for (size_t i = first; i < entries.size(); ++i) {
      entries[i]->dropText();
      entries[i]->state = tsOnDisk;
    }
    result.tooBig = true;
  }
  return result;
}

std::vector<TTopicEntry*> HelpProject::entriesOf(const std::string& file) const { return topics_.entriesOf(file); }

void HelpProject::removeEntriesOf(const std::string& file) { topics_.removeFile(file); }

void HelpProject::makeRoom(const TTopicEntry* keep) {
  MemoryProbe& probe = memoryProbe();
  std::set<std::string> handled;
  for (int pass = 0; pass < 200; ++pass) {
    if (probe.freeMemory() >= kReloadMinFree && probe.largestFreeBlock() >= kReloadMinBlock) break;
    TTopicEntry* pick = nullptr;
    for (const auto& e : topics_)
      if (e->state == tsLoaded && e.get() != keep) {
        pick = e.get();
        break;
      }
    if (!pick)
      for (const auto& e : topics_)
        if (e->state == tsChanged && e.get() != keep && !handled.count(e->file)) {
          pick = e.get();
          break;
        }
    if (!pick) break;
    if (!handled.insert(pick->file).second) continue;
    unloadTopicFile(pick);
  }
}

TTopicEntry* HelpProject::reloadFileOf(TTopicEntry* entry) {
  if (!entry) return nullptr;
  std::string name = entry->name, file = entry->file;
  makeRoom(entry);
  std::vector<TTopicEntry*> siblings = entriesOf(file);
  bool inEditor = false, changed = false;
  for (TTopicEntry* e : siblings) {
    inEditor |= e->state == tsInEditor;
    changed |= e->state == tsChanged;
  }
  // Changes of other topics of the file reach the disk before it is read again.
  if (changed && !inEditor && saveTopicFile(siblings.front()) != srSaved) inEditor = true;
  if (inEditor) {
    // A topic of this file is held by an editor, or changes of the file
    // could not be saved: its entries must survive, so the others get their
    // texts without rebuilding the file's entries.
    fillTextsFromDisk(file);
    for (TTopicEntry* e : entriesOf(file))
      if (e->name == name) return e;
    return nullptr;
  }
  progress_.open(msg::kLoadingTopics, 40, 6);
  removeEntriesOf(file);
  loadTopicFile(file, true);
  progress_.close();
  for (TTopicEntry* e : entriesOf(file))
    if (e->name == name) return e;
  return topics_.search(name);
}

namespace {

// The topics of a parsed file by name line, each to be taken once: matching
// the entries of a large file to its topics stays n log n.
class TopicsByName {
 public:
  static constexpr size_t npos = SIZE_MAX;

  explicit TopicsByName(const std::vector<ParsedTopic>& parsed)
      : parsed_(parsed), order_(parsed.size()), taken_(parsed.size(), false), skip_(parsed.size(), 0) {
    for (size_t k = 0; k < order_.size(); ++k) order_[k] = k;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return parsed_[a].name < parsed_[b].name; });
  }

  // The first topic of the name in file order, not yet taken, for which
  // fits(index) holds; npos when there is none.
  template <class Fits>
  size_t find(const std::string& name, Fits fits) {
    size_t group = std::lower_bound(order_.begin(), order_.end(), name,
                                    [&](size_t k, const std::string& n) { return parsed_[k].name < n; }) -
                   order_.begin();
    if (group == order_.size()) return npos;
    // Topics taken at the front of the group are passed over once.
    size_t j = group + skip_[group];
    while (j < order_.size() && taken_[order_[j]] && parsed_[order_[j]].name == name) ++j;
    skip_[group] = j - group;
    for (; j < order_.size() && parsed_[order_[j]].name == name; ++j)
      if (!taken_[order_[j]] && fits(order_[j])) return order_[j];
    return npos;
  }
  void take(size_t k) { taken_[k] = true; }
  bool taken(size_t k) const { return taken_[k]; }

 private:
  const std::vector<ParsedTopic>& parsed_;
  std::vector<size_t> order_;
  std::vector<bool> taken_;
  std::vector<size_t> skip_;  // by the first place of a name in order_
};

}  // namespace

bool HelpProject::fillTextsFromDisk(const std::string& file) {
  std::vector<TTopicEntry*> missing;
  for (TTopicEntry* e : entriesOf(file))
    if (!e->hasText) missing.push_back(e);
  if (missing.empty()) return true;
  std::string content;
  if (!readTopicFile(file, content)) return false;
  std::vector<ParsedTopic> parsed = parseTopicFile(content);
  TopicsByName byName(parsed);
  bool all = true;
  for (TTopicEntry* e : missing) {
    // The topic where the entry was, else the first one of its name.
    size_t hit = byName.find(e->name, [&](size_t k) { return parsed[k].start == e->start; });
    if (hit == TopicsByName::npos) hit = byName.find(e->name, [](size_t) { return true; });
    if (hit == TopicsByName::npos || parsed[hit].end - parsed[hit].start > kMaxTopicSize) {
      all = false;
      continue;
    }
    byName.take(hit);
    e->text = content.substr(parsed[hit].start, parsed[hit].end - parsed[hit].start);
    e->hasText = true;
    if (e->state == tsOnDisk || e->state == tsNotLoadable) e->state = tsLoaded;
  }
  if (!all) setProblem(file, msg::kTopicNotLoadable);
  return all;
}

TTopicEntry* HelpProject::firstChangedOf(TTopicEntry* entry) {
  if (entry->state == tsChanged) return entry;
  for (TTopicEntry* e : entriesOf(entry->file))
    if (e->state == tsChanged) return e;
  return entry;
}

SaveResult HelpProject::saveTopicFile(TTopicEntry* entry) {
  if (!entry) return srSaved;
  if (entry->kind != tkAlone) entry = firstChangedOf(entry);
  for (TTopicEntry* e : entriesOf(entry->file))
    if (e->state == tsInEditor) return srInEditor;
  if (entry->state != tsChanged) return srSaved;
  DirectoryLock lock;
  if (!lockForWrite(lock)) return srBusy;
  progress_.open(msg::kSavingTopicFile, 40, 6);
  SaveResult r = saveFile(entry);
  progress_.close();
  return r;
}

SaveResult HelpProject::saveFile(TTopicEntry* entry) {
  const std::string file = entry->file;
  std::vector<TTopicEntry*> siblings = entriesOf(file);
  bool combined = false;
  for (TTopicEntry* e : siblings) combined |= e->kind != tkAlone;

  std::vector<TTopicEntry*> parts;
  std::vector<const std::string*> texts;       // not copied: a file may hold the whole project
  std::map<TTopicEntry*, std::string> chosen;  // texts of a merge with the file on disk
  if (!changedOnDisk(file)) {
    if (combined) {
      // Topics of the file that are not in memory are written from the disk
      // copy; without it they would vanish from the file.
      if (!fillTextsFromDisk(file)) return srWriteFailed;
      parts = siblings;
    } else {
      parts = {entry};
    }
    for (TTopicEntry* e : parts) texts.push_back(&e->text);
  } else {
    // Another program rewrote the file since it was read here: what it holds
    // now is the base, and only the changes made here go over it.
    std::string content;
    std::vector<ParsedTopic> disk;
    if (fileIdentity(file).exists) {
      if (!readTopicFile(file, content)) return srWriteFailed;
      disk = parseTopicFile(content);
    }
    TopicsByName byName(disk);
    auto take = [&](const std::string& name, const std::string* text) {
      size_t k = byName.find(name, [&](size_t at) {
        return !text || content.compare(disk[at].start, disk[at].end - disk[at].start, *text) == 0;
      });
      if (k == TopicsByName::npos) return -1;
      byName.take(k);
      return static_cast<int>(k);
    };
    // Topics deleted here stay deleted, unless the other program changed
    // them meanwhile: then its version stays.
    for (const DeletedTopic& d : deleted_[file]) take(d.name, &d.text);
    std::string superseded;
    for (TTopicEntry* e : siblings) {
      int k = take(e->name, nullptr);
      if (e->state == tsChanged) {
        chosen[e] = e->text;
        // Changed on both sides: this change wins, the other one goes to
        // the backup file, as a deleted topic does.
        if (k >= 0 && content.compare(disk[k].start, disk[k].end - disk[k].start, e->text) != 0)
          superseded += content.substr(disk[k].start, disk[k].end - disk[k].start);
      } else if (k >= 0) {
        chosen[e] = content.substr(disk[k].start, disk[k].end - disk[k].start);
      } else {
        // Deleted there (its backup holds it) and unchanged here: it stays
        // deleted. The entry has nothing to show until the file is loaded
        // again.
        e->dropText();
        e->state = tsOnDisk;
      }
    }
    // Topics added by the other program come in as entries of their own.
    std::vector<std::unique_ptr<TTopicEntry>> added;
    for (size_t k = 0; k < disk.size(); ++k) {
      if (byName.taken(k)) continue;
      auto n = std::make_unique<TTopicEntry>();
      n->name = disk[k].name;
      n->file = file;
      n->state = tsLoaded;
      n->text = content.substr(disk[k].start, disk[k].end - disk[k].start);
      n->hasText = true;
      n->kind = tkCombined;
      chosen[n.get()] = n->text;
      added.push_back(std::move(n));
    }
    topics_.insertAll(std::move(added));
    if (!superseded.empty()) {
      PathParts parts = splitPath(file);
      std::string backup = resolvePath(parts.dir + parts.name + ".bak");
      ReplaceStatus status = appendFileContent(backup, superseded);
      if (status != ReplaceStatus::ok) {
        setProblem(backup, replaceStatusText(status));
        return srWriteFailed;
      }
    }
    for (TTopicEntry* e : entriesOf(file)) {
      auto it = chosen.find(e);
      if (it == chosen.end()) continue;
      parts.push_back(e);
      texts.push_back(&it->second);
    }
    combined = combined || parts.size() > 1 || (!disk.empty() && disk.front().kind != tkAlone);
  }

  std::string out;
  if (combined) out = std::string(msg::kCombinedHeader) + "\r\n";
  std::vector<std::pair<uint32_t, std::string>> written;
  int n = 0;
  for (const std::string* text : texts) {
    std::string form = topicSaveForm(*text);
    written.emplace_back(static_cast<uint32_t>(out.size()), form);
    out += form;
    progress_.text(msg::kSavingCount + std::to_string(++n));
  }
  ReplaceStatus status = replaceFileContent(file, out);
  if (status != ReplaceStatus::ok) {
    setProblem(file, replaceStatusText(status));
    return srWriteFailed;
  }
  noteWritten(file);
  deleted_.erase(file);
  // The entries now describe the file as written.
  for (size_t k = 0; k < parts.size(); ++k) {
    TTopicEntry* e = parts[k];
    e->start = written[k].first;
    e->text = std::move(written[k].second);
    e->hasText = true;
    e->state = tsLoaded;
    e->rewritePending = false;
    e->kind = combined ? (k == 0 ? tkFirstCombined : tkCombined) : tkAlone;
  }
  return srSaved;
}

SaveResult HelpProject::saveAll() {
  // One lock for the whole run, so that no other program comes in between
  // the files.
  DirectoryLock lock;
  if (anyChanged() && !lockForWrite(lock)) return srBusy;
  // What each file holds, found in one pass: only files with a changed
  // topic are saved, and a file with a topic in an editor answers as a
  // save of it would, without looking at its topics again.
  enum : uint8_t { kChanged = 1, kInEditor = 2, kDone = 4 };
  std::unordered_map<std::string, uint8_t> files;
  for (const auto& e : topics_) {
    uint8_t& f = files[e->file];
    if (e->state == tsChanged) f |= kChanged;
    if (e->state == tsInEditor) f |= kInEditor;
  }
  SaveResult first = srSaved;
  std::vector<TTopicEntry*> all;
  for (const auto& e : topics_) all.push_back(e.get());
  for (TTopicEntry* e : all) {
    uint8_t& f = files[e->file];
    if (f & kDone) continue;
    f |= kDone;
    SaveResult r = srSaved;
    if (f & kInEditor)
      r = srInEditor;
    else if (f & kChanged)
      r = saveTopicFile(e);
    if (r != srSaved && first == srSaved) first = r;
  }
  return first;
}

void HelpProject::unloadTopicFile(TTopicEntry* entry) {
  if (!entry) return;
  TTopicEntry* e = firstChangedOf(entry);
  std::vector<TTopicEntry*> siblings = entriesOf(entry->file);
  bool inEditor = false;
  for (TTopicEntry* s : siblings) inEditor |= s->state == tsInEditor;
  // When the save fails the changed topics stay in memory; problem() says why.
  if (!inEditor && e->state == tsChanged && saveTopicFile(e) != srSaved) return;
  for (TTopicEntry* s : entriesOf(entry->file))
    if (s->state == tsLoaded) {
      s->dropText();
      s->state = tsOnDisk;
    }
}

void HelpProject::unloadAll() {
  progress_.open(msg::kUnloadingTopics, 40, 6);
  std::vector<TTopicEntry*> all;
  for (const auto& e : topics_) all.push_back(e.get());
  std::set<std::string> done;
  for (TTopicEntry* e : all)
    if ((e->state == tsLoaded || e->state == tsChanged) && done.insert(e->file).second) unloadTopicFile(e);
  progress_.close();
}

bool HelpProject::rescan() {
  if (anyInEditor()) return false;
  if (anyChanged()) unloadAll();
  if (anyChanged()) return false;  // unsaved changes are not thrown away
  std::string focus = focused_ < topics_.size() ? topics_.at(focused_)->name.substr(0, 64) : std::string();
  loadAll();
  if (!focus.empty()) find(focus);
  return true;
}

std::string HelpProject::templateText() const {
  // The template becomes part of a topic: a larger one, or one that is no
  // regular file, is not used.
  std::string text;
  for (const std::string& dir : {projectDir_, workDir_}) {
    std::string path = joinPath(dir, "default.ic");
    if (!fileExists(path)) continue;
    if (readRegularFile(path, kMaxTopicSize, text) != ReadStatus::ok) text.clear();
    break;
  }
  return text;
}

void HelpProject::deleteMapFile() {
  if (validName_) removeFile(mapFilePath());
}

NewTopicResult HelpProject::newTopic(const std::string& nameLine, const DateTimeValue& when) {
  switch (checkNameLine(nameLine)) {
    case NameCheck::ok: break;
    case NameCheck::empty: return NewTopicResult::emptyName;
    default: setProblem("", nameLineRuleText()); return NewTopicResult::invalidName;
  }
  if (topics_.search(nameLine)) return NewTopicResult::nameExists;
  if (!validName_) {
    setProblem(name_, projectNameRuleText());
    return NewTopicResult::invalidName;
  }
  if (!directoryExists(projectDir_) && !makeDirectory(projectDir_)) {
    setProblem(projectDir_, msg::kCannotBeWritten);
    return NewTopicResult::writeFailed;
  }
  DirectoryLock lock;
  if (!lockForWrite(lock)) return NewTopicResult::busy;
  const std::string header = std::string(msg::kCombinedHeader) + "\r\n";
  const std::string lines = newTopicText(nameLine, when, templateText());

  auto write = [&](const std::string& file, const std::string& content) {
    ReplaceStatus status = replaceFileContent(file, content);
    if (status == ReplaceStatus::ok) return true;
    setProblem(file, replaceStatusText(status));
    return false;
  };

  std::string target;
  bool fresh = false;
  if (settings_.splitByTopic) {
    target = uniqueTopicFileName(projectDir_, draw_);
    fresh = true;
  } else {
    for (const std::string& f : listFiles(projectDir_, "*.ic")) {
      std::string up = upperCase(f);
      if (up.starts_with("PRE") || up.starts_with("POS") || up.starts_with("TO_")) continue;
      if (fileSize(joinPath(projectDir_, f)) > kCombineTargetMaxSize) continue;
      // A file the author made read-only receives no new topics.
      if (replaceableStatus(joinPath(projectDir_, f)) != ReplaceStatus::ok) continue;
      target = joinPath(projectDir_, f);
      break;
    }
    if (target.empty()) {
      target = uniqueTopicFileName(projectDir_, draw_);
      fresh = true;
    }
  }
  if (fresh) {
    // A file of its own, or a new combined file with the topic in it.
    if (!write(target, settings_.splitByTopic ? lines : header + lines)) return NewTopicResult::writeFailed;
    noteWritten(target);
    loadTopicFile(target, true);
    find(nameLine);
    deleteMapFile();
    return NewTopicResult::created;
  }

  bool inMemory = false;
  for (TTopicEntry* e : entriesOf(target))
    inMemory |= e->state == tsLoaded || e->state == tsChanged || e->state == tsInEditor;
  bool knownOnDisk = !changedOnDisk(target);
  std::string old;
  if (!readTopicFile(target, old)) return NewTopicResult::writeFailed;
  if (!knownOnDisk) seen_.erase(target);  // what is in memory is still the older state
  LineSpan first = lineAt(old, 0);
  bool combined = std::string_view(old).substr(0, first.length).find("%COMBINED%") != std::string_view::npos;

  if (inMemory) {
    if (!combined) {
      // Turned into a combined file: the header line, then the old content.
      if (!write(target, header + old)) return NewTopicResult::writeFailed;
      if (knownOnDisk) noteWritten(target);
      // Its topic in memory now stands behind the header as the first one.
      for (TTopicEntry* e : entriesOf(target)) {
        e->start += static_cast<uint32_t>(header.size());
        if (e->kind == tkAlone) e->kind = tkFirstCombined;
      }
    }
    // The next save of the file writes the new topic with the others.
    auto e = std::make_unique<TTopicEntry>();
    e->name = nameLine;
    e->file = target;
    e->state = tsChanged;
    e->kind = tkCombined;
    e->start = static_cast<uint32_t>(std::max<int64_t>(0, fileSize(target)));
    e->text = lines;
    e->hasText = true;
    find(topics_.insert(std::move(e))->name);
  } else {
    // Appended by writing the whole file anew: a full disk or a kill leaves
    // the old file, never part of the topic.
    if (!write(target, (combined ? old : header + old) + lines)) return NewTopicResult::writeFailed;
    noteWritten(target);
    removeEntriesOf(target);
    loadTopicFile(target, true);
    find(nameLine);
  }
  deleteMapFile();
  return NewTopicResult::created;
}

DeleteTopicResult HelpProject::backUpForDelete(const std::string& file, const std::string& texts) {
  // A file that cannot lose its topics keeps them, and its backup stays as
  // it was.
  if (ReplaceStatus s = replaceableStatus(file); s != ReplaceStatus::ok) {
    setProblem(file, replaceStatusText(s));
    return DeleteTopicResult::writeFailed;
  }
  PathParts parts = splitPath(file);
  std::string backup = resolvePath(parts.dir + parts.name + ".bak");
  // The backup grows by a rewrite as well: it is whole or unchanged.
  if (ReplaceStatus s = appendFileContent(backup, texts); s != ReplaceStatus::ok) {
    setProblem(backup, replaceStatusText(s));
    return DeleteTopicResult::backupFailed;
  }
  return DeleteTopicResult::deleted;
}

bool HelpProject::removeTopicFile(const std::string& file) {
  if (!removeFile(file)) {
    setProblem(file, msg::kCannotBeWritten);
    return false;
  }
  seen_.erase(file);
  return true;
}

void HelpProject::leaveCombinedFile(TTopicEntry* entry, const std::vector<TTopicEntry*>& others) {
  if (entry->kind == tkFirstCombined) others.front()->kind = tkFirstCombined;
  deleted_[entry->file].push_back({entry->name, entry->text});
  // The file is written again without the topic by the next save. An
  // entry held by an editor keeps its state; it rewrites the file when
  // the editor gives the text back.
  TTopicEntry* mark = nullptr;
  for (TTopicEntry* e : others)
    if (e->state != tsInEditor) {
      mark = e;
      break;
    }
  if (mark) {
    if (!mark->hasText) fillTextsFromDisk(entry->file);
    mark->state = tsChanged;
  } else {
    others.front()->rewritePending = true;
  }
}

DeleteTopicResult HelpProject::deleteTopic(TTopicEntry* entry) {
  if (!entry) return DeleteTopicResult::notLoadable;
  if (entry->state == tsInEditor) return DeleteTopicResult::inEditor;
  DirectoryLock lock;
  if (!lockForWrite(lock)) return DeleteTopicResult::busy;
  if (!entry->hasText) {
    entry = reloadFileOf(entry);
    if (!entry || !entry->hasText) return DeleteTopicResult::notLoadable;
    if (entry->state == tsInEditor) return DeleteTopicResult::inEditor;
  }
  if (DeleteTopicResult r = backUpForDelete(entry->file, entry->text); r != DeleteTopicResult::deleted) return r;

  const std::string file = entry->file;
  std::vector<TTopicEntry*> others;
  for (TTopicEntry* e : entriesOf(file))
    if (e != entry) others.push_back(e);
  if (others.empty() && !changedOnDisk(file)) {
    if (!removeTopicFile(file)) return DeleteTopicResult::writeFailed;
  } else if (others.empty()) {
    // Another program changed the file since it was read here: only this
    // topic goes, whatever else it holds now stays.
    std::string content;
    if (!readTopicFile(file, content)) return DeleteTopicResult::writeFailed;
    std::vector<ParsedTopic> disk = parseTopicFile(content);
    size_t hit = disk.size();
    for (size_t k = 0; k < disk.size() && hit == disk.size(); ++k)
      if (disk[k].name == entry->name && content.compare(disk[k].start, disk[k].end - disk[k].start, entry->text) == 0)
        hit = k;
    for (size_t k = 0; k < disk.size() && hit == disk.size(); ++k)
      if (disk[k].name == entry->name) hit = k;
    std::string rest;
    size_t kept = 0;
    for (size_t k = 0; k < disk.size(); ++k)
      if (k != hit) {
        rest += content.substr(disk[k].start, disk[k].end - disk[k].start);
        ++kept;
      }
    if (kept == 0) {
      if (!removeTopicFile(file)) return DeleteTopicResult::writeFailed;
    } else {
      bool combined = kept > 1 || disk.front().kind != tkAlone;
      ReplaceStatus s =
          replaceFileContent(file, (combined ? std::string(msg::kCombinedHeader) + "\r\n" : std::string()) + rest);
      if (s != ReplaceStatus::ok) {
        setProblem(file, replaceStatusText(s));
        return DeleteTopicResult::writeFailed;
      }
      topics_.remove(entry);
      loadTopicFile(file, settings_.preloadTopic);
      if (focused_ >= topics_.size() && focused_ > 0) focused_ = topics_.size() - 1;
      deleteMapFile();
      return DeleteTopicResult::deleted;
    }
  } else {
    leaveCombinedFile(entry, others);
  }
  topics_.remove(entry);
  if (focused_ >= topics_.size() && focused_ > 0) focused_ = topics_.size() - 1;
  deleteMapFile();
  return DeleteTopicResult::deleted;
}

std::vector<DeleteTopicResult> HelpProject::deleteTopics(const std::vector<TTopicEntry*>& entries) {
  std::vector<DeleteTopicResult> results(entries.size(), DeleteTopicResult::deleted);
  DirectoryLock lock;
  if (!lockForWrite(lock)) {
    std::fill(results.begin(), results.end(), DeleteTopicResult::busy);
    return results;
  }
  // Texts not in memory come from disk for each file at once, the entries
  // staying as they are.
  std::unordered_set<std::string> unread;
  for (TTopicEntry* e : entries)
    if (e && !e->hasText && e->state != tsInEditor) unread.insert(e->file);
  for (const std::string& file : unread) fillTextsFromDisk(file);
  // The entries of each file, in the order given; one given twice goes
  // once. One whose text could not be read, or that an editor holds, goes
  // on its own and tells why.
  std::vector<std::string> files;
  std::unordered_map<std::string, std::vector<size_t>> ofFile;
  std::vector<size_t> alone;
  std::unordered_set<const TTopicEntry*> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    TTopicEntry* e = entries[i];
    if (e && !seen.insert(e).second) continue;
    if (!e || !e->hasText || e->state == tsInEditor) {
      alone.push_back(i);
      continue;
    }
    auto [at, added] = ofFile.try_emplace(e->file);
    if (added) files.push_back(e->file);
    at->second.push_back(i);
  }

  std::vector<const TTopicEntry*> gone;
  bool anyDeleted = false;
  for (const std::string& file : files) {
    std::vector<size_t>& group = ofFile[file];
    std::vector<TTopicEntry*> all = entriesOf(file);
    std::unordered_set<const TTopicEntry*> leaving;
    for (size_t i : group) leaving.insert(entries[i]);
    std::vector<TTopicEntry*> others;
    for (TTopicEntry* e : all)
      if (!leaving.count(e)) others.push_back(e);
    if (others.empty() && changedOnDisk(file)) {
      // Another program changed the file: each topic goes by itself, and
      // whatever else the file holds now stays.
      alone.insert(alone.end(), group.begin(), group.end());
      continue;
    }
    const auto fail = [&](DeleteTopicResult r) {
      for (size_t i : group) results[i] = r;
    };
    std::string texts;
    for (size_t i : group) texts += entries[i]->text;
    if (DeleteTopicResult r = backUpForDelete(file, texts); r != DeleteTopicResult::deleted) {
      fail(r);
      continue;
    }
    if (others.empty()) {
      if (!removeTopicFile(file)) {
        fail(DeleteTopicResult::writeFailed);
        continue;
      }
    } else {
      for (size_t i : group) leaveCombinedFile(entries[i], others);
    }
    for (size_t i : group) gone.push_back(entries[i]);
    anyDeleted = true;
  }
  topics_.removeAll(gone);
  if (focused_ >= topics_.size() && focused_ > 0) focused_ = topics_.size() - 1;
  if (anyDeleted) deleteMapFile();
  // The rest one by one, in their order.
  std::sort(alone.begin(), alone.end());
  for (size_t i : alone) results[i] = deleteTopic(entries[i]);
  return results;
}

TTopicEntry* HelpProject::beginEdit(TTopicEntry* entry) {
  if (!entry) return nullptr;
  if (entry->state == tsInEditor) return entry;
  if (!entry->hasText) entry = reloadFileOf(entry);
  if (!entry || !entry->hasText) return nullptr;
  entry->state = tsInEditor;
  return entry;
}

void HelpProject::takeBack(TTopicEntry* entry, const std::string& text, bool modified) {
  if (!entry) return;
  if (modified || entry->rewritePending) {
    entry->text = text;
    entry->hasText = true;
    entry->state = tsChanged;
    entry->rewritePending = false;
    deleteMapFile();
    // Without room for the text it goes to the file at once; when that
    // fails it stays in memory, changed.
    if (memoryProbe().largestFreeBlock() < text.size()) unloadTopicFile(entry);
  } else {
    entry->state = tsLoaded;
  }
}

TTopicEntry* HelpProject::find(const std::string& nameLine) {
  TTopicEntry* e = topics_.search(nameLine);
  if (e) focused_ = topics_.indexOf(e);
  return e;
}

int HelpProject::count(int mask) const {
  int n = 0;
  for (const auto& e : topics_)
    if ((mask & tsLoaded && e->state == tsLoaded) || (mask & tsChanged && e->state == tsChanged) ||
        (mask & tsInEditor && e->state == tsInEditor))
      ++n;
  return n;
}

std::string HelpProject::listLine(const TTopicEntry& e) {
  char mark = ' ';
  if (e.state == tsLoaded)
    mark = static_cast<char>(251);
  else if (e.state == tsChanged)
    mark = '*';
  else if (e.state == tsInEditor)
    mark = 'e';
  return std::string(1, mark) + " " + e.name;
}

void HelpProject::searchText(const std::string& text) {
  if (topics_.empty()) return;
  if (text.empty()) {
    focused_ = 0;
    return;
  }
  size_t i = topics_.lowerBound(text);
  focused_ = i < topics_.size() ? i : topics_.size() - 1;
}

}  // namespace quillon
