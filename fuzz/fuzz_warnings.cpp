// The reader of warning.map: a compiler's section taken out of arbitrary
// text. Taking it out twice changes nothing more, and the other sections'
// lines stay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Messages.h"
#include "common/WarningsFile.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* header : {msg::kHelpCompilerSection, msg::kMenuCompilerSection}) {
    std::string once = withoutWarningsSection(text, header);
    if (once.find(header) != std::string::npos) std::abort();
    if (withoutWarningsSection(once, header) != once) std::abort();
  }
  return 0;
}
