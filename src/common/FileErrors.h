#pragma once
// The compiler's stream error codes for failures of reading and rewriting
// whole files, so that every writer reports them alike: a file that cannot
// be made or put in place is 101, a failed write 103, a failed read 100.

#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"
#include "platform/Stream.h"

namespace quillon {

inline int streamErrorOf(ReplaceStatus status) {
  switch (status) {
    case ReplaceStatus::ok: return stOk;
    case ReplaceStatus::writeFailed: return stWriteError;
    default: return stCreateError;  // not a file, read-only, no temporary file, no rename
  }
}

// For a file read in whole before it is rewritten.
inline int streamErrorOf(ReadStatus status) {
  switch (status) {
    case ReadStatus::ok: return stOk;
    case ReadStatus::missing: return stOpenError;
    case ReadStatus::notRegularFile: return stCreateError;  // it cannot be rewritten either
    case ReadStatus::tooLarge:
    case ReadStatus::cannotOpen:
    case ReadStatus::readFailed: return stAccessError;
  }
  return stInternalError;
}

}  // namespace quillon
