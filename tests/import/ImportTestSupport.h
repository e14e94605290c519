#pragma once
// Helpers of the import tests: a project directory in a scratch working
// directory, fixed header times and file names, progress that records its
// texts or asks to stop, and compiling a project to compare help files.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/IniReader.h"
#include "common/Progress.h"
#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "import/Import.h"
#include "import/ImportMessages.h"
#include "platform/Paths.h"
#include "project/ProjectCompile.h"
#include "project/ProjectInfo.h"
#include "project/TopicStore.h"
#include "support/TempDir.h"

namespace quillon::testing {

// 7 March 1995, 14:05:09.
inline DateTimeValue fixedTime() { return DateTimeValue{1995, 3, 7, 14, 5, 9}; }
inline const std::string kStamp = "07.03.95 14:05:09";

// File names drawn from a counter: TO1.IC, TO2.IC, ... (as far as free).
inline std::function<uint32_t()> countingDraw() {
  auto n = std::make_shared<uint32_t>(0);
  return [n] { return ++*n; };
}

inline ImportOptions testOptions(bool splitByTopic = false, bool oldNumbers = false) {
  ImportOptions o;
  o.splitByTopic = splitByTopic;
  o.insertOldNumbers = oldNumbers;
  o.when = fixedTime();
  o.nameDraw = countingDraw();
  return o;
}

class RecordingProgress : public Progress {
 public:
  void open(const std::string& t, int w, int h) override {
    title = t;
    width = w;
    height = h;
    ++opened;
  }
  void text(const std::string& t) override { texts.push_back(t); }
  void close() override { ++closed; }
  // Asks to stop once it has been asked this many times.
  bool stopRequested() override { return ++asked > stopAfter; }

  std::string title;
  int width = 0, height = 0, opened = 0, closed = 0;
  std::vector<std::string> texts;
  int asked = 0;
  int stopAfter = 1 << 30;
};

// The names of the files in a directory, sorted.
inline std::vector<std::string> filesIn(const std::string& dir) { return listFiles(dir, "*"); }

// A help project "P" registered in project.ini of the working directory.
inline void makeProject(const std::string& name) {
  ASSERT_EQ(createProject("", name, "", ptHelpfile), CreateProjectResult::created);
}

// Compiles the help project of the working directory; the report.
inline ProjectCompileReport compileProjectNamed(const std::string& name, CompilerOptions options = {}) {
  NoProgress progress;
  HelpProject project("", name, StoreSettings{}, progress);
  project.open();
  return compileProject(project, options, progress, fixedTime());
}

// The texts and links of every topic of a help file, by context number.
struct TopicImage {
  std::vector<TParagraph> paragraphs;
  std::vector<TCrossRef> refs;
  bool operator==(const TopicImage& o) const { return paragraphs == o.paragraphs && refs == o.refs; }
};

// Compiles a help source written to <dir>/<name>.TXT into <dir>/<name>.HLP.
inline CompileResult compileSource(const std::string& dir, const std::string& name, const std::string& source,
                                   CompilerOptions options = {}) {
  writeText(joinPath(dir, name + ".TXT"), source);
  NoProgress progress;
  CompileTarget target{name, dir, "", ""};
  return compileHelp(target, options, 0, progress);
}

// Every topic of a help file by context number; empty when it is no help file.
inline std::map<uint16_t, TopicImage> helpImage(const std::string& path) {
  std::map<uint16_t, TopicImage> image;
  int version = 0;
  auto help = openHelpFile(path, &version);
  if (!help) return image;
  const THelpIndex& index = help->index();
  for (int s = 0; s < index.slotCount(); ++s) {
    uint16_t context = index.isVersion60() ? static_cast<uint16_t>(s) : index.contextAt(s);
    if (index.positionAt(s) <= 0) continue;
    auto t = help->readTopicAt(index.positionAt(s));
    if (!t) continue;
    image[context] = TopicImage{t->paragraphs(), t->crossRefs()};
  }
  return image;
}

inline std::string show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r')
      out += "\\r";
    else if (c < 32 || c >= 127)
      out += "<" + std::to_string(c) + ">";
    else
      out += static_cast<char>(c);
  }
  return out;
}

inline std::string show(const TopicImage& t) {
  std::string s;
  for (const TParagraph& p : t.paragraphs) s += (p.wrap ? "W[" : "F[") + show(p.text) + "]\n";
  for (const TCrossRef& r : t.refs)
    s += "ref " + std::to_string(r.ref) + " @" + std::to_string(r.offset) + "+" + std::to_string(r.length) + "\n";
  return s;
}

}  // namespace quillon::testing
