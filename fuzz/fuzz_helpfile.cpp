// Feeds arbitrary bytes to the help file reader: open, walk every index
// slot and every topic object, wrap the topics and place their links.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "helpfile/ColourMarks.h"
#include "helpfile/HelpFile.h"

using namespace quillon;

namespace {

void exercise(std::unique_ptr<THelpTopic> t) {
  if (!t) return;
  for (int width : {1, 20, 78}) {
    t->setWidth(width);
    int n = t->numLines();
    for (int i = 1; i <= n && i < 2000; ++i) {
      const std::string line = t->getLine(i);
      const std::string shown = shownText(line);
      if (shown.size() + hiddenByColourMarks(line, line.size()) != line.size()) __builtin_trap();
    }
    for (int i = 1; i <= t->getNumCrossRefs() && i < 200; ++i) (void)t->getCrossRef(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The version check every reader goes through, then the layout it chose;
  // every layout is read as well, whatever the check said.
  MemoryStream probe(data, size);
  bool cpp = false;
  const int version = helpFileVersion(probe, &cpp);
  if (version != 0 && version != 60 && version != 70) __builtin_trap();
  if (cpp && version != 70) __builtin_trap();
  for (auto layout : {THelpFile::Version70, THelpFile::Version60, THelpFile::CppPort}) {
    THelpFile help(std::make_unique<MemoryStream>(data, size), layout);
    if (help.modified()) continue;
    const THelpIndex& index = help.index();
    int slots = index.slotCount();
    for (int s = 0; s < slots && s < 64; ++s) {
      uint16_t ctx = index.isVersion60() ? static_cast<uint16_t>(s) : index.contextAt(s);
      exercise(help.getTopic(ctx));
    }
    int32_t pos = 12;
    for (int k = 0; k < 64 && pos < help.indexPosition(); ++k) {
      auto t = help.readTopicAt(pos);
      if (!t) break;
      int32_t next = static_cast<int32_t>(help.stream()->position());
      exercise(std::move(t));
      if (next <= pos) break;
      pos = next;
    }
  }
  return 0;
}
