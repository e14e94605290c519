/*
 * Reads the string tables of a resource script into a string list. codeLines first cuts the text
 * into lines with the comments removed. importRcStrings then walks those lines through a small
 * state machine (outside a block, seeking its opening, inside it) and reads an id and a quoted or
 * bare text from each block line. readQuoted collects the raw literal, rcUnescape turns its
 * escapes into bytes, and controlToCaret stores those bytes in caret notation. Problems are
 * collected with their line numbers, and the import goes on after each one.
 */
#include "strings/RcImport.h"

#include <cctype>

#include "common/CaseConversion.h"
#include "strings/StringsMessages.h"

namespace quillon {

namespace {

bool isIdentChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

// True when the upper-case text holds the word at position at.
bool wordAt(const std::string& up, size_t at, const std::string& word) {
  if (up.compare(at, word.size(), word) != 0) return false;
  // Both neighbours must be non-identifier characters, so END is found in "END" and "END;" but not
  // in "ENDING" or "MYEND".
  if (at > 0 && isIdentChar(static_cast<unsigned char>(up[at - 1]))) return false;
  const size_t end = at + word.size();
  return end >= up.size() || !isIdentChar(static_cast<unsigned char>(up[end]));
}

bool containsWord(const std::string& up, const std::string& word) {
  // Every occurrence is tried, so "MYSTRINGTABLE STRINGTABLE" still matches at the second one.
  for (size_t at = up.find(word); at != std::string::npos; at = up.find(word, at + 1))
    if (wordAt(up, at, word)) return true;
  return false;
}

// The lines of the script with comments taken out (outside strings); a
// block comment may span lines, a string never does.
std::vector<std::string> codeLines(const std::string& text) {
  std::vector<std::string> raw;
  for (size_t i = 0; i < text.size();) {
    // A line may end in \r, \n or \r\n; the \r\n pair counts as one break, so each source line
    // gives exactly one entry.
    size_t j = text.find_first_of("\r\n", i);
    if (j == std::string::npos) {
      raw.push_back(text.substr(i));
      break;
    }
    raw.push_back(text.substr(i, j - i));
    i = j + 1;
    if (text[j] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  std::vector<std::string> lines;
  lines.reserve(raw.size());
  // inComment carries over from line to line so that a block comment can span lines, while
  // inString starts false on each line.
  bool inComment = false;
  for (const std::string& s : raw) {
    std::string cur;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      const char next = i + 1 < s.size() ? s[i + 1] : '\0';
      if (inComment) {
        if (c == '*' && next == '/') {
          inComment = false;
          ++i;
          cur += ' ';
        }
      } else if (inString) {
        cur += c;
        // An escaped character is copied together with its backslash, and a doubled quote is
        // copied whole, so neither ends the string; rcUnescape resolves both later.
        if (c == '\\' && next)
          cur += s[++i];
        else if (c == '"' && next == '"')
          cur += s[++i];
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
        cur += c;
      } else if (c == '/' && next == '/') {
        break;
      } else if (c == '/' && next == '*') {
        inComment = true;
        ++i;
      } else {
        cur += c;
      }
    }
    lines.push_back(std::move(cur));
  }
  return lines;
}

// Blanks for tabs, other control characters out.
std::string cleaned(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (char ch : line) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Bytes 0 to 27 other than tab are dropped; 28 and above are kept.
    if (c == '\t')
      out += ' ';
    else if (c > 27)
      out += ch;
  }
  return out;
}

size_t skipBlanks(const std::string& s, size_t i) {
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted string from position i (at the quote); false when it is not
// closed on the line. Adjacent literals are joined.
bool readQuoted(const std::string& s, size_t& i, std::string& content) {
  for (;;) {
    // On later rounds i stands at the quote of the next adjacent literal, so this same step skips
    // that quote.
    ++i;  // the opening quote
    bool closed = false;
    while (i < s.size()) {
      if (s[i] == '\\' && i + 1 < s.size()) {
        content += s[i];
        content += s[i + 1];
        i += 2;
        continue;
      }
      if (s[i] == '"') {
        // A doubled quote stays doubled in content, and rcUnescape turns it into one quote.
        if (i + 1 < s.size() && s[i + 1] == '"') {
          content += "\"\"";
          i += 2;
          continue;
        }
        ++i;
        closed = true;
        break;
      }
      content += s[i++];
    }
    if (!closed) return false;
    // Example: "ab"  "cd" gives the content abcd and leaves i past the second closing quote.
    size_t j = skipBlanks(s, i);
    if (j < s.size() && s[j] == '"') {
      i = j;
      continue;
    }
    return true;
  }
}

}  // namespace

std::string rcUnescape(const std::string& content) {
  std::string out;
  for (size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '"' && i + 1 < content.size() && content[i + 1] == '"') {
      out += '"';
      ++i;
      continue;
    }
    if (c != '\\' || i + 1 >= content.size()) {
      out += c;
      continue;
    }
    const char e = content[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case 'x':
      case 'X': {
        int v = 0, n = 0;
        // Up to four hex digits are read and only the low byte is kept, so \x41 gives 65 and
        // \x1234 gives 0x34.
        while (n < 4 && i + 1 < content.size() && hexDigit(content[i + 1]) >= 0) {
          v = v * 16 + hexDigit(content[++i]);
          ++n;
        }
        // A \x with no hex digit after it yields the letter itself.
        if (n == 0)
          out += e;
        else
          out += static_cast<char>(v & 0xFF);
        break;
      }
      default:
        // Octal takes at most three digits, this one included: \101 gives 65, \0 a zero byte, and
        // \400 wraps to 0.
        if (e >= '0' && e <= '7') {
          int v = e - '0', n = 1;
          while (n < 3 && i + 1 < content.size() && content[i + 1] >= '0' && content[i + 1] <= '7') {
            v = v * 8 + (content[++i] - '0');
            ++n;
          }
          out += static_cast<char>(v & 0xFF);
        } else {
          out += e;  // \\, \" and unknown escapes: the character itself
        }
    }
  }
  return out;
}

RcImportResult importRcStrings(const std::string& script, TStringEntryList& list) {
  RcImportResult r;
  const std::vector<std::string> lines = codeLines(script);
  enum class State { outside, seekBegin, inBlock } state = State::outside;
  int blockLine = 0;
  // An id whose string stands on the following line.
  bool pending = false;
  TStringEntry pendingEntry;
  int pendingLine = 0;

  // add drops an empty text, cuts a text longer than kMaxStringText and adds a note, and counts
  // the entry as added only when list.insert accepts it; a negative index means the key is already
  // there.
  auto add = [&](TStringEntry e, int lineNo) {
    if (e.text.empty()) return;
    if (e.text.size() > kMaxStringText) {
      r.problems.push_back({lineNo, msg::kRcTextCut, false});
      e.text.resize(kMaxStringText);
      // A caret pair must not lose its second half.
      size_t carets = 0;
      // Example: a text cut so that it ends in "^^^" has an odd count, so the last caret goes,
      // since it is the first half of a pair whose second half was cut.
      for (size_t k = e.text.size(); k > 0 && e.text[k - 1] == '^'; --k) ++carets;
      if (carets % 2 == 1) e.text.pop_back();
    }
    if (list.insert(std::move(e)) < 0)
      r.problems.push_back({lineNo, msg::kRcDuplicate, false});
    else
      ++r.added;
  };

  for (size_t n = 0; n < lines.size(); ++n) {
    // lineNo counts the entries of codeLines, which holds one per source line, so it matches the
    // script's line numbers.
    const int lineNo = static_cast<int>(n) + 1;
    const std::string line = cleaned(lines[n]);
    const size_t first = skipBlanks(line, 0);
    const std::string rest = line.substr(first);
    const std::string up = upperCase(rest);
    if (state == State::outside) {
      // The keyword may stand anywhere on the line, and nothing else on that line is read.
      if (containsWord(up, "STRINGTABLE")) {
        state = State::seekBegin;
        blockLine = lineNo;
        ++r.blocks;
      }
      continue;
    }
    if (state == State::seekBegin) {
      // Any line before BEGIN or "{" is passed over without a check.
      if (wordAt(up, 0, "BEGIN") || (!up.empty() && up[0] == '{')) state = State::inBlock;
      continue;
    }
    // In a block.
    if (rest.empty() || rest[0] == '#') continue;
    // Closing a block drops a pending id without adding a problem.
    if (wordAt(up, 0, "END") || rest[0] == '}') {
      state = State::outside;
      pending = false;
      continue;
    }
    size_t i = 0;
    TStringEntry e;
    // A line that starts with a quote right after an id-only line takes that id; any other line
    // ends the wait.
    if (pending && rest[0] == '"') {
      e = pendingEntry;
    } else {
      pending = false;
      const unsigned char c0 = static_cast<unsigned char>(rest[0]);
      // "$1F" and "0x1F" are hexadecimal, anything else decimal. The mask keeps each step within
      // 16 bits, which gives the value modulo 65536, so 65537 becomes 1.
      if (std::isdigit(c0) || c0 == '$') {
        uint32_t v = 0;
        bool hex = false;
        if (c0 == '$') {
          hex = true;
          ++i;
        } else if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
          hex = true;
          i = 2;
        }
        for (; i < rest.size(); ++i) {
          const int d =
              hex ? hexDigit(rest[i]) : (std::isdigit(static_cast<unsigned char>(rest[i])) ? rest[i] - '0' : -1);
          if (d < 0) break;
          v = (v * (hex ? 16 : 10) + static_cast<uint32_t>(d)) & 0xFFFF;
        }
        // A long suffix ("100L") belongs to the number.
        if (i < rest.size() && (rest[i] == 'L' || rest[i] == 'l' || rest[i] == 'U' || rest[i] == 'u')) ++i;
        e.id = static_cast<uint16_t>(v);
        // Example: 0x1F gives id 31 and the constant "sr31".
        e.constant = "sr" + std::to_string(e.id);
      } else if (std::isalpha(c0) || c0 == '_') {
        while (i < rest.size() && isIdentChar(static_cast<unsigned char>(rest[i]))) ++i;
        // A symbolic id becomes the constant, cut to kMaxStringConstant characters, and its id
        // stays 0 for the compiler to assign.
        e.id = 0;
        e.constant = rest.substr(0, std::min(i, kMaxStringConstant));
      } else {
        r.problems.push_back({lineNo, msg::kRcNoId, false});
        continue;
      }
      while (i < rest.size() && (rest[i] == ' ' || rest[i] == ',')) ++i;
      // Blanks and commas between the id and the text are skipped; when nothing is left, the text
      // is expected on the next line.
      if (i >= rest.size()) {
        pending = true;
        pendingEntry = e;
        pendingLine = lineNo;
        continue;
      }
    }
    pending = false;
    // The L prefix of a wide literal is skipped so that the quote after it is read.
    if (rest[i] == 'L' && i + 1 < rest.size() && rest[i + 1] == '"') ++i;
    if (rest[i] == '"') {
      std::string content;
      // An unclosed string counts as damage, and the line yields no entry.
      if (!readQuoted(rest, i, content)) {
        r.problems.push_back({lineNo, msg::kRcUnclosedString, true});
        continue;
      }
      e.text = controlToCaret(rcUnescape(content));
    } else {
      std::string text = rest.substr(i);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      // A text without an opening quote is taken bare to the end of the line, with trailing blanks
      // and one trailing quote removed; its escapes are not resolved.
      if (!text.empty() && text.back() == '"') text.pop_back();
      e.text = text;
    }
    add(std::move(e), lineNo);
  }
  (void)pendingLine;
  // A block still waiting for its opening or closing at the end of the script is reported at its
  // STRINGTABLE line.
  if (state == State::seekBegin) r.problems.push_back({blockLine, msg::kRcNoBegin, true});
  if (state == State::inBlock) r.problems.push_back({blockLine, msg::kRcNoEnd, true});
  return r;
}

}  // namespace quillon
