// The constant scanner: the line rules of const sections, the table and
// its lookups, the search list with its patterns, and sources that are
// no Pascal at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "ScannerTestSupport.h"
#include "scanner/ConstantScanner.h"

namespace {

using namespace quillon;
using namespace scanner_test;

std::vector<std::string> scanText(const std::string& text, ScanMode mode) {
  TConstantTable table;
  ConstantLineScanner scanner(mode, nullptr, &table);
  scanPascalText(text, scanner);
  return entries(table);
}

struct LineCase {
  const char* what;
  const char* text;
  ScanMode mode;
  std::vector<std::string> found;
};

// Each row is scanned with a fresh table, so one row's definitions never count as an earlier first
// definition for another row; the rows cover when a line opens or ends a const section and which
// lines within one are taken.
TEST(ConstantLines, DefinitionsAndSections) {
  // Each row uses the mode whose name prefix it looks for: cm names for the command table, hc
  // names for the help context table.
  const auto cm = ScanMode::commandTable, hc = ScanMode::helpContextTable;
  const LineCase cases[] = {
      {"const on the same line", "const cmOpen = 100;\n", cm, {"cmOpen=100"}},
      {"a colon anywhere on the line", "const\n  cmOpen = 100; { see: below }\n", cm, {}},
      {"typed constant", "const\n  cmOpen : Word = 100;\n", cm, {}},
      {"no blanks, capitals", "CONST\nCMOPEN=100;\n", cm, {"CMOPEN=100"}},
      {"expression kept as text", "const\n  hcFile = hcBase + 1;\n", hc, {"hcFile=hcBase + 1"}},
      {"var ends the section until the next const",
       "const\n cmA = 1;\nvar\n cmB = 2;\nconst cmC = 3;\n cmD = 4;\n",
       cm,
       {"cmA=1", "cmC=3", "cmD=4"}},
      {"type, interface, implementation and a lone end end it too",
       "const cmA = 1;\ntype\n cmB = 2;\nconst cmC = 3;\ninterface\n cmD = 4;\nconst cmE = 5;\n"
       "implementation\n cmF = 6;\nconst cmG = 7;\nend\n cmH = 8;\n",
       cm,
       {"cmA=1", "cmC=3", "cmE=5", "cmG=7"}},
      {"end; is no lone end", "const\n cmA = 1;\nend;\n cmB = 2;\n", cm, {"cmA=1", "cmB=2"}},
      {"keywords only as whole words", "constant cmA = 1;\nconst\nvariant\n cmB = 2;\n", cm, {"cmB=2"}},
      {"outside any const section", "cmA = 1;\n", cm, {}},
      {"the mode's prefix only", "const\n hcA = 1;\n cmB = 2;\n", hc, {"hcA=1"}},
      {"prefix in any case", "const\n Cmx = 1;\n cMy = 2;\n", cm, {"Cmx=1", "cMy=2"}},
      {"no semicolon, or = after it", "const\n cmA = 1\n cmB; = 2;\n", cm, {}},
      {"first definition of a line only", "const cmA = 1; cmB = 2;\n", cm, {"cmA=1"}},
      {"value trimmed of blanks", "const\n   cmA   =    $1F   ;\n", cm, {"cmA=$1F"}},
      {"empty value text is absent", "const\n cmA = ;\n", cm, {"cmA"}},
      {"CR LF and tabs", "\tconst\r\n\tcmA\t=\t7;\r\n", cm, {"cmA=7"}},
      {"first definition of a name wins", "const\n cmA = 1;\n cmA = 2;\n", cm, {"cmA=1"}},
      {"last line without line end", "const\n cmA = 1;", cm, {"cmA=1"}},
  };
  // The row's label goes with any failure, and the loop goes on, so every failing row is reported.
  for (const LineCase& c : cases) EXPECT_EQ(scanText(c.text, c.mode), c.found) << c.what;
}

TEST(ConstantLines, NamesGoIntoASortedPickList) {
  PickList names;
  ConstantLineScanner scanner(ScanMode::commandNames, &names, nullptr);
  // cmA is defined twice, and the list keeps it only once.
  scanPascalText("const\n cmZ = 1;\n cmA = 2;\n CMB = 3;\n cmA = 4;\n", scanner);
  // The list is sorted by byte value, so capitals come before small letters: CMB sorts ahead of
  // cmA.
  EXPECT_EQ(names.items(), (std::vector<std::string>{"CMB", "cmA", "cmZ"}));
  EXPECT_FALSE(names.insert("cmZ"));
  // Names that differ only in case are separate items, so cmB goes in beside CMB and lands between
  // cmA and cmZ.
  EXPECT_TRUE(names.insert("cmB"));
  EXPECT_EQ(names.items(), (std::vector<std::string>{"CMB", "cmA", "cmB", "cmZ"}));
}

TEST(ConstantTable, OrderDuplicatesAndIndex) {
  TConstantTable t;
  // Only a second cmOpen with the same case is refused; CMOPEN is a new entry, and so is an empty
  // name.
  EXPECT_TRUE(t.registerConstant("cmOpen", "5", false));
  EXPECT_TRUE(t.registerConstant("", "1", true));
  EXPECT_TRUE(t.registerConstant("CMOPEN", "100", false));
  EXPECT_FALSE(t.registerConstant("cmOpen", "7", true));
  EXPECT_TRUE(t.registerConstant("cmNone", "", true));
  // The empty value of cmNone becomes no value at all, and the generated empty name stands last.
  EXPECT_EQ(entries(t), (std::vector<std::string>{"CMOPEN=100", "cmNone", "cmOpen=5", "=1"}));
  EXPECT_TRUE(t.at(3)->generated);
  EXPECT_FALSE(t.at(1)->value.has_value());
  // An index past the end gives nullptr rather than failing.
  EXPECT_EQ(t.at(4), nullptr);
}

// Lookup ignores case, and of the names that differ only in case, the one that sorts first
// supplies the value. Values that are expressions, have trailing letters or do not fit 32 bits
// read as 0. An absent value or an unknown name gives -1; $1F reads as 31.
TEST(ConstantTable, Lookup) {
  TConstantTable t;
  t.registerConstant("cmOpen", "5", false);
  t.registerConstant("CMOPEN", "100", false);  // sorts first: its value counts
  t.registerConstant("hcFile", "hcBase + 1", false);
  t.registerConstant("cmHex", "$1F", false);
  t.registerConstant("cmNeg", "-3", false);
  t.registerConstant("cmTrail", "12abc", false);
  t.registerConstant("cmNone", "", false);
  t.registerConstant("cmHuge", "99999999999", false);
  const std::pair<const char*, int32_t> cases[] = {
      {"cmopen", 100}, {"hcfile", 0},  {"CMHEX", 31},  {"cmNeg", -3},
      {"cmTrail", 0},  {"cmNone", -1}, {"cmGone", -1}, {"cmHuge", 0},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(t.lookup(name), value) << name;
}

TEST(ConstantTable, CopiesAndMovesKeepTheirOwnIndex) {
  auto made = std::make_unique<TConstantTable>();
  made->registerConstant("cmB", "2", false);
  made->registerConstant("cmA", "1", false);
  EXPECT_EQ(made->lookup("CMA"), 1);  // builds the caches
  TConstantTable copy = *made;
  TConstantTable assigned;
  assigned = *made;
  // The source and its caches are gone, so the copy and the assigned table can answer only from
  // their own index.
  made.reset();
  for (TConstantTable* t : {&copy, &assigned}) {
    EXPECT_EQ(t->lookup("cmb"), 2);
    EXPECT_EQ(t->at(0)->name, "cmA");
  }
  TConstantTable moved = std::move(copy);
  // A name added after the move must reach the moved table's index, or lookup would miss cmC.
  moved.registerConstant("cmC", "3", false);
  EXPECT_EQ(moved.lookup("cmc"), 3);
  EXPECT_EQ(entries(moved), (std::vector<std::string>{"cmA=1", "cmB=2", "cmC=3"}));
}

TEST(ConstantTable, NextFreeNumber) {
  TConstantTable t;
  // Counting starts at 100 when the start given is lower; 120 is free, so it comes back as it is.
  EXPECT_EQ(t.nextFreeNumber(0), 100);
  EXPECT_EQ(t.nextFreeNumber(120), 120);
  // This takes every number from 100 to 254, 155 entries, so any start up to 254 goes on to 1000.
  for (int v = 100; v <= 254; ++v) t.registerConstant("cm" + std::to_string(v), std::to_string(v), false);
  EXPECT_EQ(t.nextFreeNumber(1), 1000);
  EXPECT_EQ(t.nextFreeNumber(254), 1000);
  t.registerConstant("cmHex", "$3E8", false);  // 1000
  t.registerConstant("cmExpr", "cmBase + 1", false);
  // The hex value of cmHex takes 1000, so 1001 is next; the expression value takes no number.
  EXPECT_EQ(t.nextFreeNumber(100), 1001);
  EXPECT_EQ(t.nextFreeNumber(300), 300);  // above 254 the count goes on from the start
}

TEST(ConstantValue, Forms) {
  // Decimal is read as signed 32 bits, so -2147483648 fits and 2147483648 does not. Hex after $ is
  // read as a 32-bit pattern, so $FFFFFFFF is -1, and nine hex digits are too many. A bare $,
  // empty text and expressions give no value.
  EXPECT_EQ(constantValue("  42"), 42);
  EXPECT_EQ(constantValue("$ff"), 255);
  EXPECT_EQ(constantValue("$FFFFFFFF"), -1);
  EXPECT_EQ(constantValue("-2147483648"), INT32_MIN);
  EXPECT_EQ(constantValue("2147483648"), std::nullopt);
  EXPECT_EQ(constantValue("$100000000"), std::nullopt);
  EXPECT_EQ(constantValue("$"), std::nullopt);
  EXPECT_EQ(constantValue(""), std::nullopt);
  EXPECT_EQ(constantValue("1 + 1"), std::nullopt);
}

// ----------------------------------------------------------- search list

using SearchTest = ScratchTest;

TEST_F(SearchTest, DefaultListAndSeparators) {
  // Blanks around items are trimmed, backslashes become slashes and the empty items between ;; are
  // dropped; the case of the patterns is kept.
  write("project.ini", menuProjectIni("APP") + menuProjectIni("LIST", " SRC\\*.PAS ; units/main.pp;;"));
  // Without a SearchPasFiles line the project's own directory is searched for *.pas and *.inc.
  EXPECT_EQ(searchList(work(), "APP"), (std::vector<std::string>{"APP/*.pas", "APP/*.inc"}));
  EXPECT_EQ(searchList(work(), "LIST"), (std::vector<std::string>{"SRC/*.PAS", "units/main.pp"}));
  // A project that is not there (or not a menu project) scans the default.
  EXPECT_EQ(searchList(work(), "OTHER"), (std::vector<std::string>{"OTHER/*.pas", "OTHER/*.inc"}));
}

TEST_F(SearchTest, DefaultListFindsPasAndIncOfTheProject) {
  write("project.ini", menuProjectIni("APP"));
  write("APP/b.pas", "const cmB = 2;\n");
  write("APP/a.INC", "const cmA = 1;\n");
  write("APP/c.txt", "const cmC = 3;\n");
  write("other/d.pas", "const cmD = 4;\n");
  RecordingProgress progress;
  TConstantTable table;
  // The extension matches in any case, so a.INC is taken, while c.txt and files outside APP are
  // not.
  scanConstants(work(), "APP", ScanMode::commandTable, table, progress);
  EXPECT_EQ(entries(table), (std::vector<std::string>{"cmA=1", "cmB=2"}));
  EXPECT_EQ(progress.title, "Parsing pascalfiles...");
  EXPECT_EQ(progress.width, 60);
  EXPECT_EQ(progress.height, 5);
  EXPECT_EQ(progress.opened, 1);
  EXPECT_EQ(progress.closed, 1);
  // One text per file, in pattern order (the *.pas file before the *.inc one), while the table
  // sorts by name.
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"\r\x03Scanning APP/b.pas", "\r\x03Scanning APP/a.INC"}));
}

// cmdcode.pas in the working directory is scanned before the list. SRC\U*.PAS matches unit names
// in src in any case, but not other.pas or the directory udir.pas. The missing file and the
// directory lib are passed over without a text.
TEST_F(SearchTest, SharedFileFirstThenPatternsAndNames) {
  // Stored lists may use DOS separators and capitals.
  write("project.ini", menuProjectIni("APP", "SRC\\U*.PAS;lib/keys.inc;lib/missing.pas;lib"));
  write("cmdcode.pas", "const\n cmQuit = 1;\n hcQuit = 2;\n");
  write("src/unit1.pas", "const\n cmQuit = 99;\n cmOpen = 3;\n");
  write("src/Unit2.Pas", "const cmSave = 4;\n");
  write("src/other.pas", "const cmOther = 5;\n");
  write("lib/keys.inc", "const\n hcKeys = $10;\n");
  fs::create_directories(dir / "src" / "udir.pas");  // a directory that matches
  RecordingProgress progress;
  // constantTable holds both cm and hc names and runs the whole scan twice, each pass naming the
  // same files in the same order.
  TConstantTable table = constantTable(work(), "APP", progress);
  // cmdcode.pas comes first, so its cmQuit wins over the unit's.
  EXPECT_EQ(entries(table), (std::vector<std::string>{"cmOpen=3", "cmQuit=1", "cmSave=4", "hcKeys=$10", "hcQuit=2"}));
  // A found file is named by the pattern's directory as written.
  const std::vector<std::string> oneScan = {"\r\x03Scanning cmdcode.pas", "\r\x03Scanning SRC/Unit2.Pas",
                                            "\r\x03Scanning SRC/unit1.pas", "\r\x03Scanning lib/keys.inc"};
  // The expected texts are two copies of one pass.
  std::vector<std::string> both = oneScan;
  both.insert(both.end(), oneScan.begin(), oneScan.end());
  // Unit2.Pas comes before unit1.pas because capitals sort first.
  EXPECT_EQ(progress.texts, both);
  EXPECT_EQ(progress.opened, 2);
}

TEST_F(SearchTest, PathsFromTheRootStayAsTheyAre) {
  write("elsewhere/units/main.pas", "const cmMain = 1;\n");
  write("elsewhere/units/x.inc", "const cmInc = 2;\n");
  const std::string root = (dir / "elsewhere" / "units").string();
  write("work/project.ini", menuProjectIni("APP", root + "/main.pas;" + root + "/*.inc"));
  PickList names;
  NoProgress none;
  // The working directory is a subdirectory, so the files are reached only through their root
  // paths, which are not put under it.
  scanConstants((dir / "work").string(), "APP", ScanMode::commandNames, names, none);
  EXPECT_EQ(names.items(), (std::vector<std::string>{"cmInc", "cmMain"}));
}

TEST_F(SearchTest, EveryFileStartsOutsideAConstSection) {
  write("project.ini", menuProjectIni("APP"));
  write("APP/a.pas", "unit a;\nconst\n cmA = 1;\n");
  write("APP/b.pas", " cmB = 2;\n");
  PickList names;
  NoProgress none;
  // b.pas has a definition line but no const, and the const section still open at the end of a.pas
  // does not carry over into it.
  scanConstants(work(), "APP", ScanMode::commandNames, names, none);
  EXPECT_EQ(names.items(), (std::vector<std::string>{"cmA"}));
}

TEST_F(SearchTest, UnreadableFilesAreSkippedAndNamed) {
  write("project.ini", menuProjectIni("APP", "APP/*.pas;APP/fifo.inc"));
  write("APP/a.pas", "const cmA = 1;\n");
  write("APP/secret.pas", "const cmSecret = 2;\n");
  // The FIFO is matched by neither *.pas nor the search for regular files, so the scan must not
  // block on opening it.
  ASSERT_EQ(::mkfifo((dir / "APP" / "fifo.inc").c_str(), 0644), 0);
  fs::permissions(dir / "APP" / "secret.pas", fs::perms::none);
  // A process run as root can still read the file, so the expected outcome depends on this check.
  const bool unreadable = ::access((dir / "APP" / "secret.pas").c_str(), R_OK) != 0;  // root reads anyway
  TConstantTable table;
  NoProgress none;
  std::vector<SkippedFile> skipped;
  scanConstants(work(), "APP", ScanMode::commandTable, table, none, &skipped);
  // Permissions are restored right after the scan, before an ASSERT can end the test early.
  fs::permissions(dir / "APP" / "secret.pas", fs::perms::owner_all);
  // A FIFO is neither listed nor waited for; a file named outright is there
  // but is no regular file, so the search list does not take it.
  EXPECT_EQ(table.lookup("cmA"), 1);
  if (unreadable) {
    EXPECT_EQ(table.lookup("cmSecret"), -1);
    ASSERT_EQ(skipped.size(), 1u);
    // The skipped file is named by its path as the search list forms it, not as an absolute path.
    EXPECT_EQ(skipped[0].path, "APP/secret.pas");
  } else {
    EXPECT_TRUE(skipped.empty());
  }
}

// ---------------------------------------------------- what is no source

using ByteTest = ScratchTest;

TEST_F(ByteTest, LinesAcrossReadChunksAndVeryLongLines) {
  // The definition straddles the 256 KiB read chunk; the next line is longer
  // than what is kept of a line, and the one after is found again.
  std::string s = "const\n" + std::string(256 * 1024 - 10, ' ') + "\n";
  s += "  cmEdge = 7;\n";
  // 3 MiB of x follow the definition; the line is cut, but its start is still read.
  s += "cmLong = 8;" + std::string(3 << 20, 'x') + "\n";
  s += "cmAfter = 9;\r\n";
  write("big.pas", s);
  TConstantTable table;
  ConstantLineScanner scanner(ScanMode::commandTable, nullptr, &table);
  std::string reason;
  // The reason is printed if the read fails.
  ASSERT_TRUE(scanPascalFile((dir / "big.pas").string(), scanner, &reason)) << reason;
  EXPECT_EQ(entries(table), (std::vector<std::string>{"cmAfter=9", "cmEdge=7", "cmLong=8"}));
}

TEST_F(ByteTest, BinaryBytesAndMissingFiles) {
  std::string bytes;
  // 200000 bytes that are no text, then a NUL, a line end, a definition and a trailing 0x1A byte.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7919) % 256);
  bytes += std::string("\0\nconst cmNul = 1;\n\x1A", 21);
  write("bin.pas", bytes);
  PickList names;
  ConstantLineScanner scanner(ScanMode::commandNames, &names, nullptr);
  // The reason pointer may be left out.
  EXPECT_TRUE(scanPascalFile((dir / "bin.pas").string(), scanner));
  std::string reason;
  EXPECT_FALSE(scanPascalFile((dir / "none.pas").string(), scanner, &reason));
  EXPECT_EQ(reason, "no such file");
  EXPECT_FALSE(scanPascalFile(dir.string(), scanner, &reason));
  EXPECT_EQ(reason, "not a regular file");
  // Whatever the bytes before held, the lines were read to the end.
  const auto& found = names.items();
  // A name after the binary bytes shows that scanning did not stop at a NUL or at the odd bytes.
  EXPECT_NE(std::find(found.begin(), found.end(), "cmNul"), found.end());
}

}  // namespace
