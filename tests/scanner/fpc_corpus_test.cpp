// The scanner on the size of sources a real program has: the units of the
// Free Pascal packages (Debian's fpc-source). What the scanner must find is
// worked out here from the sources themselves, by simpler means than the
// scanner's: a line that holds nothing but NAME = NUMBER; can only be a
// constant, and a NAME = ... line right after a lone "type" is a type.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "ScannerTestSupport.h"
#include "common/CaseConversion.h"
#include "platform/Paths.h"
#include "scanner/ConstantScanner.h"

namespace {

using namespace quillon;
using namespace scanner_test;

// The packages of the installed version (the directory is named after it).
fs::path packagesDir() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/share/fpcsrc", ec))
    if (fs::is_directory(e.path() / "packages" / "winunits-jedi" / "src")) return e.path() / "packages";
  return {};
}

// Short link names keep the search list within its 200 characters.
const std::pair<const char*, const char*> kDirs[] = {
    {"w", "winunits-base/src"}, {"j", "winunits-jedi/src"}, {"b", "fcl-base/src"}, {"x", "fcl-xml/src"}};
const std::pair<const char*, const char*> kSearch[] = {
    {"w", ".pp"}, {"w", ".inc"}, {"j", ".pas"}, {"b", ".pp"}, {"x", ".pp"}};

std::string searchListText() {
  std::string s;
  for (const auto& [link, ext] : kSearch) s += std::string(s.empty() ? "" : ";") + link + "/*" + ext;
  return s;
}

struct Plain {
  std::set<int64_t> values;
  bool afterSectionWord = false;  // a type, var, end ... word stands between it and its const
};

struct Corpus {
  std::vector<fs::path> files;
  std::map<std::string, Plain> plain;  // upper-case name -> plain definitions NAME = NUMBER;
  std::set<std::string> types;         // upper-case names defined on the line after a lone "type"
  std::set<std::string> lineStarts;    // what stands before "=" at a line's start, after a "const"
};

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The name of a "cm..." or "hc..." identifier at the start of s followed by
// blanks and "=", and the rest after the "=".
bool prefixedName(const std::string& s, std::string& name, std::string& rest) {
  size_t i = 0;
  while (i < s.size() && isIdent(s[i])) ++i;
  const std::string up = upperCase(s.substr(0, 2));
  if (i < 2 || (up != "CM" && up != "HC")) return false;
  const std::string after = trimmed(s.substr(i));
  if (after.empty() || after[0] != '=') return false;
  name = upperCase(s.substr(0, i));
  rest = trimmed(after.substr(1));
  return true;
}

// "NUMBER;" or "$HEX;" alone.
bool plainNumber(const std::string& s, int64_t& value) {
  if (s.size() < 2 || s.back() != ';') return false;
  const std::string n = trimmed(s.substr(0, s.size() - 1));
  const bool hex = !n.empty() && n[0] == '$';
  const std::string digits = hex ? n.substr(1) : n;
  if (digits.empty() || digits.size() > 9) return false;
  for (char c : digits)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  value = std::stoll(digits, nullptr, hex ? 16 : 10);
  return true;
}

// Whether the upper-case line holds the word w between characters that are
// no part of an identifier.
bool hasWord(const std::string& up, const std::string& w) {
  for (size_t i = up.find(w); i != std::string::npos; i = up.find(w, i + 1))
    if ((i == 0 || !isIdent(up[i - 1])) && (i + w.size() == up.size() || !isIdent(up[i + w.size()]))) return true;
  return false;
}

Corpus readCorpus(const fs::path& work) {
  Corpus c;
  for (const auto& [link, ext] : kSearch)
    for (const auto& e : fs::directory_iterator(work / link))
      if (e.is_regular_file() && lowerCase(e.path().extension().string()) == ext) c.files.push_back(e.path());
  for (const fs::path& f : c.files) {
    std::string text;
    readFile(f.string(), text);
    std::istringstream in(text);
    std::string raw;
    bool afterType = false, sectionWord = false;
    while (std::getline(in, raw)) {
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      const std::string line = trimmed(raw);
      const std::string up = upperCase(line);
      if (hasWord(up, "CONST")) {
        sectionWord = false;
      } else {
        for (const char* w : {"TYPE", "VAR", "END", "INTERFACE", "IMPLEMENTATION"}) sectionWord |= hasWord(up, w);
      }
      std::string name, rest;
      int64_t value = 0;
      if (prefixedName(line, name, rest)) {
        if (plainNumber(rest, value)) {
          Plain& p = c.plain[name];
          p.values.insert(value);
          p.afterSectionWord |= sectionWord;
        }
        if (afterType) c.types.insert(name);
      }
      if (const size_t eq = line.find('='); eq != std::string::npos) {
        std::string def = line.substr(0, eq);
        if (up.starts_with("CONST ")) def = def.substr(6);
        def = trimmed(def);
        const std::string head = upperCase(def.substr(0, 2));
        if (head == "CM" || head == "HC") c.lineStarts.insert(def);
      }
      afterType = upperCase(line) == "TYPE";
    }
  }
  return c;
}

struct FpcCorpusTest : ScratchTest {
  void SetUp() override {
    const fs::path packages = packagesDir();
    if (packages.empty()) GTEST_SKIP() << "no Free Pascal sources in /usr/share/fpcsrc (Debian package fpc-source)";
    ScratchTest::SetUp();
    for (const auto& [link, sub] : kDirs) fs::create_directory_symlink(packages / sub, dir / link);
    write("project.ini", menuProjectIni("FPC", searchListText()));
  }
};

TEST_F(FpcCorpusTest, FindsTheConstantsOfConstSectionsOnly) {
  const Corpus corpus = readCorpus(dir);
  ASSERT_GT(corpus.files.size(), 300u);
  ASSERT_GT(corpus.plain.size(), 100u) << "the corpus has changed: choose other packages";
  ASSERT_GT(corpus.types.size(), 5u);

  RecordingProgress progress;
  const TConstantTable table = constantTable(work(), "FPC", progress);
  EXPECT_EQ(progress.texts.size(), 2 * corpus.files.size());

  // Every plain definition of a const section is there, with its value
  // where the sources agree on one. A line of a const section that holds
  // one of the section words (even in a comment: "nonData type inner
  // content") ends the collection: what follows it is not looked for.
  size_t checked = 0;
  for (const auto& [name, p] : corpus.plain) {
    if (p.afterSectionWord) continue;
    ++checked;
    const int32_t v = table.lookup(name);
    EXPECT_NE(v, -1) << name;
    if (p.values.size() == 1) {
      EXPECT_EQ(v, static_cast<int32_t>(*p.values.begin())) << name;
    }
  }
  EXPECT_GT(checked, corpus.plain.size() / 2);
  // Type names with the prefix (HCURSOR = HICON;) are not.
  for (const std::string& name : corpus.types)
    if (!corpus.plain.count(name)) {
      EXPECT_EQ(table.lookup(name), -1) << name;
    }
  // Every name comes whole from the start of a definition line: none is
  // cut from a comment, a string or the middle of a line.
  size_t unexplained = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const TConstantEntry* e = table.at(i);
    if (!corpus.lineStarts.count(e->name)) ++unexplained, ADD_FAILURE() << e->name;
    EXPECT_EQ(e->name.find_first_of(":;"), std::string::npos) << e->name;
    EXPECT_FALSE(e->generated);
  }
  EXPECT_EQ(unexplained, 0u);
  EXPECT_GE(table.size(), checked);
}

}  // namespace
