#pragma once
// One compiled help file under analysis: the file opened for reading, its
// topic list named from the context constants, and the lists of links to
// and from a page. Shared by the Topics windows of that file and used by
// the `links` verb.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/TopicList.h"
#include "common/Progress.h"
#include "helpfile/HelpFile.h"
#include "platform/RegularFile.h"

namespace quillon {

// How far the help file could be read.
enum class HelpFileState {
  ok,
  cannotOpen,  // missing, not a regular file, too large, no permission
  damaged,     // no help file, or its index cannot be read: nothing listed
};

// Names entries (indexed by context number through `byNumber`, sorted by
// number) from the text of a context-constant file: a line "hcName = N;"
// gives the entry N the name "Name (N)"; a later line for the same number
// wins. The status window "Parsing <title>" counts the lines read.
// Returns the number of entries named.
int applyContextConstants(std::string_view text, std::vector<TopicListEntry>& byNumber, Progress& progress,
                          const std::string& title);

// The entries of a help file's index, "hc" + number each, sorted by number.
std::vector<TopicListEntry> indexEntries(const THelpFile& file);

struct LinkListResult {
  TopicList list;
  bool pageReadable = true;   // links from: the page's record could be read
  bool pageHasLinks = false;  // links from: the page has links at all
  int unreadable = 0;         // links to: topic records that could not be read
};

class LinkAnalysis {
 public:
  // Opens helpPath + ".hlp" (or helpFile when one is given) and names its
  // topics from helpPath + ".pas" (or from constantsPath). helpPath is the
  // help file's path without extension; when empty it is name/name.
  LinkAnalysis(std::string helpPath, std::string name, Progress& progress, std::string constantsPath = {},
               std::string helpFile = {});

  const std::string& helpPath() const { return helpPath_; }
  const std::string& name() const { return name_; }
  const std::string& helpFileName() const { return helpFile_; }
  const std::string& constantsFileName() const { return constantsPath_; }

  HelpFileState state() const { return state_; }
  ReadStatus readStatus() const { return readStatus_; }
  bool constantsRead() const { return constantsRead_; }
  ReadStatus constantsStatus() const { return constantsStatus_; }
  int namedEntries() const { return named_; }
  THelpFile* helpFile() { return file_.get(); }

  // Every context number of the file, sorted by name.
  const TopicList& topics() const { return topics_; }
  // The entry of a context number, or nullptr.
  const TopicListEntry* entry(uint16_t number) const;

  // The pages the page links to, each once, in the given order.
  LinkListResult linksFrom(uint16_t number, TopicOrder order, Progress& progress);
  // The pages whose topic links to the page, each context number once.
  LinkListResult linksTo(uint16_t number, TopicOrder order, Progress& progress);

 private:
  TopicList entriesFor(const std::vector<uint16_t>& numbers, TopicOrder order) const;

  std::string helpPath_;
  std::string name_;
  std::string constantsPath_;
  std::string helpFile_;
  std::unique_ptr<THelpFile> file_;
  HelpFileState state_ = HelpFileState::ok;
  ReadStatus readStatus_ = ReadStatus::ok;
  bool constantsRead_ = false;
  ReadStatus constantsStatus_ = ReadStatus::missing;
  int named_ = 0;
  std::vector<TopicListEntry> byNumber_;
  TopicList topics_;
};

// The status windows of the link analysis.
void openSearchingLinks(Progress& progress);

}  // namespace quillon
