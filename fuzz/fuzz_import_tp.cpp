// Feeds arbitrary bytes to the TurboPower help import, converted in memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/TurboPowerHelp.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConversionSettings settings;
  settings.sourceLabel = "F.HLP";
  settings.timeStamp = "07.03.95 14:05:09";
  settings.insertOldNumbers = size % 2 == 0;
  NoProgress progress;
  Conversion c =
      convertTurboPowerHelp(std::string_view(reinterpret_cast<const char*>(data), size), settings, progress);
  (void)c;
  return 0;
}
