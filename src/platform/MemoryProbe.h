#pragma once
// Free memory as the topic store sees it. The store keeps topic texts in
// memory only while enough is free; tests replace the probe to drive the
// low-memory paths without exhausting the machine.

#include <cstdint>

namespace quillon {

class MemoryProbe {
 public:
  virtual ~MemoryProbe() = default;
  // Bytes that can still be allocated.
  virtual uint64_t freeMemory() = 0;
  // The largest single allocation that would still succeed.
  virtual uint64_t largestFreeBlock() = 0;
};

// The probe in force: the system's, unless a replacement is installed.
MemoryProbe& memoryProbe();

// Installs a replacement (not owned); nullptr restores the system probe.
void setMemoryProbe(MemoryProbe* probe);

// Installs a replacement for the lifetime of the guard.
class ScopedMemoryProbe {
 public:
  explicit ScopedMemoryProbe(MemoryProbe& probe);
  ~ScopedMemoryProbe();
  ScopedMemoryProbe(const ScopedMemoryProbe&) = delete;
  ScopedMemoryProbe& operator=(const ScopedMemoryProbe&) = delete;

 private:
  MemoryProbe* previous_;
};

// A probe with values set by hand.
class FixedMemoryProbe : public MemoryProbe {
 public:
  FixedMemoryProbe(uint64_t freeBytes, uint64_t largestBlock) : free_(freeBytes), largest_(largestBlock) {}
  uint64_t freeMemory() override { return free_; }
  uint64_t largestFreeBlock() override { return largest_; }
  void set(uint64_t freeBytes, uint64_t largestBlock) {
    free_ = freeBytes;
    largest_ = largestBlock;
  }

 private:
  uint64_t free_, largest_;
};

}  // namespace quillon
