// Case conversion, numbers, dates, base 36, status texts, settings lines.
#include <gtest/gtest.h>

#include "common/Base36.h"
#include "common/CaseConversion.h"
#include "common/Cp437.h"
#include "common/DateTime.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/TextPosition.h"

namespace quillon {
namespace {

// Each pair must map both ways: upCase of the small letter gives the capital, and loCase of the
// capital gives the same small letter back, for ASCII letters and for the listed codes above 127.
TEST(CaseConversion, Cp437Letters) {
  struct {
    unsigned char small, capital;
  } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {129, 154}, {130, 144}, {132, 142}, {134, 143},
               {135, 128}, {145, 146}, {148, 153}, {164, 165}};
  for (auto p : pairs) {
    EXPECT_EQ(upCase(p.small), p.capital) << int(p.small);
    EXPECT_EQ(loCase(p.capital), p.small) << int(p.capital);
  }
  // Accented letters without a capital of their own become the plain capital.
  struct {
    unsigned char c;
    char up;
  } plain[] = {{131, 'A'}, {133, 'A'}, {160, 'A'}, {166, 'A'}, {136, 'E'}, {138, 'E'}, {139, 'I'},
               {161, 'I'}, {147, 'O'}, {167, 'O'}, {150, 'U'}, {163, 'U'}, {152, 'Y'}};
  // Only upCase is checked for these letters, because loCase leaves such a code as it is, as the
  // check on 131 below shows.
  for (auto p : plain) EXPECT_EQ(upCase(p.c), static_cast<unsigned char>(p.up)) << int(p.c);
  EXPECT_EQ(loCase('A'), 'a');
  EXPECT_EQ(loCase(131), 131);  // stays
  EXPECT_EQ(upCase('1'), '1');
  // upperCase applies upCase to each byte, so \x81 becomes \x9a (129 to 154, a pair listed above)
  // while a, b and z become capitals.
  EXPECT_EQ(upperCase("ab\x81z"), "AB\x9aZ");
  EXPECT_TRUE(equalNoCase("Close", "cLOSE"));
  // A negative result means the first text sorts first with case ignored; a text that is a prefix
  // of the other sorts first, so "ab" comes before "ABC".
  EXPECT_LT(compareNoCase("apple", "Banana"), 0);
  EXPECT_LT(compareNoCase("ab", "ABC"), 0);
}

TEST(Numbers, DecimalAndHexStopAtTheFirstOtherCharacter) {
  struct {
    const char* text;
    int64_t value;
    size_t length;
    bool valid;
  } cases[] = {{"123", 123, 3, true},   {"$800", 2048, 4, true}, {"$ff", 255, 3, true},
               {"12ab", 12, 2, true},   {"$", 0, 0, false},      {"", 0, 0, false},
               {"x1", 0, 0, false},     {"$1G", 1, 2, true}};
  // A leading "$" switches to hexadecimal, and reading stops at the first character that is no
  // digit of that base. "$1G" gives 1 with length 2, the "$" included, and "12ab" gives 12 with
  // length 2. A lone "$", an empty text or a leading letter is invalid, with value and length 0.
  for (auto c : cases) {
    ParsedNumber n = parseNumber(c.text);
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.length, c.length) << c.text;
    EXPECT_EQ(n.valid, c.valid) << c.text;
  }
  EXPECT_EQ(numberValueSkipBlanks("   42x"), 42);
  // The width is a minimum and never cuts digits off, so 0x1AB with width 2 still gives three
  // digits.
  EXPECT_EQ(hexText(0x5, 2), "05");
  EXPECT_EQ(hexText(0x1AB, 2), "1AB");
  // Sixty nines do not fit in int64_t, and the value must stay positive rather than wrap around.
  EXPECT_GT(parseNumber(std::string(60, '9')).value, 0);  // saturates, no overflow
}

TEST(DateTime, PatternsArePaddedToTheirRuns) {
  // Each run of a pattern letter is filled with its value, padded with zeros to the run's length;
  // "yy" keeps the last two digits of 2026 and "yyyy" keeps all four.
  DateTimeValue v{2026, 3, 7, 9, 5, 1};
  EXPECT_EQ(formatDate("dd.mm.yy", v), "07.03.26");
  EXPECT_EQ(formatDate("dd.mm.yyyy", v), "07.03.2026");
  EXPECT_EQ(formatTime("hh:mm:ss", v), "09:05:01");
}

TEST(Base36, Names) {
  // Digits run from 0 to 9 and then from A to Z, so 35 is the last single digit and 36 rolls over
  // to "10".
  EXPECT_EQ(toBase36(0), "0");
  EXPECT_EQ(toBase36(35), "Z");
  EXPECT_EQ(toBase36(36), "10");
  // 46655 is 36 cubed minus one, the largest three-digit value "ZZZ", and it is set between "TO"
  // and ".IC".
  EXPECT_EQ(topicFileName(46655), "TOZZZ.IC");
}

TEST(Messages, CompilerTable) {
  // Code 0 has no message, and code 108 appends its argument, here a topic name. An unknown code
  // gets a fixed fallback text and help context 0. Of the codes checked, only 1000 is fatal.
  EXPECT_EQ(compilerMessage(0), "");
  EXPECT_EQ(compilerMessage(108, "Intro"), "Redefinition of topic: Intro");
  EXPECT_EQ(compilerMessage(115), "Keyword .TOPIC missing");
  EXPECT_EQ(compilerHelpContext(120), 60003);
  EXPECT_EQ(compilerMessage(999), "this is an unknown errorcode. please report!");
  EXPECT_EQ(compilerHelpContext(999), 0);
  EXPECT_TRUE(isFatalCode(1000));
  EXPECT_FALSE(isFatalCode(1001));
  EXPECT_FALSE(isFatalCode(0));
}

TEST(Progress, StatusTextWithoutMarks) {
  // Each \r becomes \n, each \x03 is dropped, and the four characters "#$2f" disappear.
  EXPECT_EQ(plainStatusText("\r\x03Page 1\r#$2f\x03xx"), "\nPage 1\nxx");
}

TEST(IniReader, SectionsAndValues) {
  std::string ini =
      "[Quillon]\r\n  SplitByTopic = 1\r\nsplitbytopic = ja\r\n[Other]\r\nX = 1\r\n"
      "[COMPILER]\r\nGenIndex = 1\r\nIndexPage = $10\r\nCIndexTitle = My  title\r\n[quillon]\r\nMore = yes\r\n";
  // Section names match without regard to case, and lines are collected from every section with
  // that name: two lines from [Quillon] and one from [quillon]. Leading blanks are trimmed, and
  // upper holds the line in capitals.
  auto q = iniSectionLines(ini, "Quillon");
  ASSERT_EQ(q.size(), 3u);
  // In this section both "1" and "ja" count as set.
  EXPECT_TRUE(iniQuillonFlag(q[0]));
  EXPECT_TRUE(iniQuillonFlag(q[1]));
  EXPECT_EQ(q[0].upper, "SPLITBYTOPIC = 1");
  auto c = iniSectionLines(ini, "Compiler");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_FALSE(iniCompilerFlag(c[0]));  // "1" is no "yes" here
  // iniNumber accepts the "$" hexadecimal form, so "$10" gives 16.
  EXPECT_EQ(iniNumber(c[1]), 16);
  // The value after the equals sign keeps its inner double blank.
  EXPECT_EQ(iniText(c[2]), "My  title");
}

TEST(TextPosition, LinesAndColumns) {
  // \r\n, a lone \r and a lone \n each end one line, so this text has four lines, and offsets past
  // its end stay on the last line.
  std::string t = "ab\r\ncd\ref\ng";
  EXPECT_EQ(lineColumnAt(t, 0).line, 1);
  EXPECT_EQ(lineColumnAt(t, 5).line, 2);
  EXPECT_EQ(lineColumnAt(t, 5).column, 2);
  EXPECT_EQ(lineColumnAt(t, 7).line, 3);
  EXPECT_EQ(lineColumnAt(t, 10).line, 4);
  EXPECT_EQ(lineColumnAt(t, 1000).line, 4);
}

// The one table of the terminal and of text for people: what each code
// shows as, and the way back from Unicode.
TEST(Cp437, EachCodeShowsAsOneCharacterAndComesBack) {
  struct {
    unsigned char code;
    char32_t shown;
  } cases[] = {
      {0, U' '},          {1, U'\u263A'},     {3, U'\u2665'},    {9, U'\u25CB'},    {10, U'\u25D9'},
      {13, U'\u266A'},    {27, U'\u2190'},    {31, U'\u25BC'},   {32, U' '},        {'A', U'A'},
      {'~', U'~'},        {127, U'\u2302'},   {128, U'\u00C7'},  {129, U'\u00FC'},  {176, U'\u2591'},
      {201, U'\u2554'},   {205, U'\u2550'},   {224, U'\u03B1'},  {240, U'\u2261'},  {254, U'\u25A0'},
      {255, U'\u00A0'},
  };
  // Code 0 shows as a blank, just as 32 does, so the way back from that blank gives 32; every
  // other listed code comes back as itself.
  for (const auto& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.code), c.shown) << int(c.code);
    EXPECT_EQ(unicodeToCp437(c.shown), c.code == 0 ? 32 : c.code) << int(c.code);
  }
  // Every code but the blank 0 has a character of its own.
  for (int c = 1; c < 256; ++c) EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(c))), c) << c;
}

TEST(Cp437, UnicodeBackToCodes) {
  struct {
    char32_t u;
    int code;
  } cases[] = {
      {U'\0', 0},       {U'\t', 9},       {U'\x1b', 27},      {U'\x7f', 127},   {U'\u2302', 127},
      {U'\u263A', 1},   {U'\u00E9', 0x82}, {U'\u2588', 0xDB}, {U'\u00A0', 255}, {U'\u20AC', -1},
      {U'\uFFFD', -1},  {U'\U0001F600', -1}, {U'\u00C0', -1},
  };
  // Characters below 32 and 127 map back to their own codes, and so do their pictures. Characters
  // outside the table, such as the euro sign, U+FFFD or an emoji, give -1.
  for (const auto& c : cases) EXPECT_EQ(unicodeToCp437(c.u), c.code) << std::hex << uint32_t(c.u);
}

TEST(Cp437, ControlCodesInCellsAndInTextForPeople) {
  struct {
    std::string in, cells, text;
  } cases[] = {
      {"A\xcd\xdf", "A\u2550\u2580", "A\u2550\u2580"},
      // Lines keep their shape in text; cells show pictures.
      {"a\rb\nc\td", "a\u266Ab\u25D9c\u25CBd", "a\rb\nc\td"},
      // No byte of a file reaches the terminal as a control: ESC, bell, NUL, DEL.
      {"\x1b[2J\x07", "\u2190[2J\u2022", "\u2190[2J\u2022"},
      {std::string("x\0y", 3), "x y", "x y"},
      {"\x7f\x03", "\u2302\u2665", "\u2302\u2665"},
      {"\x81" "ber \xff", "\u00FCber \u00A0", "\u00FCber \u00A0"},
  };
  // The two conversions differ only in \r, \n and \t, which the text form keeps and the cell form
  // shows as pictures.
  for (const auto& c : cases) {
    EXPECT_EQ(cp437ToUtf8(c.in), c.cells) << c.in;
    EXPECT_EQ(cp437TextToUtf8(c.in), c.text) << c.in;
  }
  std::string four;
  // A code point above U+FFFF takes four UTF-8 bytes.
  appendUtf8(four, U'\U0001F600');
  EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace quillon
