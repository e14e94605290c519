/*
 * Works on topic texts as code page 437 strings with CR LF line ends, for the editor's commands.
 * Name lines are split into names for the link list and searched for a link's target. Link and
 * colour insertions are built from a marked block, and a text is checked for a line that starts
 * with .TOPIC. Texts are turned into their file, clipboard and external-program forms and back,
 * with withCrLf setting the line ends on the way in.
 */
#include "editor/TopicText.h"

#include <algorithm>
#include <cstdlib>

#include "common/CaseConversion.h"
#include "common/Cp437.h"

namespace quillon {

namespace {

bool isNameSeparator(char c) { return c == ' ' || c == '+' || c == ',' || c == '='; }

bool isHexMark(char c) {
  return c == '!' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A "{" or "}" that is not escaped by a backslash before it.
bool unescapedAt(const std::string& s, size_t i, char c) { return s[i] == c && (i == 0 || s[i - 1] != '\\'); }

bool isEol(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> namesOfNameLine(const std::string& nameLine) {
  // Without "," or "=", the whole line, spaces and "+" included, is the one name.
  if (nameLine.find_first_of(",=") == std::string::npos) {
    if (nameLine.empty()) return {};
    return {nameLine};
  }
  std::vector<std::string> names;
  size_t i = 0;
  // Example: "A, B=120, C" gives A, then B; at "=" the scan skips to the next "," and then gives
  // C. After an "=" with no "," behind it, the rest of the line is skipped. At most
  // kMaxNamesPerNameLine names are taken.
  while (i < nameLine.size() && names.size() < kMaxNamesPerNameLine) {
    while (i < nameLine.size() && isNameSeparator(nameLine[i])) {
      // What an "=" gives is a number, not a name: it reaches to the next ",".
      if (nameLine[i] == '=') {
        const size_t comma = nameLine.find(',', i);
        i = comma == std::string::npos ? nameLine.size() : comma;
      } else {
        ++i;
      }
    }
    size_t end = i;
    while (end < nameLine.size() && !isNameSeparator(nameLine[end])) ++end;
    if (end > i) names.push_back(nameLine.substr(i, end - i));
    i = end;
  }
  return names;
}

bool linkNameLess(const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; }

std::vector<std::string> linkTargetNames(const TTopicCollection& topics) {
  std::vector<std::string> names;
  for (const auto& e : topics)
    for (std::string& n : namesOfNameLine(e->name)) names.push_back(std::move(n));
  // The stable sort keeps equal names in collection order, so unique keeps the spelling of the
  // first topic that has the name.
  std::stable_sort(names.begin(), names.end(), linkNameLess);
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return equalNoCase(a, b); }),
              names.end());
  return names;
}

std::string linkInsertion(const std::optional<std::string>& block, const std::string& name) {
  if (!block) return ":" + name + "}";
  const std::string& b = *block;
  // A block ":old}" is already a link's tail: only that tail is replaced, and the "{" before it
  // stays.
  if (!b.empty() && b.front() == ':' && b.back() == '}') return ":" + name + "}";
  return "{" + b + ":" + name + "}";
}

std::string withoutColourMarks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // A "##" is copied as a pair, so its second "#" never starts a mark; a "#" at the text's end
    // stays.
    if (text[i] == '#' && i + 1 < text.size()) {
      if (text[i + 1] == '#') {
        out += "##";
        i += 2;
        continue;
      }
      if (isHexMark(text[i + 1])) {
        i += 2;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::string colourWrapped(const std::string& text, char c) {
  return std::string("#") + c + withoutColourMarks(text) + "#!";
}

std::string linkTargetOfLine(const std::string& line) {
  std::string s = upperCase(line.substr(0, 255));
  if (s.empty()) return {};
  // The last link of the line: what follows its "{".
  for (size_t i = s.size(); i-- > 0;) {
    if (unescapedAt(s, i, '{')) {
      s.erase(0, i + 1);
      break;
    }
  }
  // Its end: the first "}" before the last character, else the last
  // character goes.
  bool cut = false;
  // Only the first 255 characters count. Example: "See {intro:Main} now" becomes "INTRO:MAIN}
  // NOW", is cut at its "}" to "INTRO:MAIN", and gives "MAIN" after the last ":".
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (unescapedAt(s, i, '}')) {
      s.erase(i);
      cut = true;
      break;
    }
  }
  // Without such a "}", the last character is taken as the link's closing one and dropped.
  if (!cut && !s.empty()) s.pop_back();
  const size_t colon = s.rfind(':');
  if (colon != std::string::npos) s.erase(0, colon + 1);
  return s;
}

bool nameLineNames(const std::string& nameLine, const std::string& upperName) {
  // Example: "MAIN" in "Intro, Main=20" stands after " " and before "=", so it matches. In
  // "Domain" it follows "O" and fails. Only the first occurrence is tested, so "Domain, Main"
  // fails too.
  if (upperName.empty() || nameLine.size() < upperName.size()) return false;
  const std::string line = upperCase(nameLine);
  const size_t at = line.find(upperName);
  if (at == std::string::npos) return false;
  if (at > 0) {
    const char b = line[at - 1];
    if (!(b == ' ' || b == '+' || b == ',' || (b >= '0' && b <= '9'))) return false;
  }
  const size_t after = at + upperName.size();
  if (after < line.size()) {
    const char a = line[after];
    if (!(a == ' ' || a == ',' || a == '=')) return false;
  }
  return true;
}

TTopicEntry* findNamedTopic(const TTopicCollection& topics, const std::string& upperName) {
  for (const auto& e : topics)
    if (nameLineNames(e->name, upperName)) return e.get();
  return nullptr;
}

TopicCheck checkTopicText(const std::string& text) {
  static const std::string key = ".TOPIC ";
  const std::string up = upperCase(text);
  size_t first = std::string::npos;
  // Any occurrence at the text's start or after a CR or LF passes. Otherwise 116 reports where the
  // first occurrence stands.
  for (size_t at = up.find(key); at != std::string::npos; at = up.find(key, at + 1)) {
    if (first == std::string::npos) first = at;
    // A ".TOPIC " in a comment or a sentence does not hide the real one.
    if (at == 0 || isEol(up[at - 1])) return {};
  }
  if (first == std::string::npos) return {115, 0};
  return {116, static_cast<uint32_t>(first)};
}

uint32_t firstTextLine(const std::string& text, size_t limit) {
  const size_t end = std::min(limit, text.size());
  size_t p = 0;
  // Past the first line.
  while (p < end && !isEol(text[p])) ++p;
  // Example: ".TOPIC A\r\n;note\r\nText" skips the header and the ";" line and returns 17, where
  // "Text" starts.
  while (p < end) {
    // p stands at a line end: step over it.
    if (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
      p += 2;
    else
      ++p;
    if (p >= end) break;
    const char c = text[p];
    if (!isEol(c) && c != '.' && c != ';') return static_cast<uint32_t>(p);
    while (p < end && !isEol(text[p])) ++p;
  }
  return 0;
}

// A CR LF pair stays one pair: "a\r\nb\nc\r" becomes "a\r\nb\r\nc\r\n".
std::string withCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// A text ending in a line end gets one empty line after it; otherwise its last line is ended.
std::string fileFormOfText(const std::string& text) { return withCrLf(text) + "\r\n"; }

std::string textFromOutside(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const auto b = static_cast<unsigned char>(in[i]);
    int len = 0;
    char32_t u = 0;
    // The lead byte sets the length. Stray continuation bytes, 0xC0, 0xC1 and leads above 0xF4 get
    // length 0 and fall to the byte-for-byte path below.
    if (b < 0x80) {
      len = 1;
      u = b;
    } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
      len = 2;
      u = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      u = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
      len = 4;
      u = b & 0x07;
    }
    bool ok = len > 0 && i + len <= in.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(in[i + k]);
      if ((c & 0xC0) != 0x80)
        ok = false;
      else
        u = (u << 6) | (c & 0x3F);
    }
    if (ok && len == 3 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) ok = false;
    if (ok && len == 4 && (u < 0x10000 || u > 0x10FFFF)) ok = false;
    if (!ok) {
      // Not UTF-8: the byte is taken as the code it already is.
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    i += static_cast<size_t>(len);
    if (u == 0xFEFF && out.empty()) continue;  // a byte order mark
    const int code = unicodeToCp437(u);
    out += code < 0 ? '?' : static_cast<char>(code);
  }
  while (!out.empty() && out.back() == '\0') out.pop_back();
  // Zero bytes are dropped only at the end; those inside the text stay.
  return withCrLf(out);
}

std::string textForOutside(const std::string& text) { return cp437TextToUtf8(text); }

std::vector<std::string> externalEditorArguments(const std::string& setting, const std::string& file) {
  std::vector<std::string> words;
  // Only the first "%1" of the first word holding one is replaced. Example: "vim +1 %1" with file
  // f.txt gives vim, +1, f.txt, and "nano" gives nano, f.txt.
  if (!splitCommandWords(setting, words) || words.empty()) return {};
  for (std::string& w : words) {
    const size_t at = w.find("%1");
    if (at != std::string::npos) {
      w.replace(at, 2, file);
      return words;
    }
  }
  words.push_back(file);
  return words;
}

std::string effectiveExternalEditor(const std::string& setting) {
  if (!setting.empty()) return setting;
  for (const char* var : {"VISUAL", "EDITOR"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return {};
}

bool printFilterCommand(const std::string& setting, const std::string& file, CommandLine& out) {
  out = CommandLine{};
  // A setting of only spaces and tabs falls back to lp, and fails when lp is not found.
  bool blank = true;
  for (char c : setting)
    if (c != ' ' && c != '\t') blank = false;
  if (blank) {
    if (findProgram("lp").empty()) return false;
    out.argv = {"lp"};
  } else if (!parseCommandLine(setting, out) || out.argv.empty()) {
    return false;
  }
  // argv[0] is never replaced. Any later word "print.dat", in any case, becomes the file, and the
  // file also goes on standard input.
  for (size_t i = 1; i < out.argv.size(); ++i)
    if (equalNoCase(out.argv[i], "print.dat")) out.argv[i] = file;
  out.stdinFile = file;
  return true;
}

}  // namespace quillon
