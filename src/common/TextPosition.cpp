#include "common/TextPosition.h"

#include "platform/Paths.h"

namespace quillon {

LineColumn lineColumnAt(const std::string& text, int64_t position) {
  LineColumn lc;
  if (position < 0) position = 0;
  size_t end = position > static_cast<int64_t>(text.size()) ? text.size() : static_cast<size_t>(position);
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++lc.line;
      lineStart = i + 1;
    } else if (text[i] == '\n') {
      ++lc.line;
      lineStart = i + 1;
    }
  }
  lc.column = static_cast<long>(end >= lineStart ? end - lineStart : 0) + 1;
  return lc;
}

LineColumn lineColumnInFile(const std::string& path, int64_t position) {
  std::string text;
  if (!readFile(path, text)) return {};
  return lineColumnAt(text, position);
}

}  // namespace quillon
