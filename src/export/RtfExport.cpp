// RTF for the Windows help compiler and its help project file (.hpj).

#include <set>

#include "common/CaseConversion.h"
#include "export/ExportMessages.h"
#include "export/ExportSource.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

constexpr size_t kTitleLimit = 100;
// Lines of raw RTF (from ".RTF " and ".RTF_BITMAP ") carry this mark in the
// topic text, so that the body conversion copies them as they are. It can
// never come from the text: only characters 1Ch to 7Eh are kept there.
constexpr char kRawMark = '\x01';

const char* const kFontTable[] = {
    "\\deff0{\\fonttbl",        "{\\f0\\froman Tms Rmn;}",   "{\\f1\\fdecor Symbol;}",     "{\\f2\\fswiss Helv;}",
    "{\\f4\\fmodern Courier;}", "{\\f5\\fswiss Helvetica;}", "{\\f6\\froman timesroman;}", "{\\f7\\fscript Script;}",
    "{\\f8\\fnil linedraw;}",   "{\\f9\\fmodern Modern;}",   "{\\f10\\froman Roman;}",     "}",
};

// Windows help reads 7-bit text: the three graphic characters that stand for
// bullets become "*", the hard space a blank, every other character loses its
// top bit.
void foldTo7Bits(std::string& line) {
  for (char& ch : line) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) continue;
    if (c == 0xDC || c == 0xFB || c == 0xFD)
      ch = '*';
    else if (c == 0xFF)
      ch = ' ';
    else
      ch = static_cast<char>(c & 0x7F);
  }
}

bool keptInText(char c) { return c >= 0x1C && c <= 0x7E; }

// Appends the characters of the line that the text keeps.
void appendKept(std::string& out, std::string_view line) {
  // One branch-free look first: most lines keep every character.
  unsigned char dropped = 0;
  for (unsigned char c : line) dropped |= static_cast<unsigned char>(c - 0x1C) > 0x7E - 0x1C;
  if (!dropped) {
    out.append(line);
    return;
  }
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    size_t j = i;
    while (j < n && keptInText(line[j])) ++j;
    out.append(line.data() + i, j - i);
    i = j + 1;  // the character at j (if any) is dropped
  }
}

bool rtfSpecial(char c) { return c == '\\' || c == '{' || c == '}'; }

// Help source text into RTF text: the source's escapes of braces and
// backslashes are RTF's own, a lone backslash is doubled, "\:" is a colon,
// "\ " a hard space, and a brace that is no escape is escaped.
void appendRtfText(std::string& out, std::string_view s) {
  const size_t n = s.size();
  unsigned char special = 0;
  for (unsigned char c : s) special |= (c == '\\') | (c == '{') | (c == '}');
  if (!special) {
    out.append(s);
    return;
  }
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j < n && !rtfSpecial(s[j])) ++j;
    out.append(s.data() + i, j - i);
    if (j >= n) return;
    i = j;
    const char c = s[i];
    if (c != '\\') {
      out.push_back('\\');
      out.push_back(c);
      ++i;
      continue;
    }
    const char d = i + 1 < n ? s[i + 1] : '\0';
    if (d == '{' || d == '}' || d == '\\') {
      out.push_back('\\');
      out.push_back(d);
      i += 2;
    } else if (d == ':') {
      out.push_back(':');
      i += 2;
    } else if (d == ' ') {
      out.append("\\~");
      i += 2;
    } else {
      out.append("\\\\");
      ++i;
    }
  }
}

// A text line with its links turned into hot spots: the displayed text
// underlined twice and the target hidden behind it.
void appendRtfLine(std::string& out, std::string_view line) {
  size_t from = 0;
  const size_t n = line.size();
  for (size_t i = line.find('{'); i < n; i = line.find('{', i + 1)) {
    if (isEscaped(line, i)) continue;
    appendRtfText(out, line.substr(from, i - from));
    SourceLink link;
    if (i + 1 < n && line[i + 1] == '{') {
      out.append("\\{");  // "{{" is a literal brace
      from = i + 2;
      ++i;
      continue;
    }
    if (!linkAt(line, i, link)) {
      out.append("\\{");
      from = i + 1;
      continue;
    }
    out.append("}{\\f2\\uldb ");
    appendRtfText(out, link.text(line));
    out.append("}{\\v\\f2 ");
    appendRtfText(out, link.target(line));
    out.append("}{\\f2 ");
    from = link.close + 1;
    i = link.close;
  }
  appendRtfText(out, line.substr(from));
}

void appendFootnoteEscaped(std::string& out, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && !rtfSpecial(s[j])) ++j;
    out.append(s.data() + i, j - i);
    if (j >= s.size()) return;
    out.push_back('\\');
    out.push_back(s[j]);
    i = j + 1;
  }
}

std::string_view fileNameOnly(std::string_view path) {
  size_t p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? path : path.substr(p + 1);
}

class RtfWriter {
 public:
  RtfWriter(ExportSource& source, ExportOutput& out, const ExportOptions& options, Progress& progress,
            ExportResult& result)
      : source_(source), out_(out), progress_(progress), result_(result) {
    contents_ = options.indexTopic.substr(0, 40);
    windowTitle_ = options.description.substr(0, 40);
  }

  void run(const std::string& preamble, bool hasPreamble) {
    out_.line("{\\rtf1\\ansi\\pard\\plain\\fs20");
    if (hasPreamble) {
      out_.write(preamble);
      if (!preamble.empty() && preamble.back() != '\n') out_.write("\r\n");
    } else {
      for (const char* l : kFontTable) out_.line(l);
    }
    std::string line;
    while (source_.readEffectiveLine(line, "RTF")) handleLine(line);
    if (source_.status() != ExportStatus::ok) return;
    finishTopic();
    out_.line("{\\f2 \\page}");
    out_.line("}");
  }

  std::string projectFile(const std::string& output) const {
    std::string s = "[OPTIONS]\r\n";
    int version = -1;
    if (version_.size() == 2 && version_[0] >= '0' && version_[0] <= '9' && version_[1] >= '0' && version_[1] <= '9')
      version = (version_[0] - '0') * 10 + (version_[1] - '0');
    if (version >= 0 && version < 31) {
      // Help compiler 3.0 knows the contents topic as INDEX.
      s += "INDEX=" + contents_ + "\r\n";
      s += "COMPRESS=" + compress_ + "\r\n";
    } else {
      s += "CONTENTS=" + contents_ + "\r\n";
      s += "COMPRESS=" + compress_ + "\r\n";
      if (version == 31) s += "OLDKEYPHRASE=FALSE\r\n";
    }
    s += "TITLE=" + windowTitle_ + "\r\n\r\n";
    s += "[FILES]\r\n" + std::string(fileNameOnly(output)) + "\r\n\r\n";
    s += "[MAP]\r\n\r\n";
    s += "[BITMAPS]\r\n";
    for (const std::string& b : bitmaps_) s += b + "\r\n";
    s += "\r\n";
    for (const char* section : {"[BUILDTAGS]", "[WINDOWS]", "[CONFIG]", "[BAGGAGE]"})
      s += std::string(section) + "\r\n\r\n";
    return s;
  }

  uint32_t topics() const { return count_; }

 private:
  void handleLine(std::string& line) {
    foldTo7Bits(line);
    if (!line.empty() && line[0] == '.') {
      std::string_view l(line);
      if (hasKeyword(l, ".RTF_INDEX ")) {
        contents_ = std::string(trimLeft(l.substr(11)).substr(0, 40));
      } else if (hasKeyword(l, ".RTF_SEARCHTITLE ")) {
        searchTitle_ = std::string(trimLeft(l.substr(17)).substr(0, kTitleLimit));
      } else if (hasKeyword(l, ".RTF_SEQ ")) {
        sequence_ = std::string(trimLeft(l.substr(9)).substr(0, 40));
      } else if (hasKeyword(l, ".HPJ_WINVER ")) {
        version_ = std::string(trimLeft(l.substr(12)).substr(0, 2));
      } else if (hasKeyword(l, ".RTF_BITMAP ")) {
        addBitmap(l.substr(12));
      } else if (hasKeyword(l, ".RTF_TITLE ")) {
        windowTitle_ = std::string(trimLeft(l.substr(11)).substr(0, 40));
      } else if (hasKeyword(l, ".RTF ")) {
        if (open_) addRawLine(l.substr(5));
      } else if (hasKeyword(l, ".TOPIC ")) {
        finishTopic();
        startTopic(l.substr(7));
      }
      return;
    }
    if (!open_) return;
    clean_.clear();
    cleanTextLine(ExportKind::rtf, line, clean_);
    if (!clean_.empty()) empty_ = false;
    addTextLine(clean_);
  }

  void addTextLine(std::string_view line) {
    if (searchTitle_.empty() && title_.empty()) {
      appendKept(title_, trimLeft(line));
      if (!title_.empty()) {
        titleFile_ = source_.currentFile();
        titleLine_ = source_.currentLine();
        return;
      }
    }
    appendKept(text_, line);
    text_.append("\r\n");
  }

  // RTF code of the author: copied into the body as it is, never taken for
  // the title.
  void addRawLine(std::string_view line) {
    text_.push_back(kRawMark);
    appendKept(text_, line);
    text_.append("\r\n");
  }

  // ".RTF_BITMAP " + letter + one character + file: a bitmap command of
  // Windows help (bmc, bml, bmr) in the text; files with a directory go to
  // the project file's bitmap list, each once, in the order first met.
  void addBitmap(std::string_view arg) {
    if (!open_ || arg.size() < 3) return;
    char letter = arg[0];
    std::string_view file = arg.substr(2);
    while (!file.empty() && file.back() == ' ') file.remove_suffix(1);
    file = trimLeft(file);
    if (file.empty()) return;
    std::string_view name = fileNameOnly(file);
    std::string code = "{\\f2\\{bm";
    code.push_back(letter);
    code += " ";
    code += name;
    code += "\\}}";
    addRawLine(code);
    empty_ = false;
    if (name.size() != file.size() && bitmapSeen_.insert(upperCase(file)).second) bitmaps_.emplace_back(file);
  }

  void showProgress() {
    if (progress_.shown()) progress_.text(topicProgressText(count_, source_.lineNumber()));
  }

  void startTopic(std::string_view rest) {
    showProgress();
    empty_ = true;
    title_.clear();
    text_.clear();
    open_ = true;
    std::string_view context = firstTopicName(rest);
    out_.line("{\\f2 \\page}");
    out_.line("{\\f2");
    out_.write(" #{\\footnote \\pard\\plain \\fs20 # ");
    out_.write(context);
    out_.line(" }");
  }

  void finishTopic() {
    if (!open_) return;
    showProgress();
    ++count_;
    open_ = false;
    if (empty_) {
      out_.line("}\r\n\\pard\\fi300\\sa300{\\f2\\b This page is blank and .... }{\\f2  }{\\f2 \\par}");
      text_.clear();
      return;
    }
    std::string title(trimLeft(title_));
    if (title.empty()) title = "Page_without_title" + std::to_string(count_);
    std::string_view shortTitle(title);
    if (shortTitle.size() > kTitleLimit) {
      // The footnotes carry a title as Windows help takes it; the heading
      // of the page shows it whole.
      shortTitle = shortTitle.substr(0, kTitleLimit);
      result_.diagnostics.push_back({titleFile_, titleLine_, 0, msg::kExportTitleCut, false});
    }
    std::string& out = out_.buffer();
    out.append(" ${\\footnote \\pard\\plain \\fs20 $ ");
    appendFootnoteEscaped(out, shortTitle);
    out.append(" }\r\n K{\\footnote \\pard\\plain \\fs20 ");
    appendFootnoteEscaped(out, searchTitle_.empty() ? shortTitle : std::string_view(searchTitle_));
    out.append(" }");
    if (!sequence_.empty()) {
      out_.write(" +{\\footnote \\pard\\plain \\fs20 ");
      out_.write(sequence_);
      out_.write(" }");
      sequence_.clear();
    }
    out_.line("}");
    writeBody(title);
    text_.clear();
  }

  void writeLine(std::string& out, std::string_view line) {
    if (!line.empty() && line[0] == kRawMark)
      out.append(line.substr(1));
    else
      appendRtfLine(out, line);
  }

  void writeBody(const std::string& title) {
    std::string& out = out_.buffer();
    out_.line("\\pard\\sa300{\\f2 }");
    out.append("{\\plain\\f2\\b\\i\\fs40 ");
    appendRtfLine(out, title);
    out.append(" }\r\n");
    out_.line("{\\f2 \\par}");
    out.append("\\pard\\fi300\\sa300{\\f2 ");
    const std::string& t = text_;
    const size_t n = t.size();
    size_t pos = 0;
    while (pos < n && (t[pos] == '\r' || t[pos] == '\n')) ++pos;
    while (pos < n) {
      size_t end = t.find('\r', pos);
      if (end == std::string::npos) end = n;
      writeLine(out, std::string_view(t).substr(pos, end - pos));
      if (out.size() >= (1u << 16)) out_.drain();
      if (end >= n) break;
      size_t next = end + 2;  // lines in the text end with CR LF
      size_t run = end;
      while (run < n && (t[run] == '\r' || t[run] == '\n')) ++run;
      if (run >= n) break;  // trailing line ends close nothing more
      char first = t[next];
      if (first == kRawMark && next + 1 < n) first = t[next + 1];
      if (first == ' ' || first == '\r') {
        out.push_back('}');
        if (first == '\r') out.append("\\pard{\\f2 \\par}");
        out.append("{\\f2 \\par}\\pard{\\f2 ");
        pos = run;
      } else {
        out.push_back(' ');
        pos = next;
      }
    }
    out_.line("}{\\f2 }{\\f2 \\par}");
  }

  ExportSource& source_;
  ExportOutput& out_;
  Progress& progress_;
  ExportResult& result_;

  std::string contents_;
  std::string compress_ = "true";
  std::string version_ = "31";
  std::string windowTitle_;
  std::string searchTitle_;
  std::string sequence_;
  std::vector<std::string> bitmaps_;
  std::set<std::string> bitmapSeen_;
  bool open_ = false;
  bool empty_ = true;
  std::string title_;
  std::string titleFile_;
  uint32_t titleLine_ = 0;
  std::string text_;
  std::string clean_;
  uint32_t count_ = 0;
};

}  // namespace

std::string rtfProjectFileName(const std::string& output) {
  size_t sep = output.find_last_of("\\/");
  size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  size_t dot = output.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return output + ".hpj";
  return output.substr(0, dot + 1) + "hpj";
}

ExportResult writeRtfExport(ExportSource& source, const std::string& output, const ExportOptions& options,
                            Progress& progress) {
  ExportResult result;
  if (equalNoCase(splitPath(toSlashes(output)).ext, ".hpj")) {
    result.status = ExportStatus::outputNameClash;
    result.file = output;
    return result;
  }
  std::string rtfPath = toSlashes(output);
  ExportOutput rtf(rtfPath);
  ExportOutput hpj(toSlashes(rtfProjectFileName(output)));
  // The author's own preamble (a font table of one's own) replaces the
  // built-in font table.
  std::string preamble;
  std::string prePath = resolvePath(joinPath(options.workDir, "rtf_pre.txt"));
  bool hasPreamble = fileExists(prePath) && readFile(prePath, preamble);
  RtfWriter writer(source, rtf, options, progress, result);
  if (rtf.status() == ReplaceStatus::ok && hpj.status() == ReplaceStatus::ok) writer.run(preamble, hasPreamble);
  result.topics = writer.topics();
  if (source.status() != ExportStatus::ok) {
    result.status = source.status();
    return result;
  }
  hpj.write(writer.projectFile(output));
  commitOutputs({&rtf, &hpj}, result);
  return result;
}

}  // namespace quillon
