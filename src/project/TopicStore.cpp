#include "project/TopicStore.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

#include "common/Base36.h"
#include "common/CaseConversion.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "platform/MemoryProbe.h"
#include "platform/Paths.h"

namespace quillon {

// ---------------------------------------------------------------------------
// Collection

TTopicEntry* TTopicCollection::insert(std::unique_ptr<TTopicEntry> entry) {
  std::string key = upperCase(entry->name);
  size_t i = std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin();
  keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(i), std::move(key));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), std::move(entry));
  return items_[i].get();
}

size_t TTopicCollection::indexOf(const TTopicEntry* entry) const {
  if (!entry) return items_.size();
  // Equal keys sit together: search among them first.
  size_t i = lowerBound(entry->name);
  for (; i < items_.size() && keys_[i] == upperCase(entry->name); ++i)
    if (items_[i].get() == entry) return i;
  for (i = 0; i < items_.size(); ++i)
    if (items_[i].get() == entry) return i;
  return items_.size();
}

void TTopicCollection::remove(const TTopicEntry* entry) {
  size_t i = indexOf(entry);
  if (i >= items_.size()) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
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
    auto starts = [&](const char* key) { return line.upper.rfind(key, 0) == 0; };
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
    if (!fileExists(path)) return path;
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
  if (name_.size() > 8) name_.resize(8);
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
  return p.rfind(prefix, 0) == 0 ? p.substr(prefix.size()) : p;
}

std::string HelpProject::mapFilePath() const { return joinPath(projectDir_, projectDirRel_ + ".map"); }
std::string HelpProject::includeListPath() const { return joinPath(projectDir_, projectDirRel_ + ".TXT"); }

LoadResult HelpProject::open() {
  readProject(workDir_, name_, ptHelpfile, info_);
  return loadAll();
}

LoadResult HelpProject::loadAll() {
  topics_.clear();
  focused_ = 0;
  progress_.open(settings_.preloadTopic ? msg::kLoadingTopicFiles : msg::kLoadingTopics, 40, 6);
  bool preload = settings_.preloadTopic;
  LoadResult total;
  for (const std::string& f : listFiles(projectDir_, "*.ic")) {
    if (upperCase(f).find(".IC") == std::string::npos) continue;
    LoadResult r = loadTopicFile(joinPath(projectDir_, f), preload);
    total.tooLarge += r.tooLarge;
    total.notLoadable += r.notLoadable;
    if (r.tooBig) {
      total.tooBig = true;
      preload = false;
    }
  }
  progress_.close();
  return total;
}

LoadResult HelpProject::loadTopicFile(const std::string& file, bool preload) {
  LoadResult result;
  std::string content;
  if (!readFile(file, content)) return result;  // skipped silently
  MemoryProbe& probe = memoryProbe();
  int count = 0;
  for (const ParsedTopic& t : parseTopicFile(content)) {
    if (t.end - t.start > kMaxTopicSize) {
      ++result.tooLarge;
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
    topics_.insert(std::move(e));
    if (++count % 64 == 0) progress_.text(msg::kLoadingCount + std::to_string(count));
  }
  if (result.tooLarge + result.notLoadable > 0) {
    for (TTopicEntry* e : entriesOf(file)) {
      e->dropText();
      e->state = tsOnDisk;
    }
    unloadAll();
    result.tooBig = true;
  }
  return result;
}

std::vector<TTopicEntry*> HelpProject::entriesOf(const std::string& file) const {
  std::vector<TTopicEntry*> out;
  for (const auto& e : topics_)
    if (e->file == file) out.push_back(e.get());
  return out;
}

void HelpProject::removeEntriesOf(const std::string& file) {
  for (TTopicEntry* e : entriesOf(file)) topics_.remove(e);
}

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
        if (e->state == tsChanged && e.get() != keep) {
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
  if (inEditor) {
    // A topic of this file is held by an editor: its entry must survive, so
    // the others get their texts without rebuilding the file's entries.
    fillTextsFromDisk(file);
    for (TTopicEntry* e : entriesOf(file))
      if (e->name == name) return e;
    return nullptr;
  }
  // Changes of other topics of the file reach the disk before it is read again.
  if (changed) saveTopicFile(siblings.front());
  progress_.open(msg::kLoadingTopics, 40, 6);
  removeEntriesOf(file);
  loadTopicFile(file, true);
  progress_.close();
  for (TTopicEntry* e : entriesOf(file))
    if (e->name == name) return e;
  return topics_.search(name);
}

bool HelpProject::fillTextsFromDisk(const std::string& file) {
  std::vector<TTopicEntry*> missing;
  for (TTopicEntry* e : entriesOf(file))
    if (!e->hasText) missing.push_back(e);
  if (missing.empty()) return true;
  std::string content;
  if (!readFile(file, content)) return false;
  std::vector<ParsedTopic> parsed = parseTopicFile(content);
  std::vector<bool> used(parsed.size(), false);
  bool all = true;
  for (TTopicEntry* e : missing) {
    size_t hit = parsed.size();
    for (size_t k = 0; k < parsed.size() && hit == parsed.size(); ++k)
      if (!used[k] && parsed[k].start == e->start && parsed[k].name == e->name) hit = k;
    for (size_t k = 0; k < parsed.size() && hit == parsed.size(); ++k)
      if (!used[k] && parsed[k].name == e->name) hit = k;
    if (hit == parsed.size() || parsed[hit].end - parsed[hit].start > kMaxTopicSize) {
      all = false;
      continue;
    }
    used[hit] = true;
    e->text = content.substr(parsed[hit].start, parsed[hit].end - parsed[hit].start);
    e->hasText = true;
    if (e->state == tsOnDisk || e->state == tsNotLoadable) e->state = tsLoaded;
  }
  return all;
}

TTopicEntry* HelpProject::firstChangedOf(TTopicEntry* entry) {
  if (entry->state == tsChanged) return entry;
  for (TTopicEntry* e : entriesOf(entry->file))
    if (e->state == tsChanged) return e;
  return entry;
}

int HelpProject::saveTopicFile(TTopicEntry* entry) {
  if (!entry) return 0;
  if (entry->kind != tkAlone) entry = firstChangedOf(entry);
  std::vector<TTopicEntry*> siblings = entriesOf(entry->file);
  for (TTopicEntry* e : siblings)
    if (e->state == tsInEditor) return -1;
  if (entry->state != tsChanged) return 0;

  progress_.open(msg::kSavingTopicFile, 40, 6);
  bool combined = false;
  for (TTopicEntry* e : siblings) combined |= e->kind != tkAlone;
  std::vector<TTopicEntry*> parts = combined ? siblings : std::vector<TTopicEntry*>{entry};
  // Topics of the file that are not in memory are written from the disk
  // copy; without it they would vanish from the file.
  if (combined && !fillTextsFromDisk(entry->file)) {
    progress_.close();
    return 1;
  }
  std::string out;
  if (combined) out = std::string(msg::kCombinedHeader) + "\r\n";
  std::vector<std::pair<uint32_t, std::string>> written;
  int n = 0;
  for (TTopicEntry* e : parts) {
    std::string form = topicSaveForm(e->text);
    written.emplace_back(static_cast<uint32_t>(out.size()), form);
    out += form;
    progress_.text(msg::kSavingCount + std::to_string(++n));
  }
  bool ok = writeFileAtomically(entry->file, out);
  progress_.close();
  if (!ok) return 1;
  // The entries now describe the file as written.
  for (size_t k = 0; k < parts.size(); ++k) {
    TTopicEntry* e = parts[k];
    e->start = written[k].first;
    e->text = std::move(written[k].second);
    e->hasText = true;
    e->state = tsLoaded;
    e->rewritePending = false;
    if (combined) e->kind = k == 0 ? tkFirstCombined : tkCombined;
  }
  return 0;
}

int HelpProject::saveAll() {
  std::set<std::string> saved;
  int first = 0;
  std::vector<TTopicEntry*> all;
  for (const auto& e : topics_) all.push_back(e.get());
  for (TTopicEntry* e : all) {
    if (!saved.insert(e->file).second) continue;
    int r = saveTopicFile(e);
    if (r != 0 && first == 0) first = r;
  }
  return first;
}

void HelpProject::unloadTopicFile(TTopicEntry* entry) {
  if (!entry) return;
  TTopicEntry* e = firstChangedOf(entry);
  std::vector<TTopicEntry*> siblings = entriesOf(entry->file);
  bool inEditor = false;
  for (TTopicEntry* s : siblings) inEditor |= s->state == tsInEditor;
  if (!inEditor && e->state == tsChanged) saveTopicFile(e);
  for (TTopicEntry* s : siblings)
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
  std::string focus = focused_ < topics_.size() ? topics_.at(focused_)->name.substr(0, 64) : std::string();
  loadAll();
  if (!focus.empty()) find(focus);
  return true;
}

std::string HelpProject::templateText() const {
  std::string text;
  if (fileExists(joinPath(projectDir_, "default.ic"))) {
    readFile(joinPath(projectDir_, "default.ic"), text);
  } else if (fileExists(joinPath(workDir_, "default.ic"))) {
    readFile(joinPath(workDir_, "default.ic"), text);
  }
  return text;
}

void HelpProject::deleteMapFile() { removeFile(mapFilePath()); }

NewTopicResult HelpProject::newTopic(const std::string& nameLine, const DateTimeValue& when) {
  if (nameLine.empty()) return NewTopicResult::emptyName;
  if (topics_.search(nameLine)) return NewTopicResult::nameExists;
  makeDirectory(projectDir_);
  const std::string header = std::string(msg::kCombinedHeader) + "\r\n";

  std::string target;
  if (settings_.splitByTopic) {
    target = uniqueTopicFileName(projectDir_, draw_);
  } else {
    for (const std::string& f : listFiles(projectDir_, "*.ic")) {
      std::string up = upperCase(f);
      if (up.rfind("PRE", 0) == 0 || up.rfind("POS", 0) == 0 || up.rfind("TO_", 0) == 0) continue;
      if (fileSize(joinPath(projectDir_, f)) > kCombineTargetMaxSize) continue;
      target = joinPath(projectDir_, f);
      break;
    }
    if (target.empty()) {
      target = uniqueTopicFileName(projectDir_, draw_);
      if (!writeFileAtomically(target, header)) return NewTopicResult::writeFailed;
    } else {
      std::string old;
      if (!readFile(target, old)) return NewTopicResult::writeFailed;
      LineSpan first = lineAt(old, 0);
      if (std::string_view(old).substr(0, first.length).find("%COMBINED%") == std::string_view::npos) {
        // Turned into a combined file: header line, then the old content.
        std::string tmp = joinPath(projectDir_, kRewriteTempName);
        FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return NewTopicResult::writeFailed;
        bool good = std::fwrite(header.data(), 1, header.size(), f) == header.size() &&
                    std::fwrite(old.data(), 1, old.size(), f) == old.size();
        if (std::fclose(f) != 0) good = false;
        if (!good || !renameFile(tmp, target)) {
          std::remove(tmp.c_str());
          return NewTopicResult::writeFailed;
        }
        // Its topic in memory now stands behind the header as the first one.
        for (TTopicEntry* e : entriesOf(target)) {
          e->start += static_cast<uint32_t>(header.size());
          if (e->kind == tkAlone) e->kind = tkFirstCombined;
        }
      }
    }
  }

  std::string lines = newTopicText(nameLine, when, templateText());
  bool inMemory = false;
  for (TTopicEntry* e : entriesOf(target))
    inMemory |= e->state == tsLoaded || e->state == tsChanged || e->state == tsInEditor;
  if (inMemory) {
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
    FILE* f = std::fopen(resolvePath(target).c_str(), "ab");
    if (!f) return NewTopicResult::writeFailed;
    bool good = std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
    if (std::fclose(f) != 0 || !good) return NewTopicResult::writeFailed;
    removeEntriesOf(target);
    loadTopicFile(target, true);
    find(nameLine);
  }
  deleteMapFile();
  return NewTopicResult::created;
}

DeleteTopicResult HelpProject::deleteTopic(TTopicEntry* entry) {
  if (!entry) return DeleteTopicResult::notLoadable;
  if (entry->state == tsInEditor) return DeleteTopicResult::inEditor;
  if (!entry->hasText) {
    entry = reloadFileOf(entry);
    if (!entry || !entry->hasText) return DeleteTopicResult::notLoadable;
    if (entry->state == tsInEditor) return DeleteTopicResult::inEditor;
  }
  PathParts parts = splitPath(entry->file);
  std::string backup = resolvePath(parts.dir + parts.name + ".bak");
  FILE* f = std::fopen(backup.c_str(), "ab");
  if (!f) return DeleteTopicResult::backupFailed;
  bool good = std::fwrite(entry->text.data(), 1, entry->text.size(), f) == entry->text.size();
  if (std::fclose(f) != 0 || !good) return DeleteTopicResult::backupFailed;

  std::vector<TTopicEntry*> others;
  for (TTopicEntry* e : entriesOf(entry->file))
    if (e != entry) others.push_back(e);
  if (others.empty()) {
    removeFile(entry->file);
  } else {
    if (entry->kind == tkFirstCombined) others.front()->kind = tkFirstCombined;
    // The file is written again without the topic by the next save. An
    // entry held by an editor keeps its state; it rewrites the file when
    // the editor gives the text back.
    TTopicEntry* mark = nullptr;
    for (TTopicEntry* e : others)
      if (e->state != tsInEditor) {
        mark = e;
        break;
      }
    if (mark)
      mark->state = tsChanged;
    else
      others.front()->rewritePending = true;
  }
  topics_.remove(entry);
  if (focused_ >= topics_.size() && focused_ > 0) focused_ = topics_.size() - 1;
  deleteMapFile();
  return DeleteTopicResult::deleted;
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
    // Without room for the text it goes to the file at once.
    if (memoryProbe().largestFreeBlock() < text.size()) {
      saveTopicFile(entry);
      unloadTopicFile(entry);
    }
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
  if (e.state == tsLoaded) mark = static_cast<char>(251);
  else if (e.state == tsChanged) mark = '*';
  else if (e.state == tsInEditor) mark = 'e';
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
