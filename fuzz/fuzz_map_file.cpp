// A map file and a typed position from arbitrary bytes: the input's first
// line is the position, the rest the map file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "project/ErrorPosition.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t nl = input.find('\n');
  const std::string typed = input.substr(0, nl == std::string::npos ? input.size() : nl);
  const std::string map = nl == std::string::npos ? std::string() : input.substr(nl + 1);
  int64_t position = 0;
  bool valid = parsePositionInput(typed, position);
  if (valid && position <= 0) std::abort();
  for (int64_t p : {position, int64_t{1}, int64_t{100}, int64_t{INT32_MAX}}) {
    MapSearch s = searchMap(map, p, [&](const std::string& file) { return static_cast<int64_t>(file.size()) * 7; });
    if (s.found && (s.offset < 0 || s.file.empty())) std::abort();
  }
  return 0;
}
