/*
 * Implements the little-endian helpers on top of each stream's own read and write, a memory stream
 * over a string, and a buffered file stream. The file stream uses one buffer either as a read
 * window (buf_[rpos_, rend_)) or for pending writes (wlen_ bytes), and filePos_ mirrors the OS
 * offset so that position() needs no system call. Write paths first drop the read window, which
 * moves the OS offset back to the logical position; refills, seeks and positioned reads first
 * flush pending writes. Once status_ leaves stOk, reads return 0 and writes do nothing until
 * reset().
 */
#include "platform/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace quillon {

uint8_t Stream::readU8() {
  uint8_t v = 0;
  read(&v, 1);
  return v;
}

uint16_t Stream::readU16() {
  unsigned char b[2] = {0, 0};
  read(b, 2);
  // b[0] is the low byte: bytes 0x34 0x12 give 0x1234; after a short read the missing bytes stay
  // 0.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t Stream::readU32() {
  unsigned char b[4] = {0, 0, 0, 0};
  read(b, 4);
  // Each byte is widened to uint32_t before shifting, so b[3] << 24 with a byte of 128 or more
  // does not overflow int.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

void Stream::writeU16(uint16_t v) {
  // Low byte first: 0x1234 is written as 0x34 0x12.
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  write(b, 2);
}

void Stream::writeU32(uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  write(b, 4);
}

// ---------------------------------------------------------------- memory

void MemoryStream::seek(int64_t pos) {
  if (!ok()) return;
  if (pos < 0) {
    // Only a negative position is refused; a position past the end is accepted, and a later write
    // there fills the gap with zeros.
    setError(stInternalError);
    return;
  }
  pos_ = static_cast<size_t>(pos);
}

size_t MemoryStream::read(void* buf, size_t n) {
  if (!ok() || pos_ >= data_.size()) return 0;
  size_t k = std::min(n, data_.size() - pos_);
  std::memcpy(buf, data_.data() + pos_, k);
  pos_ += k;
  return k;
}

void MemoryStream::write(const void* buf, size_t n) {
  if (!ok() || n == 0) return;
  // With 4 bytes of data, pos_ 6 and a 2-byte write, the data grows to 8 bytes and bytes 4 and 5
  // become 0.
  if (pos_ + n > data_.size()) data_.resize(pos_ + n, '\0');
  std::memcpy(data_.data() + pos_, buf, n);
  pos_ += n;
}

// ---------------------------------------------------------------- file

FileStream::FileStream(const std::string& path, Mode mode, size_t bufferSize)
    : path_(path), buf_(bufferSize < 16 ? 16 : bufferSize) {
  // buf_ gets at least 16 bytes, whatever bufferSize asks for.
  int flags = 0;
  switch (mode) {
    case Read: flags = O_RDONLY; break;
    // Append opens read-write without O_APPEND and moves to the end once below, so later seeks can
    // still write anywhere.
    case Create: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case ReadWrite: flags = O_RDWR; break;
    case Append: flags = O_RDWR; break;
  }
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    status_ = mode == Create ? stCreateError : stOpenError;
    return;
  }
  struct stat st;
  // Opening a directory read-only succeeds, so this check turns it into the same open or create
  // error.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    status_ = mode == Create ? stCreateError : stOpenError;
    return;
  }
  if (mode == Append) {
    // filePos_ must equal the OS offset, since position() is derived from it.
    off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0)
      setError(stInternalError);
    else
      filePos_ = end;
  }
}

FileStream::FileStream(int fd, const std::string& path, size_t bufferSize)
    : path_(path), fd_(fd), buf_(bufferSize < 16 ? 16 : bufferSize) {
  // A negative descriptor marks the stream failed; no check of the file's type is made here.
  if (fd_ < 0) status_ = stOpenError;
}

FileStream::~FileStream() { close(); }

bool FileStream::sync() {
  if (fd_ < 0) return false;
  // Pending bytes must reach the kernel before fsync can make them durable.
  flush();
  if (!ok()) return false;
  if (::fsync(fd_) != 0) {
    setError(stWriteError);
    return false;
  }
  return true;
}

void FileStream::startWriteback() {
  if (fd_ < 0) return;
  flush();
  if (!ok()) return;
#ifdef SYNC_FILE_RANGE_WRITE
  (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int FileStream::close() {
  if (fd_ >= 0) {
    flush();
    // A failed close is kept as stWriteError unless an earlier failure is already recorded, since
    // setError keeps the first.
    if (::close(fd_) != 0) setError(stWriteError);
    fd_ = -1;
  }
  return status_;
}

int64_t FileStream::fileSize() const {
  struct stat st;
  // A failed fstat, including on a closed descriptor, counts as size 0; size() still takes the
  // larger of this and position().
  return ::fstat(fd_, &st) == 0 ? st.st_size : 0;
}

void FileStream::dropReadBuffer() {
  if (rend_ > rpos_) {
    // The OS offset runs ahead by the unread bytes: with filePos_ 100, rpos_ 10 and rend_ 40 it is
    // moved back to 70.
    filePos_ -= static_cast<int64_t>(rend_ - rpos_);
    if (::lseek(fd_, filePos_, SEEK_SET) < 0) setError(stInternalError);
  }
  rpos_ = rend_ = 0;
}

void FileStream::flush() {
  if (fd_ < 0 || wlen_ == 0) return;
  size_t done = 0;
  // write may take fewer bytes than asked, so it is repeated, and retried on EINTR.
  while (done < wlen_) {
    ssize_t w = ::write(fd_, buf_.data() + done, wlen_ - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      setError(stWriteError);
      break;
    }
    done += static_cast<size_t>(w);
  }
  // On a failure only the bytes that reached the file advance filePos_; the rest of the buffer is
  // dropped with wlen_ = 0.
  filePos_ += static_cast<int64_t>(done);
  wlen_ = 0;
  cachedSize_ = -1;
}

void FileStream::seek(int64_t pos) {
  if (fd_ < 0 || !ok()) return;
  if (pos < 0) {
    setError(stInternalError);
    return;
  }
  if (pos == position()) return;  // keeps the buffer as it is
  // Within the read buffer: just move the window.
  if (wlen_ == 0 && rend_ > 0) {
    int64_t start = filePos_ - static_cast<int64_t>(rend_);
    if (pos >= start && pos <= filePos_) {
      rpos_ = static_cast<size_t>(pos - start);
      return;
    }
  }
  flush();
  rpos_ = rend_ = 0;
  if (::lseek(fd_, pos, SEEK_SET) < 0) {
    setError(stInternalError);
    return;
  }
  filePos_ = pos;
}

bool FileStream::fill() {
  if (fd_ < 0 || !ok()) return false;
  // Pending writes go to the file first, so the read starts at filePos_ and sees them.
  flush();
  rpos_ = rend_ = 0;
  for (;;) {
    ssize_t r = ::read(fd_, buf_.data(), buf_.size());
    if (r < 0) {
      if (errno == EINTR) continue;
      setError(stAccessError);
      return false;
    }
    rend_ = static_cast<size_t>(r);
    filePos_ += r;
    // False at end of file, with an empty window; a read error also sets stAccessError.
    return r > 0;
  }
}

int FileStream::slowReadByte() {
  if (!fill()) return -1;
  return buf_[rpos_++];
}

size_t FileStream::read(void* out, size_t n) {
  if (fd_ < 0 || !ok()) return 0;
  auto* dst = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < n) {
    // The count comes back short only at end of file or after an error.
    if (rpos_ == rend_ && !fill()) break;
    size_t k = std::min(n - done, rend_ - rpos_);
    std::memcpy(dst + done, buf_.data() + rpos_, k);
    rpos_ += k;
    done += k;
  }
  return done;
}

size_t FileStream::readAt(int64_t pos, void* out, size_t n) {
  if (fd_ < 0 || !ok()) return 0;
  // pread leaves the OS offset and filePos_ alone, so the read window stays valid; the flush makes
  // pending bytes visible to it.
  flush();
  auto* dst = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, dst + done, n - done, pos + static_cast<int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      setError(stAccessError);
      break;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

void FileStream::writeAt(int64_t pos, const void* in, size_t n) {
  if (fd_ < 0 || !ok()) return;
  if (patchUnflushed(pos, in, n)) return;
  // A range not wholly inside the write buffer is written directly, after the buffer has gone out,
  // so an older buffered copy cannot later overwrite it.
  flush();
  // What the read buffer holds of these bytes would be stale.
  dropReadBuffer();
  const auto* src = static_cast<const unsigned char*>(in);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::pwrite(fd_, src + done, n - done, pos + static_cast<int64_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      setError(stWriteError);
      return;
    }
    done += static_cast<size_t>(w);
  }
  // pwrite past the end grows the file, so size() must ask fstat again.
  cachedSize_ = -1;
}

unsigned char* FileStream::writeRoom(size_t n) {
  // A request larger than the whole buffer can never be served; the caller gets null and must use
  // write().
  if (fd_ < 0 || !ok() || n > buf_.size()) return nullptr;
  dropReadBuffer();
  // After the flush the buffer is empty, and n <= buf_.size() guarantees the room.
  if (buf_.size() - wlen_ < n) {
    flush();
    if (!ok()) return nullptr;
  }
  return buf_.data() + wlen_;
}

void FileStream::write(const void* in, size_t n) {
  if (fd_ < 0 || !ok()) return;
  dropReadBuffer();
  auto* src = static_cast<const unsigned char*>(in);
  while (n > 0) {
    // A full buffer is flushed; after a failed flush the remaining bytes are dropped.
    if (wlen_ == buf_.size()) {
      flush();
      if (!ok()) return;
    }
    size_t k = std::min(n, buf_.size() - wlen_);
    std::memcpy(buf_.data() + wlen_, src, k);
    wlen_ += k;
    src += k;
    n -= k;
  }
}

}  // namespace quillon
