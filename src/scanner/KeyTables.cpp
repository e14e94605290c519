/*
 * Finds and reads the key tables and cuts resource-script lines into tokens. keyTableDirectory
 * picks the directory by probing for kbcode.dat alone, so hotcode.dat is looked for in the same
 * place even when only kbcode.dat is there. readKeyTable turns a file into a pick list of its
 * trimmed, non-empty lines. nextToken keeps no state of its own: callers call it again on the same
 * string.
 */
#include "scanner/KeyTables.h"

#include <cctype>

#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "scanner/ConstantScanner.h"

namespace quillon {

namespace {

// A key table is a few hundred short lines.
constexpr int64_t kMaxKeyTableSize = int64_t{1} << 20;
// A line longer than this is cut, as the list shows no more.
constexpr size_t kMaxKeyLine = 255;

bool isTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == ':' || c == '\\';
}

}  // namespace

std::string keyTableDirectory(const std::string& workDir, const std::string& programDir) {
  return fileExists(joinPath(workDir, kKeyCodeTable)) ? workDir : programDir;
}

std::optional<std::vector<std::string>> readKeyTable(const std::string& path) {
  std::string text;
  if (readRegularFile(path, kMaxKeyTableSize, text) != ReadStatus::ok) return std::nullopt;
  PickList list;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A CRLF file leaves a \r at the end of each line; dropping it keeps the \r out of the list.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxKeyLine) line.resize(kMaxKeyLine);
    if (!line.empty()) list.insert(line);
    start = end + 1;
  }
  return list.items();
}

std::string nextToken(std::string& rest) {
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t' || rest[i] == ',')) ++i;
  size_t end = i;
  while (end < rest.size() && isTokenChar(rest[end])) ++end;
  std::string token = rest.substr(i, end - i);
  // Erasing up to end, not from i, also takes out the skipped blanks and commas, so the next call
  // starts at the following token. A character that is no token character stops the run, yields an
  // empty token and stays in rest.
  rest.erase(0, end);
  return token;
}

}  // namespace quillon
