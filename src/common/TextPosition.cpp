#include "common/TextPosition.h"

#include <algorithm>
#include <cstdint>

#include "platform/RegularFile.h"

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
  // Read up to the position only, a buffer at a time, so that a long line
  // costs no memory.
  RegularFile f = openRegularFile(path, INT64_MAX, 65536);
  if (f.status != ReadStatus::ok) return {};
  LineColumn lc;
  const int64_t end = std::clamp<int64_t>(position, 0, f.size);
  int64_t at = 0, lineStart = 0;
  bool afterCR = false, done = false;
  while (!done) {
    auto [data, n] = f.stream->readView();
    if (n == 0) break;
    size_t k = 0;
    for (; k < n; ++k, ++at) {
      const unsigned char c = data[k];
      if (at == end) {
        // The LF of a CR LF that the position splits belongs to the line
        // end before it.
        if (afterCR && c == '\n') lineStart = at + 1;
        done = true;
        break;
      }
      if (afterCR && c == '\n') {
        lineStart = at + 1;
        afterCR = false;
        continue;
      }
      afterCR = c == '\r';
      if (c == '\r' || c == '\n') {
        ++lc.line;
        lineStart = at + 1;
      }
    }
    f.stream->consume(k);
  }
  lc.column = static_cast<long>(end >= lineStart ? end - lineStart : 0) + 1;
  return lc;
}

}  // namespace quillon
