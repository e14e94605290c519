// THelpIndex: context numbers and the file positions of their topics.

#include <algorithm>
#include <cstring>

#include "helpfile/HelpFile.h"

namespace quillon {

namespace {

constexpr uint16_t kFreeContext = 0xFFFF;
constexpr int32_t kFreePosition = -1;

// Zero bytes need no read (and an empty buffer may have no address).
bool readBytes(Stream& s, void* buf, size_t n) { return n == 0 || s.readExact(buf, n); }

size_t remainingIn(const Stream& s) {
  int64_t r = s.size() - s.position();
  return r > 0 ? static_cast<size_t>(r) : 0;
}

}  // namespace

void THelpIndex::load(Stream& s) {
  *this = THelpIndex();
  uint8_t head[4];
  if (!s.readExact(head, 4)) {
    damaged_ = true;
    return;
  }
  const uint16_t used = static_cast<uint16_t>(head[0] | (head[1] << 8));
  const uint16_t capacity = static_cast<uint16_t>(head[2] | (head[3] << 8));
  if (capacity == 0 || capacity < used) {
    // No arrays to look in: an index claiming used slots without them is
    // unusable rather than something to search.
    damaged_ = used != 0;
    return;
  }
  const size_t bytes = static_cast<size_t>(capacity) * 6;
  if (bytes > remainingIn(s)) {
    damaged_ = true;
    return;
  }
  std::vector<uint8_t> raw(bytes);
  if (!readBytes(s, raw.data(), bytes)) {
    damaged_ = true;
    return;
  }
  contexts_.resize(capacity);
  positions_.resize(capacity);
  const uint8_t* p = raw.data();
  for (size_t i = 0; i < capacity; ++i, p += 2) contexts_[i] = static_cast<uint16_t>(p[0] | (p[1] << 8));
  for (size_t i = 0; i < capacity; ++i, p += 4)
    positions_[i] = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
  used_ = used;
  capacity_ = capacity;
}

void THelpIndex::loadVersion60(Stream& s) {
  *this = THelpIndex();
  version60_ = true;
  uint8_t head[2];
  if (!s.readExact(head, 2)) {
    damaged_ = true;
    return;
  }
  const size_t count = static_cast<size_t>(head[0] | (head[1] << 8));
  // Keep the slots that are there when the index is cut off.
  const size_t n = std::min(count, remainingIn(s) / 4);
  if (n < count) damaged_ = true;
  std::vector<uint8_t> raw(n * 4);
  if (!readBytes(s, raw.data(), raw.size())) {
    damaged_ = true;
    return;
  }
  positions_.resize(n);
  contexts_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = raw.data() + i * 4;
    positions_[i] = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
    contexts_[i] = static_cast<uint16_t>(i);
  }
  used_ = capacity_ = static_cast<uint16_t>(n);
}

void THelpIndex::store(Stream& s) const {
  std::string out;
  out.reserve(4 + static_cast<size_t>(capacity_) * 6);
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(used_, 2);
  put(capacity_, 2);
  for (size_t i = 0; i < capacity_; ++i) put(i < contexts_.size() ? contexts_[i] : kFreeContext, 2);
  for (size_t i = 0; i < capacity_; ++i)
    put(static_cast<uint32_t>(i < positions_.size() ? positions_[i] : kFreePosition), 4);
  s.write(out.data(), out.size());
}

int THelpIndex::find(uint16_t context) const {
  if (version60_) return context;
  int lo = 0, hi = used_;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (contexts_[mid] < context)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int32_t THelpIndex::position(uint16_t context) const {
  if (version60_) return context < positions_.size() ? positions_[context] : kFreePosition;
  // An absent number gives the slot where it would go: the next greater
  // number's position, or a free slot's -1.
  const int slot = find(context);
  return static_cast<size_t>(slot) < positions_.size() ? positions_[slot] : kFreePosition;
}

void THelpIndex::add(uint16_t context, int32_t position) {
  if (version60_) {
    if (context >= positions_.size()) {
      size_t old = positions_.size();
      positions_.resize(static_cast<size_t>(context) + 1, kFreePosition);
      contexts_.resize(positions_.size());
      for (size_t i = old; i < contexts_.size(); ++i) contexts_[i] = static_cast<uint16_t>(i);
      used_ = capacity_ = static_cast<uint16_t>(positions_.size());
    }
    positions_[context] = position;
    return;
  }
  const int slot = find(context);
  if (slot < used_ && contexts_[slot] == context) {
    positions_[slot] = position;
    return;
  }
  // used is a 16-bit count.
  if (used_ == 0xFFFF) return;
  const size_t newUsed = static_cast<size_t>(used_) + 1;
  if (newUsed >= capacity_) {
    // Grow in steps of 10, so that a slot stays free.
    size_t cap = std::min<size_t>((newUsed + 10) / 10 * 10, 0xFFFF);
    contexts_.resize(cap, kFreeContext);
    positions_.resize(cap, kFreePosition);
    capacity_ = static_cast<uint16_t>(cap);
  }
  std::copy_backward(contexts_.begin() + slot, contexts_.begin() + used_, contexts_.begin() + used_ + 1);
  std::copy_backward(positions_.begin() + slot, positions_.begin() + used_, positions_.begin() + used_ + 1);
  contexts_[slot] = context;
  positions_[slot] = position;
  used_ = static_cast<uint16_t>(newUsed);
}

void THelpIndex::addAll(const std::vector<std::pair<uint16_t, int32_t>>& entries) {
  // Few entries, or the older layout (a slot per number): one by one.
  if (version60_ || entries.size() < 64) {
    for (const auto& [context, position] : entries) add(context, position);
    return;
  }
  // What add would do, entry by entry: a number already there takes the
  // later position; a new one is taken while the 16-bit count allows.
  enum : uint8_t { kAbsent, kPresent, kChanged, kNew };
  std::vector<uint8_t> state(65536, kAbsent);
  std::vector<int32_t> last(65536);
  for (size_t i = 0; i < used_; ++i) state[contexts_[i]] = kPresent;
  size_t used = used_;
  std::vector<uint16_t> added;
  for (const auto& [context, position] : entries) {
    uint8_t& st = state[context];
    if (st == kAbsent) {
      if (used == 0xFFFF) continue;
      st = kNew;
      ++used;
      added.push_back(context);
    } else if (st == kPresent) {
      st = kChanged;
    }
    last[context] = position;
  }
  for (size_t i = 0; i < used_; ++i)
    if (state[contexts_[i]] == kChanged) positions_[i] = last[contexts_[i]];
  if (added.empty()) return;
  std::sort(added.begin(), added.end());
  // The capacity grows as the insertions one by one would have grown it.
  size_t cap = capacity_;
  for (size_t u = used_ + 1; u <= used; ++u)
    if (u >= cap) cap = std::min<size_t>((u + 10) / 10 * 10, 0xFFFF);
  std::vector<uint16_t> contexts(cap, kFreeContext);
  std::vector<int32_t> positions(cap, kFreePosition);
  size_t a = 0, b = 0, out = 0;
  while (a < used_ || b < added.size()) {
    if (b == added.size() || (a < used_ && contexts_[a] < added[b])) {
      contexts[out] = contexts_[a];
      positions[out++] = positions_[a++];
    } else {
      contexts[out] = added[b];
      positions[out++] = last[added[b++]];
    }
  }
  // Slots past the used ones keep what they held, as insertions leave them.
  for (size_t i = used; i < cap && i < contexts_.size(); ++i) contexts[i] = contexts_[i];
  for (size_t i = used; i < cap && i < positions_.size(); ++i) positions[i] = positions_[i];
  contexts_.swap(contexts);
  positions_.swap(positions);
  capacity_ = static_cast<uint16_t>(cap);
  used_ = static_cast<uint16_t>(used);
}

void THelpIndex::setSlot(int slot, uint16_t context, int32_t position) {
  if (slot < 0 || static_cast<size_t>(slot) >= positions_.size()) return;
  contexts_[slot] = context;
  positions_[slot] = position;
}

}  // namespace quillon
