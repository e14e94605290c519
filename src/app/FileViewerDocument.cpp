/*
 * Serves the file viewer's lines without holding the whole file in memory. open() takes a stamp of
 * the file and resets all state, index() makes one pass recording where every tenth line starts,
 * and line() seeks to the nearest recorded start and reads forward. The lines it produces are kept
 * in a cache that drops the entry farthest from each new line. One stream is shared by indexing
 * and reading, so line() is only meaningful after open() and index().
 */
#include "app/FileViewerDocument.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/Paths.h"

namespace quillon {

namespace {

constexpr int kTabSize = 8;

// Gives a two-letter spelling for a few single byte values. Any other byte returns null, and
// present() then keeps that byte.
const char* umlautSpelling(unsigned char c) {
  switch (c) {
    case 0x84: return "ae";
    case 0x94: return "oe";
    case 0x81: return "ue";
    case 0x8E: return "Ae";
    case 0x99: return "Oe";
    case 0x9A: return "Ue";
    case 0xE1: return "ss";
    default: return nullptr;
  }
}

// Writes the most significant digit first, so value 0x1A with 2 digits gives "1A"; digits above
// the requested count are dropped.
void appendHex(std::string& out, uint64_t value, int digits) {
  static const char* hex = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) out += hex[(value >> (i * 4)) & 0xF];
}

}  // namespace

FileViewerDocument::FileViewerDocument(std::string fileName) : fileName_(std::move(fileName)) {}

// Modification time down to nanoseconds, size, device and inode: a change in any one of them makes
// the stamps differ.
bool FileViewerDocument::stampOf(const std::string& path, Stamp& stamp) {
  struct stat st;
  if (::stat(resolvePath(path).c_str(), &st) != 0) return false;
  stamp.seconds = st.st_mtim.tv_sec;
  stamp.nanoseconds = st.st_mtim.tv_nsec;
  stamp.size = st.st_size;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  return true;
}

// All state is cleared before the attempt, so a failed open leaves isOpen() false with no lines.
bool FileViewerDocument::open() {
  stream_.reset();
  index_.clear();
  cache_.clear();
  lastLine_ = -1;
  lastNext_ = 0;
  indexEnd_ = 0;
  lineCount_ = 0;
  complete_ = false;
  auto stream = std::make_unique<FileStream>(resolvePath(fileName_), FileStream::Read, kStreamBuffer);
  // The stream is kept only if the stamp could also be taken, so changedOnDisk() always compares
  // against a stamp from this open.
  if (!stream->isOpen() || !stampOf(fileName_, stamp_)) return false;
  stream_ = std::move(stream);
  return true;
}

// A file that can no longer be stat'ed counts as changed.
bool FileViewerDocument::changedOnDisk() const {
  Stamp now;
  if (!stampOf(fileName_, now)) return true;
  return !(now == stamp_);
}

// Resumes at indexEnd_; once complete_ is set, further calls do nothing until open() runs again.
void FileViewerDocument::index(const std::function<void(int)>& progress) {
  if (!stream_ || complete_) return;
  stream_->reset();
  stream_->seek(indexEnd_);
  const int64_t total = stream_->size();
  int percent = -1;
  auto report = [&](int64_t pos) {
    // An empty file reports 100 at once, and the callback fires only when the whole percentage
    // changes.
    const int now = total > 0 ? static_cast<int>(std::min<int64_t>(100, pos * 100 / total)) : 100;
    if (now != percent) {
      percent = now;
      if (progress) progress(percent);
    }
  };
  report(stream_->position());
  for (;;) {
    const int64_t start = stream_->position();
    if (!readLine(nullptr)) break;
    if (lineCount_ % kIndexStep == 0) {
      index_.push_back(start);
      report(start);
    }
    ++lineCount_;
  }
  stream_->reset();
  indexEnd_ = stream_->position();
  // Indexing moved the stream, so the read-next-line shortcut in line() must not be used.
  lastLine_ = -1;
  complete_ = true;
  report(indexEnd_);
}

// In text mode CR, LF or CR LF ends a line. Bytes past kMaxLineBytes are consumed but not kept.
bool FileViewerDocument::readLine(std::string* out) {
  if (out) out->clear();
  if (hexMode_) {
    unsigned char bytes[kHexRowBytes] = {};
    const int64_t pos = stream_->position();
    const size_t n = stream_->read(bytes, sizeof bytes);
    if (n == 0) return false;
    if (out) {
      // The bytes missing at the end of the file show as zeros.
      appendHex(*out, static_cast<uint64_t>(pos), 8);
      *out += ' ';
      for (unsigned char b : bytes) {
        appendHex(*out, b, 2);
        *out += ' ';
      }
      *out += ' ';
      out->append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    return true;
  }
  // No data left at all means there is no further line.
  if (!stream_->readView().first) return false;
  for (;;) {
    const auto [p, len] = stream_->readView();
    if (!p) return true;  // the last line has no line end
    size_t i = 0;
    while (i < len && p[i] != '\r' && p[i] != '\n') ++i;
    if (out && out->size() < kMaxLineBytes)
      out->append(reinterpret_cast<const char*>(p), std::min(i, kMaxLineBytes - out->size()));
    stream_->consume(i);
    if (i < len) {
      const unsigned char end = p[i];
      stream_->consume(1);
      // The LF of a CR LF pair may lie in the next buffer fill, so the view is read again before
      // it is consumed.
      if (end == '\r') {
        auto [q, qlen] = stream_->readView();
        if (q && qlen > 0 && q[0] == '\n') stream_->consume(1);
      }
      return true;
    }
  }
}

// Tab stops count output characters, so "ab\tc" becomes "ab", six spaces, then "c". Spelled-out
// bytes are never masked to seven bits.
std::string FileViewerDocument::present(const std::string& raw) const {
  if (hexMode_) return raw;
  std::string out;
  out.reserve(raw.size());
  for (char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      do out += ' ';
      while (out.size() % kTabSize != 0);
      continue;
    }
    if (transliterate_) {
      if (const char* spelled = umlautSpelling(c)) {
        out += spelled;
        continue;
      }
    }
    out += static_cast<char>(sevenBit_ ? (c & 0x7F) : c);
  }
  return out;
}

std::string FileViewerDocument::line(long n) {
  if (!stream_ || n < 0 || n >= lineCount_) return {};
  if (auto it = cache_.find(n); it != cache_.end()) return it->second;
  stream_->reset();
  if (lastLine_ >= 0 && n == lastLine_ + 1) {
    stream_->seek(lastNext_);
  } else {
    const auto block = static_cast<size_t>(n / kIndexStep);
    if (block >= index_.size()) return {};
    stream_->seek(index_[block]);
    for (long k = static_cast<long>(block) * kIndexStep; k < n; ++k)
      if (!readLine(nullptr)) break;
  }
  std::string raw;
  if (!readLine(&raw)) {
    // The file is shorter than it was; the next check reads it again.
    stream_->reset();
    lastLine_ = -1;
    return {};
  }
  lastLine_ = n;
  lastNext_ = stream_->position();
  std::string text = present(raw);
  remember(n, text);
  return text;
}

void FileViewerDocument::remember(long n, const std::string& text) {
  if (cache_.size() >= kCacheLimit) {
    const long first = cache_.begin()->first;
    const long last = cache_.rbegin()->first;
    if (n - first >= last - n)
      cache_.erase(cache_.begin());
    else
      cache_.erase(std::prev(cache_.end()));
  }
  cache_[n] = text;
}

// Cached texts were formatted under the old setting, so a real change empties the cache.
void FileViewerDocument::setSevenBit(bool on) {
  if (sevenBit_ != on) cache_.clear();
  sevenBit_ = on;
}

void FileViewerDocument::setTransliterate(bool on) {
  if (transliterate_ != on) cache_.clear();
  transliterate_ = on;
}

// Each line costs its length plus 2. With limit 10 and lines "abc" and "defg", the second line
// would reach 11, so nothing is returned. A range that lies wholly outside the file gives an empty
// string rather than nothing.
std::optional<std::string> FileViewerDocument::collect(long first, long last, size_t limit) {
  if (first > last) std::swap(first, last);
  first = std::max(0L, first);
  last = std::min(last, lineCount_ - 1);
  std::string out;
  for (long n = first; n <= last; ++n) {
    const std::string text = line(n);
    if (out.size() + text.size() + 2 > limit) return std::nullopt;
    out += text;
    out += "\r\n";
  }
  return out;
}

}  // namespace quillon
