/*
 * Reads the built help text as a stack of open files, in which an ".INCLUDE" line pushes the file
 * it names and the end of a file pops it, and filters those lines further for one export tag. The
 * free helpers clean a text line for each export kind, find links and index entries, and test
 * keywords. ExportOutput buffers text into a file replacement, and commitOutputs commits a set of
 * them. open resets the stack, the line count and the status but not the diagnostics, so a pass
 * after rewind adds to those of the pass before.
 */
#include "export/ExportSource.h"

#include <algorithm>
#include <cstring>

#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "compiler/LineReader.h"
#include "compiler/SourceTokens.h"
#include "export/ExportMessages.h"
#include "platform/Paths.h"
#include "platform/Stream.h"

namespace quillon {

// One open source on the stack: its stream, its name as the text writes it (for diagnostics), and
// the lines read from that file alone.
struct ExportSource::Level {
  std::unique_ptr<FileStream> stream;
  std::string name;  // as the text names it
  uint32_t line = 0;
};

ExportSource::ExportSource(std::string workDir) : workDir_(std::move(workDir)) {}
ExportSource::~ExportSource() = default;

bool ExportSource::open(const std::string& path) {
  levels_.clear();
  lines_ = 0;
  status_ = ExportStatus::ok;
  mainPath_ = path;
  auto level = std::make_unique<Level>();
  // The path is resolved for opening while the name stays as given; on failure no level is pushed,
  // so currentFile falls back to mainPath_ and readSourceLine returns false at once.
  level->stream = std::make_unique<FileStream>(resolvePath(path), FileStream::Read, 65536);
  level->name = path;
  if (!level->stream->isOpen()) {
    status_ = ExportStatus::sourceMissing;
    return false;
  }
  levels_.push_back(std::move(level));
  return true;
}

// Reopens from the start rather than seeking; the diagnostics of earlier passes remain.
bool ExportSource::rewind() { return open(mainPath_); }

std::string ExportSource::currentFile() const { return levels_.empty() ? mainPath_ : levels_.back()->name; }
uint32_t ExportSource::currentLine() const { return levels_.empty() ? 0 : levels_.back()->line; }

// One line of the level: ended by CR LF, CR alone or LF alone, of any
// length, so that nothing of a long line is lost. A last line without its
// end counts as a line.
bool ExportSource::readRawLine(Level& level, std::string& line) {
  // Works on the stream's buffered view: each view is searched for the first LF and, before it,
  // the first CR, and the earlier one ends the line. A view with neither is appended whole and the
  // next view is read. After a CR one more view is looked at, so that an LF at the start of the
  // next buffer still joins it: "ab" CR | LF "cd" yields "ab", then "cd".
  line.clear();
  FileStream& s = *level.stream;
  bool any = false;
  for (;;) {
    auto [p, n] = s.readView();
    // No more data: true only when bytes were gathered, which is a last line without its end;
    // readSourceLine tells the end from a failure by the stream's state.
    if (!p) return any;
    const void* lf = std::memchr(p, '\n', n);
    size_t limit = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - p) : n;
    const void* cr = std::memchr(p, '\r', limit);
    size_t end = cr ? static_cast<size_t>(static_cast<const unsigned char*>(cr) - p) : limit;
    if (end == n) {
      line.append(reinterpret_cast<const char*>(p), n);
      s.consume(n);
      any = true;
      continue;
    }
    line.append(reinterpret_cast<const char*>(p), end);
    bool wasCr = p[end] == '\r';
    s.consume(end + 1);
    if (wasCr) {
      auto [q, m] = s.readView();
      if (q && m > 0 && q[0] == '\n') s.consume(1);
    }
    return true;
  }
}

bool ExportSource::openInclude(const std::string& written) {
  std::string name(trimLeft(written));
  while (!name.empty() && isSourceBlank(name.back())) name.pop_back();
  // Five open levels mean the help text and four includes; a further include is an error placed at
  // the including line, and the non-ok status ends readSourceLine's loop.
  if (levels_.size() >= static_cast<size_t>(kExportMaxSources)) {
    diagnostics_.push_back({currentFile(), currentLine(), ecTooManyIncludes, compilerMessage(ecTooManyIncludes), true});
    status_ = ExportStatus::tooManyIncludes;
    return false;
  }
  std::string path = toSlashes(name);
  // A name that does not start with "/" after slash conversion is taken relative to the working
  // directory.
  if (!path.empty() && path[0] != '/') path = joinPath(workDir_, path);
  auto level = std::make_unique<Level>();
  level->stream = std::make_unique<FileStream>(resolvePath(path), FileStream::Read, 65536);
  level->name = name;
  if (name.empty() || !level->stream->isOpen()) {
    // As in the compiler: a missing include is reported and passed over.
    diagnostics_.push_back(
        {currentFile(), currentLine(), wcIncludeNotFound, compilerMessage(wcIncludeNotFound) + ": " + name, false});
    return false;
  }
  levels_.push_back(std::move(level));
  return true;
}

bool ExportSource::readSourceLine(std::string& line) {
  while (!levels_.empty() && status_ == ExportStatus::ok) {
    Level& top = *levels_.back();
    if (!readRawLine(top, line)) {
      if (!top.stream->ok()) {
        // The line reported is the one after the last line read from that file.
        diagnostics_.push_back({top.name, top.line + 1, 0, "the file cannot be read", true});
        status_ = ExportStatus::sourceReadError;
        return false;
      }
      // The bottom level is kept at its end, so later calls again return false; an exhausted
      // include is popped and its parent continues after its .INCLUDE line.
      if (levels_.size() == 1) return false;
      levels_.pop_back();
      continue;
    }
    ++lines_;
    ++top.line;
    // The cheap first-character test comes before the case-ignoring keyword test. The name is
    // everything after the nine characters, and the .INCLUDE line itself is never returned,
    // whether or not the file opened.
    if (line.size() >= 9 && line[0] == '.' && hasKeyword(line, ".INCLUDE ")) {
      openInclude(line.substr(9));
      continue;
    }
    return true;
  }
  return false;
}

bool ExportSource::readEffectiveLine(std::string& line, std::string_view tag) {
  std::string hidden;
  for (;;) {
    if (!readSourceLine(line)) return false;
    unsigned char low = 0;
    // (c - 1) as an unsigned char is below 3 only for 1, 2 and 3; a zero wraps to 255.
    for (unsigned char c : line) low |= static_cast<unsigned char>(c - 1) < 3;
    // A line holding "%COMBINED%" is dropped and the next source line stands in for it. That line
    // is not itself tested for "%COMBINED%", but it still passes the skip, comment and
    // low-character steps below.
    if (std::memchr(line.data(), '%', line.size()) && line.find("%COMBINED%") != std::string::npos) {
      if (!readSourceLine(line)) return false;
      low = 1;  // not looked at yet
    }
    if (!line.empty() && line[0] == '.') {
      // A non-negative count means the directive applies to the tag: it and that many raw source
      // lines are dropped, with includes inside them still followed, and a text that ends early
      // ends the read. A negative count keeps the line like any other.
      long n = LineReader::skipTest(line, std::string(tag));
      if (n >= 0) {
        for (long k = 0; k < n; ++k)
          if (!readSourceLine(hidden)) break;
        continue;
      }
    }
    // Comment lines are the author's notes, as they are for the compiler.
    if (!line.empty() && line[0] == ';') continue;
    // Characters 1 to 3 never belong to help text (the compiler drops them
    // too); the exports use low characters as their own marks.
    if (low) std::erase_if(line, [](char c) { return c >= 1 && c <= 3; });
    return true;
  }
}

// ---------------------------------------------------------------- clean-up

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string cleanTextLine(ExportKind kind, std::string_view line) {
  std::string out;
  cleanTextLine(kind, line, out);
  return out;
}

void cleanTextLine(ExportKind kind, std::string_view line, std::string& out) {
  const size_t n = line.size();
  size_t i = 0;
  while (i < n) {
    // Runs without a backslash or "#" are copied as they are.
    const char* b = static_cast<const char*>(std::memchr(line.data() + i, '\\', n - i));
    const char* h = static_cast<const char*>(std::memchr(line.data() + i, '#', n - i));
    size_t j = std::min(b ? static_cast<size_t>(b - line.data()) : n, h ? static_cast<size_t>(h - line.data()) : n);
    out.append(line.data() + i, j - i);
    // Neither character is left: the rest was copied and the line is done.
    if (j >= n) return;
    i = j;
    const char c = line[i];
    const char d = i + 1 < n ? line[i + 1] : '\0';
    // Example for rtf: "a#3b\.c" gives "ab.c", since the colour mark "#3" goes and "\." keeps only
    // the dot.
    if (c == '\\') {
      bool drop = false;
      switch (kind) {
        case ExportKind::borlandHL: drop = d == '{' || d == '}' || d == '.' || d == ':' || d == '\\'; break;
        case ExportKind::rtf: drop = d == '.'; break;
        case ExportKind::objectPro: drop = d == '{' || d == '}' || d == '\\' || d == '.' || d == ':'; break;
      }
      if (drop) {
        out.push_back(d);
        i += 2;
      } else if (d == '\\') {
        // An escaped backslash stays a pair for the target's own escaping.
        out.append("\\\\");
        i += 2;
      } else {
        // Any other backslash, a trailing one included (d is then the zero), is copied alone, and
        // the next character is looked at afresh.
        out.push_back(c);
        ++i;
      }
    } else if (d == '#') {
      out.push_back('#');
      i += 2;
    } else if ((d == '!' && kind != ExportKind::objectPro) || isHexDigit(d)) {
      i += 2;
    } else {
      out.push_back(c);
      ++i;
    }
  }
}

// ---------------------------------------------------------------- links

bool isEscaped(std::string_view line, size_t i) {
  size_t k = 0;
  while (i > k && line[i - k - 1] == '\\') ++k;
  // Only the run directly before i counts, and an even run escapes itself: two backslashes before
  // a "}" leave the "}" unescaped.
  return k % 2 == 1;
}

bool linkAt(std::string_view line, size_t start, SourceLink& link) {
  if (start >= line.size() || line[start] != '{') return false;
  if (start + 1 < line.size() && line[start + 1] == '{') return false;
  size_t colon = std::string_view::npos;
  // Only the first unescaped ":" divides text from target; later colons belong to the target.
  // Example: "{Open file:fileopen}" at 0 gives textEnd 10 and close 19, text "Open file" and
  // target "fileopen".
  for (size_t j = start + 1; j < line.size(); ++j) {
    char c = line[j];
    if (c != '}' && c != ':') continue;
    if (isEscaped(line, j)) continue;
    if (c == ':') {
      if (colon == std::string_view::npos) colon = j;
      continue;
    }
    link.start = start;
    link.close = j;
    link.hasTarget = colon != std::string_view::npos;
    link.textEnd = link.hasTarget ? colon : j;
    return true;
  }
  return false;
}

std::string_view firstTopicName(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && isSourceBlank(text[b])) ++b;
  size_t e = b;
  // Only ASCII letters, digits and "_" count, so "  main, other" gives "main", and a text starting
  // with any other character gives an empty view.
  while (e < text.size()) {
    char c = text[e];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) break;
    ++e;
  }
  return text.substr(b, e - b);
}

bool hasKeyword(std::string_view line, std::string_view keyword) {
  if (line.size() < keyword.size()) return false;
  // Only the line's characters go through the upper-case table, so the keyword must be written in
  // upper case; callers take the rest by the keyword's length.
  const unsigned char* up = upCaseTable();
  for (size_t i = 0; i < keyword.size(); ++i)
    if (up[static_cast<unsigned char>(line[i])] != static_cast<unsigned char>(keyword[i])) return false;
  return true;
}

std::string_view trimLeft(std::string_view s) {
  // Only spaces are cut here.
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}

bool parseIndexLine(std::string_view line, std::string& text, std::string& target) {
  if (line.size() < 6) return false;
  // The first six characters, the length of ".INDEX", are passed over unchecked; spaces and braces
  // are then cut from both ends.
  std::string_view rest = line.substr(6);
  size_t b = 0;
  while (b < rest.size() && (rest[b] == ' ' || rest[b] == '{')) ++b;
  size_t e = rest.size();
  while (e > b && (rest[e - 1] == ' ' || rest[e - 1] == '}')) --e;
  rest = rest.substr(b, e - b);
  // The last colon divides, so "a:b:t" gives text "a:b" and target "t", and a colon before index 2
  // leaves the text too short. Example: ".INDEX {Files:fileopen}" gives "Files" and "fileopen".
  size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  text.assign(rest.substr(0, colon));
  target.assign(trimLeft(rest.substr(colon + 1)));
  return !text.empty();
}

// ---------------------------------------------------------------- output

ExportOutput::ExportOutput(const std::string& path) : path_(path), replacement_(path) {}
ExportOutput::~ExportOutput() = default;

void ExportOutput::drain() {
  // The buffer is cleared even when the replacement has no stream, so it never holds more than one
  // chunk plus the last write.
  if (!buffer_.empty() && replacement_.stream()) replacement_.stream()->write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

ReplaceStatus ExportOutput::commit() {
  // Draining first puts the last partial chunk into the temporary file before it takes the
  // target's place.
  drain();
  return replacement_.commit();
}

bool commitOutputs(const std::vector<ExportOutput*>& outputs, ExportResult& result) {
  // Every file must have its temporary file before the first one takes its
  // place, so that a refused directory leaves all of them as they were.
  for (ExportOutput* o : outputs) {
    if (o->status() != ReplaceStatus::ok) {
      result.status = ExportStatus::outputFailed;
      result.file = o->path();
      result.detail = replaceStatusText(o->status());
      return false;
    }
  }
  // A failure here stops at that output: the outputs committed before it stay replaced, and they
  // are the ones listed in written.
  for (ExportOutput* o : outputs) {
    ReplaceStatus s = o->commit();
    if (s != ReplaceStatus::ok) {
      result.status = ExportStatus::outputFailed;
      result.file = o->path();
      result.detail = replaceStatusText(s);
      return false;
    }
    result.written.push_back(o->path());
  }
  return true;
}

std::string topicProgressText(uint32_t count, uint32_t line) {
  return std::string("\r\x03") + msg::kExportTopicProgress + std::to_string(count) + msg::kExportAtLine +
         std::to_string(line) + "...";
}

}  // namespace quillon
