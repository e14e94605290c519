// Help text import: a help source is spread over topic files of the
// project, what stands before its first topic going to PRETPC.IC.

#include <cstring>

#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "import/Import.h"
#include "import/ImportMessages.h"
#include "import/TopicFileOutput.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

bool startsWithUpper(std::string_view line, std::string_view upperPrefix) {
  if (line.size() < upperPrefix.size()) return false;
  for (size_t i = 0; i < upperPrefix.size(); ++i)
    if (upCase(static_cast<unsigned char>(line[i])) != static_cast<unsigned char>(upperPrefix[i])) return false;
  return true;
}

// Requires the blank after ".TOPIC", so ".TOPICS" or a bare ".TOPIC" is not a topic header; the
// check on the first character rejects most lines before the case-folding loop.
bool isTopicLine(std::string_view line) { return !line.empty() && line[0] == '.' && startsWithUpper(line, ".TOPIC "); }

// Such lines are sent to the pre-topic text wherever they stand, not to a topic file.
bool isPostLinesLine(std::string_view line) {
  return !line.empty() && line[0] == '.' && startsWithUpper(line, ".POSTLINES ");
}

// Lines of the source: CR LF, CR or LF ends one; a last line without an
// end is a line too. Lines are taken whole, however long.
class SourceLines {
 public:
  explicit SourceLines(std::string_view text) : text_(text) {}
  // Lines come out in order. For example, "a\r\nb\rc\n" gives "a", "b" and "c". Once the position
  // reaches the end it returns false, so a final line end adds no empty line. On false, line keeps
  // its previous value.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const char* begin = text_.data() + pos_;
    const char* end = text_.data() + text_.size();
    const char* p = begin;
    while (p < end && *p != '\r' && *p != '\n') ++p;
    line = std::string_view(begin, static_cast<size_t>(p - begin));
    // CR LF is one line end, but LF CR is two, the second giving an empty line.
    if (p < end && *p == '\r') {
      ++p;
      if (p < end && *p == '\n') ++p;
    } else if (p < end) {
      ++p;
    }
    pos_ = static_cast<size_t>(p - text_.data());
    return true;
  }
  size_t position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Collects lines for one topic file in memory; closeFile writes them to disk, and openFile must
// start the next file before more writes.
class TextImport {
 public:
  TextImport(const std::string& dir, const ImportOptions& options, const std::string& label, ImportResult& result)
      : names_(dir), result_(result) {
    // The combined header goes only into files that may hold several topics.
    header_ = options.splitByTopic ? std::string() : std::string(msg::kCombinedHeader) + "\r\n";
    header_ += std::string(";\r\n") + msg::kTopicImportedLine + label + "\r\n" + msg::kTopicCreated +
               importTimeStamp(importTime(options)) + "\r\n;\r\n";
  }

  void openFile() {
    current_ = header_;
    topicsInFile_ = 0;
    written_ = 0;
  }
  // Writes the open file under the next free name; false when it failed.
  bool closeFile() {
    // A name that already exists on disk is passed over and another one asked for; an empty name
    // means none is left.
    for (;;) {
      const std::string name = names_.counted(counter_);
      if (name.empty()) {
        result_.status = ImportStatus::noFreeName;
        return false;
      }
      const std::string path = joinPath(names_.dir(), name);
      std::string why;
      CreateStatus s = createNewFile(path, current_, &why);
      if (s == CreateStatus::exists) continue;
      if (s == CreateStatus::failed) {
        result_.status = ImportStatus::writeFailed;
        result_.detail = path + ": " + why;
        return false;
      }
      result_.files.push_back({path, topicsInFile_});
      result_.topics += topicsInFile_;
      return true;
    }
  }
  // written_ counts bytes after the header, CR LF included: a 10-character line adds 12.
  void write(std::string_view line) {
    if (isTopicLine(line)) ++topicsInFile_;
    current_.append(line);
    current_ += "\r\n";
    written_ += line.size() + 2;
  }
  size_t written() const { return written_; }

 private:
  TopicFileNames names_;
  ImportResult& result_;
  std::string header_;
  std::string current_;
  uint32_t counter_ = 0;
  int topicsInFile_ = 0;
  size_t written_ = 0;  // since the header
};

}  // namespace

// Reads the whole source, splits it into pre-topic text and topic files, then appends the
// pre-topic text to the project's PRETPC.IC.
ImportResult importHelpText(const std::string& projectDir, const std::string& source, const ImportOptions& options,
                            Progress& progress) {
  ImportResult r;
  std::string text;
  if (!readImportSource(source, text, r)) return r;
  // A DOS end-of-file mark after the last line is no text.
  if (!text.empty() && text.back() == '\x1a') text.pop_back();
  DirectoryLock lock;
  if (!lockProject(projectDir, lock, r)) return r;

  progress.open(msg::kImportingTitle, 45, 5);
  TextImport out(projectDir, options, importSourceLabel(options, source), r);
  out.openFile();
  std::string preTopic;
  int preTopicLines = 0;
  auto toPreTopic = [&](std::string_view line) {
    preTopic.append(line);
    preTopic += "\r\n";
    ++preTopicLines;
  };

  SourceLines lines(text);
  std::string_view line;
  bool any = false;
  // What stands before the first topic; the line that ends it (normally
  // that topic's header) also begins the first topic file.
  while (lines.next(line)) {
    any = true;
    if (isTopicLine(line)) break;
    toPreTopic(line);
  }
  // The topic header that ended the loop goes into the first file; an empty source writes nothing.
  if (any) out.write(line);

  const size_t size = text.size();
  size_t reported = 0;
  bool ok = true;
  while (ok) {
    if (progress.stopRequested()) {
      r.status = ImportStatus::stopped;
      break;
    }
    if (!lines.next(line)) break;
    const size_t pos = lines.position();
    if (pos - reported > 1000 && progress.shown()) {
      reported = pos;
      progress.text(msg::kImportedBefore + std::to_string(pos / 1024) + msg::kImportedKbytes +
                    std::to_string(static_cast<uint64_t>(pos) * 100 / size) + msg::kImportedPercent);
    }
    // A file is closed only just before a topic header, so a topic is never split across files.
    // This happens for every topic when splitting by topic, otherwise once the open file has
    // passed kImportSplitSize bytes.
    if (isTopicLine(line) && (options.splitByTopic || out.written() > kImportSplitSize)) {
      // After a failed close the loop ends and no later file is written.
      ok = out.closeFile();
      out.openFile();
    }
    if (isPostLinesLine(line))
      toPreTopic(line);
    else
      out.write(line);
  }
  // When stopped, ok is still true, so the lines read so far are written too.
  if (ok) out.closeFile();
  progress.close();

  if (!preTopic.empty()) {
    std::string path, why;
    if (appendPreTopic(projectDir, preTopic, path, why)) {
      r.preTopicFile = path;
      r.preTopicLines = preTopicLines;
    } else if (r.status == ImportStatus::ok || r.status == ImportStatus::stopped) {
      r.status = ImportStatus::writeFailed;
      r.detail = path + ": " + why;
    }
  }
  // The map file is deleted only when something was written to the project.
  if (!r.files.empty() || r.preTopicLines > 0) r.mapFileDeleted = deleteProjectMapFile(projectDir);
  return r;
}

}  // namespace quillon
