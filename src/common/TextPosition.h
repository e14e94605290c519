#pragma once
// Line and column of a byte position in a text with CR LF, CR or LF line
// ends, both counted from 1, for diagnostics like FILE:LINE:COLUMN.

#include <cstdint>
#include <string>

namespace quillon {

struct LineColumn {
  long line = 1;
  long column = 1;
};

LineColumn lineColumnAt(const std::string& text, int64_t position);
// Reads the file up to the position, streaming (a long line costs no
// memory); line 1 column 1 when it is no regular file or cannot be read.
LineColumn lineColumnInFile(const std::string& path, int64_t position);

}  // namespace quillon
