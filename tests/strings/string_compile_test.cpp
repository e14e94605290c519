// The compile: ids given for the run, string.res read back by the
// framework's reader and by a reader of the byte layout, string.pas byte
// for byte in both forms, copies to the targets, failures said.
#include <gtest/gtest.h>

#include "StringsTestSupport.h"
#include "project/ProjectInfo.h"
#include "strings/StringCompiler.h"
#include "strings/StringListFile.h"
#include "tv/ResourceFile.h"

namespace {

using namespace quillon;
using namespace strings_test;

// Builds an entry with autoId left at its default.
TStringEntry entry(uint16_t id, std::string constant, std::string text = "t") {
  TStringEntry e;
  e.id = id;
  e.constant = std::move(constant);
  e.text = std::move(text);
  return e;
}

// The resource writer handed to compileStringTable. It stops at the first text the maker refuses,
// passing on the maker's error, and otherwise writes the whole list at once.
bool writeRes(const std::string& path, const std::vector<StringResourceText>& texts, std::string* error) {
  tv::TStrListMaker maker;
  for (const auto& t : texts)
    if (!maker.put(t.id, t.bytes)) {
      if (error) *error = maker.error();
      return false;
    }
  return tv::writeStringsResource(path, maker, error);
}

struct StringCompileTest : ::testing::Test {
  fs::path dir;
  TProjectInfo info;
  void SetUp() override {
    // Each test gets its own scratch directory, named after the test, and a stringtable project
    // named TAB.
    dir = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    info.name = "TAB";
    info.type = ptStringtable;
  }
  void TearDown() override { fs::remove_all(dir); }
  StringCompileResult compile(TStringEntryList& list, StringCompileOptions o = {}) {
    // Every compile in the fixture writes into the scratch directory through writeRes.
    return compileStringTable(dir.string(), "TAB", list, info, o, writeRes);
  }
};

TEST_F(StringCompileTest, IdsAreGivenForTheRunAndTakenBack) {
  TStringEntryList list;
  list.insert(entry(0, "A", "a"));
  list.insert(entry(0, "B", "b"));
  list.insert(entry(1, "C", "c"));
  // C holds id 1, so A and B, which have id 0, get 2 and 3 in list order, as string.pas and
  // string.res show.
  const StringCompileResult r = compile(list);
  ASSERT_TRUE(r.ok);
  const std::string pas = readBytes(dir / "string.pas");
  EXPECT_NE(pas.find("      srA                    = 2;\r\n"), std::string::npos);
  EXPECT_NE(pas.find("      srB                    = 3;\r\n"), std::string::npos);
  EXPECT_NE(pas.find("      srC                    = 1;\r\n"), std::string::npos);
  // After the run the given ids are taken back: both entries read 0 again and carry no auto-id
  // mark.
  EXPECT_EQ(list.at(0)->id, 0);
  EXPECT_EQ(list.at(1)->id, 0);
  EXPECT_FALSE(list.at(0)->autoId);
  auto res = tv::readStringsResource((dir / "string.res").string());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get(1), "c");
  EXPECT_EQ(res->get(2), "a");
  EXPECT_EQ(res->get(3), "b");
  // Gaps are used before larger ids.
  TStringEntryList gaps;
  for (uint16_t id : {1, 2, 4}) gaps.insert(entry(id, "K" + std::to_string(id)));
  gaps.insert(entry(0, "N1"));
  gaps.insert(entry(0, "N2"));
  ASSERT_TRUE(assignStringIds(gaps));
  // Ids 1, 2 and 4 are taken, so N1 gets the gap 3 and N2 the next free id, 5.
  EXPECT_EQ(gaps.at(0)->id, 3);
  EXPECT_EQ(gaps.at(1)->id, 5);
}

TEST_F(StringCompileTest, ResourceReadsBackByBothReadersWithEveryByte) {
  TStringEntryList list;
  // Each byte value from 1 to 255 in some text, control characters among them.
  for (int start = 1, id = 10; start < 256; start += 40, ++id) {
    std::string bytes;
    for (int b = start; b < std::min(start + 40, 256); ++b) bytes += static_cast<char>(b);
    list.insert(entry(static_cast<uint16_t>(id), "R" + std::to_string(id), controlToCaret(bytes)));
  }
  list.insert(entry(500, "Line", "one^M^Jtwo"));
  list.insert(entry(501, "Bell", "^G"));
  list.insert(entry(502, "NoText", ""));  // no text: not in the list, still a constant
  // A text of 255 characters, the longest one allowed, at a high id.
  list.insert(entry(20000, "Far", std::string(255, 'x')));
  ASSERT_TRUE(compile(list).ok);

  const std::string bytes = readBytes(dir / "string.res");
  auto framework = tv::readStringsResource((dir / "string.res").string());
  ASSERT_TRUE(framework);
  auto layout = LayoutReader(bytes).strings();
  ASSERT_TRUE(layout);
  size_t withText = 0;
  for (const TStringEntry& e : list.entries()) {
    const std::string want = caretToControl(e.text);
    // The framework's reader must give the caret-decoded bytes, and the empty text for the entry
    // that has none.
    EXPECT_EQ(framework->get(e.id), want) << e.id;
    if (e.text.empty()) continue;
    ++withText;
    ASSERT_TRUE(layout->count(e.id)) << e.id;
    EXPECT_EQ(layout->at(e.id), want) << e.id;
  }
  // The layout reader finds exactly the entries that have text, no more.
  EXPECT_EQ(layout->size(), withText);
  EXPECT_EQ(layout->at(500), "one\r\ntwo");
  EXPECT_EQ(layout->at(501), "\x07");
}

TEST_F(StringCompileTest, AnIdGivenTwiceKeepsTheFirstTextAndSaysSo) {
  TStringEntryList list;
  list.insert(entry(3, "X", "first"));
  list.insert(entry(3, "Y", "second"));
  const StringCompileResult r = compile(list);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 1u);
  // The warning names the entry that was dropped, Y, while the text of X stays in the resource.
  EXPECT_NE(r.warnings[0].find("Y"), std::string::npos);
  EXPECT_EQ(LayoutReader(readBytes(dir / "string.res")).strings()->at(3), "first");
}

TEST_F(StringCompileTest, PascalSourceByteForByte) {
  TStringEntryList list;
  list.insert(entry(7, "Hello", "Hi"));
  list.insert(entry(0, "Auto", "a"));
  // The nameless entry gives no constant line, and the constants come sorted by id, Auto at 1 and
  // then Hello at 7, while srcount counts all three entries.
  list.insert(entry(9, "", "nameless"));
  const std::string body =
      "Type  string10      = string[10];\r\n"
      "\r\n"
      "      tablearraytyp = array[1..1] of string10;\r\n"
      "\r\n"
      "Const srtablecount = 1;\r\n"
      "      srtable      : tablearraytyp =\r\n"
      "                     ('Strings');\r\n"
      "\r\n"
      "      srcount      = 3;\r\n"
      "\r\n"
      "      srAuto     = 1;\r\n"
      "      srHello    = 7;\r\n";
  StringCompileOptions unit;
  unit.constantWidth = 8;
  ASSERT_TRUE(compile(list, unit).ok);
  EXPECT_EQ(readBytes(dir / "string.pas"),
            "unit TAB;\r\n\r\ninterface\r\n\r\n" + body + "\r\nimplementation\r\n\r\nend.\r\n");
  StringCompileOptions include = unit;
  // The include form keeps the same body but has its own header and leaves out the unit, interface
  // and implementation lines.
  include.createInclude = true;
  ASSERT_TRUE(compile(list, include).ok);
  EXPECT_EQ(readBytes(dir / "string.pas"),
            "\r\n{ includefile for stringtable TAB.pas }\r\n\r\n" + body + "\r\n\r\n\r\n");
  // A constant wider than the column is not cut.
  TStringEntryList wide;
  wide.insert(entry(1, "AVeryLongConstantName", "x"));
  EXPECT_NE(stringPasText("T", wide, unit).find("      srAVeryLongConstantName = 1;\r\n"), std::string::npos);
}

TEST_F(StringCompileTest, CopiesToTargetsAndNamesFailures) {
  fs::create_directories(dir / "res");
  fs::create_directories(dir / "pas");
  // Targets are short paths, as the project setting keeps them.
  const fs::path saved = fs::current_path();
  fs::current_path(dir);
  // Targets are separated by semicolons; the second one has a 70-character directory name.
  info.copyHelpDir = "res/;" + std::string(70, 'd') + "/";
  writeBytes(dir / "blocker", "a file where a directory should be");
  // The second target passes through a plain file, so that copy cannot be made.
  info.copySymbDir = "pas/;blocker/deeper/";
  TStringEntryList list;
  list.insert(entry(1, "A", "a"));
  const StringCompileResult r = compile(list);
  fs::current_path(saved);
  EXPECT_EQ(readBytes(dir / "res" / "string.res"), readBytes(dir / "string.res"));
  EXPECT_EQ(readBytes(dir / "pas" / "string.pas"), readBytes(dir / "string.pas"));
  // Both files were written and two copies succeeded, yet the failed copies make the whole run not
  // ok.
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.resWritten && r.pasWritten);
  ASSERT_EQ(r.copyFailures.size(), 2u);
  EXPECT_EQ(r.copyFailures[0].target, std::string(70, 'd') + "/");  // too long a name is said, not passed over
  EXPECT_NE(r.copyFailures[1].target.find("blocker"), std::string::npos);
  // copied lists only the targets that succeeded, in the order they are given.
  EXPECT_EQ(r.copied, (std::vector<std::string>{"res/", "pas/"}));
}

TEST_F(StringCompileTest, ResourceFailuresAreReportedAndTheOldFileStays) {
  TStringEntryList list;
  list.insert(entry(1, "A", "a"));
  ASSERT_TRUE(compile(list).ok);
  const std::string before = readBytes(dir / "string.res");
  // More string space than a string list holds: refused before writing.
  TStringEntryList big;
  // 300 texts of 250 bytes, each with its length byte, need 300 × 251 = 75,300 bytes, more than
  // the 16-bit space field of a string list can hold.
  for (uint16_t i = 1; i <= 300; ++i) big.insert(entry(i, "C" + std::to_string(i), std::string(250, 'x')));
  StringCompileResult r = compile(big);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.resWritten);
  EXPECT_TRUE(r.pasWritten);
  // string.pas is still written, but string.res keeps the bytes of the earlier compile.
  EXPECT_EQ(readBytes(dir / "string.res"), before);
  // A writer that fails is said, not passed over.
  r = compileStringTable(dir.string(), "TAB", list, info, {},
                         [](const std::string&, const std::vector<StringResourceText>&, std::string* e) {
                           *e = "disk full";
                           return false;
                         });
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].find("disk full"), std::string::npos);
}

}  // namespace
