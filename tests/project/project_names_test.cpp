/*
 * Tables of names with the NameCheck each must give. checkProjectName accepts one to eight
 * characters such as letters, digits and an inner "+" or "-", and refuses path and drive signs,
 * dots, blanks, "_", "]", a leading sign, a byte above 127 and NUL. checkNameLine accepts up to
 * 255 bytes, bytes above 127 included, and refuses control characters and DEL.
 */
#include <gtest/gtest.h>

#include "project/ProjectNames.h"

namespace quillon {
namespace {

TEST(ProjectNames, ProjectNamesAreDirectoryNamesOfTheirOwn) {
  struct Case {
    std::string name;
    NameCheck check;
  } cases[] = {
      {"DEMO", NameCheck::ok},          {"a+b-1", NameCheck::ok},        {"12345678", NameCheck::ok},
      {"", NameCheck::empty},           {"123456789", NameCheck::tooLong}, {"..", NameCheck::badCharacter},
      {"../x", NameCheck::badCharacter}, {"a/b", NameCheck::badCharacter}, {"a\\b", NameCheck::badCharacter},
      {"/tmp", NameCheck::badCharacter}, {"C:X", NameCheck::badCharacter}, {"a.b", NameCheck::badCharacter},
      {"a b", NameCheck::badCharacter}, {"-x", NameCheck::badCharacter},  {"+x", NameCheck::badCharacter},
      {"a_b", NameCheck::badCharacter},  // "_" ends the name on a desktop line of quillon.ini
      {"\x84hnlich", NameCheck::badCharacter},  // CP437 umlaut: folds onto another name in upper case
      {"a]b", NameCheck::badCharacter},  {std::string("a\0b", 3), NameCheck::badCharacter},
  };
  // The limits are exact: eight characters pass and nine give tooLong, while an empty name gives
  // empty rather than a length error.
  for (const Case& c : cases) EXPECT_EQ(checkProjectName(c.name), c.check) << c.name;
}

TEST(ProjectNames, NameLinesHoldNoControlCharacters) {
  struct Case {
    std::string line;
    NameCheck check;
  } cases[] = {
      {"Start", NameCheck::ok},
      {"Index,hcIndex=99 \x8e\xfa", NameCheck::ok},
      {std::string(255, 'x'), NameCheck::ok},
      {"", NameCheck::empty},
      {std::string(256, 'x'), NameCheck::tooLong},
      {"One\r\n.TOPIC Two", NameCheck::badCharacter},
      {"One\nTwo", NameCheck::badCharacter},
      {"Tab\tbed", NameCheck::badCharacter},
      {"Del\x7f", NameCheck::badCharacter},
      {std::string("Nul\0", 4), NameCheck::badCharacter},
  };
  // For name lines the limit is 255 bytes; 256 gives tooLong, and a line break, tab, DEL or NUL
  // gives badCharacter.
  for (const Case& c : cases) EXPECT_EQ(checkNameLine(c.line), c.check) << c.line;
}

}  // namespace
}  // namespace quillon
