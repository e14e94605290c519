#pragma once
// The links of topics read straight from their records in the help file:
// the paragraphs are stepped over by their size fields, nothing is
// decompressed, so that asking every topic of a large file which pages it
// links to costs one pass over the file.

#include <cstdint>
#include <optional>
#include <vector>

#include "helpfile/HelpFile.h"
#include "platform/Stream.h"

namespace quillon {

struct TopicRecord {
  std::vector<uint16_t> links;  // target context numbers, in link order
  int paragraphs = 0;
};

// The topic object at a file position; none when it is no topic object or
// runs past the end of the data (a damaged or cut off file).
std::optional<TopicRecord> readTopicRecord(Stream& s, int32_t position);

// The file position of a context number's topic, or -1 when it has none.
int32_t topicPosition(const THelpIndex& index, uint16_t context);

struct LinksToScan {
  std::vector<uint16_t> sources;  // context numbers leading to the target, ascending, each once
  int unreadable = 0;             // topic records that could not be read
};

// Every used index slot with a context number other than 0 and a topic
// whose record links to the target.
LinksToScan scanLinksTo(THelpFile& file, uint16_t target);

}  // namespace quillon
