/*
 * Splits settings text into lines and picks out a section's lines, each with its leading spaces
 * removed and an upper-case copy, which the value readers below search.
 */
#include "common/IniReader.h"

#include "common/CaseConversion.h"
#include "common/Numbers.h"

namespace quillon {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find_first_of("\r\n", i);
    if (j == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, j - i));
    // A CR LF pair counts as one break, so "a\r\n\nb" gives "a", "", "b". A final line end adds no
    // empty line.
    if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

std::vector<IniLine> iniSectionLines(const std::string& fileText, const std::string& section) {
  std::vector<IniLine> out;
  std::string header = "[" + upperCase(section) + "]";
  bool active = false;
  for (const std::string& raw : splitLines(fileText)) {
    // Only spaces are stripped; tabs stay part of the line.
    size_t b = raw.find_first_not_of(' ');
    IniLine line;
    line.text = b == std::string::npos ? std::string() : raw.substr(b);
    line.upper = upperCase(line.text);
    if (!line.upper.empty() && line.upper[0] == '[') {
      // Every line starting with "[" switches the state and is itself never returned. The header
      // is matched as a prefix, so "[HELP] x" opens section HELP.
      active = line.upper.compare(0, header.size(), header) == 0;
      continue;
    }
    if (active) out.push_back(std::move(line));
  }
  return out;
}

// The search covers the whole line, key included, so any '1' anywhere turns the flag on.
bool iniQuillonFlag(const IniLine& line) {
  return line.upper.find("JA") != std::string::npos || line.upper.find("YES") != std::string::npos ||
         line.upper.find('1') != std::string::npos;
}

bool iniCompilerFlag(const IniLine& line) {
  return line.upper.find("JA") != std::string::npos || line.upper.find("YES") != std::string::npos;
}

long iniNumber(const IniLine& line) {
  size_t eq = line.text.find('=');
  // A line without "=" reads as 0.
  if (eq == std::string::npos) return 0;
  return static_cast<long>(numberValueSkipBlanks(std::string_view(line.text).substr(eq + 1)));
}

std::string iniText(const IniLine& line) {
  // Needs "=" followed by a blank: "KEY=value" gives an empty text.
  size_t eq = line.text.find("= ");
  if (eq == std::string::npos) return {};
  return line.text.substr(eq + 2);
}

}  // namespace quillon
