// The compiler's reading of its source files: line ends, the last line of a
// file, files that are no regular files, and positions in them.
#include "CompilerFixture.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Messages.h"
#include "common/TextPosition.h"

namespace quillon::testing {
namespace {

// The CR LF of a text turned into LF.
std::string lfOnly(const std::string& s) {
  // Drops a CR only when an LF follows, so lone CRs stay: "a\r\r\nb" becomes "a\r\nb".
  std::string out;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// The four outputs in one map, so two compiles compare with a single equality.
std::map<std::string, std::string> outputs() {
  std::map<std::string, std::string> m;
  for (const char* f : {"P/P.HLP", "P/P.PAS", "P/warning.map", "P/TO_INDEX.IC"}) m[f] = readText(f);
  return m;
}

TEST_F(CompilerTest, LfSourceCompilesAsTheSameSourceWithCrLf) {
  // Everything that depends on lines: headers continued on the next line,
  // both kinds of paragraph, directives, skips, index entries, an include
  // file and a line longer than a logical line.
  const std::string topics = crlf({".topic Included = 40", "from the {include:Start}",
                                   ".INDEX {included:SELF}", ".topic Tail"});
  // The 300-character line exceeds one logical line, so the reader cuts it in the same place
  // whatever the line ends.
  const std::string main = crlf({"; comment", ".POSTLINES = 1", ".topic Start = 5,", "Alias", "Wrapping text",
                                 "goes on {to the tail:Tail}.", "", " fixed one", " fixed two",
                                 ".SKIP 1", "hidden", ".INDEX {start:SELF}", ".topic Second",
                                 std::string(300, 'x'), ".include P/TOPICS.IC", ".topic Last", "{back:Start}"});
  options.compileTwice = true;
  writeText("P/TOPICS.IC", topics);
  ASSERT_EQ(compile(main).status, 0);
  auto crlfOutputs = outputs();
  // The index entries must have produced TO_INDEX.IC, so the comparison below is not between two
  // empty files.
  ASSERT_FALSE(crlfOutputs["P/TO_INDEX.IC"].empty());
  // Removed so the second compile cannot pass by leaving the first one's files.
  for (const char* f : {"P/P.HLP", "P/P.PAS", "P/warning.map", "P/TO_INDEX.IC"}) removeFile(f);

  writeText("P/TOPICS.IC", lfOnly(topics));
  CompileResult r = compile(lfOnly(main));
  ASSERT_EQ(r.status, 0) << r.message();
  // Start, Second, Included, Tail and Last: five topics.
  EXPECT_EQ(r.pages, 5u);
  EXPECT_EQ(outputs(), crlfOutputs);
}

TEST_F(CompilerTest, HeaderOnTheLastLineDefinesItsTopic) {
  struct Case {
    const char* name;
    std::string main;
    std::string included;  // P/LAST.IC when not empty
  } cases[] = {
      {"last line with its line end", crlf({".topic A = 5", "to {the end:End}", ".topic End = 6"}), ""},
      {"last line without a line end", crlf({".topic A = 5", "to {the end:End}"}) + ".topic End = 6", ""},
      {"directly after the header before", ".topic A = 5\r\n.topic End = 6", ""},
      {"LF line ends", ".topic A = 5\nto {the end:End}\n.topic End = 6", ""},
      {"last topic file ends with a header", crlf({".topic A = 5", "to {the end:End}", ".include P/LAST.IC"}),
       crlf({".topic B = 7", "text", ".topic End = 6"})},
      {"and the list goes on after it",
       crlf({".topic A = 5", "to {the end:End}", ".include P/LAST.IC", ".topic C = 8", "more"}),
       crlf({".topic B = 7", "text", ".topic End = 6"})},
  };
  // P/LAST.IC is removed each time, so a case without an include file cannot read one left by an
  // earlier case.
  for (const Case& c : cases) {
    removeFile("P/LAST.IC");
    if (!c.included.empty()) writeText("P/LAST.IC", c.included);
    CompileResult r = compile(c.main);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.message();
    EXPECT_TRUE(r.unresolved.empty()) << c.name;
    auto h = help();
    ASSERT_TRUE(h) << c.name;
    auto end = h->getTopic(6);
    EXPECT_FALSE(h->invalidTopic()) << c.name;
    // End has no text after its header, so it has no paragraphs.
    EXPECT_TRUE(end->paragraphs().empty()) << c.name;
    auto a = h->getTopic(5);
    if (a->getNumCrossRefs() > 0) {
      EXPECT_EQ(a->crossRef(1).ref, 6) << c.name;
    }
    EXPECT_EQ(constantNumber(readText("P/P.PAS"), "End"), 6) << c.name;
  }
  // With lines after each topic the empty topic gets them too.
  options.linesAfter = 2;
  // With two lines after each topic, the empty last topic gets one paragraph of two CRs.
  ASSERT_EQ(compile(crlf({".topic A = 5", "x"}) + ".topic End = 6").status, 0);
  auto end = help()->getTopic(6);
  ASSERT_EQ(end->paragraphs().size(), 1u);
  EXPECT_EQ(end->paragraphs()[0].text, "\r\r");
}

// Names in the project directory that are no regular files.
class NoRegularFile : public CompilerTest {
 protected:
  void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }
  void makeLink(const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  }
};

// A FIFO, a link to /dev/zero and a directory, each included: every one fails with its own name in
// noteFile, while errorFile and errorPosition point at the .include line of P/P.TXT.
TEST_F(NoRegularFile, SourcesAreRefused) {
  makeDirectory("P");
  makeFifo("P/fifo.ic");
  makeLink("/dev/zero", "P/zero.ic");
  makeDirectory("P/dir.ic");
  for (const char* name : {"P/fifo.ic", "P/zero.ic", "P/dir.ic"}) {
    CompileResult r = compile(crlf({".topic A = 5", "x", std::string(".include ") + name, ".topic B", "y"}));
    EXPECT_EQ(r.status, ecFindStream) << name;
    EXPECT_EQ(r.noteFile, name);
    EXPECT_EQ(r.note, "not a regular file") << name;
    EXPECT_EQ(r.errorFile, "P/P.TXT");
    // errorPosition is a byte offset into P/P.TXT.
    EXPECT_EQ(r.errorPosition, static_cast<int32_t>(readText("P/P.TXT").find(".include")));
    // The failure is in reading a source, not writing an output.
    EXPECT_FALSE(r.outputFailed);
  }
  // The file the compile starts on.
  removeFile("P/P.TXT");
  // The main source itself as a FIFO is refused the same way.
  makeFifo("P/P.TXT");
  CompileTarget t{"P", "P", "", ""};
  NoProgress progress;
  CompileResult r = compileHelp(t, options, 0, progress);
  EXPECT_EQ(r.status, ecFindStream);
  EXPECT_EQ(r.errorFile, "P/P.TXT");
  EXPECT_EQ(r.note, "not a regular file");
}

TEST_F(NoRegularFile, IndexPageAndWarningsFileAreRefusedWithoutHanging) {
  const std::string src = crlf({".topic A = 5", ".INDEX {a:SELF}", "x"});
  // Three kinds of name that are no regular file, each made in place of an output.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> kinds = {
      {"FIFO", [&](const std::string& p) { makeFifo(p); }},
      {"link to /dev/full", [&](const std::string& p) { makeLink("/dev/full", p); }},
      {"directory", [&](const std::string& p) { makeDirectory(p); }},
  };
  for (const char* file : {"P/TO_INDEX.IC", "P/warning.map"}) {
    for (const auto& [kind, make] : kinds) {
      SCOPED_TRACE(std::string(file) + " as " + kind);
      // A good compile first, so the help file and constants exist and the path is an ordinary
      // file before it is replaced.
      ASSERT_EQ(compile(src).status, 0);  // outputs of before
      std::string hlp = readText("P/P.HLP"), pas = readText("P/P.PAS");
      std::string path = file;
      // rmdir for a directory, removeFile otherwise.
      if (directoryExists(path)) ::rmdir(path.c_str());
      else removeFile(path);
      make(path);
      CompileResult r = compile(src);
      EXPECT_EQ(r.status, ecCreateStream);
      EXPECT_EQ(r.errorFile, file);
      EXPECT_EQ(r.note, "not a regular file");
      EXPECT_TRUE(r.outputFailed);
      EXPECT_EQ(readText("P/P.HLP"), hlp);
      EXPECT_EQ(readText("P/P.PAS"), pas);
      // Removed again so the next kind and the next file start from a normal compile.
      if (directoryExists(path)) ::rmdir(path.c_str());
      else removeFile(path);
    }
  }
}

TEST(TextPosition, StreamingAgreesWithTheWholeText) {
  TempDir dir;
  const std::string texts[] = {
      "one\r\ntwo\r\nthree",  "a\rb\rc\r", "lf\nonly\n\nend", "mixed\r\n\rx\n\r\ny",
      "\r\n\r\n",             "",          "no line end at all",
  };
  for (const std::string& t : texts) {
    writeText("t.txt", t);
    // Positions from -1 to two past the end, so both ends of each text are tested.
    for (int64_t pos = -1; pos <= static_cast<int64_t>(t.size()) + 2; ++pos) {
      LineColumn whole = lineColumnAt(t, pos), streamed = lineColumnInFile("t.txt", pos);
      EXPECT_EQ(streamed.line, whole.line) << pos;
      EXPECT_EQ(streamed.column, whole.column) << pos;
    }
  }
  // Past a buffer's end, and in files that are no regular files.
  std::string big = std::string(100000, 'x') + "\r\n" + std::string(70000, 'y') + "\n" + "z";
  writeText("big.txt", big);
  // 65535 and 65536 lie either side of 64 KiB, checking that counting carries on across reads of
  // the file.
  for (int64_t pos : {int64_t{65535}, int64_t{65536}, int64_t{100001}, int64_t{100002}, int64_t{170003}})
    EXPECT_EQ(lineColumnInFile("big.txt", pos).line, lineColumnAt(big, pos).line) << pos;
  EXPECT_EQ(lineColumnInFile("big.txt", 170003).column, 1);
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  EXPECT_EQ(lineColumnInFile("fifo", 10).line, 1);
  EXPECT_EQ(lineColumnInFile("/dev/zero", 10).line, 1);
}

}  // namespace
}  // namespace quillon::testing
