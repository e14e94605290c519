// Build tool: turns the plain list of the program's strings into its
// resource file. A line is "KEY TEXT" (the key in decimal, one blank, the
// text to the line's end; "\r" in the text is a line break); lines starting
// with ";" and empty lines are skipped.
#include <cstdio>
#include <map>
#include <string>

#include "platform/Paths.h"
#include "tv/ResourceFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_resource STRINGS.LST OUT.RES\n");
    return 2;
  }
  std::string text;
  if (!quillon::readFile(argv[1], text)) {
    std::fprintf(stderr, "make_resource: cannot read %s\n", argv[1]);
    return 1;
  }
  std::map<uint16_t, std::string> strings;
  size_t i = 0;
  int lineNo = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    i = j + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    size_t blank = line.find(' ');
    std::string keyText = line.substr(0, blank);
    if (keyText.empty() || keyText.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(keyText) > 65535) {
      std::fprintf(stderr, "%s:%d: a line must begin with a key from 0 to 65535\n", argv[1], lineNo);
      return 1;
    }
    std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    std::string expanded;
    for (size_t k = 0; k < value.size(); ++k) {
      if (value[k] == '\\' && k + 1 < value.size() && value[k + 1] == 'r') {
        expanded += '\r';
        ++k;
      } else {
        expanded += value[k];
      }
    }
    uint16_t key = static_cast<uint16_t>(std::stoul(keyText));
    if (strings.count(key)) {
      std::fprintf(stderr, "%s:%d: key %u appears twice\n", argv[1], lineNo, key);
      return 1;
    }
    strings[key] = expanded;
  }
  std::string error;
  if (!tv::writeStringsResource(argv[2], strings, &error)) {
    std::fprintf(stderr, "make_resource: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
