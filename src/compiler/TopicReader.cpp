/*
 * Reads a topic's headers and text from the source reader. parseHeader turns a header line, and
 * its continuation lines, into definitions with names and numbers. readParagraph gathers lines
 * until an empty line, a change of indentation or the topic's end, and hands each to appendLine,
 * which writes its text into text_ at size_, resolves escapes and cuts links into the caller's
 * TopicLinks with offsets into that buffer. A line that ends a paragraph goes back to the reader
 * for the next call. Each error is raised on the compile state and ends the method that met it.
 */
#include "compiler/TopicReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/CaseConversion.h"
#include "common/Numbers.h"
#include "compiler/ByteScan.h"
#include "compiler/SourceTokens.h"

namespace quillon {

namespace {

// Any dot command ends the text, not only a header.
bool endsTopic(std::string_view line) { return (!line.empty() && line[0] == '.') || line == kEndOfText; }

}  // namespace

// The dot and the keyword are separate tokens, so ".TOPIC" and ". topic" both count.
bool TopicReader::isTopicHeader(std::string_view line) {
  if (line.empty() || line[0] != '.') return false;
  Token dot = nextToken(line, 0);
  Token kw = nextToken(line, dot.end);
  return equalNoCase(kw.text, "TOPIC");
}

bool TopicReader::parseDefinition(const std::string& line, size_t& pos, TopicDefinition& def) {
  Token name = nextToken(line, pos);
  if (name.text.empty() || !isIdentChar(name.text[0])) {
    state_.raise(ecEmptyTopic);
    return false;
  }
  def.name = std::string(name.text);
  pos = name.end;
  Token t = nextToken(line, pos);
  if (t.text != "=") return true;
  pos = t.end;
  Token num = nextToken(line, pos);
  def.number.column = num.start;
  std::string text(num.text);
  pos = num.end;
  bool second = false;
  // "+" is an identifier character, so "+5" arrives as one token; the leading "+" picks the second
  // counter.
  if (!text.empty() && text[0] == '+') {
    second = true;
    text.erase(0, 1);
  }
  if (text.empty()) {
    // "+" alone, or "+" followed by "$" and hexadecimal digits.
    Token next = nextToken(line, pos);
    // "+$1F" splits into "+", "$" and "1F"; the "$" must touch the "+", else the definition takes
    // the second counter's next number and parseHeader skips what follows up to ",".
    if (second && next.text == "$" && next.start == pos) {
      Token digits = nextToken(line, next.end);
      text = "$" + std::string(digits.text);
      pos = digits.end;
    } else if (second) {
      def.number.kind = NumberPart::Auto;
      def.number.second = true;
      return true;
    } else {
      state_.raiseAt(ecNumericExpected, static_cast<int64_t>(def.number.column));
      return false;
    }
  } else if (text == "$") {
    Token digits = nextToken(line, pos);
    if (digits.start == pos) {
      text += std::string(digits.text);
      pos = digits.end;
    }
  }
  ParsedNumber n = parseNumber(text);
  // parseNumber must take the whole token, so trailing letters make it no number.
  if (!n.valid || n.length != text.size()) {
    state_.raiseAt(ecNumericExpected, static_cast<int64_t>(def.number.column));
    return false;
  }
  if (n.value > 0xFFFF) {
    state_.raiseAt(ecTopicNumberTooLarge, static_cast<int64_t>(def.number.column));
    return false;
  }
  def.number.kind = NumberPart::Explicit;
  def.number.second = second;
  def.number.value = static_cast<uint16_t>(n.value);
  return true;
}

void TopicReader::parseHeader(const std::string& first, std::vector<TopicDefinition>& defs) {
  defs.clear();
  // A member copy, since a continuation line from reader_.getLine replaces it below while tokens
  // view into it.
  std::string& line = headerLine_;
  line = first;
  Token dot = nextToken(line, 0);
  Token kw = nextToken(line, dot.end);
  size_t pos = kw.end;
  for (;;) {
    TopicDefinition def;
    if (!parseDefinition(line, pos, def)) return;
    defs.push_back(std::move(def));
    // Whatever follows a definition up to the next "," belongs to nothing.
    Token t = nextToken(line, pos);
    while (!t.text.empty() && t.text != ",") t = nextToken(line, t.end);
    if (t.text.empty()) return;
    pos = t.end;
    // ".topic A=1, B," then "C" defines A, B and C; end of text after the comma raises
    // ecEmptyTopic unless an error is already fatal.
    if (nextToken(line, pos).text.empty()) {
      // A trailing "," continues the list on the next logical line.
      line = std::string(reader_.getLine());
      if (line == kEndOfText || state_.fatal()) {
        if (!state_.fatal()) state_.raise(ecEmptyTopic);
        return;
      }
      pos = 0;
    }
  }
}

void TopicReader::appendLine(std::string_view line, size_t& used, TopicLinks& links) {
  const size_t base = used;  // what the topic's text holds before this line
  const char* src = line.data();
  const size_t n = line.size();
  // A line gives at most one byte of text per byte.
  char* const d = textRoom(base, n + 1);
  size_t w = base;
  // Links and escapes start at "{" and "\\".
  const auto nextStop = [&](size_t from) { return findFirstOf(src, from, n, '{', '\\'); };
  const auto put = [&](const char* from, size_t count) {
    copyShort(d + w, from, count);
    w += count;
  };
  auto isEscape = [&](size_t i) {
    return src[i] == '\\' && i + 1 < n && (src[i + 1] == '{' || src[i + 1] == '}' || src[i + 1] == ':');
  };
  size_t firstLink = links.size();
  // Escape backslashes dropped so far, subtracted to give start: in "\{x{y}" the "{" at 3 gets
  // start 2.
  size_t removed = 0;
  bool progressShown = false;
  bool sawBackslash = false;  // only then can the text hold one
  size_t i = 0;
  while (i < n) {
    size_t j = nextStop(i);
    put(src + i, j - i);
    if (j == n) break;
    if (src[j] == '\\') {
      sawBackslash = true;
      if (isEscape(j)) {
        d[w++] = src[j + 1];
        i = j + 2;
        ++removed;
      } else {
        d[w++] = '\\';
        i = j + 1;
      }
      continue;
    }
    // An unescaped "{".
    if (!progressShown) {
      progressShown = true;
      // At most once per line, and only when the line count is a multiple of four.
      if (state_.lines % 4 == 0) state_.showProgress();
    }
    if (j + 1 < n && src[j + 1] == '{') {
      d[w++] = '{';
      i = j + 2;
      continue;
    }
    const size_t start = j - removed;
    const size_t k0 = j + 1;
    // Most links hold no backslash: their text goes straight to the
    // paragraph, without a pass per character.
    size_t stop = findFirstOf(src, k0, n, '}', '\\', ':');
    const char* colon = nullptr;
    // Only the first ":" splits shown text from target; the search then stops at "}" or a
    // backslash only, so later colons stay in the name.
    if (stop < n && src[stop] == ':') {
      colon = src + stop;
      stop = findFirstOf(src, stop + 1, n, '}', '\\');
    }
    if (stop < n && src[stop] == '}') {
      const char* body = src + k0;
      const char* textEnd = colon ? colon : src + stop;
      const char* nameStart = colon ? colon + 1 : body;
      // "{}" or "{text:}" has no target; the text written so far is kept.
      if (nameStart == src + stop) {
        used = w;
        state_.raise(ecEmptyTopic);
        return;
      }
      const size_t textSize = static_cast<size_t>(textEnd - body);
      LinkNode& node = links.emplace_back();
      links.setName(node, std::string_view(nameStart, static_cast<size_t>(src + stop - nameStart)));
      // Offsets count from 1 over the whole topic's buffer; length is cut to 255 though all the
      // text is copied.
      node.offset = static_cast<uint16_t>(w + 1);
      node.length = static_cast<uint8_t>(textSize > 255 ? 255 : textSize);
      node.file = reader_.currentFileIndex();
      node.filePosition = reader_.lineStart() + static_cast<int64_t>(start) + 1;
      node.sourcePosition = static_cast<int32_t>(state_.accumulatedSize + node.filePosition);
      copyHardened(d + w, body, textSize);
      w += textSize;
      i = stop + 1;
      continue;
    }
    // Reached for a backslash in the link or no "}" on the line; this loop handles both.
    sawBackslash = true;
    LinkNode& node = links.emplace_back();
    std::string text, name;
    std::string* part = &text;
    bool separated = false;
    size_t k = k0;
    while (k < n && src[k] != '}') {
      if (isEscape(k)) {
        part->push_back(src[k + 1]);
        k += 2;
        ++removed;
      } else if (src[k] == ':' && !separated) {
        separated = true;
        part = &name;
        ++k;
      } else {
        part->push_back(src[k++]);
      }
    }
    // No "}" before the line ends: the node is dropped before ecUnterminatedLink is raised.
    if (k >= n) {
      links.pop_back();
      used = w;
      state_.raiseAt(ecUnterminatedLink, static_cast<int64_t>(start));
      return;
    }
    if (!separated) name = text;
    if (name.empty()) {
      links.pop_back();
      used = w;
      state_.raise(ecEmptyTopic);
      return;
    }
    links.setName(node, name);
    node.offset = static_cast<uint16_t>(w + 1);
    node.length = static_cast<uint8_t>(text.size() > 255 ? 255 : text.size());
    node.file = reader_.currentFileIndex();
    node.filePosition = reader_.lineStart() + static_cast<int64_t>(start) + 1;
    node.sourcePosition = static_cast<int32_t>(state_.accumulatedSize + node.filePosition);
    hardenSpaces(text.data(), text.size());
    put(text.data(), text.size());
    i = k + 1;
  }
  used = w;

  // "\." and "\\" lose their backslash; links after a removed backslash move with the text.
  if (sawBackslash && std::memchr(d + base, '\\', w - base)) {
    std::vector<size_t>& removedAt = removedAt_;
    removedAt.clear();
    size_t to = base;
    for (size_t k = base; k < w; ++k) {
      if (d[k] == '\\' && k + 1 < w && (d[k + 1] == '.' || d[k + 1] == '\\')) {
        removedAt.push_back(k - base);
        d[to++] = d[k + 1];
        ++k;
      } else {
        d[to++] = d[k];
      }
    }
    if (!removedAt.empty()) {
      size_t linkBase = base + 1;
      for (size_t k = firstLink; k < links.size(); ++k) {
        size_t col = links[k].offset - linkBase;
        size_t shift = 0;
        for (size_t r : removedAt)
          if (r < col) ++shift;
        links[k].offset = static_cast<uint16_t>(links[k].offset - shift);
      }
      used = to;
    }
  }
}

// Twice the size asked, never less than the paragraph limit plus two line lengths.
void TopicReader::growText(size_t size) { text_.resize(std::max(2 * size, kMaxParagraphSize + 2 * kMaxLineLength)); }

bool TopicReader::readParagraph(TopicLinks& links) {
  // Each blank line before the paragraph becomes a "\r" at its start; before the topic's end they
  // are dropped.
  size_t empties = 0;
  // The reader's line, valid until it reads the next one: no copy.
  std::string_view line;
  for (;;) {
    line = reader_.getLine();
    if (!line.empty()) break;
    ++empties;
  }
  const size_t start = size_;
  if (endsTopic(line)) {
    reader_.ungetLine(line);
    uint16_t n = state_.options.linesAfter;
    // Once while gotLinesAfter_ is false, linesAfter "\r" bytes form an unwrapped paragraph; true
    // makes the caller ask again, and that call returns false.
    if (n > 0 && !gotLinesAfter_ && !state_.fatal()) {
      gotLinesAfter_ = true;
      std::memset(textRoom(start, n) + start, '\r', n);
      size_ += n;
      paragraphs_.push_back({start, n, false});
      return true;
    }
    return false;
  }
  // An unindented first line makes a wrapped paragraph whose lines join with a space; indented
  // lines keep their breaks as "\r".
  const bool wrap = line[0] != ' ';
  const char separator = wrap ? ' ' : '\r';
  size_t used = start + empties;
  if (empties > 0) std::memset(textRoom(start, empties) + start, '\r', empties);
  for (;;) {
    appendLine(line, used, links);
    if (state_.fatal()) return false;
    if (used - start >= kMaxParagraphSize) {
      state_.raise(ecPageTooLarge);
      return false;
    }
    // The separator follows the last line too.
    text_[used++] = separator;
    line = reader_.getLine();
    // Lines "A", "" and "B" give paragraph "A " and then "\rB ", since the empty line is pushed
    // back and counted by the next call.
    if (line.empty() || endsTopic(line) || (wrap && line[0] == ' ') || (!wrap && line[0] != ' ')) {
      reader_.ungetLine(line);
      break;
    }
  }
  size_ = used;
  paragraphs_.push_back({start, used - start, wrap});
  return true;
}

}  // namespace quillon
