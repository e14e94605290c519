#pragma once
// From a position in the built help source, or a compiler error in a file,
// back to a topic and an offset in its text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "project/TopicStore.h"

namespace quillon {

// One file line of a map file.
struct MapLine {
  std::string file;      // columns 9 to 40, blanks removed
  int64_t position = 0;  // the number at column 41
};

struct MapSearch {
  bool found = false;
  std::string file;
  int64_t offset = 0;  // in that file
};

// Finds the file holding the position: the line before the first whose
// number exceeds it. The last file has no line after it: given its size,
// a position inside it is found too.
MapSearch searchMap(const std::string& mapText, int64_t position,
                    const std::function<int64_t(const std::string&)>& sizeOf = {});

// The position typed into "Search position": decimal, or hexadecimal after
// "$"; false for anything else and for numbers not above 0.
bool parsePositionInput(const std::string& input, int64_t& value);

enum class LocateStatus {
  found,
  deeperInclude,  // the error lies in a file that a topic file includes: no message
  noFile,         // "Unable to find error adress (1)."
  noEntry,        // "Unable to find error adress (2)."
};

struct LocateResult {
  LocateStatus status = LocateStatus::noEntry;
  TTopicEntry* entry = nullptr;
  int64_t offsetInTopic = 0;
};

// The topic of an error at the offset of the file; on disk topics are loaded.
LocateResult locateError(HelpProject& project, const std::string& file, int64_t offset, int includeLevelLeft);
// The message text of a failed lookup, empty when none is shown.
std::string locateMessage(LocateStatus status);

enum class SearchStatus { found, noMapFile, illegalInput, notFound };

// A map file has a line of about 50 bytes per topic file.
inline constexpr int64_t kMaxMapFileSize = int64_t{64} << 20;

struct SearchPositionResult {
  SearchStatus status = SearchStatus::notFound;
  std::string file;  // the containing file
  int64_t offsetInFile = 0;
  LocateResult located;  // with the entry when found
  // With noMapFile: why a map file that is there could not be read
  // (empty when there is none).
  std::string mapProblem;
};

// "Search position" without its input box.
SearchPositionResult searchPosition(HelpProject& project, const std::string& input, int includeLevelLeft);
// Its message for the result: the error box texts, or "Position found!".
std::string searchPositionMessage(const SearchPositionResult& r);

// The undetectable error box's text, lines separated by "\r".
std::string undetectableErrorText(const std::string& file, int64_t offset, uint16_t code, const std::string& message);

// Same file names, whatever the separators and the case.
bool sameFileName(const std::string& a, const std::string& b);

}  // namespace quillon
