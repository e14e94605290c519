// Compile, import the help file into an empty project, compile that
// project: every topic shows the same text, empty lines included, with the
// same links, for the examples, the program's own help and generated
// sources. With old numbers the context numbers stay; without them the
// constants file tells which number each imported name got.

#include <filesystem>

#include "ImportTestSupport.h"
#include "compiler/CompilerOptions.h"
#include "import/HelpFileImport.h"

namespace quillon::testing {
namespace {

namespace fs = std::filesystem;

// The number the constants file gives a name, or -1.
long constantOf(const std::string& pas, const std::string& name) {
  // The key is "hc" followed by the name, as the constants file spells each constant. Every
  // occurrence is tried in turn until one stands as a whole name.
  const std::string key = "hc" + name;
  for (size_t p = pas.find(key); p != std::string::npos; p = pas.find(key, p + 1)) {
    size_t e = p + key.size();
    // Skips a match that is only the start of a longer name. For example, looking up Topic1 skips
    // hcTopic10 = 7, because '0' follows the key, and the search goes on from the next character.
    if (e < pas.size() && pas[e] != ' ' && pas[e] != '=') continue;
    size_t eq = pas.find('=', e);
    if (eq == std::string::npos) return -1;
    // std::stol skips the blanks after '=' and stops at the first character that is not a digit,
    // so "hcStart = 2;" gives 2.
    return std::stol(pas.substr(eq + 1));
  }
  return -1;
}

class RoundTrip : public ::testing::Test {
 protected:
  // Imports the help file into the new project R, compiles R and compares.
  void check(const std::string& helpFile, bool oldNumbers) {
    SCOPED_TRACE(helpFile + (oldNumbers ? " with old numbers" : ""));
    // helpImage maps each context number to what the topic shows, so images of the two files can
    // be compared number by number.
    const std::map<uint16_t, TopicImage> before = helpImage(helpFile);
    ASSERT_FALSE(before.empty());
    // Each mode imports into its own project, R with old numbers and S without, so both checks of
    // one help file can run in the same scratch directory.
    const std::string project = oldNumbers ? "R" : "S";
    makeProject(project);
    NoProgress progress;
    // The first option argument is false, so the topics are not split one per file.
    ImportResult r = importHelpFile(project, helpFile, testOptions(false, oldNumbers), progress);
    ASSERT_TRUE(r.done()) << importMessage(ImportKind::helpFile, r, helpFile);
    ProjectCompileReport report = compileProjectNamed(project);
    ASSERT_FALSE(report.result.fatal()) << report.result.message() << " " << report.result.errorFile << " at "
                                        << report.result.errorPosition;
    const std::map<uint16_t, TopicImage> after = helpImage(project + "/" + project + ".HLP");

    // Where each context of the first file went.
    std::map<uint16_t, uint16_t> moved;
    // Without old numbers, each context is followed through its name. names gives the name the
    // import wrote for the context, and constantOf finds the number the recompiled project gave
    // that name.
    const HelpFileTopicNames names(helpFile);
    std::string pas;
    readFile(project + "/" + project + ".PAS", pas);
    for (const auto& [context, image] : before) {
      if (oldNumbers) {
        moved[context] = context;
      } else {
        long n = constantOf(pas, names(context));
        ASSERT_GE(n, 0) << names(context);
        moved[context] = static_cast<uint16_t>(n);
      }
    }
    // The new file must hold exactly as many topics as the old one.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [context, image] : before) {
      auto it = after.find(moved[context]);
      ASSERT_NE(it, after.end()) << "context " << context;
      // Links in the old image still point at old numbers. They are mapped to the new numbers
      // before comparing, and a link to a number not in the map is left as it is.
      TopicImage expected = image;
      for (TCrossRef& ref : expected.refs)
        if (moved.count(ref.ref)) ref.ref = moved[ref.ref];
      EXPECT_EQ(it->second, expected) << "context " << context << "\nbefore:\n"
                                      << show(expected) << "after:\n"
                                      << show(it->second);
    }
  }

  TempDir dir;
};

TEST_F(RoundTrip, TheExampleProject) {
  const fs::path examples = fs::path(QUILLON_SOURCE_DIR) / "examples";
  // The example project and its project.ini go into the current scratch directory, where the
  // relative paths used below resolve.
  fs::copy(examples / "project.ini", "project.ini");
  fs::copy(examples / "DEMO", "DEMO", fs::copy_options::recursive);
  ASSERT_FALSE(compileProjectNamed("DEMO").result.fatal());
  check("DEMO/DEMO.HLP", true);
  check("DEMO/DEMO.HLP", false);
}

TEST_F(RoundTrip, TheProgramsOwnHelp) {
  for (const auto& e : fs::directory_iterator(fs::path(QUILLON_SOURCE_DIR) / "data" / "help")) {
    const std::string ext = e.path().extension().string();
    // Only the help sources are copied: files ending in .ic, .IC or .TXT.
    if (ext == ".ic" || ext == ".IC" || ext == ".TXT") fs::copy(e.path(), e.path().filename());
  }
  ASSERT_FALSE(compileSource(".", "QUILLON", readText("QUILLON.TXT")).fatal());
  check("QUILLON.HLP", true);
  check("QUILLON.HLP", false);
}

TEST_F(RoundTrip, GeneratedSourceWithLinksBothWays) {
  // The benchmark's kind of source: links forward and backward, fixed lines.
  std::string s;
  const int topics = 150;
  for (int i = 0; i < topics; ++i) {
    s += ".topic Topic" + std::to_string(i) + "\r\n";
    for (int l = 0; l < 8; ++l) {
      int back = i > 3 ? i - 3 : 0, fwd = (i + 7 + l) % topics;
      s += "Text of line " + std::to_string(l) + " with a {link back:Topic" + std::to_string(back) +
           "} and one {forward:Topic" + std::to_string(fwd) + "} in it.\r\n";
      if (l % 4 == 3) s += "\r\n  a fixed line of the topic\r\n\r\n";
    }
  }
  ASSERT_FALSE(compileSource(".", "GEN", s).fatal());
  check("GEN.HLP", true);
  check("GEN.HLP", false);
}

TEST_F(RoundTrip, SourceFullOfEscapesAndOddLayouts) {
  // The source packs several names and numbers onto one .TOPIC line, runs of empty lines, escaped
  // dots, backslashes, braces, colons and hard spaces, fixed lines with links, a topic without
  // text and an index entry. The import must write each of these so that it compiles back to the
  // same image.
  const std::string source = crlf({
      ".TOPIC Start = 2, Begin, Anfang = +",
      "",
      "",
      "A wrapping paragraph that begins after two empty lines and goes on long enough to be broken",
      "more than once by the import, with {a link:Second} near {the end:Second}{right after:Start} it.",
      "\\.dot at the start, \\\\ a backslash, \\\\. and C:\\DIR\\FILE.EXT; a ;semicolon after a blank,",
      "double  blanks  that   must   stay where they are in the text of the paragraph   ok",
      "  fixed line one",
      "  fixed line two: {linked text:Second} and 10:30",
      "",
      "",
      "   fixed after two empty lines",
      "back to wrapping with hard\\ spaces and {a\\ hard:Second} link, #4colour#! ##1 # x #",
      "escaped \\{braces\\} and {colon\\:inside:Second} and {{ a lone brace and a } alone",
      ".TOPIC Second",
      "{Start} {Nowhere} {Close}",
      ".TOPIC Empty = 40",
      ".TOPIC Close",
      "Reserved.",
      ".TOPIC Last = +",
      " only fixed",
      " lines here",
      ".INDEX {Last words:SELF}",
  });
  ASSERT_FALSE(compileSource(".", "ODD", source).fatal());
  check("ODD.HLP", true);
  check("ODD.HLP", false);
}

TEST_F(RoundTrip, CompressedHelpFile) {
  CompilerOptions options;
  // Only this first compile uses the compressed option, and only the old-number mode is checked
  // for it.
  options.compressedHelp = true;
  std::string s;
  // Twenty topics, each opening with a line indented by 40 blanks that links to the next topic;
  // C19 links back to C0.
  for (int i = 0; i < 20; ++i)
    s += ".TOPIC C" + std::to_string(i) + "\r\n" + std::string(40, ' ') + "indented {link:C" +
         std::to_string((i + 1) % 20) + "}\r\n\r\nwrapping text text text text text text text\r\n";
  ASSERT_FALSE(compileSource(".", "CMP", s, options).fatal());
  check("CMP.HLP", true);
}

}  // namespace
}  // namespace quillon::testing
