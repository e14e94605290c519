// Compiling for the framework's C++ port: the constants header and what
// becomes of the Pascal unit, the copies, statistics and failures.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CompilerFixture.h"
#include "common/Messages.h"
#include "helpfile/CppHelpFraming.h"
#include "platform/Stream.h"

namespace quillon::testing {
namespace {

namespace fs = std::filesystem;

// Fixture that compiles the project's source for the C++ help target while keeping CompilerTest's
// helpers and options.
class CppTarget : public CompilerTest {
 protected:
  // Writes source as P/P.TXT and compiles target P with the help target switched to cpp;
  // symbolTargets is the list the cases below write with ';' between targets. The result comes
  // back whatever its status, so callers check fatal() themselves.
  CompileResult compileCpp(const std::string& source, const std::string& symbolTargets = "") {
    writeText("P/P.TXT", source);
    CompileTarget t{"P", "P", "", symbolTargets};
    t.helpTarget = HelpTarget::cpp;
    NoProgress progress;
    return compileHelp(t, options, 0, progress);
  }
};

// Calculator links to AsciiTable, to Close and to the undefined Missing, so the compile ends with
// a warning rather than an error; Close has no number of its own and Later takes "+" instead of
// one.
const std::string kSource = crlf({
    ".topic Calculator = 4",
    "The {ASCII table:AsciiTable}, {a window:Close} and {nothing:Missing}.",
    ".topic AsciiTable = 6",
    "Characters.",
    ".topic Close",
    "The framework's own.",
    ".topic Later = +",
    "Second counter.",
});

TEST_F(CppTarget, TheHeaderCompilesAndGivesTheNumbers) {
  const CompileResult r = compileCpp(kSource);
  ASSERT_FALSE(r.fatal()) << r.message();
  // The warning is not fatal, so the header is still written.
  EXPECT_EQ(r.status, wcUnresolvedForward);  // the link to Missing, as for Pascal
  // The constants form one CR LF block sorted by name: the last live one ends with ';', and Close
  // appears only inside a comment, so no constant hcClose is declared.
  const std::string h = readText("P/P.h");
  EXPECT_NE(h.find("const int\r\n"
                   "  hcAsciiTable           = 6,\r\n"
                   "  hcCalculator           = 4,\r\n"
                   "  // hcClose                = 65319\r\n"
                   "  hcLater                = 60003;\r\n"),
            std::string::npos)
      << h;
  // A link to an undefined topic gives no constant at all, not even a commented one.
  EXPECT_EQ(h.find("Missing"), std::string::npos);

  // Uses $CXX when it is set and non-empty, else c++; a compiler that does not answer --version
  // skips the test instead of failing it.
  const char* cxx = std::getenv("CXX");
  const std::string compiler = cxx && *cxx ? cxx : "c++";
  if (std::system((compiler + " --version > /dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "no C++ compiler";
  // The header is included twice, so a second inclusion must not redefine the constants; the
  // static_asserts check the values while compiling, and main returns 0 only when 4 + 6 == 10.
  std::ofstream("use.cpp") << "#include \"P/P.h\"\n#include \"P/P.h\"\n"
                              "static_assert(hcAsciiTable == 6 && hcCalculator == 4 && hcLater == 60003);\n"
                              "static_assert(hc0firstcounterbegin == 10 && hc0secondcounterend == 60003);\n"
                              "int main() { return hcCalculator + hcAsciiTable == 10 ? 0 : 1; }\n";
  // -Wall -Werror turns any warning the header raises into a failed build.
  ASSERT_EQ(std::system((compiler + " -std=c++17 -Wall -Werror -o use use.cpp").c_str()), 0);
  EXPECT_EQ(std::system("./use"), 0);
}

// The only topic has its constant commented out, so the header declares no topic constant, yet it
// must still compile and still give hc0firstcounterbegin.
TEST_F(CppTarget, HeaderWithOnlyReservedNamesStillCompiles) {
  ASSERT_FALSE(compileCpp(crlf({".topic Close", "Only the framework's context."})).fatal());
  const std::string h = readText("P/P.h");
  EXPECT_NE(h.find("  // hcClose"), std::string::npos);
  // Unlike the test above, this one ignores $CXX.
  if (std::system("c++ --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C++ compiler";
  std::ofstream("use.cpp") << "#include \"P/P.h\"\nint main() { return hc0firstcounterbegin == 10 ? 0 : 1; }\n";
  EXPECT_EQ(std::system("c++ -std=c++17 -Wall -Werror -o use use.cpp && ./use"), 0);
}

// Which constants files a C++ compile writes, and where they are copied.
TEST_F(CppTarget, SymbolTargetsDecideTheUnitBesideTheHeader) {
  // Per case: whether the Pascal unit is written, and which copies of P.h and of P.PAS must equal
  // the originals.
  struct Case {
    std::string targets;
    bool unit;                         // P/P.PAS written
    std::vector<std::string> headers;  // copies of P.h
    std::vector<std::string> units;    // copies of P.PAS
  };
  // An empty list or a directory alone brings only the header; a .pas or .INC target brings the
  // unit and gets its copy, while my.hpp gets the header.
  const std::vector<Case> cases = {
      {"", false, {}, {}},
      {"inc/", false, {"inc/P.h"}, {}},
      {"inc/;src/help.pas", true, {"inc/P.h"}, {"src/help.pas"}},
      {"old/CONST.INC;my.hpp", true, {"my.hpp"}, {"old/CONST.INC"}},
  };
  // Every case starts from clean outputs and targets, since a copy left by an earlier case would
  // pass its checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets);
    fs::remove_all("P");
    fs::remove_all("inc");
    fs::remove_all("src");
    fs::remove_all("old");
    fs::remove("my.hpp");
    // The target directories exist before the compile; my.hpp is created by the copy itself.
    for (const char* d : {"inc", "src", "old"}) fs::create_directory(d);
    const CompileResult r = compileCpp(kSource, c.targets);
    ASSERT_FALSE(r.fatal()) << r.message();
    EXPECT_TRUE(r.copyFailures.empty());
    EXPECT_TRUE(fs::exists("P/P.h"));
    EXPECT_EQ(fs::exists("P/P.PAS"), c.unit);
    for (const std::string& f : c.headers) EXPECT_EQ(readText(f), readText("P/P.h")) << f;
    for (const std::string& f : c.units) {
      EXPECT_EQ(readText(f), readText("P/P.PAS")) << f;
      // The unit ends every constant with ';', unlike the header's comma list.
      EXPECT_NE(readText(f).find("  hcAsciiTable           = 6;"), std::string::npos);
    }
  }
  // The Pascal target writes no header.
  fs::remove_all("P");
  // compile() is the fixture's Pascal compile of the same source.
  ASSERT_FALSE(compile(kSource).fatal());
  EXPECT_TRUE(fs::exists("P/P.PAS"));
  EXPECT_FALSE(fs::exists("P/P.h"));
}

TEST_F(CppTarget, NoCompressionAndAFailedCompileLeavesNoHeader) {
  // Compression is requested, yet the C++ target writes nothing compressed.
  options.compressedHelp = true;
  CompileResult r = compileCpp(kSource);
  ASSERT_FALSE(r.fatal());
  EXPECT_FALSE(r.compressed);
  EXPECT_NE(statisticsText(r).find(" Compression: none"), std::string::npos);
  // Every paragraph is written as it is: the sizes agree.
  EXPECT_EQ(r.uncompressedSize, r.writtenSize);

  // Topic A defined twice is an error: the failed compile must leave neither help file nor header,
  // though the compile before wrote both.
  r = compileCpp(crlf({".topic A", "text", ".topic A", "again"}));
  EXPECT_EQ(r.status, ecRedefinition);
  EXPECT_FALSE(fs::exists("P/P.HLP"));
  EXPECT_FALSE(fs::exists("P/P.h"));
}

// The compiler's numbers never pass $FF27, so the framing's limit is
// guarded where the index is written: a context the dense index cannot
// hold fails the stream instead of writing a wrong count.
TEST(CppIndexLimit, AContextBeyondTheSlotCountFailsTheWrite) {
  // At the limit the stream stays ok; one past it the write must fail.
  for (uint32_t context : {kCppMaxContext, kCppMaxContext + 1}) {
    MemoryStream s;
    {
      THelpFile f(s, THelpFile::CppPort);
      f.recordPositionInIndex(static_cast<uint16_t>(context));
      f.putTopic(*makeMessageTopic("x"));
      f.done();
    }
    EXPECT_EQ(s.ok(), context <= kCppMaxContext) << context;
  }
  // The message names the topic and its number.
  EXPECT_EQ(compilerMessage(ecContextBeyondFraming, "Huge (65535)"),
            "Context number too large for a C++ help file: Huge (65535)");
}

}  // namespace
}  // namespace quillon::testing
