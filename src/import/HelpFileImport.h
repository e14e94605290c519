#pragma once
// Help files (versions 60 and 70) back into help source.

#include <cstdint>
#include <functional>
#include <string>

#include "common/Progress.h"
#include "helpfile/HelpFile.h"
#include "import/TopicFileOutput.h"

namespace quillon {

// Topic names of an imported help file: the file's base name (at most 8
// characters, identifier characters only) and the context number; a
// number with a reserved name (65319 is "Close") keeps that name, so that
// the compiler gives it its number again.
class HelpFileTopicNames {
 public:
  explicit HelpFileTopicNames(const std::string& helpFilePath);
  std::string operator()(uint16_t context) const;
  const std::string& prefix() const { return prefix_; }

 private:
  std::string prefix_;
};

// One topic's text as help source: its paragraphs, links written back as
// "{text:name}", ended by a line break. What it writes compiles back to the
// same paragraph texts and links.
void writeHelpTopicSource(const THelpTopic& topic, const std::function<std::string(uint16_t)>& nameOf,
                          std::string& out);

// Every topic of an open help file (version 60 or 70), aliases merged into
// one ".TOPIC" line. A topic that cannot be read makes the conversion
// `damaged`.
Conversion decompileHelpFile(THelpFile& help, int version, const HelpFileTopicNames& names,
                             const ConversionSettings& settings, Progress& progress);

}  // namespace quillon
