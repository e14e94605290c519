#pragma once
#include <string>

namespace quillon {

// Copies a file to every target of a ";"-separated list: pieces of at most
// 64 characters; a target without a file name part (ending in a separator)
// is a directory that receives the file under its own name. With overwrite
// the target is recreated, otherwise the data is appended to it. Targets
// that cannot be written are skipped.
void copyToTargets(const std::string& file, const std::string& list, bool overwrite);

}  // namespace quillon
