// STRINGTABLE blocks of resource scripts in the forms real scripts have.
#include <gtest/gtest.h>

#include "strings/RcImport.h"

namespace {

using namespace quillon;

// A plain copy of an entry's id, constant and text, so whole lists can be compared and printed in
// failure messages.
struct Want {
  uint16_t id;
  std::string constant, text;
};

std::vector<Want> entries(const TStringEntryList& list) {
  std::vector<Want> out;
  // Entries are copied in the list's own order, which the expected vectors follow.
  for (const TStringEntry& e : list.entries()) out.push_back({e.id, e.constant, e.text});
  return out;
}

// EXPECT_EQ on vectors of Want needs both this equality and the stream output below.
bool operator==(const Want& a, const Want& b) { return a.id == b.id && a.constant == b.constant && a.text == b.text; }
std::ostream& operator<<(std::ostream& o, const Want& w) { return o << w.id << "/" << w.constant << "/" << w.text; }

TEST(RcImport, FormsOfRealScripts) {
  // Numeric ids get the constant "sr" plus the id, and 65537 wraps to 65537 - 65536 = 1. Symbolic
  // ids keep id 0, with the name as constant, and follow the list's order, so IDS_BYE comes before
  // IDS_HELLO. A literal caret is stored as ^ followed by byte 0x9E, and caret decoding turns that
  // pair back into one caret. An id alone on its line, like 2, does not take the text of the next
  // id.
  const struct {
    const char* name;
    std::string script;
    std::vector<Want> want;
  } cases[] = {
      {"number, comma, tab, quoted text", "STRINGTABLE\r\nBEGIN\r\n100,\t\"Hello\"\r\nEND\r\n", {{100, "sr100", "Hello"}}},
      {"hexadecimal ids", "STRINGTABLE\nBEGIN\n$1F \"a\"\n0x20, \"b\"\nEND\n", {{31, "sr31", "a"}, {32, "sr32", "b"}}},
      {"ids wrap at 16 bits", "STRINGTABLE\nBEGIN\n65537 \"w\"\nEND\n", {{1, "sr1", "w"}}},
      {"braces and options", "STRINGTABLE DISCARDABLE\nLANGUAGE 9, 1\n{\n  1 \"one\"\n}\n", {{1, "sr1", "one"}}},
      {"several blocks, menus and dialogs between",
       "#include \"res.h\"\n"
       "MAIN MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"E&xit\", 1\n  END\nEND\n"
       "STRINGTABLE\nBEGIN\n  1, \"one\"\nEND\n"
       "ABOUT DIALOG 0, 0, 100, 50\nBEGIN\n  LTEXT \"About\", -1, 5, 5, 90, 8\nEND\n"
       "STRINGTABLE\nBEGIN\n  2, \"two\"\nEND\n",
       {{1, "sr1", "one"}, {2, "sr2", "two"}}},
      {"escapes become control characters in caret notation",
       "STRINGTABLE\nBEGIN\n1 \"a\\tb\\nc\\\\d\\\"e\\x41\\101\"\nEND\n",
       {{1, "sr1", "a^Ib^Jc\\d\"eAA"}}},
      {"doubled quotes", "STRINGTABLE\nBEGIN\n1 \"say \"\"hi\"\"\"\nEND\n", {{1, "sr1", "say \"hi\""}}},
      {"a caret of the script stays a caret", "STRINGTABLE\nBEGIN\n1 \"x^y\"\nEND\n", {{1, "sr1", "x^\x9Ey"}}},
      {"comments", "STRINGTABLE // the texts\nBEGIN\n// 7 \"no\"\n1 \"yes\" // a note\n/* 8 \"no\"\n9 \"no\" */ 2 \"also\"\nEND\n",
       {{1, "sr1", "yes"}, {2, "sr2", "also"}}},
      {"a comment marker inside a string is text", "STRINGTABLE\nBEGIN\n1 \"http://x/*y*/\"\nEND\n",
       {{1, "sr1", "http://x/*y*/"}}},
      {"a text with END in it is imported and ends nothing",
       "STRINGTABLE\nBEGIN\n1 \"Send\"\n2 \"END of file\"\nEND\n3 \"outside\"\n",
       {{1, "sr1", "Send"}, {2, "sr2", "END of file"}}},
      {"the string on the line after its id", "STRINGTABLE\nBEGIN\n1,\n   \"next line\"\n2\n3 \"three\"\nEND\n",
       {{1, "sr1", "next line"}, {3, "sr3", "three"}}},
      {"symbolic ids become constants numbered by the compiler",
       "STRINGTABLE\nBEGIN\nIDS_HELLO \"Hello\"\nIDS_BYE, \"Bye\"\nEND\n",
       {{0, "IDS_BYE", "Bye"}, {0, "IDS_HELLO", "Hello"}}},
      {"adjacent literals and wide strings", "STRINGTABLE\nBEGIN\n1 \"ab\" \"cd\"\n2 L\"wide\"\nEND\n",
       {{1, "sr1", "abcd"}, {2, "sr2", "wide"}}},
      {"a number alone or an empty text adds nothing", "STRINGTABLE\nBEGIN\n5\n6 \"\"\nEND\n", {}},
      {"unquoted text", "STRINGTABLE\nBEGIN\n4 plain words\nEND\n", {{4, "sr4", "plain words"}}},
      {"a second string of one id is dropped", "STRINGTABLE\nBEGIN\n1 \"a\"\n1 \"b\"\nEND\n", {{1, "sr1", "a"}}},
      {"STRINGTABLE inside a name is no block", "#define IDS_STRINGTABLE_FIRST 1\n1 \"no\"\n", {}},
  };
  for (const auto& c : cases) {
    // Each case starts on an empty list, so the count of added entries equals the expected
    // entries, and no case may be damaged.
    TStringEntryList list;
    RcImportResult r = importRcStrings(c.script, list);
    EXPECT_EQ(entries(list), c.want) << c.name;
    EXPECT_EQ(r.added, c.want.size()) << c.name;
    EXPECT_FALSE(r.damaged()) << c.name;
  }
}

TEST(RcImport, LongLinesAreCutAtTheTextLimitWithANote) {
  TStringEntryList list;
  const std::string text(400, 'x');
  // The 400 x's are cut to 255. In the second text, 254 y's plus \n would need the pair ^J at
  // places 255 and 256, so the whole pair is dropped.
  RcImportResult r = importRcStrings("STRINGTABLE\nBEGIN\n1 \"" + text + "\"\n2 \"" + std::string(254, 'y') + "\\n\"\nEND\n", list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.at(0)->text, std::string(255, 'x'));
  // A caret pair is never cut in half.
  EXPECT_EQ(list.at(1)->text, std::string(254, 'y'));
  ASSERT_EQ(r.problems.size(), 2u);
  EXPECT_EQ(r.problems[0].line, 3);
  EXPECT_FALSE(r.damaged());
}

TEST(RcImport, DamagedScriptsNameTheirLines) {
  const struct {
    std::string script;
    std::vector<int> errorLines;
    size_t added;
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n1 \"open\n2 \"ok\"\nEND\n", {3}, 1},
      {"STRINGTABLE\nBEGIN\n1 \"a\"\n", {1}, 1},        // no END
      {"x\nSTRINGTABLE\n1 \"a\"\n", {2}, 0},             // no BEGIN
  };
  for (const auto& c : cases) {
    TStringEntryList list;
    RcImportResult r = importRcStrings(c.script, list);
    std::vector<int> lines;
    // Only problems marked as errors are counted here, and notes are passed over.
    for (const auto& p : r.problems)
      if (p.error) lines.push_back(p.line);
    EXPECT_EQ(lines, c.errorLines) << c.script;
    EXPECT_EQ(r.added, c.added) << c.script;
    EXPECT_TRUE(r.damaged());
  }
}

TEST(RcImport, KeysAlreadyInTheListStay) {
  TStringEntryList list;
  TStringEntry old;
  old.id = 1;
  old.constant = "sr1";
  old.text = "kept";
  list.insert(old);
  // Key (1, sr1) is already in the list, so its text stays "kept" and only id 2 is added.
  RcImportResult r = importRcStrings("STRINGTABLE\nBEGIN\n1 \"new\"\n2 \"two\"\nEND\n", list);
  EXPECT_EQ(r.added, 1u);
  EXPECT_EQ(list.at(0)->text, "kept");
}

TEST(RcImport, UnescapeTable) {
  const struct {
    std::string in, out;
  } cases[] = {{"\\r\\n", "\r\n"}, {"\\0", std::string(1, '\0')}, {"\\x", "x"}, {"\\q", "q"}, {"a\"\"b", "a\"b"},
               {"\\", "\\"}};
  for (const auto& c : cases) EXPECT_EQ(rcUnescape(c.in), c.out) << c.in;
}

}  // namespace
