// A resource file and a string list from arbitrary bytes. A file that opens
// gives its objects, and the image written from it opens to the same ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Stream.h"
#include "tv/ResourceFile.h"
#include "tv/StringList.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto list = tv::TStringList::load(bytes))
    for (uint16_t key : {0, 1, 15, 16, 17, 255, 0x7FFF, 0xFFFF}) (void)list->get(key);
  (void)tv::TStringList::fromObject(bytes);

  tv::TResourceFile file(std::make_unique<MemoryStream>(bytes), tv::TResourceFile::Open);
  if (!file.ok()) return 0;
  std::string image = file.image();
  tv::TResourceFile again(std::make_unique<MemoryStream>(image), tv::TResourceFile::Open);
  if (!again.ok() || again.count() != file.count()) std::abort();
  for (size_t i = 0; i < file.count(); ++i) {
    std::string key = file.keyAt(i);
    if (again.keyAt(i) != key || again.get(key) != file.get(key)) std::abort();
    if (auto list = file.getStringList(key)) (void)list->get(static_cast<uint16_t>(i));
  }
  return 0;
}
