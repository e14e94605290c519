#include "import/HelpSourceWriter.h"

#include <utility>

#include "common/CaseConversion.h"
#include "compiler/ReferenceTable.h"

namespace quillon {

namespace {

// After a backslash these would make an escape (or a hard space) of it.
bool escapesAfterBackslash(unsigned char c) {
  return c == '.' || c == '\\' || c == '{' || c == '}' || c == ':' || c == ' ';
}

}  // namespace

void SourceText::resolveBackslash(unsigned char next) {
  if (!pendingBackslash_) return;
  pendingBackslash_ = false;
  out_ += escapesAfterBackslash(next) ? "\\\\" : "\\";
}

void SourceText::put(unsigned char c, bool inLink) {
  if (c == '\r') {
    // A line end of the text is one of the source, so that what follows
    // is escaped as a line's beginning (a "." never starts a directive).
    lineBreak();
    return;
  }
  if (c == '\\' && !inLink) {
    // Whether it needs doubling depends on what follows.
    resolveBackslash('\\');
    pendingBackslash_ = true;
    return;
  }
  if (c == 0xFF) {
    if (pendingBackslash_) {
      // "\\ " would not be a hard space: the backslash stays single and
      // the hard space goes in as it is.
      pendingBackslash_ = false;
      out_ += "\\\xff";
    } else if (!out_.empty() && out_.size() > lineStart_ && out_.back() == '\\') {
      out_ += '\xff';
    } else {
      out_ += inLink ? " " : "\\ ";
    }
    return;
  }
  resolveBackslash(c);
  switch (c) {
    case '.': out_ += out_.size() == lineStart_ ? "\\." : "."; break;
    case '{': out_ += "\\{"; break;
    case '}': out_ += "\\}"; break;
    case ':': out_ += inLink ? "\\:" : ":"; break;
    default: out_ += static_cast<char>(c);
  }
}

void SourceText::markup(std::string_view s) {
  if (s.empty()) return;
  resolveBackslash(static_cast<unsigned char>(s[0]));
  out_.append(s);
}

void SourceText::lineBreak() {
  if (pendingBackslash_) {
    pendingBackslash_ = false;
    out_ += '\\';
  }
  out_ += "\r\n";
  lineStart_ = out_.size();
}

void SourceText::finish() {
  if (pendingBackslash_) {
    pendingBackslash_ = false;
    out_ += '\\';
  }
}

bool isTopicNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string topicNameOf(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (!isTopicNameChar(static_cast<unsigned char>(c))) c = '_';
  return s;
}

std::string topicHeaderLines(const std::vector<std::string>& definitions, std::string_view separator, size_t perLine) {
  // The line reader takes 253 characters at most; stay well below.
  constexpr size_t kLongLine = 200;
  std::string out = ".TOPIC ";
  size_t lineStart = 0;
  size_t onLine = 0;
  for (size_t i = 0; i < definitions.size(); ++i) {
    const std::string& d = definitions[i];
    if (onLine > 0) {
      bool full =
          (perLine > 0 && onLine >= perLine) || out.size() - lineStart + separator.size() + d.size() > kLongLine;
      if (full) {
        // A "," as the line's last token continues the list.
        out += ",\r\n";
        lineStart = out.size();
        onLine = 0;
      } else {
        out.append(separator);
      }
    }
    out += d;
    ++onLine;
  }
  out += "\r\n";
  return out;
}

std::string indexEntryLine(std::string_view keyword, std::string_view name) {
  std::string k;
  for (char c : keyword) {
    // "}" would end the entry before its ":"; a control character could
    // end the line.
    if (c == '}' || static_cast<unsigned char>(c) < 32) continue;
    if (c == ':' || c == '{') k += '\\';
    k += c;
  }
  if (k.empty() || name.empty()) return std::string();
  return ".INDEX {" + k + ":" + std::string(name) + "}\r\n";
}

namespace {

// The names with the framework's fixed help contexts.
const char* const kReservedNames[] = {
    "Cascade", "ChangeDir", "Clear", "Close", "CloseAll", "Copy", "Cut",     "DosShell", "Dragging", "Exit", "New",
    "Next",    "Open",      "Paste", "Prev",  "Resize",   "Save", "SaveAll", "SaveAs",   "Tile",     "Undo", "Zoom",
};

}  // namespace

bool usableTopicNumber(uint32_t n, bool reservedName) { return n > 1 && n <= 0xFFFF && (n < 0xFF00 || reservedName); }

std::string reservedNameOf(uint16_t number) {
  // Asked for every link of an imported help file: the numbers once.
  static const std::vector<std::pair<uint16_t, const char*>> numbers = [] {
    std::vector<std::pair<uint16_t, const char*>> v;
    for (const char* name : kReservedNames) {
      uint16_t n = 0;
      if (reservedNumber(name, n)) v.emplace_back(n, name);
    }
    return v;
  }();
  for (const auto& [n, name] : numbers)
    if (n == number) return name;
  return std::string();
}

bool isReservedName(std::string_view name) {
  for (const char* r : kReservedNames)
    if (equalNoCase(name, r)) return true;
  return false;
}

OldNumbers::OldNumbers(const std::vector<uint32_t>& used) : used_(0x10000, false) {
  for (uint32_t n : used)
    if (n <= 0xFFFF) used_[n] = true;
}

uint16_t OldNumbers::numberFor(uint32_t old, bool reservedName) {
  if (usableTopicNumber(old, reservedName)) return static_cast<uint16_t>(old);
  while (nextFree_ < 0xFF00 && used_[nextFree_]) ++nextFree_;
  if (nextFree_ >= 0xFF00) return 0;
  used_[nextFree_] = true;
  return static_cast<uint16_t>(nextFree_++);
}

}  // namespace quillon
