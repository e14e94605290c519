#pragma once
// The generated index page: the ".INDEX" entries of a compile, sorted and
// grouped by initial letter in two columns, as help source in TO_INDEX.IC.

#include <cstdint>
#include <string>

#include "compiler/CompilerOptions.h"
#include "compiler/LineReader.h"

namespace quillon {

std::string indexPageText(const IndexEntryList& entries, const CompilerOptions& options);
// Notices a change of the generated page; -1 when it cannot be read.
int32_t indexPageChecksum(const std::string& path);

}  // namespace quillon
