#pragma once
#include <string>
#include <vector>

namespace quillon {

// A target that could not be written, and why.
struct CopyFailure {
  std::string target;  // the file that was to be written (or the file to copy, when it cannot be read)
  int code = 0;        // stream error: 100 read, 101 create or replace, 103 write
  std::string detail;  // "not a regular file", "disk full or write error" and the like
};

// Copies a file to every target of a ";"-separated list: pieces of at most
// 64 characters; a target without a file name part (ending in a separator)
// or naming an existing directory receives the file under its own name.
// With overwrite the target gets the file's content, otherwise the content
// is appended to the target's (a missing target is created). Either way the
// target is rewritten through a temporary file, so a failure leaves it as
// it was; its permission bits stay, a link is written through, and
// anything but a regular file is refused. The other targets are still
// written; the failures come back in list order.
std::vector<CopyFailure> copyToTargets(const std::string& file, const std::string& list, bool overwrite);

}  // namespace quillon
