#pragma once
// What every export shares: the source line reader over the built help
// text and its includes, the effective-line reader with "%COMBINED%",
// comment lines and the tagged ".SKIP", the per-kind clean-up of text
// lines, links as the help source writes them, and the output files.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/Export.h"
#include "platform/FileReplacement.h"

namespace quillon {

// The built help text and up to four nested include files.
inline constexpr int kExportMaxSources = 5;

class ExportSource {
 public:
  explicit ExportSource(std::string workDir);
  ~ExportSource();

  // Opens the built help text as source 1; false (status sourceMissing)
  // when it cannot be opened.
  bool open(const std::string& path);
  // Back to the start of the built help text, the line count at 0.
  bool rewind();

  // The next line of the current source, without its line end. A line that
  // begins with ".INCLUDE " is replaced by the first line of the file it
  // names; an exhausted include gives way to the source below it. False at
  // the end of the built help text or after a failure.
  bool readSourceLine(std::string& line);
  // The next line for the export with the tag: "%COMBINED%" lines, comment
  // lines and the lines of ".SKIP" directives that apply to the tag are
  // passed over.
  bool readEffectiveLine(std::string& line, std::string_view tag);

  // Lines read from all sources.
  uint32_t lineNumber() const { return lines_; }
  int depth() const { return static_cast<int>(levels_.size()); }
  // The file and line of the line last read, for diagnostics.
  std::string currentFile() const;
  uint32_t currentLine() const;

  // ok, or why reading stopped early (sourceReadError, tooManyIncludes).
  ExportStatus status() const { return status_; }
  std::vector<ExportDiagnostic>& diagnostics() { return diagnostics_; }

 private:
  struct Level;
  bool readRawLine(Level& level, std::string& line);
  bool openInclude(const std::string& name);

  std::string workDir_;
  std::string mainPath_;
  std::vector<std::unique_ptr<Level>> levels_;
  uint32_t lines_ = 0;
  ExportStatus status_ = ExportStatus::ok;
  std::vector<ExportDiagnostic> diagnostics_;
};

// The clean-up of a text line for the export kind: the source escapes and
// colour marks that the target format does not know are resolved (kind 1:
// "\{", "\}", "\.", "\:", "\\" lose the backslash, "#!" goes; kind 2: "\."
// loses the backslash, "#!" goes; kind 3: "\{", "\}", "\\", "\.", "\:"
// lose the backslash), "##" becomes "#", and every colour mark ("#" and a
// hexadecimal digit) is deleted. One pass from left to right, so that an
// escaped "#" or backslash never starts a second replacement.
std::string cleanTextLine(ExportKind kind, std::string_view line);
// The same, appended to out.
void cleanTextLine(ExportKind kind, std::string_view line, std::string& out);

// A link of the help source: "{" text "}" or "{" text ":" target "}" within
// one line. Positions index the line.
struct SourceLink {
  size_t start = 0;    // the "{"
  size_t textEnd = 0;  // end of the displayed text (the ":" or the "}")
  size_t close = 0;    // the "}"
  bool hasTarget = false;
  std::string_view text(std::string_view line) const { return line.substr(start + 1, textEnd - start - 1); }
  std::string_view target(std::string_view line) const {
    return hasTarget ? line.substr(textEnd + 1, close - textEnd - 1) : text(line);
  }
};
// The link that starts with the "{" at start: its text runs to the first
// ":" or "}" that is not escaped, its target from that ":" to the "}".
// "{{" (a literal "{") and a "{" without a closing "}" are no links.
bool linkAt(std::string_view line, size_t start, SourceLink& link);
// True when the character at i is escaped by a backslash that is not
// itself escaped.
bool isEscaped(std::string_view line, size_t i);

// The first topic name of a ".TOPIC " line's text: the longest run of
// letters, digits and "_" after leading blanks.
std::string_view firstTopicName(std::string_view text);

// The text after a keyword when the line begins with it (case ignored).
bool hasKeyword(std::string_view line, std::string_view keyword);
std::string_view trimLeft(std::string_view s);

// ".INDEX {text:target}": the text and the target, or false when the line
// holds no ":" that divides them.
bool parseIndexLine(std::string_view line, std::string& text, std::string& target);

// An output file of an export: written through a file replacement and
// buffered, committed only when the whole export succeeded.
class ExportOutput {
 public:
  explicit ExportOutput(const std::string& path);
  ~ExportOutput();
  void write(std::string_view s) {
    buffer_.append(s);
    if (buffer_.size() >= kChunk) drain();
  }
  void put(char c) {
    buffer_.push_back(c);
    if (buffer_.size() >= kChunk) drain();
  }
  void line(std::string_view s) {
    write(s);
    write("\r\n");
  }
  std::string& buffer() { return buffer_; }
  void drain();
  ReplaceStatus status() const { return replacement_.status(); }
  const std::string& path() const { return path_; }
  ReplaceStatus commit();

 private:
  static constexpr size_t kChunk = 1 << 16;
  std::string path_;
  FileReplacement replacement_;
  std::string buffer_;
  bool failed_ = false;
};

// Commits the outputs in order; on the first failure fills the result and
// returns false.
bool commitOutputs(const std::vector<ExportOutput*>& outputs, ExportResult& result);

// The progress text of a topic: "\r" 03h "Topic N at line M...".
std::string topicProgressText(uint32_t count, uint32_t line);

}  // namespace quillon

namespace quillon {

// The exports of each kind on an opened source; the driver (runExport)
// opens the source and the progress window around them. Outputs are
// committed only when the source was read to its end without failure.
ExportResult writeRtfExport(ExportSource& source, const std::string& output, const ExportOptions& options,
                            Progress& progress);
ExportResult writeBorlandExport(ExportSource& source, const std::string& output, const ExportOptions& options,
                                Progress& progress);
ExportResult writeObjectProExport(ExportSource& source, const std::string& output, const ExportOptions& options,
                                  Progress& progress);

}  // namespace quillon
