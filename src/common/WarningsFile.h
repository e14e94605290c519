#pragma once
// The shared warnings file of a project directory, "warning.map": sections
// one after another, each owned by one compiler and renewed only by it.

#include <memory>
#include <string>

#include "platform/Stream.h"

namespace quillon {

// Drops the section whose header line contains `header` (up to the next line
// holding "[**" that is not that header). Returns 0, or the open error when
// there is no warnings file (nothing changes then). The copy goes through
// a temporary file beside it and replaces the file by a rename.
int removeWarningsSection(const std::string& projectDir, const std::string& header);

// Opens <dir>/warning.map for appending (creating it when needed) and writes
// the section header and the empty line after it; with blankBefore an empty
// line comes first (the menu compiler's form). The caller writes its lines
// and closes the stream.
std::unique_ptr<FileStream> appendWarningsSection(const std::string& projectDir,
                                                  const std::string& header, bool blankBefore);
std::string warningsFilePath(const std::string& projectDir);

}  // namespace quillon
