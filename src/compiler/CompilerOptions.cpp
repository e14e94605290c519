#include "compiler/CompilerOptions.h"

#include "common/IniReader.h"

namespace quillon {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void readCompilerSettings(const std::string& iniText, CompilerOptions& o) {
  for (const IniLine& line : iniSectionLines(iniText, "Quillon")) {
    if (startsWith(line.upper, "COMPRESSEDHELP")) o.compressedHelp = iniQuillonFlag(line);
    else if (startsWith(line.upper, "COMPILETWICE")) o.compileTwice = iniQuillonFlag(line);
  }
  for (const IniLine& line : iniSectionLines(iniText, "Compiler")) {
    const std::string& up = line.upper;
    auto number = [&]() { return static_cast<uint16_t>(iniNumber(line)); };
    if (startsWith(up, "LINESAFTER = ")) o.linesAfter = number();
    else if (startsWith(up, "TOPICTAB = ")) o.topicTab = number();
    else if (startsWith(up, "GENINDEX")) o.genIndex = iniCompilerFlag(line);
    else if (startsWith(up, "INDEXTAB = ")) o.indexTab = number();
    else if (startsWith(up, "INDEXPAGE = ")) o.indexPage = number();
    else if (startsWith(up, "CINDEXTOPIC = ")) o.indexTopic = quillon::iniText(line);
    else if (startsWith(up, "CINDEXTITLE = ")) o.indexTitle = quillon::iniText(line);
    else if (startsWith(up, "FIRSTSTART = ")) o.firstStart = number();
    else if (startsWith(up, "SECONDSTART = ")) o.secondStart = number();
    else if (startsWith(up, "FIRSTUP")) o.firstUp = iniCompilerFlag(line);
    else if (startsWith(up, "SECONDUP")) o.secondUp = iniCompilerFlag(line);
    else if (startsWith(up, "CREATEINCLUDE")) o.createInclude = iniCompilerFlag(line);
  }
}

}  // namespace quillon
