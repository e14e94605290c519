#pragma once
// Rewriting a file without ever leaving it half written: the new content
// goes to a temporary file with a unique name beside the file, is flushed
// to the disk, takes the old file's permission bits and then the file's
// place by a rename. A symbolic link is followed, so its target is what
// gets replaced and the link stays. Anything that is not a regular file is
// refused, and so is a file without any write permission bit: the author
// marked it read-only. Until commit() nothing of the old file changes; a
// replacement dropped without commit() removes its temporary file.
//
// The temporary file is named ".NAME.EXT.PID.XXXXXX", so that one left by a
// program that was killed can be told from one still being written.

#include <memory>
#include <string>

#include "platform/Stream.h"

namespace quillon {

enum class ReplaceStatus {
  ok,
  notRegularFile,  // the path names a directory, device, FIFO or socket
  readOnly,        // the file has no write permission bit
  cannotCreate,    // no temporary file could be made in the directory
  writeFailed,     // writing or flushing the content failed (disk full)
  cannotReplace,   // the rename failed
};

// A short English text of the status for messages ("disk full or write
// error" and the like).
const char* replaceStatusText(ReplaceStatus status);

class FileReplacement {
 public:
  // bufferSize: the write buffer of the stream.
  explicit FileReplacement(const std::string& path, size_t bufferSize = 65536);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // ok while the temporary file is open and nothing has failed.
  ReplaceStatus status() const { return status_; }
  // The new content has taken the file's place.
  bool committed() const { return committed_; }
  // The stream to write the new content to; null when it could not be made.
  FileStream* stream() { return stream_.get(); }
  // The file that will be replaced (case resolved, links followed).
  const std::string& target() const { return target_; }
  // Flushes, syncs, copies the permission bits and renames. Returns the
  // first failure; on any failure the old file is untouched.
  [[nodiscard]] ReplaceStatus commit();
  // The first half of commit(): flushes, syncs and closes the new content,
  // leaving the old file in place. Several files replaced together are
  // all made durable first and then renamed: a failure of any leaves every
  // old file whole, and the renames do not make each sync wait for the
  // others' journal.
  [[nodiscard]] ReplaceStatus makeDurable();
  // Flushes and lets the disk start writing the content now, so that the
  // sync of commit() waits less; for several files committed together,
  // call it on all of them first. A failure shows in commit().
  void startWriteback();

 private:
  std::string target_;
  std::string temp_;
  std::unique_ptr<FileStream> stream_;
  ReplaceStatus status_ = ReplaceStatus::ok;
  bool committed_ = false;
  bool durable_ = false;  // synced and closed, waiting for the rename
};

// The whole content through a FileReplacement.
[[nodiscard]] ReplaceStatus replaceFileContent(const std::string& path, const std::string& content);

// Appends by rewriting: the old content (which must be a regular file, or
// missing) and then the text go to a new file that takes the old one's
// place, so that a failure or a kill leaves the file as it was, never with
// part of the text.
[[nodiscard]] ReplaceStatus appendFileContent(const std::string& path, const std::string& text);

// What a replacement of the path would meet before writing: ok, or that
// the file is read-only or no regular file. For checks ahead of a change
// made of several writes.
ReplaceStatus replaceableStatus(const std::string& path);

// Removes the temporary files of replacements in dir whose program has
// ended (killed before it could clean up). Returns how many went. Call it
// while holding the directory's lock.
int removeStaleTemporaries(const std::string& dir);

// True for a name that FileReplacement gives its temporary files.
bool isTemporaryName(const std::string& name);

// The final target of a path: case resolved, symbolic links followed (also
// a dangling one, whose target is then created). Empty when a link loop or
// a too long chain stands in the way.
std::string replacementTarget(const std::string& path);

}  // namespace quillon
