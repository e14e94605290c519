#pragma once
// Little-endian reading of a source held in memory, checked against its
// end: a read past it fails and leaves the reader failed.

#include <cstdint>
#include <string_view>

namespace quillon {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes, size_t pos = 0) : b_(bytes), pos_(pos), ok_(pos <= bytes.size()) {}

  bool ok() const { return ok_; }
  size_t position() const { return pos_; }
  size_t left() const { return ok_ ? b_.size() - pos_ : 0; }
  void seek(size_t pos) {
    pos_ = pos;
    if (pos > b_.size()) ok_ = false;
  }
  bool skip(size_t n) {
    if (!has(n)) return false;
    pos_ += n;
    return true;
  }
  uint8_t u8() {
    if (!has(1)) return 0;
    return static_cast<uint8_t>(b_[pos_++]);
  }
  uint16_t u16() {
    if (!has(2)) return 0;
    uint16_t v = static_cast<uint16_t>(byteAt(0) | (byteAt(1) << 8));
    pos_ += 2;
    return v;
  }
  uint32_t u24() {
    if (!has(3)) return 0;
    uint32_t v = byteAt(0) | (byteAt(1) << 8) | (static_cast<uint32_t>(byteAt(2)) << 16);
    pos_ += 3;
    return v;
  }
  uint32_t u32() {
    if (!has(4)) return 0;
    uint32_t v = byteAt(0) | (byteAt(1) << 8) | (static_cast<uint32_t>(byteAt(2)) << 16) |
                 (static_cast<uint32_t>(byteAt(3)) << 24);
    pos_ += 4;
    return v;
  }
  std::string_view bytes(size_t n) {
    if (!has(n)) return {};
    std::string_view v = b_.substr(pos_, n);
    pos_ += n;
    return v;
  }

 private:
  bool has(size_t n) {
    if (!ok_ || b_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }
  uint32_t byteAt(size_t k) const { return static_cast<unsigned char>(b_[pos_ + k]); }

  std::string_view b_;
  size_t pos_;
  bool ok_;
};

// 4-bit codes of a compressed text, the low half of each byte first; -1
// once the data is used up.
class NibbleReader {
 public:
  explicit NibbleReader(std::string_view data) : d_(data) {}
  int next() {
    if (k_ >= d_.size() * 2) return -1;
    unsigned char b = static_cast<unsigned char>(d_[k_ / 2]);
    int v = (k_ % 2 == 0) ? (b & 0x0F) : (b >> 4);
    ++k_;
    return v;
  }
  // A byte from the next two codes, low half first; -1 when they are missing.
  int literal() {
    int lo = next();
    int hi = next();
    return lo < 0 || hi < 0 ? -1 : (lo | (hi << 4));
  }
  size_t bytesUsed() const { return (k_ + 1) / 2; }

 private:
  std::string_view d_;
  size_t k_ = 0;
};

}  // namespace quillon
