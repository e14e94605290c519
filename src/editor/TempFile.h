#pragma once
// A private temporary file for handing a text to another program: made
// with a unique name (mode 0600) in $TMPDIR or /tmp, removed when the
// object goes. Nothing of the working directory is touched, and no other
// file can stand in its place.

#include <string>

namespace quillon {

class TempFile {
 public:
  // suffix: the end of the name (".txt"), for programs that look at it.
  explicit TempFile(const std::string& suffix = ".txt");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Empty when no file could be made.
  const std::string& path() const { return path_; }
  bool made() const { return !path_.empty(); }
  // Replaces the content; false on a write error (disk full).
  bool write(const std::string& content);

 private:
  std::string path_;
};

}  // namespace quillon
