/*
 * Builds the analysis of one compiled help file. The constructor opens the file, lists its index
 * entries sorted by number, names them from a constants file (Pascal unit or C++ header), and
 * builds the name-sorted topic list. linksFrom reads one page's record, and linksTo scans every
 * topic for links to a page; both turn context numbers into copies of byNumber_ entries. The help
 * file's stream is shared and is reset after the reads, so a failed read does not spoil the next
 * one. state_ and the read statuses tell the caller why nothing was listed.
 */
#include "analysis/LinkAnalysis.h"

#include <algorithm>
#include <cstdint>

#include "analysis/AnalysisMessages.h"
#include "analysis/LinkScan.h"
#include "common/CaseConversion.h"
#include "common/Numbers.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

// A constants file is a few lines per topic; anything much larger is no
// constants file and is not read into memory.
constexpr int64_t kMaxConstantsFileSize = int64_t{64} << 20;
// The parsing status window is refreshed once every 16 lines, not on every line.
constexpr int kLinesPerReport = 16;
constexpr int kStatusWidth = 30;
constexpr int kStatusHeight = 5;

// The binary search needs byNumber sorted ascending by number; an absent number gives end().
std::vector<TopicListEntry>::iterator findNumber(std::vector<TopicListEntry>& byNumber, uint16_t number) {
  auto it = std::lower_bound(byNumber.begin(), byNumber.end(), number,
                             [](const TopicListEntry& e, uint16_t n) { return e.number < n; });
  return it != byNumber.end() && it->number == number ? it : byNumber.end();
}

// "hcName=N" of one line with its blanks removed: the name and number, or
// false for any other line.
bool constantOfLine(std::string_view line, std::string& name, uint16_t& number) {
  // Example: "  hcIntro = 10" packs to "hcIntro=10", so eq is 7, the name is "Intro" and the
  // number is 10.
  std::string packed;
  packed.reserve(line.size());
  for (char c : line)
    if (c != ' ' && c != '\t') packed += c;
  // The C++ header keeps the framework's own contexts as "//" lines, as the
  // Pascal unit keeps them between comment lines: both still name a topic.
  if (packed.starts_with("//")) packed.erase(0, 2);
  const size_t eq = packed.find('=');
  // eq <= 2 rejects "hc=5", which has an empty name, and any line whose '=' comes before the two
  // prefix letters end.
  if (eq == std::string::npos || eq <= 2) return false;
  if (upCase(static_cast<unsigned char>(packed[0])) != 'H' || upCase(static_cast<unsigned char>(packed[1])) != 'C')
    return false;
  const ParsedNumber n = parseNumber(std::string_view(packed).substr(eq + 1));
  // Values outside 0..65535 cannot be context numbers, so such a line names nothing.
  if (!n.valid || n.value < 0 || n.value > 0xFFFF) return false;
  name = packed.substr(2, eq - 2);
  number = static_cast<uint16_t>(n.value);
  return true;
}

}  // namespace

void openSearchingLinks(Progress& progress) {
  progress.open(msg::kSearchingLinksTitle, kStatusWidth, kStatusHeight);
  progress.text(std::string("\r") + msg::kPleaseWait);
}

int applyContextConstants(std::string_view text, std::vector<TopicListEntry>& byNumber, Progress& progress,
                          const std::string& title) {
  progress.open(msg::kParsingTitle + title, kStatusWidth, kStatusHeight);
  // Entries are counted, not lines: a number named twice counts once, and the later name replaces
  // the earlier one.
  std::vector<bool> named(byNumber.size(), false);
  int lines = 0;
  size_t at = 0;
  std::string name;
  uint16_t number = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // After the last line, at passes the end of the text and the loop stops.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lines;
    if (lines % kLinesPerReport == 0 && progress.shown())
      progress.text(std::string("\r") + msg::kParsingLine + std::to_string(lines) + "...");
    // The cheap search for '=' skips most lines before the blank-stripped copy is built.
    if (line.find('=') == std::string_view::npos || !constantOfLine(line, name, number)) continue;
    auto it = findNumber(byNumber, number);
    if (it == byNumber.end()) continue;
    it->name = namedEntry(name, number);
    named[static_cast<size_t>(it - byNumber.begin())] = true;
  }
  progress.close();
  return static_cast<int>(std::count(named.begin(), named.end(), true));
}

std::vector<TopicListEntry> indexEntries(const THelpFile& file) {
  const THelpIndex& index = file.index();
  std::vector<TopicListEntry> entries;
  entries.reserve(static_cast<size_t>(index.slotCount()));
  for (int slot = 0; slot < index.slotCount(); ++slot) {
    const int32_t pos = index.positionAt(slot);
    if (index.isVersion60() && pos <= 0) continue;  // no topic has that number
    // In a version 6.0 index the slot itself is the context number; otherwise the slot stores the
    // context number.
    const uint16_t number = index.isVersion60() ? static_cast<uint16_t>(slot) : index.contextAt(slot);
    entries.push_back(TopicListEntry{numberedName(number), number, pos});
  }
  // A stable sort followed by unique keeps the first slot's entry for each number. The lookups in
  // findNumber and entry need each number only once.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TopicListEntry& a, const TopicListEntry& b) { return a.number < b.number; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const TopicListEntry& a, const TopicListEntry& b) { return a.number == b.number; }),
                entries.end());
  return entries;
}

LinkAnalysis::LinkAnalysis(std::string helpPath, std::string name, Progress& progress, std::string constantsPath,
                           std::string helpFile)
    : helpPath_(std::move(helpPath)),
      name_(std::move(name)),
      constantsPath_(std::move(constantsPath)),
      helpFile_(std::move(helpFile)) {
  // Example: with name "demo" and no paths given, the help file is "demo/demo.hlp" and the
  // constants file is "demo/demo.pas".
  if (helpPath_.empty()) helpPath_ = name_ + "/" + name_;
  const bool defaultConstants = constantsPath_.empty();
  if (defaultConstants) constantsPath_ = helpPath_ + ".pas";
  if (helpFile_.empty()) helpFile_ = helpPath_ + ".hlp";
  const std::string& hlp = helpFile_;
  int version = 0;
  file_ = openHelpFile(hlp, &version);
  if (!file_) {
    // A plain open separates a file that cannot be read (cannotOpen) from one that reads but does
    // not open as a help file (damaged). readStatus_ keeps the reason.
    readStatus_ = openRegularFile(hlp, INT64_MAX).status;
    state_ = readStatus_ == ReadStatus::ok ? HelpFileState::damaged : HelpFileState::cannotOpen;
    return;
  }
  byNumber_ = indexEntries(*file_);
  // A help file for the C++ port is named by the header compiled with it.
  const bool header = defaultConstants && file_->layout() == THelpFile::CppPort && fileExists(helpPath_ + ".h");
  if (header) constantsPath_ = helpPath_ + ".h";
  // Without a constants file, constantsStatus_ stays missing and every entry keeps its "hc" +
  // number name. An explicitly given constantsPath is never swapped for the header.
  if (fileExists(constantsPath_)) {
    std::string text;
    constantsStatus_ = readRegularFile(constantsPath_, kMaxConstantsFileSize, text);
    // A file that is too large or unreadable only records its status; no names are applied.
    if (constantsStatus_ == ReadStatus::ok) {
      constantsRead_ = true;
      named_ = applyContextConstants(text, byNumber_, progress, name_ + (header ? ".h" : ".pas"));
    }
  }
  // topics_ gets a name-sorted copy, while byNumber_ stays sorted by number for entry().
  topics_ = TopicList(byNumber_, TopicOrder::byName);
}

const TopicListEntry* LinkAnalysis::entry(uint16_t number) const {
  auto it = std::lower_bound(byNumber_.begin(), byNumber_.end(), number,
                             [](const TopicListEntry& e, uint16_t n) { return e.number < n; });
  return it != byNumber_.end() && it->number == number ? &*it : nullptr;
}

TopicList LinkAnalysis::entriesFor(const std::vector<uint16_t>& numbers, TopicOrder order) const {
  std::vector<TopicListEntry> entries;
  entries.reserve(numbers.size());
  // Numbers without an index entry are dropped, and the TopicList drops repeated numbers.
  for (uint16_t n : numbers)
    if (const TopicListEntry* e = entry(n)) entries.push_back(*e);
  return TopicList(std::move(entries), order);
}

LinkListResult LinkAnalysis::linksFrom(uint16_t number, TopicOrder order, Progress& progress) {
  LinkListResult r;
  r.list = TopicList(order);
  std::optional<TopicRecord> record;
  if (file_ && file_->stream()) {
    const int32_t pos = topicPosition(file_->index(), number);
    // A number without a topic (-1) leaves the record empty, and it is reported as an unreadable
    // page.
    if (pos > 0) record = readTopicRecord(*file_->stream(), pos);
    // reset clears any error a failed read left in the shared stream, so later reads still work.
    file_->stream()->reset();
  }
  if (!record) {
    r.pageReadable = false;
    return r;
  }
  r.pageHasLinks = !record->links.empty();
  // No status window opens for a page without links.
  if (!r.pageHasLinks) return r;
  openSearchingLinks(progress);
  r.list = entriesFor(record->links, order);
  progress.close();
  return r;
}

LinkListResult LinkAnalysis::linksTo(uint16_t number, TopicOrder order, Progress& progress) {
  LinkListResult r;
  openSearchingLinks(progress);
  LinksToScan scan;
  // Without an open file the scan stays empty: an empty list with no unreadable records.
  if (file_) scan = scanLinksTo(*file_, number);
  r.list = entriesFor(scan.sources, order);
  r.unreadable = scan.unreadable;
  progress.close();
  return r;
}

}  // namespace quillon
