#pragma once
// Settings of the help compiler. Directives in the help source replace
// values for the rest of the program's run, so a compile takes them by
// reference and a later save of the settings writes what directives set.

#include <cstdint>
#include <string>

namespace quillon {

struct CompilerOptions {
  uint16_t linesAfter = 0;  // empty lines appended to every topic
  uint16_t topicTab = 20;   // width of the constant name column
  bool genIndex = true;     // index page gets a topic header
  uint16_t indexTab = 20;   // column of the second index entry on a line
  uint16_t indexPage = 99;  // context number of the index topic; 0 = counted
  std::string indexTopic = "indexpage";
  std::string indexTitle = "Inhaltsverzeichnis";
  uint16_t firstStart = 10;
  uint16_t secondStart = 60002;
  bool firstUp = true;
  bool secondUp = true;
  bool createInclude = false;  // constants as an include file instead of a unit
  bool compressedHelp = false;
  bool compileTwice = false;
  // Colours whose marks stay in the text (bit n = colour n); all at start.
  uint16_t colourSet = 0xFFFF;
};

// Reads the "[Compiler]" section and the keys CompressedHelp and
// CompileTwice of "[Quillon]" from quillon.ini text. Missing keys keep
// their values.
void readCompilerSettings(const std::string& iniText, CompilerOptions& options);

}  // namespace quillon
