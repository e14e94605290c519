// Help files for the framework's C++ port. A reader written here from the
// port's framing alone (not the program's reader) reads the C++-framed
// output of the examples, the program's own help and generated sources;
// every topic, paragraph and link equals the Pascal-framed output of the
// same source, read (and decompressed) by the program's reader. The help
// file import writes the same topic files from either framing.

#include <cstring>
#include <filesystem>

#include "ImportTestSupport.h"
#include "import/HelpFileImport.h"

namespace quillon::testing {
namespace {

namespace fs = std::filesystem;

// ---- The port's framing, read byte by byte --------------------------------

class FramedReader {
 public:
  explicit FramedReader(std::string bytes) : b_(std::move(bytes)) {}

  // Every topic by context number; fails the test on any framing fault.
  std::map<uint16_t, TopicImage> read() {
    std::map<uint16_t, TopicImage> image;
    at_ = 0;
    EXPECT_EQ(i32(), 0x46484246) << "magic";
    EXPECT_EQ(i32(), static_cast<int32_t>(b_.size()) - 8) << "size field";
    const int32_t indexPos = i32();
    // The topics one after another from offset 12 up to the index.
    std::map<int32_t, TopicImage> byPosition;
    while (ok_ && static_cast<int32_t>(at_) < indexPos) {
      const int32_t pos = static_cast<int32_t>(at_);
      expectHeader("THelpTopic");
      TopicImage t;
      const int32_t paragraphs = i32();
      for (int32_t p = 0; ok_ && p < paragraphs; ++p) {
        const uint16_t size = u16();
        const int32_t wrap = i32();
        EXPECT_TRUE(wrap == 0 || wrap == 1) << "wrap flag at " << at_;
        t.paragraphs.push_back(TParagraph{wrap == 1, bytes(size)});
      }
      const int32_t refs = i32();
      for (int32_t r = 0; ok_ && r < refs; ++r) {
        const int32_t target = i32();
        const int32_t offset = i32();
        const uint8_t length = u8();
        EXPECT_TRUE(target >= 0 && target <= 0xFFFF && offset >= 1 && offset <= 0xFFFF);
        t.refs.push_back(TCrossRef{static_cast<uint16_t>(target), static_cast<uint16_t>(offset), length});
      }
      EXPECT_EQ(u8(), ']') << "end of the topic at " << pos;
      byPosition[pos] = std::move(t);
    }
    EXPECT_EQ(static_cast<int32_t>(at_), indexPos) << "the index follows the last topic";
    expectHeader("THelpIndex");
    const uint16_t slots = u16();
    for (uint32_t n = 0; ok_ && n < slots; ++n) {
      const int32_t pos = i32();
      if (pos == -1) continue;
      auto it = byPosition.find(pos);
      EXPECT_NE(it, byPosition.end()) << "slot " << n << " points at no topic";
      if (it != byPosition.end()) image[static_cast<uint16_t>(n)] = it->second;
    }
    EXPECT_EQ(u8(), ']') << "end of the index";
    EXPECT_EQ(at_, b_.size()) << "the index is the last object";
    EXPECT_TRUE(ok_) << "the file ends early";
    return image;
  }

 private:
  void expectHeader(const std::string& name) {
    EXPECT_EQ(u8(), 0x02);
    EXPECT_EQ(u8(), '[');
    EXPECT_EQ(u8(), name.size());
    EXPECT_EQ(bytes(name.size()), name);
  }
  bool need(size_t n) {
    if (at_ + n > b_.size()) ok_ = false;
    return ok_;
  }
  uint8_t u8() { return need(1) ? static_cast<uint8_t>(b_[at_++]) : 0; }
  uint16_t u16() {
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  int32_t i32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  std::string bytes(size_t n) {
    if (!need(n)) return {};
    std::string s = b_.substr(at_, n);
    at_ += n;
    return s;
  }

  std::string b_;
  size_t at_ = 0;
  bool ok_ = true;
};

std::string generatedSource(int topics) {
  std::string s;
  for (int i = 0; i < topics; ++i) {
    s += ".topic Topic" + std::to_string(i) + (i % 50 == 7 ? " = +" : "") + "\r\n";
    for (int l = 0; l < 6; ++l) {
      int back = i > 3 ? i - 3 : 0, fwd = (i + 7 + l) % topics;
      s += "Text of line " + std::to_string(l) + " with a {link back:Topic" + std::to_string(back) +
           "} and one {forward:Topic" + std::to_string(fwd) + "} in it.\r\n";
      if (l % 4 == 3) s += "\r\n" + std::string(30, ' ') + "a fixed line of the topic\r\n\r\n";
    }
  }
  s += ".topic Close\r\nThe framework's own context, {nowhere:Missing}.\r\n";
  return s;
}

class CppFraming : public ::testing::Test {
 protected:
  // Compiles <dir>/<name>.TXT once per target (Pascal compressed, so that
  // the comparison is after decompression) and compares the two files.
  void compareTargets(const std::string& dir, const std::string& name) {
    SCOPED_TRACE(name);
    const std::string source = readText(joinPath(dir, name + ".TXT"));
    CompilerOptions pascalOptions;
    pascalOptions.compressedHelp = true;
    ASSERT_FALSE(compileSource(dir, name, source, pascalOptions).fatal());
    const std::map<uint16_t, TopicImage> pascal = helpImage(joinPath(dir, name + ".HLP"));
    const std::string pascalBytes = readText(joinPath(dir, name + ".HLP"));
    CompilerOptions cppOptions;
    cppOptions.compressedHelp = true;  // the port's files never are
    NoProgress progress;
    CompileTarget target{name, dir, "", ""};
    target.helpTarget = HelpTarget::cpp;
    CompileResult r = compileHelp(target, cppOptions, 0, progress);
    ASSERT_FALSE(r.fatal()) << r.message();
    EXPECT_FALSE(r.compressed);
    const std::string cppBytes = readText(joinPath(dir, name + ".HLP"));
    ASSERT_NE(cppBytes, pascalBytes);
    const std::map<uint16_t, TopicImage> cpp = FramedReader(cppBytes).read();
    ASSERT_FALSE(pascal.empty());
    EXPECT_EQ(cpp.size(), pascal.size());
    for (const auto& [context, image] : pascal) {
      auto it = cpp.find(context);
      ASSERT_NE(it, cpp.end()) << "context " << context;
      EXPECT_EQ(it->second, image) << "context " << context << "\nPascal:\n"
                                   << show(image) << "C++:\n"
                                   << show(it->second);
    }
    // And the program's own reader takes the C++ file for the same topics.
    EXPECT_EQ(helpImage(joinPath(dir, name + ".HLP")), pascal);
  }

  TempDir dir;
};

TEST_F(CppFraming, ExamplesOwnHelpAndGeneratedSourcesEqualThePascalFile) {
  fs::copy(fs::path(QUILLON_SOURCE_DIR) / "examples" / "source" / "DEMO", "SRC");
  compareTargets("SRC", "DEMO");

  fs::create_directory("OWN");
  for (const auto& e : fs::directory_iterator(fs::path(QUILLON_SOURCE_DIR) / "data" / "help")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".ic" || ext == ".TXT") fs::copy(e.path(), fs::path("OWN") / e.path().filename());
  }
  // The includes are named relative to the working directory.
  fs::current_path("OWN");
  compareTargets(".", "QUILLON");
  fs::current_path("..");

  writeText("GEN/GEN.TXT", generatedSource(400));
  compareTargets("GEN", "GEN");
}

TEST_F(CppFraming, TheExampleProjectCompiledForCpp) {
  const fs::path examples = fs::path(QUILLON_SOURCE_DIR) / "examples";
  fs::copy(examples / "project.ini", "project.ini");
  fs::copy(examples / "DEMO", "DEMO", fs::copy_options::recursive);
  // The first compile writes the index page that later ones include.
  ASSERT_FALSE(compileProjectNamed("DEMO").result.fatal());
  ASSERT_FALSE(compileProjectNamed("DEMO").result.fatal());
  const std::map<uint16_t, TopicImage> pascal = helpImage("DEMO/DEMO.HLP");
  ASSERT_TRUE(pascal.count(99));

  TProjectInfo info;
  ASSERT_EQ(readProject("", "DEMO", ptHelpfile, info), 0);
  info.target = HelpTarget::cpp;
  ASSERT_EQ(writeProject("", info), 0);
  ASSERT_FALSE(compileProjectNamed("DEMO").result.fatal());
  EXPECT_EQ(FramedReader(readText("DEMO/DEMO.HLP")).read(), pascal);
  EXPECT_NE(readText("DEMO/DEMO.h").find("  hcContents"), std::string::npos);
}

// The topic files the import writes, by file name.
std::map<std::string, std::string> topicFiles(const std::string& project) {
  std::map<std::string, std::string> files;
  for (const std::string& f : filesIn(project))
    if (f.size() > 3 && f.substr(f.size() - 3) == ".IC") files[f] = readText(joinPath(project, f));
  return files;
}

TEST_F(CppFraming, ImportWritesTheSameTopicFilesFromEitherFramingAndRoundTrips) {
  writeText("GEN/GEN.TXT", generatedSource(120));
  NoProgress progress;
  ASSERT_FALSE(compileSource("GEN", "GEN", readText("GEN/GEN.TXT")).fatal());
  const std::string pascalFile = readText("GEN/GEN.HLP");
  CompileTarget target{"GEN", "GEN", "", ""};
  target.helpTarget = HelpTarget::cpp;
  CompilerOptions options;
  ASSERT_FALSE(compileHelp(target, options, 0, progress).fatal());
  const std::string cppFile = readText("GEN/GEN.HLP");
  const std::map<uint16_t, TopicImage> original = helpImage("GEN/GEN.HLP");

  for (bool oldNumbers : {true, false}) {
    SCOPED_TRACE(oldNumbers ? "old numbers" : "new numbers");
    const std::string p = oldNumbers ? "P1" : "P2", c = oldNumbers ? "C1" : "C2";
    makeProject(p);
    makeProject(c);
    // One file name for both, as the topic files name the file they came from.
    writeText("H.HLP", pascalFile);
    ImportResult fromPascal = importHelpFile(p, "H.HLP", testOptions(false, oldNumbers), progress);
    writeText("H.HLP", cppFile);
    ImportResult fromCpp = importHelpFile(c, "H.HLP", testOptions(false, oldNumbers), progress);
    ASSERT_TRUE(fromPascal.done());
    ASSERT_TRUE(fromCpp.done()) << importMessage(ImportKind::helpFile, fromCpp, "H.HLP");
    EXPECT_EQ(fromCpp.version, 70);
    const auto pascalFiles = topicFiles(p), cppFiles = topicFiles(c);
    ASSERT_FALSE(pascalFiles.empty());
    EXPECT_TRUE(cppFiles == pascalFiles);
    if (oldNumbers) {
      // Compiled again, the imported topics give the help file they came from.
      ASSERT_FALSE(compileProjectNamed(c).result.fatal());
      EXPECT_EQ(helpImage(c + "/" + c + ".HLP"), original);
    }
  }
}

}  // namespace
}  // namespace quillon::testing
