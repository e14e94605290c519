// Object Professional help source: topics numbered in source order, links
// carrying the number of their target, colour marks as the compiler's
// attribute toggles. Two passes: the first learns every topic's names and
// index texts, the second writes.

#include <map>
#include <unordered_map>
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
constexpr char kLinkStart = '\x04';
constexpr char kLinkSep = '\x05';

// Attribute byte of each colour mark "#0" to "#F". The compiler knows three
// attributes (01h to 03h); "#0" has no attribute of its own and leaves the
// text in the normal one.
constexpr unsigned char kAttribute[16] = {0x0F, 0x03, 0x01, 0x02, 0x03, 0x01, 0x02, 0x03,
                                          0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x01, 0x02};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool opSpecial(char c) { return c == '\\' || c == '#' || (c >= 1 && c <= 5); }

// One line as the compiler reads it: colour marks become attribute toggles
// ("#!" repeats the attribute on top of the line's stack, ending it), "##"
// a "#", the source's escapes their character. The stack of attributes
// belongs to the whole line.
void appendOpText(std::string& out, std::string_view s, std::vector<char>& stack) {
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j < n && !opSpecial(s[j])) ++j;
    out.append(s.data() + i, j - i);
    if (j >= n) return;
    i = j;
    const char c = s[i];
    const char d = i + 1 < n ? s[i + 1] : '\0';
    if (c == '\\') {
      if (d == '{' || d == '}' || d == '\\' || d == '.' || d == ':') {
        out.push_back(d);
        i += 2;
      } else {
        out.push_back(c);
        ++i;
      }
    } else if (c == '#') {
      int v = hexValue(d);
      if (v >= 0) {
        unsigned char a = kAttribute[v];
        if (a >= 1 && a <= 3) {
          out.push_back(static_cast<char>(a));
          stack.push_back(static_cast<char>(a));
        }
        i += 2;
      } else if (d == '!') {
        if (!stack.empty()) {
          out.push_back(stack.back());
          stack.pop_back();
        }
        i += 2;
      } else if (d == '#') {
        out.push_back('#');
        i += 2;
      } else {
        out.push_back('#');
        ++i;
      }
    } else {
      ++i;  // low characters are the compiler's marks: none may come from the text
    }
  }
}

std::string_view trimmed(std::string_view s) {
  s = trimLeft(s);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

class ObjectProWriter {
 public:
  ObjectProWriter(ExportSource& source, const ExportOptions& options, Progress& progress)
      : source_(source), options_(options), progress_(progress) {}

  // Pass 1: names and index texts of every topic.
  void learn() {
    std::string line, text, target;
    count_ = 0;
    while (source_.readEffectiveLine(line, "TPO")) {
      if (line.empty() || line[0] != '.') continue;
      std::string_view l(line);
      if (hasKeyword(l, ".TOPIC ")) {
        ++count_;
        if (progress_.shown())
          progress_.text(std::string("\x03") + msg::kExportPass1 + "\r\x03" + msg::kExportTopicProgress +
                         std::to_string(count_) + msg::kExportAtLine + std::to_string(source_.lineNumber()) + "...");
        addNames(l.substr(7));
      } else if (hasKeyword(l, ".INDEX ") && count_ > 0) {
        std::string converted;
        stack_.clear();
        appendOpText(converted, l, stack_);
        if (!parseIndexLine(converted, text, target)) continue;
        if (equalNoCase(target, "SELF") || numberOf(target) == count_) {
          auto [it, added] = titles_.try_emplace(count_, text);
          if (!added && text < it->second) it->second = text;  // the first in sorted order
        }
      }
    }
  }

  // Pass 2: the topics with their numbers, titles, links and attributes.
  void write(ExportOutput& out) {
    out.line(std::string("; Exported with ") + kCreatedBy + " at " + formatDate("dd.mm.yyyy", options_.date));
    out.line(";");
    std::string line;
    count_ = 0;
    while (source_.readEffectiveLine(line, "TPO")) {
      std::string& b = out.buffer();
      std::string_view l(line);
      if (!line.empty() && line[0] == '.') {
        if (hasKeyword(l, ".TPO ")) {
          appendLine(b, l.substr(5));
          b.append("\r\n");
        } else if (hasKeyword(l, ".TOPIC ")) {
          ++count_;
          if (progress_.shown())
            progress_.text(std::string("\x03") + msg::kExportPass2 + "\r\x03" + msg::kExportTopicProgress +
                           std::to_string(count_) + msg::kExportAtLine + std::to_string(source_.lineNumber()) + "...");
          std::string_view name = nextToken(l, 7).text;
          auto it = titles_.find(count_);
          std::string title = it != titles_.end() ? it->second : std::string(name);
          b.append("!TOPIC ");
          b.append(std::to_string(numberOf(name)));
          if (!title.empty()) {
            b.push_back(' ');
            b.append(title);
          }
          b.append("\r\n");
        }
      } else {
        appendLine(b, l);
        b.append("\r\n");
      }
      if (b.size() >= (1u << 16)) out.drain();
    }
  }

  uint32_t topics() const { return count_; }

 private:
  // Each definition's name, in upper case, with the topic's number; a name
  // met again keeps its first number.
  void addNames(std::string_view text) {
    size_t pos = 0;
    for (;;) {
      size_t comma = text.find(',', pos);
      std::string_view def = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
      Token t = nextToken(def, 0);
      if (!t.text.empty() && isIdentChar(t.text[0]) && t.text[0] != '+') names_.try_emplace(upperCase(t.text), count_);
      if (comma == std::string_view::npos) break;
      pos = comma + 1;
    }
  }

  uint32_t numberOf(std::string_view name) {
    name = trimmed(name);
    key_.resize(name.size());
    const unsigned char* up = upCaseTable();
    for (size_t k = 0; k < name.size(); ++k) key_[k] = static_cast<char>(up[static_cast<unsigned char>(name[k])]);
    auto it = names_.find(key_);
    return it == names_.end() ? 0 : it->second;
  }

  // Links become 04h + the target's number + 05h + text + 05h.
  void appendLine(std::string& out, std::string_view l) {
    stack_.clear();
    size_t from = 0;
    for (size_t i = l.find('{'); i < l.size(); i = l.find('{', i + 1)) {
      if (isEscaped(l, i)) continue;
      appendOpText(out, l.substr(from, i - from), stack_);
      SourceLink link;
      if (i + 1 < l.size() && l[i + 1] == '{') {
        out.push_back('{');  // "{{" is a literal brace
        from = i + 2;
        ++i;
        continue;
      }
      if (!linkAt(l, i, link)) {
        out.push_back('{');
        from = i + 1;
        continue;
      }
      out.push_back(kLinkStart);
      out.append(std::to_string(numberOf(link.target(l))));
      out.push_back(kLinkSep);
      appendOpText(out, link.text(l), stack_);
      out.push_back(kLinkSep);
      from = link.close + 1;
      i = link.close;
    }
    appendOpText(out, l.substr(from), stack_);
  }

  ExportSource& source_;
  const ExportOptions& options_;
  Progress& progress_;
  std::unordered_map<std::string, uint32_t> names_;
  std::map<uint32_t, std::string> titles_;
  std::vector<char> stack_;
  std::string key_;
  uint32_t count_ = 0;
};

}  // namespace

ExportResult writeObjectProExport(ExportSource& source, const std::string& output, const ExportOptions& options,
                                  Progress& progress) {
  ExportResult result;
  ObjectProWriter writer(source, options, progress);
  writer.learn();
  // The second pass meets the same includes: their warnings count once.
  const size_t firstPassDiagnostics = source.diagnostics().size();
  if (source.status() == ExportStatus::ok && !source.rewind()) {
    result.status = ExportStatus::sourceReadError;
    return result;
  }
  if (source.status() != ExportStatus::ok) {
    result.status = source.status();
    return result;
  }
  ExportOutput out(toSlashes(output));
  if (out.status() == ReplaceStatus::ok) writer.write(out);
  if (source.status() == ExportStatus::ok) source.diagnostics().resize(firstPassDiagnostics);
  result.topics = writer.topics();
  if (source.status() != ExportStatus::ok) {
    result.status = source.status();
    return result;
  }
  commitOutputs({&out}, result);
  return result;
}

}  // namespace quillon
