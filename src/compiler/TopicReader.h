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

  // Reads the next paragraph of the topic; false when the topic ended.
  bool readParagraph(TopicLinks& links);
  void beginTopic() {
    size_ = 0;
    paragraphs_.clear();
    gotLinesAfter_ = false;
  }
  // The topic read: its text, and its paragraphs in it.
  struct Paragraph {
    size_t at = 0, size = 0;
    bool wrap = false;
  };
  const char* text() const { return text_.data(); }
  const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }

  // One paragraph line appended to the topic's text (its first `used`
  // bytes, counted on): links scanned and recorded, escapes replaced.
  void appendLine(std::string_view line, size_t& used, TopicLinks& links);

 private:
  bool parseDefinition(const std::string& line, size_t& pos, TopicDefinition& def);

  CompileState& state_;
  LineReader& reader_;
  // The text of the topic being read, its paragraphs one after the other.
  std::vector<char> text_;
  size_t size_ = 0;
  std::vector<Paragraph> paragraphs_;
  // Room for `more` bytes after the text's first `used`.
  char* textRoom(size_t used, size_t more) {
    if (text_.size() < used + more) growText(used + more);
    return text_.data();
  }
  void growText(size_t size);
  std::vector<size_t> removedAt_;
  std::string headerLine_;  // a header with its continuation lines  // reused for every line
  bool gotLinesAfter_ = false;
};

}  // namespace quillon
