#include "platform/MemoryProbe.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillon {

namespace {

// Available memory from /proc/meminfo (MemAvailable), else the free pages.
uint64_t readAvailable() {
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    uint64_t kb = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "MemAvailable:", 13) == 0) {
        kb = std::strtoull(line + 13, nullptr, 10);
        found = true;
        break;
      }
    }
    std::fclose(f);
    if (found) return kb * 1024;
  }
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long size = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && size > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
  return UINT64_MAX / 2;
}

// The system probe reads at most every 50 ms: loading thousands of topic
// files asks after every topic, and the figure moves slowly.
class SystemMemoryProbe : public MemoryProbe {
 public:
  uint64_t freeMemory() override { return sample(); }
  // Memory is virtual here: any free amount can be had in one piece.
  uint64_t largestFreeBlock() override { return sample(); }

 private:
  uint64_t sample() {
    auto t = std::chrono::steady_clock::now();
    if (!valid_ || t - taken_ > std::chrono::milliseconds(50)) {
      value_ = readAvailable();
      taken_ = t;
      valid_ = true;
    }
    return value_;
  }
  bool valid_ = false;
  uint64_t value_ = 0;
  std::chrono::steady_clock::time_point taken_;
};

SystemMemoryProbe& systemProbe() {
  static SystemMemoryProbe probe;
  return probe;
}

MemoryProbe* g_probe = nullptr;

}  // namespace

MemoryProbe& memoryProbe() { return g_probe ? *g_probe : systemProbe(); }

void setMemoryProbe(MemoryProbe* probe) { g_probe = probe; }

ScopedMemoryProbe::ScopedMemoryProbe(MemoryProbe& probe) : previous_(g_probe) { g_probe = &probe; }
ScopedMemoryProbe::~ScopedMemoryProbe() { g_probe = previous_; }

}  // namespace quillon
