#pragma once
// Byte streams with the error model of the help compiler: a stream keeps the
// first failure as a status code and ignores further work once it has failed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

// Status codes of a failed stream; the compiler shows them as messages.
enum StreamError : int {
  stOk = 0,
  stAccessError = 100,    // general access failure
  stCreateError = 101,    // a file to be created could not be created
  stOpenError = 102,      // a file to be read could not be opened
  stWriteError = 103,     // a write failed (disk full)
  stInternalError = 104,  // anything else
};

class Stream {
 public:
  virtual ~Stream() = default;

  int status() const { return status_; }
  bool ok() const { return status_ == stOk; }
  void setError(int code) {
    if (status_ == stOk) status_ = code;
  }
  void reset() { status_ = stOk; }

  virtual int64_t position() const = 0;
  virtual int64_t size() const = 0;
  virtual void seek(int64_t pos) = 0;
  // Reads up to n bytes; fewer at the end of the data. Reading past the end
  // is not an error.
  virtual size_t read(void* buf, size_t n) = 0;
  virtual void write(const void* buf, size_t n) = 0;
  virtual void flush() {}
  // Room for n bytes at the current position straight in the stream's own
  // buffer, or null when it has none that large; commitWrite(n) then
  // counts them as written. Spares a writer that builds a record in pieces
  // a copy of it.
  virtual unsigned char* writeRoom(size_t) { return nullptr; }
  virtual void commitWrite(size_t) {}
  // One byte, or -1 at the end of the data.
  virtual int readByte() {
    unsigned char c;
    return read(&c, 1) == 1 ? c : -1;
  }
  bool atEnd() const { return position() >= size(); }

  // Little-endian helpers. Reads past the end give 0 for the missing bytes.
  uint8_t readU8();
  uint16_t readU16();
  int16_t readI16() { return static_cast<int16_t>(readU16()); }
  uint32_t readU32();
  int32_t readI32() { return static_cast<int32_t>(readU32()); }
  // Reads exactly n bytes; false (and the stream left at its end) when fewer exist.
  bool readExact(void* buf, size_t n) { return read(buf, n) == n; }
  void writeU8(uint8_t v) { write(&v, 1); }
  void writeU16(uint16_t v);
  void writeI16(int16_t v) { writeU16(static_cast<uint16_t>(v)); }
  void writeU32(uint32_t v);
  void writeI32(int32_t v) { writeU32(static_cast<uint32_t>(v)); }
  void writeString(const std::string& s) { write(s.data(), s.size()); }

 protected:
  int status_ = stOk;
};

// A stream over bytes in memory; grows on writes.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string data) : data_(std::move(data)) {}
  MemoryStream(const void* data, size_t n) : data_(static_cast<const char*>(data), n) {}

  int64_t position() const override { return pos_; }
  int64_t size() const override { return static_cast<int64_t>(data_.size()); }
  void seek(int64_t pos) override;
  size_t read(void* buf, size_t n) override;
  void write(const void* buf, size_t n) override;
  int readByte() override {
    if (!ok() || pos_ >= data_.size()) return -1;
    return static_cast<unsigned char>(data_[pos_++]);
  }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
  size_t pos_ = 0;
};

// A buffered file stream. Final, so that calls through it need no lookup.
class FileStream final : public Stream {
 public:
  enum Mode { Read, Create, ReadWrite, Append };
  // Opens the file; on failure status() tells why (101 for Create, 102 otherwise).
  FileStream(const std::string& path, Mode mode, size_t bufferSize = 10240);
  // Takes over a descriptor already opened for reading (the stream closes it).
  FileStream(int fd, const std::string& path, size_t bufferSize = 10240);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Inline: the compiler's readers ask for them at every line.
  int64_t position() const override {
    return filePos_ - static_cast<int64_t>(rend_ - rpos_) + static_cast<int64_t>(wlen_);
  }
  int64_t size() const override {
    if (fd_ < 0) return 0;
    if (cachedSize_ < 0) cachedSize_ = fileSize();
    return std::max<int64_t>(cachedSize_, position());
  }
  void seek(int64_t pos) override;
  size_t read(void* buf, size_t n) override;
  void write(const void* buf, size_t n) override;
  void flush() override;
  unsigned char* writeRoom(size_t n) override;
  void commitWrite(size_t n) override { wlen_ += n; }
  int readByte() override {
    if (rpos_ < rend_) return buf_[rpos_++];
    return slowReadByte();
  }
  // The bytes buffered for reading from the current position on (refilled
  // when empty); empty at the end. consume() steps over n of them.
  std::pair<const unsigned char*, size_t> readView() {
    if (rpos_ == rend_ && !fill()) return {nullptr, 0};
    return {buf_.data() + rpos_, rend_ - rpos_};
  }
  void consume(size_t n) { rpos_ += n; }
  // The bytes buffered for reading, without a refill when there are none.
  std::pair<const unsigned char*, size_t> bufferedView() const { return {buf_.data() + rpos_, rend_ - rpos_}; }
  // Overwrites bytes written before that still wait in the buffer; false
  // (and nothing changed) when any of them has gone to the file already.
  bool patchUnflushed(int64_t pos, const void* data, size_t n) {
    const int64_t start = filePos_;  // the buffer holds written bytes from here
    if (wlen_ == 0 || pos < start || pos + static_cast<int64_t>(n) > start + static_cast<int64_t>(wlen_)) return false;
    std::memcpy(buf_.data() + (pos - start), data, n);
    return true;
  }
  // Reads or overwrites bytes at pos without moving the stream's position
  // or dropping what it buffered for writing: a few scattered bytes cost no
  // refill of the whole buffer.
  size_t readAt(int64_t pos, void* buf, size_t n);
  void writeAt(int64_t pos, const void* data, size_t n);
  // Flushes and makes the data durable on the disk; false on failure.
  bool sync();
  // Flushes and asks the system to start writing the data to the disk
  // without waiting for it (sync() still waits); only a hint.
  void startWriteback();
  // Flushes and closes; returns the final status.
  int close();

 private:
  int slowReadByte();
  int64_t fileSize() const;
  bool fill();
  void dropReadBuffer();

  std::string path_;
  int fd_ = -1;
  std::vector<unsigned char> buf_;
  // Read buffer window: buf_[rpos_, rend_) holds the bytes at filePos_ - (rend_ - rpos_).
  size_t rpos_ = 0, rend_ = 0;
  size_t wlen_ = 0;      // pending write bytes in buf_
  int64_t filePos_ = 0;  // position of the OS file offset
  mutable int64_t cachedSize_ = -1;
};

}  // namespace quillon
