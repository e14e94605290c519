// Terminal input from arbitrary bytes, fed in pieces as a terminal delivers
// it: every byte is decoded or dropped, nothing waits for ever.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tv/KeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets where the input is cut into pieces.
  const size_t step = data[0] % 16 + 1;
  tv::KeyDecoder decoder;
  tv::TEvent event;
  size_t events = 0;
  for (size_t pos = 1; pos < size; pos += step) {
    decoder.feed(std::string(reinterpret_cast<const char*>(data) + pos, std::min(step, size - pos)));
    while (decoder.next(event)) ++events;
  }
  decoder.expire();
  while (decoder.next(event)) ++events;
  // After the quiet moment only an unfinished sequence may wait.
  decoder.feed(std::string(64, 'x'));
  while (decoder.next(event)) ++events;
  if (events > 8 * size + 128) std::abort();
  return 0;
}
