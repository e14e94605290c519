#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "support/TempDir.h"

namespace quillon::testing {

// Compiles help sources of a project "P" in a scratch working directory.
class CompilerTest : public ::testing::Test {
 protected:
  CompileResult compile(const std::string& source) {
    writeText("P/P.TXT", source);
    return compileWritten();
  }
  // Compiles P/P.TXT as it stands.
  CompileResult compileWritten() {
    CompileTarget t{"P", "P", "", ""};
    NoProgress progress;
    return compileHelp(t, options, expected, progress);
  }
  std::unique_ptr<THelpFile> help() { return openHelpFile("P/P.HLP"); }
  // The whole text of the topic with that context number.
  std::string topicText(uint16_t ctx) {
    auto h = help();
    if (!h) return "<no help file>";
    auto t = h->getTopic(ctx);
    std::string s;
    for (const auto& p : t->paragraphs()) s += p.text;
    return s;
  }
  uint16_t numberOf(const std::string& pasText, const std::string& name);

  TempDir dir;
  CompilerOptions options;
  uint32_t expected = 0;
};

// The number a constants file gives a name, or 0.
inline uint16_t constantNumber(const std::string& pas, const std::string& name) {
  std::string key = "  hc" + name + " ";
  size_t p = pas.find(key);
  if (p == std::string::npos) return 0;
  size_t eq = pas.find(" = ", p);
  return static_cast<uint16_t>(std::stoul(pas.substr(eq + 3)));
}

}  // namespace quillon::testing
