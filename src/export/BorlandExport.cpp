// Source for the IDE's help compiler: include.txt with the screens,
// context.h with the context numbers, stamp.txt with the file head, and the
// chosen output file listing the files to build.

#include <set>
#include <vector>

#include "common/CaseConversion.h"
#include "common/DateTime.h"
#include "compiler/SourceTokens.h"
#include "export/ExportMessages.h"
#include "export/ExportSource.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

constexpr const char* kCreatedBy = "Quillon 1.2a (1.7)";
// Put on both sides of a link's text in include.txt, in place of the braces.
constexpr char kLinkMark = '\x02';

// The topic's names: the first token of each definition of the header.
std::vector<std::string> topicNames(std::string_view text) {
  // Splits the header at commas and keeps the first token of each part, upper-cased, when it
  // starts with an identifier character. A part with no such token adds nothing, so an empty part
  // after a trailing comma is skipped.
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    std::string_view def = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    Token t = nextToken(def, 0);
    if (!t.text.empty() && isIdentChar(t.text[0])) names.push_back(upperCase(t.text));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return names;
}

// Entries 0 and 1 stand for the stamp and signature, which come first. The loop starts at 2, so
// those null pointers are never turned into strings. Every line ends in CRLF.
std::string stampFileText(const std::string& stamp, const std::string& signature) {
  const char* const lines[] = {
      nullptr,  // stamp
      nullptr,  // signature
      ";VERSION 1.7",
      ";COMMENT Created by: Quillon 1.2a (1.7)",
      ";COMMENT LF ;WIDTH 48",
      ";COMMENT LF ;HEIGHT 15",
      ";COMMENT LF ;LMARGIN 2",
      "",
      "",
      ";screen dummy",
      "",
      "This topic must be in the first file in list of build files.",
      "",
      "The internal identification number of the first topic in the compiled Help file is",
      "reserved by the Borland Pascal IDE. You will not be able to access this topic.",
      "In order to access your first topic, you must use a \"dummy\" topic as the first topic",
      "in your group of files.",
      "",
      ";endscreen",
  };
  std::string s = ";STAMP " + stamp + "\r\n;SIGNATURE " + signature + "\r\n";
  for (size_t i = 2; i < std::size(lines); ++i) s += std::string(lines[i]) + "\r\n";
  return s;
}

class BorlandWriter {
 public:
  BorlandWriter(ExportSource& source, ExportOutput& include, ExportOutput& context, const ExportOptions& options,
                Progress& progress)
      : source_(source), inc_(include), ctx_(context), options_(options), progress_(progress) {}

  // Both file heads are written before any line is read. Only the start of the next topic closes
  // the one before it, so finishTopic after the loop closes the last one, unless reading failed.
  void run() {
    ctx_.line("/* Help-Context definition file   */");
    ctx_.line("/*                                */");
    ctx_.line(std::string("/* Created by: ") + kCreatedBy + " */");
    ctx_.line("/*                                */");
    inc_.line(std::string(";COMMENT Exported with ") + kCreatedBy + " at " + formatDate("dd.mm.yyyy", options_.date));
    inc_.line(";COMMENT");
    std::string line;
    while (source_.readEffectiveLine(line, "HL")) handleLine(line);
    if (source_.status() != ExportStatus::ok) return;
    finishTopic();
  }

  uint32_t topics() const { return count_; }
  const std::string& stamp() const { return stamp_; }
  const std::string& signature() const { return signature_; }

 private:
  // An empty line becomes a bare CRLF. Dot lines are commands and are never copied as text. Text
  // lines outside a topic are dropped.
  void handleLine(const std::string& line) {
    if (line.empty()) {
      inc_.write("\r\n");
      return;
    }
    if (line[0] == '.') {
      std::string_view l(line);
      if (hasKeyword(l, ".STAMP ")) {
        // ".STAMP " is 7 characters; at most 255 characters after it are kept.
        stamp_ = line.substr(7, 255);
      } else if (hasKeyword(l, ".SIGNATURE ")) {
        signature_ = line.substr(11, 255);
      } else if (hasKeyword(l, ".HL ")) {
        std::string_view text = l.substr(4);
        if (text.empty() || text[0] != ';') inc_.put(';');
        inc_.line(text);
      } else if (hasKeyword(l, ".TOPIC ")) {
        startTopic(l.substr(7));
      } else if (hasKeyword(l, ".INDEX ") && open_) {
        std::string text, target;
        if (parseIndexLine(l, text, target) && belongsHere(target)) index_.insert(text);
      }
      return;
    }
    if (!open_) return;
    clean_.clear();
    // Any line that is not empty after clean-up means finishTopic writes no placeholder for this
    // screen.
    cleanTextLine(ExportKind::borlandHL, convertLinks(line), clean_);
    if (!clean_.empty()) empty_ = false;
    inc_.line(clean_);
  }

  // An index entry lands in this screen when it points to it.
  bool belongsHere(const std::string& target) const {
    // Upper-casing the target matches the already upper-cased names_, so the comparison ignores
    // case.
    std::string up = upperCase(target);
    if (up == "SELF") return true;
    for (const std::string& n : names_)
      if (n == up) return true;
    return false;
  }

  // Links become their text between two marks; the target goes to the
  // topic's keyword list.
  std::string_view convertLinks(const std::string& line) {
    // Without a brace the view points into `line` itself. Otherwise it points into links_, which
    // the next call overwrites, so the result must be used before then.
    if (line.find('{') == std::string::npos) return line;
    std::string& out = links_;
    out.clear();
    std::string_view l(line);
    for (size_t i = 0; i < l.size(); ++i) {
      char c = l[i];
      if (c != '{' || isEscaped(l, i)) {
        out.push_back(c);
        continue;
      }
      // "{{" is passed on as an escaped brace, and the clean-up turns it into one literal brace.
      if (i + 1 < l.size() && l[i + 1] == '{') {
        out.append("\\{");  // a literal brace, resolved by the clean-up
        ++i;
        continue;
      }
      SourceLink link;
      // A brace that does not start a valid link is kept as a literal brace.
      if (!linkAt(l, i, link)) {
        out.append("\\{");
        continue;
      }
      out.push_back(kLinkMark);
      out.append(link.text(l));
      out.push_back(kLinkMark);
      if (link.hasTarget) {
        std::string_view target = trimLeft(link.target(l));
        while (!target.empty() && target.back() == ' ') target.remove_suffix(1);
        // Blanks are trimmed from both ends of the target. The set keeps each keyword once, in
        // sorted order.
        if (!target.empty() && keywords_.find(target) == keywords_.end()) keywords_.emplace(target);
      }
      // The loop's ++i then moves past link.close, so the link is not scanned again.
      i = link.close;
    }
    return out;
  }

  void startTopic(std::string_view rest) {
    ++count_;
    // The count includes the new topic before its progress text is shown.
    if (progress_.shown()) progress_.text(topicProgressText(count_, source_.lineNumber()));
    // The previous screen is closed first, so its keywords, index and context lines go under the
    // old ;SCREEN and not the new one.
    finishTopic();
    empty_ = true;
    keywords_.clear();
    index_.clear();
    open_ = true;
    // The header is kept as written; writeContextDefinitions reads it when the screen closes.
    lineText_ = std::string(rest) + "=";
    names_ = topicNames(rest);
    std::string_view name = firstTopicName(rest);
    inc_.write(";SCREEN ");
    inc_.line(name);
    // A topic whose first name matches options_.indexTopic, case ignored, becomes the main index.
    if (equalNoCase(name, options_.indexTopic)) inc_.line(";MAININDEX");
  }

  void finishTopic() {
    if (!open_) return;
    open_ = false;
    // A screen with no text lines left after clean-up gets this placeholder line.
    if (empty_) inc_.line("This page is blank and ....");
    for (const std::string& k : keywords_) {
      inc_.write(";KEYWORD ");
      inc_.line(k);
    }
    for (const std::string& entry : index_) {
      // An index entry is cut to 32 characters, and its spaces are replaced by byte 0xFF. index_
      // is a set, so duplicates appear once and in sorted order.
      std::string e = entry.substr(0, 32);
      for (char& c : e)
        if (c == ' ') c = '\xff';
      inc_.write(";INDEX ");
      inc_.line(e);
    }
    writeContextDefinitions();
    inc_.line(";ENDSCREEN");
    inc_.line(";COMMENT");
  }

  // "#define HC_" + name + two blanks + number, for each name given a
  // decimal number in the header.
  void writeContextDefinitions() {
    // Names are kept as written, not upper-cased, and cut to 32 characters. A name not followed by
    // digits is skipped. Example: "Intro, Start+7=" reads name Intro, skips ", ", finds 'S', not a
    // digit, then reads Start, skips "+" and writes "#define HC_Start  7".
    std::string_view t(lineText_);
    size_t i = 0;
    while (i < t.size()) {
      size_t b = i;
      while (i < t.size() && t[i] != ' ' && t[i] != ',' && t[i] != '=') ++i;
      std::string_view name = t.substr(b, std::min<size_t>(i - b, 32));
      while (i < t.size() && (t[i] == ' ' || t[i] == '+' || t[i] == ',' || t[i] == '=')) ++i;
      if (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        size_t d = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (!name.empty()) {
          ctx_.write("#define HC_");
          ctx_.write(name);
          ctx_.write("  ");
          ctx_.line(t.substr(d, i - d));
        }
      } else if (i == b) {
        ++i;  // a character that is neither a name nor a separator
      }
    }
  }

  ExportSource& source_;
  ExportOutput& inc_;
  ExportOutput& ctx_;
  const ExportOptions& options_;
  Progress& progress_;

  // These defaults go into stamp.txt when the source has no .STAMP or .SIGNATURE line.
  std::string stamp_ = "TURBO PASCAL HELP FILE.";
  std::string signature_ = "$*$* &&&&$*$";
  bool open_ = false;
  bool empty_ = true;
  std::string lineText_;
  std::vector<std::string> names_;
  // std::less<> lets find take the string_view target without building a string.
  std::set<std::string, std::less<>> keywords_;
  std::set<std::string> index_;
  std::string links_, clean_;
  uint32_t count_ = 0;
};

}  // namespace

// All four files go in the output's directory, and the list file is named by the output itself.
ExportResult writeBorlandExport(ExportSource& source, const std::string& output, const ExportOptions& options,
                                Progress& progress) {
  ExportResult result;
  std::string list = toSlashes(output);
  PathParts parts = splitPath(list);
  std::string listName = parts.name + parts.ext;
  // The three fixed names would share the list file's directory, so a list file with one of these
  // names, case ignored, is refused before anything is written.
  for (const char* own : {"include.txt", "context.h", "stamp.txt"}) {
    if (equalNoCase(listName, own)) {
      result.status = ExportStatus::outputNameClash;
      result.file = output;
      return result;
    }
  }
  ExportOutput include(parts.dir + "include.txt");
  ExportOutput context(parts.dir + "context.h");
  ExportOutput stamp(parts.dir + "stamp.txt");
  ExportOutput listFile(list);
  BorlandWriter writer(source, include, context, options, progress);
  // The writer runs only when include.txt and context.h both opened. The topic count is read
  // either way.
  if (include.status() == ReplaceStatus::ok && context.status() == ReplaceStatus::ok) writer.run();
  result.topics = writer.topics();
  // A failed read returns before commitOutputs, so no output file is committed.
  if (source.status() != ExportStatus::ok) {
    result.status = source.status();
    return result;
  }
  // A stamp.txt of the author's own is the file head of every export.
  std::string ownStamp;
  std::string ownPath = resolvePath(joinPath(options.workDir, "stamp.txt"));
  // The file is copied unchanged; if it is absent or unreadable, the stamp is generated.
  if (fileExists(ownPath) && readFile(ownPath, ownStamp))
    stamp.write(ownStamp);
  else
    stamp.write(stampFileText(writer.stamp(), writer.signature()));
  // stamp.txt is listed before include.txt, so its dummy screen comes first in the build, as its
  // own text requires.
  listFile.line("stamp.txt");
  listFile.line("include.txt");
  commitOutputs({&include, &context, &stamp, &listFile}, result);
  return result;
}

}  // namespace quillon
