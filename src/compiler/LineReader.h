#pragma once
// Turns the help source files into logical lines: reads physical lines
// (ended by CR LF, a CR alone or an LF alone) through a stack of include
// files, hides lines of skip directives, turns
// "\ " into hard spaces, filters colour marks, carries out the compiler's
// directives and drops comment lines.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/ByteScan.h"
#include "compiler/CompileState.h"
#include "platform/Stream.h"

namespace quillon {

// Buffer of the compiler's source streams: large enough that reading costs
// few system calls, and that few lines lie across two reads.
inline constexpr size_t kStreamBuffer = 262144;

// The line that stands for the end of the text.
inline const std::string kEndOfText(1, '\x1a');
inline constexpr int kMaxIncludeLevels = 5;
// Positions in a source file are signed 32-bit numbers.
inline constexpr int64_t kMaxSourceFileSize = 0x7FFFFFFF;
inline constexpr size_t kMaxLineLength = 253;

// Index entries: sorted without regard to case, no duplicates.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using IndexEntryList = std::set<std::string, NoCaseLess>;

// A file as far as it has been read, for mapping positions back to files.
struct SourceFileSpan {
  std::string name;
  int64_t size = 0;
};

class LineReader {
 public:
  explicit LineReader(CompileState& state);
  ~LineReader();

  // Opens the file the compile starts on as level 1; false (and status 102)
  // when it cannot be opened or is no regular file.
  bool openMain(const std::string& path);

  // The next logical line; valid until the next call. Mostly a view into
  // the source's read buffer: a line costs no copy.
  [[gnu::always_inline]] std::string_view getLine() {
    // Most lines: whole in the buffer, no directive, comment, escape or
    // mark, nothing pushed back. Everything else takes the full way.
    if (!hasPushBack_ && !state_.fatal() && !levels_.empty()) {
      Level& lv = levels_.back();
      FileStream& s = *lv.stream;
      if (!lv.ended && s.ok()) {
        const auto [data, avail] = s.bufferedView();
        const WholeLine line = wholeLineIn(data, avail);
        if (line.taken > 0 && !line.escapes && line.text[0] != '.' && line.text[0] != ';') {
          const int64_t start = s.position();
          if (start < s.size()) {
            s.consume(line.taken);
            mayHoldEscapes_ = false;
            lineStart_ = start;
            lastLineLength_ = static_cast<int64_t>(line.taken);
            ++state_.lines;
            return line.text;
          }
        }
      }
    }
    return nextLine();
  }
  // Gives the line just read back: the next getLine returns it again.
  void ungetLine(std::string_view line) {
    if (!own_.empty() && line.data() == own_.data()) {
      // A line of the reader's own storage moves to the push-back slot:
      // reading the next line will reuse that storage.
      pushOwn_.swap(own_);
      line = pushOwn_;
    }
    pushBack_ = line;
    hasPushBack_ = true;
  }
  bool hasPushBack() const { return hasPushBack_; }

  int level() const { return static_cast<int>(levels_.size()); }
  // The current level's stream has ended (or was ended by ".HELPEND") and
  // no line read from it waits in the push-back slot.
  bool levelEnded() const;
  // Closes the current level; returns its size (its final line position).
  int64_t closeLevel();
  const std::string& currentFile() const;
  int currentFileIndex() const { return levels_.empty() ? -1 : levels_.back().fileIndex; }
  // Position in the current file where the line last read starts.
  int64_t lineStart() const { return lineStart_; }
  int64_t lastLineLength() const { return lastLineLength_; }
  Stream* currentStream() const;

  const IndexEntryList& indexEntries() const { return indexEntries_; }
  bool indexLinesRead() const { return indexLinesRead_; }

  // -1 when the line is not a skip directive for the reader with this tag,
  // else the number of following lines to hide.
  static long skipTest(std::string_view line, std::string_view tag);

 private:
  struct Level {
    std::unique_ptr<FileStream> stream;
    std::string name;
    bool ended = false;
    int fileIndex = -1;
  };

  // The physical line at the start of the buffered bytes when it lies
  // whole in them (with the byte after a CR) and holds no mark, and the
  // bytes it takes with its line end; taken 0 when not.
  struct WholeLine {
    std::string_view text;
    size_t taken = 0;
    bool escapes = false;  // a "\\" or "#" in it
  };
  [[gnu::always_inline]] static WholeLine wholeLineIn(const unsigned char* data, size_t avail) {
    WholeLine line;
    if (avail == 0) return line;
    const char* const text = reinterpret_cast<const char*>(data);
    const size_t want = std::min(avail, kMaxLineLength);
    bool marks = false;
    const size_t n = findLineEnd(text, want, avail, marks, line.escapes);
    if (marks || (n < want ? n + 1 >= avail : want < kMaxLineLength)) return line;
    line.text = std::string_view(text, n);
    line.taken = n < want ? n + (text[n] == '\r' && text[n + 1] == '\n' ? 2 : 1) : n;
    return line;
  }
  std::string_view nextLine();
  std::string_view readPhysicalLine();
  void applyHardSpaces(std::string& line) const;
  void applyColourFilter(std::string& line) const;
  std::string_view applyDirective(std::string_view line);
  void openInclude(const std::string& name);
  void addIndexEntry(std::string_view line, size_t argStart);

  CompileState& state_;
  std::vector<Level> levels_;
  // A line that had to be copied or changed (one across two reads of the
  // buffer, one with marks, escapes or a directive) lives here.
  std::string own_;
  std::string_view pushBack_;
  std::string pushOwn_;  // the storage of a pushed-back line of own_
  bool hasPushBack_ = false;
  int64_t lineStart_ = 0;
  int64_t lastLineLength_ = 0;
  // The physical line last read holds a "\\" or "#".
  bool mayHoldEscapes_ = false;
  IndexEntryList indexEntries_;
  bool indexLinesRead_ = false;
};

}  // namespace quillon
