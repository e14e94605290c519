#pragma once
// The text behind the file viewer: a file of any length, read on demand.
// Memory holds the start position of every tenth line and a cache of at
// most 100 line texts; any line is reached with one seek and at most nine
// lines passed over.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Stream.h"

namespace quillon {

class FileViewerDocument {
 public:
  static constexpr size_t kStreamBuffer = 32768;
  static constexpr long kIndexStep = 10;
  static constexpr size_t kCacheLimit = 100;
  static constexpr int kHexRowBytes = 16;
  // Bytes kept of one text line; the rest of a longer line is passed over
  // (the view scrolls no further than 255 columns anyway).
  static constexpr size_t kMaxLineBytes = 1024;

  explicit FileViewerDocument(std::string fileName);

  const std::string& fileName() const { return fileName_; }

  // Opens the file from its start: the time stamp and size are remembered,
  // the index, the cache and the line count emptied. False when the file
  // cannot be opened.
  bool open();
  bool isOpen() const { return stream_ != nullptr; }
  // Reads on from where indexing stopped to the end of the file, noting
  // the start of every tenth line; `progress` gets the percentage read
  // whenever it changes.
  void index(const std::function<void(int)>& progress = {});
  // True when the file's time stamp or size is not what it was at open (or
  // the file is gone).
  bool changedOnDisk() const;

  long lineCount() const { return lineCount_; }
  bool complete() const { return complete_; }
  // The text of a line as shown: tabs expanded to multiples of 8, the
  // display switches applied. Empty past the last line.
  std::string line(long n);

  // Rows of 16 bytes instead of text lines; takes effect at the next open.
  bool hexMode() const { return hexMode_; }
  void setHexMode(bool on) { hexMode_ = on; }
  // Display switches: characters lose their top bit; German umlauts and
  // sharp s become two letters.
  bool sevenBit() const { return sevenBit_; }
  void setSevenBit(bool on);
  bool transliterate() const { return transliterate_; }
  void setTransliterate(bool on);

  // Lines first..last (in either order), each followed by CR LF; nothing
  // when the text would grow longer than `limit` bytes.
  std::optional<std::string> collect(long first, long last, size_t limit);

  size_t cachedLines() const { return cache_.size(); }

 private:
  struct Stamp {
    int64_t seconds = 0, nanoseconds = 0, size = -1;
    uint64_t device = 0, inode = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  static bool stampOf(const std::string& path, Stamp& stamp);
  // The next line from where the stream stands; false at the end.
  bool readLine(std::string* out);
  std::string present(const std::string& raw) const;
  void remember(long n, const std::string& text);

  std::string fileName_;
  std::unique_ptr<FileStream> stream_;
  Stamp stamp_;
  std::vector<int64_t> index_;  // start of line 0, 10, 20, ...
  std::map<long, std::string> cache_;
  long lastLine_ = -1;  // line read last, and where the next one starts
  int64_t lastNext_ = 0;
  int64_t indexEnd_ = 0;  // where indexing stopped
  long lineCount_ = 0;
  bool complete_ = false;
  bool hexMode_ = false;
  bool sevenBit_ = false;
  bool transliterate_ = false;
};

}  // namespace quillon
