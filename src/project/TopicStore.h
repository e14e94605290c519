#pragma once
// The topics of an open help project: topic files (".IC") in the project
// directory, one entry per topic, sorted by name line, each holding its text
// in memory or only on disk as memory allows. The project window of the
// environment is a view over this model; the batch verbs drive it directly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/DateTime.h"
#include "common/Progress.h"
#include "platform/DirectoryLock.h"
#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "project/ProjectNames.h"

namespace quillon {

enum TopicState : uint8_t {
  tsOnDisk = 0,
  tsLoaded = 1,
  tsChanged = 2,
  tsInEditor = 4,
  tsNotLoadable = 8,
};

enum TopicKind : uint8_t {
  tkAlone = 0,          // the only topic of its file
  tkFirstCombined = 1,  // first topic of a combined file
  tkCombined = 2,       // further topic of a combined file
};

inline constexpr uint32_t kMaxTopicSize = 64512;
inline constexpr uint64_t kPreloadMinFree = 179200;
inline constexpr uint64_t kReloadMinFree = 196608;
inline constexpr uint64_t kReloadMinBlock = 65536;
inline constexpr int64_t kCombineTargetMaxSize = 32768;
// Topic files are read whole. A combined file holds many topics of at most
// kMaxTopicSize each, hundreds of thousands in a large project; beyond this
// size a file is refused, so that a runaway file cannot fill the memory.
inline constexpr int64_t kMaxTopicFileSize = int64_t{512} << 20;

struct TTopicEntry {
  std::string name;  // the name line: the text after ".TOPIC "
  std::string file;  // path of the topic file
  uint8_t state = tsOnDisk;
  std::string text;  // the topic's extent of its file while hasText
  bool hasText = false;
  uint8_t kind = tkAlone;
  uint32_t start = 0;  // offset of the extent in the file
  // Set when a sibling of a combined file was deleted while this entry was
  // in an editor: the file must be rewritten once the editor hands it back.
  bool rewritePending = false;

  uint16_t size() const { return hasText ? static_cast<uint16_t>(text.size()) : 0; }
  void dropText() {
    text.clear();
    text.shrink_to_fit();
    hasText = false;
  }
};

// Entries sorted by name line without regard to case; equal names allowed,
// a new entry going before those equal to it. An entry's file stays the
// same while it is in the collection: the entries are also kept by file.
class TTopicCollection {
 public:
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  TTopicEntry* at(size_t i) const { return items_[i].get(); }
  TTopicEntry* insert(std::unique_ptr<TTopicEntry> entry);
  // As many inserts one after another, in their order, but sorted once:
  // a whole project loads in n log n instead of n squared.
  void insertAll(std::vector<std::unique_ptr<TTopicEntry>> entries);
  // Index of the entry, or size() when it is not in the collection.
  size_t indexOf(const TTopicEntry* entry) const;
  void remove(const TTopicEntry* entry);
  // Removes all the entries given in one pass.
  void removeAll(const std::vector<const TTopicEntry*>& entries);
  // Removes every entry of the file in one pass.
  void removeFile(const std::string& file);
  // The entries of the file in collection order.
  std::vector<TTopicEntry*> entriesOf(const std::string& file) const;
  void clear() {
    items_.clear();
    keys_.clear();
    byFile_.clear();
  }
  // First entry whose name line is not less than the text (upper case).
  size_t lowerBound(const std::string& text) const;
  // First entry whose name line equals the name (upper case), or nullptr.
  TTopicEntry* search(const std::string& name) const;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  // Drops the items the predicate holds for, the others keeping their order
  // (byFile_ is the caller's).
  template <typename Pred>
  void removeItemsIf(Pred gone);

  std::vector<std::unique_ptr<TTopicEntry>> items_;
  std::vector<std::string> keys_;  // upper-case name lines, parallel to items_
  // The entries of each file in no particular order: a file's entries are
  // found without a pass over the whole project.
  std::unordered_map<std::string, std::vector<TTopicEntry*>> byFile_;
};

// The settings of quillon.ini that the topic store and its commands use.
struct StoreSettings {
  bool splitByTopic = false;
  bool preloadTopic = false;
  bool viewWarnings = true;
};
// Reads them from the "[Quillon]" section of quillon.ini text.
StoreSettings readStoreSettings(const std::string& iniText);

// One topic as found in a topic file.
struct ParsedTopic {
  std::string name;
  uint32_t start = 0;
  uint32_t end = 0;
  uint8_t kind = tkAlone;
};
// The topics of a topic file's content, with their extents.
std::vector<ParsedTopic> parseTopicFile(const std::string& content);

// Text as a topic file is saved: line by line, blanks before the line end
// removed and tabs expanded to the next multiple of 8; lines longer than 253
// characters and a last line without its end kept unchanged; every line
// ended by CR LF.
std::string topicSaveForm(const std::string& text);

// <dir>/TO<base 36>.IC that does not exist yet. The draw gives the random
// number; by default low 16 bits from 0..65534, high 16 bits from 0..32766.
std::string uniqueTopicFileName(const std::string& projectDir, const std::function<uint32_t()>& draw = {});

// The lines of a new topic: comment block with the creation time, the
// ".TOPIC " line and the template default.ic when there is one.
std::string newTopicText(const std::string& nameLine, const DateTimeValue& when, const std::string& templateText);

// A file that could not be read, or written, and why.
struct FileProblem {
  std::string file;
  std::string reason;
  bool empty() const { return file.empty() && reason.empty(); }
};
// "FILE: reason".
std::string fileProblemText(const FileProblem& problem);

enum class ProjectDirStatus {
  ok,
  missing,       // an empty project
  notDirectory,  // something else stands where the directory should be
  unreadable,    // its entries cannot be listed
  invalidName,   // the project name could not be a directory name
};

struct SkippedTopic {
  std::string file;
  std::string name;
  uint32_t start = 0;
  uint32_t size = 0;
};

struct LoadResult {
  bool tooBig = false;  // "One or more topics are too big to load!"
  int tooLarge = 0;     // topics over the size limit
  int notLoadable = 0;  // topics met when memory ran short (state 8)
  ProjectDirStatus directory = ProjectDirStatus::ok;
  std::vector<SkippedTopic> tooLargeTopics;  // left out: they have no entry
  std::vector<FileProblem> skippedFiles;     // topic files that could not be read
  // Every topic of the project has its entry.
  bool complete() const {
    return tooLargeTopics.empty() && skippedFiles.empty() &&
           (directory == ProjectDirStatus::ok || directory == ProjectDirStatus::missing);
  }
};

// The result of saving a topic file: 0 written or nothing to write; -1 a
// topic of the file is in an editor (nothing written); above 0 the file was
// not written and its topics stay changed in memory (problem() tells why).
enum [[nodiscard]] SaveResult : int{
    srSaved = 0, srInEditor = -1, srWriteFailed = 1,
    srBusy = 2,  // another program holds the project
};

enum class [[nodiscard]] NewTopicResult{created, emptyName, nameExists, invalidName, busy, writeFailed};
enum class [[nodiscard]] DeleteTopicResult{deleted, inEditor, notLoadable, busy, backupFailed, writeFailed};

class HelpProject {
 public:
  // workDir holds project.ini and the project directory ("" = current).
  // Blanks are removed from the name and it is cut to 8 characters; a name
  // that could not be a directory name (see checkProjectName) gives a
  // project that loads nothing and writes nothing.
  HelpProject(std::string workDir, const std::string& name, StoreSettings settings, Progress& progress);

  const std::string& name() const { return name_; }
  bool validName() const { return validName_; }
  const std::string& workDir() const { return workDir_; }
  // The project directory as opened (workDir included) and as a path
  // relative to the working directory.
  const std::string& projectDir() const { return projectDir_; }
  const std::string& projectDirRelative() const { return projectDirRel_; }
  // A file path of the project relative to the working directory.
  std::string relativePath(const std::string& path) const;
  std::string mapFilePath() const;
  std::string includeListPath() const;

  TProjectInfo& info() { return info_; }
  const StoreSettings& settings() const { return settings_; }
  TTopicCollection& topics() { return topics_; }
  const TTopicCollection& topics() const { return topics_; }

  // Reads the project record (type 0) and loads all topic files.
  LoadResult open();
  LoadResult loadAll();
  LoadResult loadTopicFile(const std::string& file, bool preload);
  // Loads the entry's file again (after making room) and returns the entry
  // of the same name line, or nullptr.
  TTopicEntry* reloadFileOf(TTopicEntry* entry);

  // Another program may change the project's files while this one has
  // them in memory (the environment beside a batch verb): every change is
  // made under the project's lock, and a file that changed on disk since
  // it was read is merged rather than overwritten: topics added there are
  // kept, topics deleted there stay deleted unless changed here.
  SaveResult saveTopicFile(TTopicEntry* entry);
  // The first result other than srSaved.
  SaveResult saveAll();
  // Changed topics are saved first; when that fails they stay in memory.
  void unloadTopicFile(TTopicEntry* entry);
  void unloadAll();
  // False (nothing done) while a topic is in an editor, or when changed
  // topics could not be saved first.
  bool rescan();

  // Holds the project's lock until releaseLock() (or the end of the
  // object): the batch verbs hold it from opening the project to their end.
  // Without it every operation that writes takes the lock for itself.
  [[nodiscard]] LockStatus holdLock();
  void releaseLock() { held_.release(); }
  // Why the last operation that failed on a file failed.
  const FileProblem& problem() const { return problem_; }
  // Takes the project's lock into `lock` for a run of work, unless it is
  // held already; false (and problem()) when another program holds it.
  [[nodiscard]] bool lockForWrite(DirectoryLock& lock);

  NewTopicResult newTopic(const std::string& nameLine, const DateTimeValue& when);
  DeleteTopicResult deleteTopic(TTopicEntry* entry);
  // The entries deleted as deleteTopic deletes them one after another, but
  // those of one file together: its backup grows by one rewrite and the
  // collection loses them in one pass. The result of each, in order.
  std::vector<DeleteTopicResult> deleteTopics(const std::vector<TTopicEntry*>& entries);
  // Edit: the entry's text loaded and marked as held by an editor.
  TTopicEntry* beginEdit(TTopicEntry* entry);
  void takeBack(TTopicEntry* entry, const std::string& text, bool modified);

  // Finds by name line and focuses the entry.
  TTopicEntry* find(const std::string& nameLine);
  // Entries in state 1 (mask bit 1), 2 (bit 2), 4 (bit 4).
  int count(int mask) const;
  bool anyChanged() const { return count(tsChanged) > 0; }
  bool anyInEditor() const { return count(tsInEditor) > 0; }

  // The list line: state mark, a blank, the name line.
  static std::string listLine(const TTopicEntry& e);

  size_t focused() const { return focused_; }
  void setFocused(size_t i) { focused_ = i; }
  // The search line: focuses the first entry not less than the text.
  void searchText(const std::string& text);

  // Tests replace the random draw of new file names.
  void setNameDraw(std::function<uint32_t()> draw) { draw_ = std::move(draw); }

 private:
  struct DeletedTopic {
    std::string name;
    std::string text;
  };

  std::vector<TTopicEntry*> entriesOf(const std::string& file) const;
  void removeEntriesOf(const std::string& file);
  // Before topics of the file are deleted: the file must be replaceable and
  // their texts go to its backup; deleted when both hold, else why not.
  DeleteTopicResult backUpForDelete(const std::string& file, const std::string& texts);
  // The file of topics that all go; false (and problem()) when it stays.
  bool removeTopicFile(const std::string& file);
  // The entry leaves its combined file, which keeps the others: the next
  // save writes the file without it.
  void leaveCombinedFile(TTopicEntry* entry, const std::vector<TTopicEntry*>& others);
  void makeRoom(const TTopicEntry* keep);
  // Gives every entry of the file without a text its text from disk.
  bool fillTextsFromDisk(const std::string& file);
  TTopicEntry* firstChangedOf(TTopicEntry* entry);
  std::string templateText() const;
  void deleteMapFile();
  SaveResult saveFile(TTopicEntry* entry);
  // The entries of a topic file, appended to `entries` (not yet in the
  // collection); too big topics leave all of the file's entries on disk.
  LoadResult readTopicEntries(const std::string& file, bool preload,
                              std::vector<std::unique_ptr<TTopicEntry>>& entries);
  // Reads a topic file, noting what it was when read; false (and problem())
  // when it cannot be read.
  bool readTopicFile(const std::string& file, std::string& content);
  // True when the file is no longer what this program read or wrote.
  bool changedOnDisk(const std::string& file) const;
  void noteWritten(const std::string& file);
  void setProblem(const std::string& file, const std::string& reason);

  std::string workDir_;
  std::string name_;
  bool validName_ = false;
  std::string projectDir_;
  std::string projectDirRel_;
  StoreSettings settings_;
  Progress& progress_;
  TProjectInfo info_;
  TTopicCollection topics_;
  size_t focused_ = 0;
  std::function<uint32_t()> draw_;
  DirectoryLock held_;
  FileProblem problem_;
  // What each topic file was when this program last read or wrote it.
  std::map<std::string, FileIdentity> seen_;
  // Topics deleted from a file that is still to be rewritten.
  std::map<std::string, std::vector<DeletedTopic>> deleted_;
};

}  // namespace quillon
