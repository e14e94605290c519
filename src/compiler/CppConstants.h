#pragma once
// The context constants of a compile as a C++ header for programs on the
// framework's C++ port: the compiler's topic counters, then one declaration
// with a line per topic name, sorted by name. The framework's own contexts
// (the reserved names) stay comments, as in the Pascal unit.

#include <string>
#include <vector>

#include "compiler/CompileState.h"
#include "compiler/ReferenceTable.h"

namespace quillon {

// refs sorted by name (ReferenceTable::sorted); unresolved names are left
// out (the Pascal constants report them). helpFileName is the help file's
// name for the header's first line.
std::string cppConstantsText(const std::vector<const Reference*>& refs, const CompileState& state,
                             const std::string& helpFileName);

}  // namespace quillon
