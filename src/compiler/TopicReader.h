#pragma once
// Splits the logical lines into topics: the header with its definitions,
// paragraphs, and the links of every paragraph line.

#include <string>
#include <vector>

#include "compiler/CompileState.h"
#include "compiler/LineReader.h"
#include "compiler/ReferenceTable.h"
#include "compiler/TopicNumbering.h"
#include "helpfile/HelpFile.h"

namespace quillon {

struct TopicDefinition {
  std::string name;
  NumberPart number;
};

inline constexpr size_t kMaxParagraphSize = 16384;

class TopicReader {
 public:
  TopicReader(CompileState& state, LineReader& reader) : state_(state), reader_(reader) {}

  // True when the line is a ".TOPIC" header.
  static bool isTopicHeader(std::string_view line);
  // The definitions of a header line (continued on following lines after a
  // trailing ","); raises 110, 113 or 114 on malformed ones.
  void parseHeader(const std::string& line, std::vector<TopicDefinition>& defs);

  // Reads the next paragraph into the topic; false when the topic ended.
  bool readParagraph(THelpTopic& topic, TopicLinks& links);
  // Starts a new topic (its size and lines-after flag).
  // Paragraph texts of stored topics, kept for the next ones.
  std::vector<std::string>& spareTexts() { return spareTexts_; }
  void beginTopic() {
    topicSize_ = 0;
    gotLinesAfter_ = false;
  }

  // One paragraph line appended to the paragraph's text (its first `used`
  // bytes, counted on): links scanned and recorded, escapes replaced.
  void appendLine(std::string_view line, size_t& used, TopicLinks& links);

 private:
  bool parseDefinition(const std::string& line, size_t& pos, TopicDefinition& def);

  CompileState& state_;
  LineReader& reader_;
  // The paragraph being read, built here and copied into its topic once.
  std::vector<char> paragraph_;
  // Room for `more` bytes after the paragraph's first `used`.
  char* paragraphRoom(size_t used, size_t more) {
    if (paragraph_.size() < used + more) growParagraph(used + more);
    return paragraph_.data();
  }
  void growParagraph(size_t size);
  std::vector<size_t> removedAt_;
  std::string headerLine_;  // a header with its continuation lines  // reused for every line
  std::vector<std::string> spareTexts_;
  size_t topicSize_ = 0;
  bool gotLinesAfter_ = false;
};

}  // namespace quillon
