#pragma once
// The importers: a help source text, a compiled help file (versions 60 and
// 70), a Borland IDE help file or a TurboPower help file becomes topic files
// of a help project. Each runs to its end inside the caller's command,
// reports through Progress, and returns what it did; none prints or asks.
//
// Afterwards the project's map file is gone (the help file no longer
// matches the topics); the environment then rescans the project window.
// An import never replaces a topic file: new ones get names not yet taken,
// and the project's PRETPC.IC is only ever added to.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Progress.h"

namespace quillon {

struct ImportOptions {
  // SplitByTopic: every topic a file of its own; else combined files that
  // take topics while they hold at most 32768 bytes.
  bool splitByTopic = false;
  // InsertOldTopic: topics keep the context numbers of the file they come from.
  bool insertOldNumbers = false;
  // The source as the user named it, for the header comments (empty: the path).
  std::string sourceName;
  // The time stamp of the header comments (a year of 0: the time of the import).
  DateTimeValue when;
  // The random numbers behind new topic file names (tests fix them).
  std::function<uint32_t()> nameDraw;
};

enum class ImportStatus {
  ok,
  stopped,      // the user stopped a text import; what was read is imported
  cannotOpen,   // the source cannot be read
  notOfKind,    // the source is not of this importer's kind
  unknownKind,  // a TurboPower file of a kind that cannot be read
  damaged,      // the source is of its kind but damaged: nothing imported
  writeFailed,  // a file of the project could not be written
  noFreeName,   // every topic file name the import may use is taken
  busy,         // another program holds the project
};

struct ImportedFile {
  std::string path;
  int topics = 0;
};

struct ImportResult {
  ImportStatus status = ImportStatus::ok;
  std::vector<ImportedFile> files;  // topic files created, in order
  int topics = 0;
  std::string preTopicFile;  // PRETPC.IC when lines were added to it
  int preTopicLines = 0;
  // Help file version (60, 70), Borland version byte, or TurboPower kind (11, 12, 21).
  int version = 0;
  // What is damaged, or which file could not be written and why.
  std::string detail;
  bool mapFileDeleted = false;

  bool done() const { return status == ImportStatus::ok; }
};

// Help text import: lines before the first topic go to PRETPC.IC, the topics
// to new files TO.IC, TO1.IC, ... (the first free names); ".POSTLINES"
// lines to PRETPC.IC. Progress::stopRequested() ends it after a line.
ImportResult importHelpText(const std::string& projectDir, const std::string& source, const ImportOptions& options,
                            Progress& progress);
// Help file import: every topic becomes a ".TOPIC" section named after the
// file and its context number, its links written back as links.
ImportResult importHelpFile(const std::string& projectDir, const std::string& helpFile, const ImportOptions& options,
                            Progress& progress);
// Borland IDE help file import.
ImportResult importBorlandHelp(const std::string& projectDir, const std::string& helpFile, const ImportOptions& options,
                               Progress& progress);
// TurboPower (Turbo Professional, Object Professional) help file import.
ImportResult importTurboPowerHelp(const std::string& projectDir, const std::string& helpFile,
                                  const ImportOptions& options, Progress& progress);

enum class ImportKind { helpText, helpFile, borland, turboPower };

// The text for a result that did not end well, lines separated by "\r";
// empty for a finished import. `source` is the name as the user gave it.
std::string importMessage(ImportKind kind, const ImportResult& result, const std::string& source);

// False for the failures the environment passes over without a message
// box: a source that cannot be opened, and a help file or Borland help file
// that is not of its kind. The batch verbs report every failure.
bool environmentShowsMessage(ImportKind kind, const ImportResult& result);

}  // namespace quillon
