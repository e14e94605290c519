/*
 * Fills the compiler options from quillon.ini text: two flags from the Quillon section, then the
 * numbers, texts and flags of the Compiler section, each key found by a prefix of its upper-cased
 * line.
 */
#include "compiler/CompilerOptions.h"

#include "common/IniReader.h"

namespace quillon {

namespace {}  // namespace

void readCompilerSettings(const std::string& iniText, CompilerOptions& o) {
  for (const IniLine& line : iniSectionLines(iniText, "Quillon")) {
    // Flag keys are matched by name alone, without " = ", so a longer key that begins with the
    // same letters is taken too.
    if (line.upper.starts_with("COMPRESSEDHELP"))
      o.compressedHelp = iniQuillonFlag(line);
    else if (line.upper.starts_with("COMPILETWICE"))
      o.compileTwice = iniQuillonFlag(line);
  }
  // Each line sets at most one option, the first prefix in this order that matches; a key given
  // twice leaves its last value.
  for (const IniLine& line : iniSectionLines(iniText, "Compiler")) {
    const std::string& up = line.upper;
    auto number = [&]() { return static_cast<uint16_t>(iniNumber(line)); };
    if (up.starts_with("LINESAFTER = "))
      o.linesAfter = number();
    else if (up.starts_with("TOPICTAB = "))
      o.topicTab = number();
    else if (up.starts_with("GENINDEX"))
      o.genIndex = iniCompilerFlag(line);
    else if (up.starts_with("INDEXTAB = "))
      o.indexTab = number();
    else if (up.starts_with("INDEXPAGE = "))
      o.indexPage = number();
    else if (up.starts_with("CINDEXTOPIC = "))
      o.indexTopic = quillon::iniText(line);
    else if (up.starts_with("CINDEXTITLE = "))
      o.indexTitle = quillon::iniText(line);
    else if (up.starts_with("FIRSTSTART = "))
      o.firstStart = number();
    else if (up.starts_with("SECONDSTART = "))
      o.secondStart = number();
    else if (up.starts_with("FIRSTUP"))
      o.firstUp = iniCompilerFlag(line);
    else if (up.starts_with("SECONDUP"))
      o.secondUp = iniCompilerFlag(line);
    else if (up.starts_with("CREATEINCLUDE"))
      o.createInclude = iniCompilerFlag(line);
  }
}

}  // namespace quillon
