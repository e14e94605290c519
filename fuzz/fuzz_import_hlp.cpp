// Feeds arbitrary bytes to the help file import: both index layouts, every
// topic turned back into help source in memory.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "helpfile/HelpFile.h"
#include "import/HelpFileImport.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConversionSettings settings;
  settings.sourceLabel = "F.HLP";
  settings.timeStamp = "07.03.95 14:05:09";
  for (auto layout : {THelpFile::Version70, THelpFile::Version60}) {
    THelpFile help(std::make_unique<MemoryStream>(data, size), layout);
    if (help.modified() || !help.indexPresent()) continue;
    for (bool numbers : {false, true}) {
      settings.insertOldNumbers = numbers;
      NoProgress progress;
      Conversion c = decompileHelpFile(help, layout == THelpFile::Version60 ? 60 : 70, HelpFileTopicNames("F.HLP"),
                                       settings, progress);
      (void)c;
    }
  }
  return 0;
}
