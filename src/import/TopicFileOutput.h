#pragma once
// How the importers write into a project: the header comments of imported
// topics, the split of topics over files, names that are not taken yet,
// files that appear whole or not at all, additions to PRETPC.IC and the
// removal of the map file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/DateTime.h"
#include "import/Import.h"
#include "platform/DirectoryLock.h"

namespace quillon {

// A topic file takes further topics while it holds at most this many bytes.
inline constexpr size_t kImportSplitSize = 32768;
// The last number of the text import's file names TO.IC, TO1.IC, ...
inline constexpr uint32_t kTextImportLastNumber = 0x7FFFFF0;
// Sources are read whole; nothing this large is a help file of any kind.
inline constexpr int64_t kImportSourceLimit = int64_t{256} << 20;

// The time of the header comments, "dd.mm.yy hh:mm:ss".
DateTimeValue importTime(const ImportOptions& options);
std::string importTimeStamp(const DateTimeValue& when);
// The source as the header comments name it: as the user gave it, at most
// 64 characters, control characters shown as "?".
std::string importSourceLabel(const ImportOptions& options, const std::string& path);

// The topic files of one import, built in memory before any is written, so
// that a damaged source leaves the project as it was.
struct PlannedFile {
  std::string content;
  int topics = 0;
};

class TopicFilePlan {
 public:
  explicit TopicFilePlan(bool splitByTopic) : splitByTopic_(splitByTopic) {}
  // The file that takes the next topic: the open one while it holds at most
  // the split size and topics are not split, else a new one (which begins
  // with the combined-file line when topics are split by size).
  std::string& beginTopic();
  const std::vector<PlannedFile>& files() const { return files_; }
  int topics() const { return topics_; }

 private:
  bool splitByTopic_;
  std::vector<PlannedFile> files_;
  int topics_ = 0;
};

// Names of new topic files in one project directory. The directory is
// listed once; names are compared without regard to case, and names given
// out count as taken. dir() is the directory as found on the disk.
class TopicFileNames {
 public:
  explicit TopicFileNames(std::string dir);
  // A random "TO" + base 36 + ".IC" name as new topics get (the draw gives
  // the number; by default low 16 bits from 0..65534, high from 0..32766).
  // Empty when the draw finds no free name.
  std::string random(const std::function<uint32_t()>& draw);
  // The text import's names: TO.IC, TO1.IC, ... from the counter on; the
  // counter ends after the name given. Empty when the names run out.
  std::string counted(uint32_t& counter);
  void take(const std::string& name);
  bool taken(const std::string& name) const;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::unordered_set<std::string> taken_;  // upper case
};

enum class CreateStatus { ok, exists, failed };
// Creates a file that does not exist yet with the whole content: written
// beside it under a temporary name and then linked to its own, so that the
// name never shows part of the content and never replaces another file.
// The path is taken as it is (its directory as found on the disk).
// `why` tells a failure.
CreateStatus createNewFile(const std::string& path, const std::string& content, std::string* why = nullptr);

// Writes the planned files under random names. On a failure the files this
// call wrote are removed again, so the project is as it was.
void writePlannedFiles(TopicFileNames& names, const std::vector<PlannedFile>& files,
                       const std::function<uint32_t()>& draw, ImportResult& result);

// Adds text to the project's PRETPC.IC (created when missing) by rewriting
// it whole: old content, then the text.
bool appendPreTopic(const std::string& projectDir, const std::string& text, std::string& path, std::string& why);

// Removes <dir>/<dir>.map; true when there was one.
bool deleteProjectMapFile(const std::string& projectDir);

// What a converter of a binary source needs besides the bytes.
struct ConversionSettings {
  bool splitByTopic = false;
  bool insertOldNumbers = false;
  std::string sourceLabel;  // the source as the header comments name it
  std::string timeStamp;    // "dd.mm.yy hh:mm:ss"
};
ConversionSettings conversionSettings(const ImportOptions& options, const std::string& path);

// A binary source turned into topic files in memory.
struct Conversion {
  explicit Conversion(bool splitByTopic) : plan(splitByTopic) {}
  ImportStatus status = ImportStatus::ok;
  std::string detail;  // what is damaged
  int version = 0;
  TopicFilePlan plan;
};

// Reads a whole source file; cannotOpen (with the reason in detail) when
// it is missing, no regular file, unreadable or larger than kImportSourceLimit.
bool readImportSource(const std::string& path, std::string& bytes, ImportResult& result);

// Takes the project directory's lock (making the directory when it is
// missing), so that no other program changes its files meanwhile; false
// with the result's status set when that fails.
bool lockProject(const std::string& projectDir, DirectoryLock& lock, ImportResult& result);

// Writes a finished conversion into the project directory and removes the
// map file; a failed one leaves the project alone.
ImportResult finishConversion(const std::string& projectDir, Conversion& conversion, const ImportOptions& options);

}  // namespace quillon
