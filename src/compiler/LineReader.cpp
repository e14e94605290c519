#include "compiler/LineReader.h"

#include <cstring>

#include "common/CaseConversion.h"
#include "common/Numbers.h"
#include "compiler/ByteScan.h"
#include "compiler/SourceTokens.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

namespace {

// The directives every reader of help source accepts. Entries ending in a
// blank match one keyword; the others match every keyword they begin.
const char* const kDirectiveTable[] = {
    ".INCLUDE ",         ".INDEX ",    ".STAMP ",      ".SIGNATURE ",  ".HL ",           ".TOPIC ",     ".RTF_INDEX ",
    ".RTF_SEARCHTITLE ", ".RTF_SEQ ",  ".HPJ_WINVER ", ".RTF ",        ".RTF_BITMAP ",   ".RTF_TITLE ", ".TPO ",
    ".POSTLINES ",       ".TOPICTAB ", ".INDEXTAB ",   ".INDEXTITEL ", ".NOINDEXTOPIC ", ".INDEXPAGE ", ".NOCOLORS ",
    ".COLORS ",          ".HELPEND",   ".SKIP",        ".END",         ".CHAPTER ",
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number after a separator token; 0 when missing or malformed.
uint16_t numberAfterSeparator(std::string_view line, size_t pos) {
  Token sep = nextToken(line, pos);
  size_t p = sep.end;
  while (p < line.size() && isSourceBlank(line[p])) ++p;
  ParsedNumber n = parseNumber(line.substr(p));
  if (!n.valid || n.value > 0xFFFF) return 0;
  return static_cast<uint16_t>(n.value);
}

}  // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const { return compareNoCase(a, b) < 0; }

LineReader::LineReader(CompileState& state) : state_(state) { state_.reader = this; }

LineReader::~LineReader() {
  if (state_.reader == this) state_.reader = nullptr;
}

bool LineReader::openMain(const std::string& path) {
  RegularFile f = openRegularFile(path, kMaxSourceFileSize, kStreamBuffer);
  if (f.status != ReadStatus::ok) {
    state_.raiseFor(ecFindStream, path, f.status == ReadStatus::missing ? std::string() : readStatusText(f.status));
    state_.errorFile = path;
    return false;
  }
  state_.files.push_back(path);
  levels_.push_back(Level{std::move(f.stream), path, false, static_cast<int>(state_.files.size() - 1)});
  lineStart_ = 0;
  return true;
}

bool LineReader::levelEnded() const {
  if (levels_.empty()) return true;
  // A topic header on the file's last line was read ahead and pushed back:
  // it still starts a topic.
  if (hasPushBack_ && pushBack_ != kEndOfText) return false;
  const Level& l = levels_.back();
  return l.ended || !l.stream->ok() || l.stream->atEnd();
}

int64_t LineReader::closeLevel() {
  if (levels_.empty()) return 0;
  int64_t size = levels_.back().stream->position();
  levels_.pop_back();
  if (!levels_.empty()) lineStart_ = levels_.back().stream->position();
  return size;
}

const std::string& LineReader::currentFile() const {
  static const std::string none;
  return levels_.empty() ? none : levels_.back().name;
}

Stream* LineReader::currentStream() const { return levels_.empty() ? nullptr : levels_.back().stream.get(); }

std::string_view LineReader::readPhysicalLine() {
  Level& lv = levels_.back();
  FileStream& s = *lv.stream;
  const int64_t start = s.position();
  bool sawMarker = false;
  bool sawEscape = false;
  {
    // Most lines lie whole in the buffer: they are handed out where they are.
    auto [data, avail] = s.readView();
    const WholeLine whole = wholeLineIn(data, avail);
    if (whole.taken > 0) {
      s.consume(whole.taken);
      mayHoldEscapes_ = whole.escapes;
      lineStart_ = start;
      if (!state_.fatal()) lastLineLength_ = static_cast<int64_t>(whole.taken);
      return whole.text;
    }
  }
  // The line goes on in the next read of the buffer, or holds marks.
  std::string& line = own_;
  line.clear();
  int64_t consumed = 0;
  size_t taken = 0;
  for (;;) {
    if (taken >= kMaxLineLength) break;
    auto [data, avail] = s.readView();
    if (avail == 0) break;
    size_t want = std::min(avail, kMaxLineLength - taken);
    // A line ends at a CR (with or without an LF after it) or at an LF
    // alone, so that a source written with LF line ends reads as the same
    // source with CR LF.
    size_t n = findLineEnd(reinterpret_cast<const char*>(data), want, avail, sawMarker, sawEscape);
    const bool lineEnd = n < want;
    const bool cr = lineEnd && data[n] == '\r';
    line.append(reinterpret_cast<const char*>(data), n);
    s.consume(n);
    taken += n;
    consumed += static_cast<int64_t>(n);
    if (lineEnd) {
      s.consume(1);
      ++consumed;
      // CR LF, or a CR alone.
      if (cr) {
        auto [next, more] = s.readView();
        if (more > 0 && next[0] == '\n') {
          s.consume(1);
          ++consumed;
        }
      }
      break;
    }
  }
  if (sawMarker) {
    // Characters 1, 2 and 3 mark links while a line is scanned.
    std::string clean;
    for (char c : line)
      if (c < 1 || c > 3) clean += c;
    line.swap(clean);
  }
  mayHoldEscapes_ = sawEscape;
  lineStart_ = start;
  if (!state_.fatal()) lastLineLength_ = consumed;
  return line;
}

std::string_view LineReader::nextLine() {
  for (;;) {
    if (state_.fatal() || levels_.empty()) return kEndOfText;
    FileStream* s = levels_.back().stream.get();
    if (!s->ok()) {
      state_.raise(s->status());
      return kEndOfText;
    }
    std::string_view line;
    if (hasPushBack_) {
      hasPushBack_ = false;
      line = pushBack_;
    } else {
      if (levels_.back().ended || s->atEnd()) return kEndOfText;
      line = readPhysicalLine();
      if (!s->ok()) {
        state_.raise(s->status());
        return kEndOfText;
      }
      ++state_.lines;
      // Only a directive can be a skip directive: most lines need no call.
      long n = !line.empty() && line[0] == '.' ? skipTest(line, "QLXN") : -1;
      if (n >= 1) {
        // The hidden lines go through the whole reader, so that their
        // directives take effect and comment lines among them do not count.
        for (long k = 0; k < n && !state_.fatal(); ++k) {
          if (getLine() == kEndOfText) {
            ungetLine(kEndOfText);
            break;
          }
        }
        continue;
      }
      // Most lines hold neither a hard space nor a colour mark.
      if (mayHoldEscapes_) {
        if (line.data() != own_.data()) own_.assign(line);
        applyHardSpaces(own_);
        applyColourFilter(own_);
        line = own_;
      }
      if (!line.empty() && line[0] == '.') line = applyDirective(line);
    }
    if (state_.fatal()) return kEndOfText;
    if (!line.empty() && line[0] == ';' && s->ok()) continue;
    return line;
  }
}

long LineReader::skipTest(std::string_view line, std::string_view tag) {
  if (line.size() < 5 || line[0] != '.' || upCase(static_cast<unsigned char>(line[1])) != 'S') return -1;
  std::string up = upperCase(line);
  if (up.compare(0, 5, ".SKIP") != 0) return -1;
  std::string_view rest = std::string_view(up).substr(5);
  auto numberAt = [&](size_t p) -> long {
    while (p < rest.size() && isSourceBlank(rest[p])) ++p;
    ParsedNumber n = parseNumber(rest.substr(p));
    return static_cast<long>(n.value > 0x7FFFFFFF ? 0x7FFFFFFF : n.value);
  };
  if (!rest.empty() && rest[0] == ' ') return numberAt(0);
  std::string utag = upperCase(tag);
  if (rest.starts_with("_N_")) {
    size_t e = 3;
    while (e < rest.size() && !isSourceBlank(rest[e])) ++e;
    std::string_view named = rest.substr(3, e - 3);
    if (named == utag) return -1;
    return numberAt(e);
  }
  std::string want = "_" + utag;
  if (!rest.starts_with(want)) return -1;
  return numberAt(want.size());
}

void LineReader::applyHardSpaces(std::string& line) const {
  size_t p = line.find('\\');
  if (p == std::string::npos) return;
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == ' ' && (i == 0 || line[i - 1] != '\\')) {
      out.push_back('\xff');
      ++i;
    } else {
      out.push_back(line[i]);
    }
  }
  line.swap(out);
}

void LineReader::applyColourFilter(std::string& line) const {
  size_t p = line.find('#');
  if (p == std::string::npos) return;
  uint16_t set = state_.options.colourSet;
  std::string out;
  out.reserve(line.size());
  out.append(line, 0, p);
  for (size_t i = p; i < line.size(); ++i) {
    char c = line[i];
    if (c == '#' && i + 1 < line.size()) {
      char d = line[i + 1];
      if (d == '#') {
        // A literal "#": the pair stays and its second half is no mark.
        out += "##";
        ++i;
        continue;
      }
      int h = hexDigit(d);
      if (h >= 0 && !(set & (1u << h))) {
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  line.swap(out);
}

std::string_view LineReader::applyDirective(std::string_view line) {
  Token dot = nextToken(line, 0);
  Token kw = nextToken(line, dot.end);
  std::string key = "." + upperCase(kw.text) + " ";
  // A directive carried out leaves a comment line, which the reader drops.
  auto handled = [&]() { return std::string_view(";"); };

  if (key == ".TOPIC ") return line;  // the topic reader starts the next topic with it
  if (key == ".POSTLINES ") {
    state_.options.linesAfter = numberAfterSeparator(line, kw.end);
    return handled();
  }
  if (key == ".TOPICTAB ") {
    state_.options.topicTab = numberAfterSeparator(line, kw.end);
    return handled();
  }
  if (key == ".INDEXTAB ") {
    state_.options.indexTab = numberAfterSeparator(line, kw.end);
    return handled();
  }
  if (key == ".INDEXPAGE ") {
    state_.options.indexPage = numberAfterSeparator(line, kw.end);
    return handled();
  }
  if (key == ".INDEXTITEL ") {
    state_.options.indexTitle = std::string(line.substr(kw.end));
    return handled();
  }
  if (key == ".NOINDEXTOPIC ") {
    state_.options.genIndex = false;
    return handled();
  }
  if (key == ".NOCOLORS ") {
    state_.options.colourSet = 0;
    return handled();
  }
  if (key == ".COLORS ") {
    uint16_t set = 0;
    for (size_t i = kw.end; i < line.size(); ++i) {
      int h = hexDigit(line[i]);
      if (h >= 0) set |= static_cast<uint16_t>(1u << h);
    }
    state_.options.colourSet = set;
    return handled();
  }
  if (key == ".INCLUDE ") {
    std::string name = kw.end + 1 <= line.size() ? std::string(line.substr(kw.end + 1)) : std::string();
    openInclude(name);
    return handled();
  }
  if (key == ".INDEX ") {
    addIndexEntry(line, kw.end);
    return state_.fatal() ? line : handled();
  }
  if (key.starts_with(".HELPEND")) {
    Token num = nextToken(line, kw.end);
    ParsedNumber n = parseNumber(num.text);
    uint16_t code = n.valid ? static_cast<uint16_t>(n.value) : 0;
    if (code == 0) {
      for (Level& l : levels_) l.ended = true;
    } else {
      state_.raise(code);
      state_.addOffset(9);
      if (!levels_.empty()) levels_.back().ended = true;
    }
    return kEndOfText;
  }
  for (const char* entry : kDirectiveTable) {
    if (key.starts_with(entry)) return handled();
  }
  state_.raise(ecKeywordExpected);
  return line;
}

void LineReader::openInclude(const std::string& name) {
  RegularFile f;
  if (!name.empty()) f = openRegularFile(name, kMaxSourceFileSize, kStreamBuffer);
  if (f.status == ReadStatus::missing) {
    state_.raise(wcIncludeNotFound);
    return;
  }
  if (levels_.size() >= kMaxIncludeLevels) {
    state_.raise(ecTooManyIncludes);
    return;
  }
  if (f.status != ReadStatus::ok) {
    // A directory, device or FIFO is there but is no source: it would hang
    // the compile or feed it without end.
    state_.raiseFor(ecFindStream, name, readStatusText(f.status));
    return;
  }
  state_.files.push_back(name);
  levels_.push_back(Level{std::move(f.stream), name, false, static_cast<int>(state_.files.size() - 1)});
  lineStart_ = 0;
}

void LineReader::addIndexEntry(std::string_view line, size_t argStart) {
  indexLinesRead_ = true;
  Token brace = nextToken(line, argStart);
  bool good = brace.text == "{";
  std::string rest;
  if (good) {
    rest = std::string(line.substr(brace.start));
    size_t colon = rest.find(':'), close = rest.find('}');
    good = colon != std::string::npos && close != std::string::npos && close > colon;
  }
  if (!good) {
    state_.raiseAt(ecIndexColon, 7);
    return;
  }
  std::string up = upperCase(rest);
  if (up.find("SELF") != std::string::npos) {
    size_t lastColon = rest.rfind(':');
    std::string tail;
    for (size_t i = lastColon; i < rest.size(); ++i)
      if (rest[i] != ' ') tail += rest[i];
    rest = rest.substr(0, lastColon) + tail;
    up = upperCase(rest);
    if (up.size() >= 6 && up.compare(up.size() - 6, 6, ":SELF}") == 0) {
      if (state_.currentTopicName.empty()) {
        state_.raiseAt(ecSelfNotPossible, 7);
        return;
      }
      rest = rest.substr(0, rest.size() - 5) + state_.currentTopicName + "}";
    }
  }
  indexEntries_.insert(rest);
}

}  // namespace quillon
