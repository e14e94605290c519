#include "cli/TerminalProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quillon {
namespace {

std::string contentOf(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

// Saving a project reports every topic: the terminal gets the title and a
// few redraws, not one line per topic, and the line is cleared at the end.
TEST(TerminalProgress, ManyReportsGiveFewRedraws) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  {
    TerminalProgress progress(f, true);
    progress.open("Saving topicfile...", 40, 6);
    for (int i = 1; i <= 20000; ++i) progress.text("\rSaving #" + std::to_string(i));
    progress.close();
  }
  std::string out = contentOf(f);
  std::fclose(f);
  EXPECT_EQ(out.rfind("\rSaving topicfile...", 0), 0u) << out.substr(0, 80);
  size_t draws = 0;
  for (size_t at = out.find("Saving #"); at != std::string::npos; at = out.find("Saving #", at + 1)) ++draws;
  EXPECT_LT(draws, 200u);
  EXPECT_EQ(out.back(), '\r');
  EXPECT_EQ(out.find_first_not_of(' ', out.rfind('\r', out.size() - 2) + 1), out.size() - 1);
}

}  // namespace
}  // namespace quillon
