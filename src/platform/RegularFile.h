#pragma once
// Opening a file that must be a regular file, for reading: a directory,
// device, FIFO or socket in its place is refused at once (a FIFO without
// waiting for a writer), and so is a file larger than its format allows, so
// that a link to /dev/zero or a named pipe can neither hang a reader nor
// make it grow without end.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Paths.h"
#include "platform/Stream.h"

namespace quillon {

enum class ReadStatus {
  ok,
  missing,         // no such file
  notRegularFile,  // a directory, device, FIFO or socket
  tooLarge,        // larger than the caller's limit
  cannotOpen,      // exists but cannot be opened (permissions)
  readFailed,      // an error while reading
};

// A short English text of the status for diagnostics ("not a regular file").
const char* readStatusText(ReadStatus status);

struct RegularFile {
  std::unique_ptr<FileStream> stream;  // null unless status is ok
  ReadStatus status = ReadStatus::missing;
  int64_t size = 0;  // at the time of opening
  FileIdentity identity;  // the file as opened
};

// Opens the file (case resolved, links followed) when it is a regular file
// of at most maxSize bytes.
RegularFile openRegularFile(const std::string& path, int64_t maxSize, size_t bufferSize = 10240);

// Reads the whole of such a file.
// With identity, also what the file was when it was opened (before any of
// it was read), so that a change made while it was read counts as a change.
ReadStatus readRegularFile(const std::string& path, int64_t maxSize, std::string& content,
                           FileIdentity* identity = nullptr);

}  // namespace quillon
