// The help text import: PRETPC.IC, the files TO.IC, TO1.IC, ..., the split
// of topics over files, the header comments and the stop by a key.

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "ImportTestSupport.h"
#include "common/Messages.h"
#include "platform/DirectoryLock.h"

namespace quillon::testing {
namespace {

// The combined-file header line with CR LF, which begins files that the size split may fill with
// several topics.
const std::string kCombined = std::string(msg::kCombinedHeader) + "\r\n";

// header(true) adds the combined line, as for files of a size split and the empty-source case;
// header(false) is for files written one per topic.
std::string header(bool combined, const std::string& source = "in.txt") {
  return (combined ? kCombined : std::string()) + crlf({";", "; topic imported: " + source,
                                                        "; topic created " + kStamp, ";"});
}

class HelpTextImport : public ::testing::Test {
 protected:
  // Each run writes in.txt anew, so a second run replaces the first source, and imports it into
  // project "P".
  ImportResult run(const std::string& text, bool byTopic = false) {
    writeText("in.txt", text);
    return importHelpText("P", "in.txt", testOptions(byTopic), progress);
  }
  TempDir dir;
  RecordingProgress progress;
};

TEST_F(HelpTextImport, PreTopicPartTopicsAndPostLines) {
  writeText("P/PRETPC.IC", crlf({"; kept"}));
  // Lines before the first topic and every ".POSTLINES" line go to PRETPC.IC; ".topic" in lower
  // case starts a topic as ".TOPIC" does.
  ImportResult r = run(crlf({"; before", ".COLORS 12", ".topic One", "text one", ".POSTLINES = 2",
                             ".TOPIC Two = 5", " fixed"}));
  ASSERT_TRUE(r.done());
  EXPECT_EQ(r.topics, 2);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].path, "P/TO.IC");
  EXPECT_EQ(readText("P/TO.IC"), header(true) + crlf({".topic One", "text one", ".TOPIC Two = 5", " fixed"}));
  // Added to what was there, never replaced; ".POSTLINES" from anywhere.
  EXPECT_EQ(readText("P/PRETPC.IC"), crlf({"; kept", "; before", ".COLORS 12", ".POSTLINES = 2"}));
  // The three lines added to PRETPC.IC are "; before", ".COLORS 12" and ".POSTLINES = 2"; the
  // existing "; kept" is not counted.
  EXPECT_EQ(r.preTopicLines, 3);
  EXPECT_EQ(progress.title, "Importing...");
  EXPECT_EQ(progress.width, 45);
  EXPECT_EQ(progress.height, 5);
  EXPECT_EQ(progress.closed, 1);
}

TEST_F(HelpTextImport, SplitByTopicsGivesEachTopicItsFileInOrder) {
  // An existing TO1.IC is skipped and left as it was, so the names go on at TO2.IC.
  writeText("P/TO1.IC", "taken");
  ImportResult r = run(crlf({".TOPIC A", "a", ".TOPIC B", "b", ".Topic C", "c"}), true);
  ASSERT_TRUE(r.done());
  ASSERT_EQ(r.files.size(), 3u);
  EXPECT_EQ(r.files[0].path, "P/TO.IC");
  EXPECT_EQ(r.files[1].path, "P/TO2.IC");  // TO1.IC is taken
  EXPECT_EQ(r.files[2].path, "P/TO3.IC");
  EXPECT_EQ(readText("P/TO.IC"), header(false) + crlf({".TOPIC A", "a"}));
  EXPECT_EQ(readText("P/TO2.IC"), header(false) + crlf({".TOPIC B", "b"}));
  EXPECT_EQ(readText("P/TO3.IC"), header(false) + crlf({".Topic C", "c"}));
  EXPECT_EQ(readText("P/TO1.IC"), "taken");
  EXPECT_FALSE(fileExists("P/PRETPC.IC"));  // nothing stood before the first topic
}

TEST_F(HelpTextImport, SplitBySizeNeverDividesATopic) {
  // 3 topics of about 20000 bytes: the second goes on in the first file
  // (20000 written so far), the third starts a new one (40000 written).
  const std::string line(98, 'x');
  std::vector<std::string> lines;
  for (char t : {'A', 'B', 'C'}) {
    lines.push_back(std::string(".TOPIC ") + t);
    for (int k = 0; k < 200; ++k) lines.push_back(line);
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  ImportResult r = run(text);
  ASSERT_TRUE(r.done());
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].topics, 2);
  EXPECT_EQ(r.files[1].topics, 1);
  // Two topics of 200 lines of 100 bytes each, 98 characters plus CR LF, together with their topic
  // lines and the header, exceed 40000 bytes.
  EXPECT_GT(readText("P/TO.IC").size(), 40000u);
  EXPECT_EQ(readText("P/TO1.IC").rfind(header(true) + ".TOPIC C\r\n", 0), 0u);
}

TEST_F(HelpTextImport, SourceWithoutTopicsAndEmptySource) {
  ImportResult r = run(crlf({"; a", "; b"}));
  ASSERT_TRUE(r.done());
  EXPECT_EQ(readText("P/PRETPC.IC"), crlf({"; a", "; b"}));
  // The last line read also begins the first topic file.
  EXPECT_EQ(readText("P/TO.IC"), header(true) + crlf({"; b"}));

  // An empty source still writes a topic file holding only the header; TO.IC is taken by the first
  // run, so it is TO1.IC, and PRETPC.IC gains nothing.
  r = run("");
  ASSERT_TRUE(r.done());
  EXPECT_EQ(readText("P/TO1.IC"), header(true));
  EXPECT_EQ(readText("P/PRETPC.IC"), crlf({"; a", "; b"}));
}

TEST_F(HelpTextImport, TwoImportsKeepBoth) {
  const std::string source = crlf({"; pre", ".TOPIC A", "a", ".TOPIC B", "b"});
  ASSERT_TRUE(run(source, true).done());
  // The second run's topic files take the next free names, and its pre-topic line is added to
  // PRETPC.IC once more.
  ImportResult second = run(source, true);
  ASSERT_TRUE(second.done());
  EXPECT_EQ(second.files[0].path, "P/TO2.IC");
  EXPECT_EQ(second.files[1].path, "P/TO3.IC");
  EXPECT_EQ(filesIn("P"), (std::vector<std::string>{"PRETPC.IC", "TO.IC", "TO1.IC", "TO2.IC", "TO3.IC"}));
  EXPECT_EQ(readText("P/PRETPC.IC"), crlf({"; pre", "; pre"}));
}

TEST_F(HelpTextImport, LinesKeptWholeWhateverTheirEnds) {
  // LF and CR alone end lines as CR LF does; a long line stays whole; a
  // DOS end-of-file mark is no line.
  const std::string longLine = ".TOPIC Long " + std::string(300, 'y');
  ImportResult r = run(longLine + "\nunix line\rold mac line\r\nlast\x1a");
  ASSERT_TRUE(r.done());
  EXPECT_EQ(readText("P/TO.IC"), header(true) + crlf({longLine, "unix line", "old mac line", "last"}));
}

TEST_F(HelpTextImport, StoppedByTheUserKeepsWhatWasWritten) {
  progress.stopAfter = 3;  // three lines of the topic part are read
  ImportResult r = run(crlf({"; pre", ".TOPIC A", "a", ".TOPIC B", ".POSTLINES = 1", "b", ".TOPIC C", "c"}), true);
  EXPECT_EQ(r.status, ImportStatus::stopped);
  // The stop leaves TO.IC and the begun TO1.IC in place with status stopped, and it still yields a
  // message.
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(readText("P/TO1.IC"), header(false) + crlf({".TOPIC B"}));
  EXPECT_EQ(readText("P/PRETPC.IC"), crlf({"; pre", ".POSTLINES = 1"}));
  EXPECT_FALSE(importMessage(ImportKind::helpText, r, "in.txt").empty());
}

TEST_F(HelpTextImport, ProgressReportsKbytesAndPercent) {
  std::string text = ".TOPIC A\r\n";
  while (text.size() < 5000) text += std::string(60, 'z') + "\r\n";
  ASSERT_TRUE(run(text).done());
  ASSERT_FALSE(progress.texts.empty());
  EXPECT_EQ(progress.texts[0], "\r\x03Imported 0 kbytes (19%)");
  EXPECT_EQ(progress.texts.back(), "\r\x03Imported 4 kbytes (82%)");
}

TEST_F(HelpTextImport, MissingSourceWritesNothing) {
  // A missing source ends the import before the project directory is made or a progress window is
  // opened.
  ImportResult r = importHelpText("P", "missing.txt", testOptions(), progress);
  EXPECT_EQ(r.status, ImportStatus::cannotOpen);
  EXPECT_FALSE(directoryExists("P"));
  EXPECT_FALSE(environmentShowsMessage(ImportKind::helpText, r));
  EXPECT_EQ(progress.opened, 0);
}

TEST_F(HelpTextImport, ASourceNameWithLineEndsStaysInItsComment) {
  writeText("in.txt", crlf({".TOPIC A", "a"}));
  ImportOptions options = testOptions();
  // Each CR and LF of the name is written as '?', so the name stays in its comment line and
  // ".TOPIC Injected" never starts a line.
  options.sourceName = "in\r\n.TOPIC Injected\r\n.txt";
  ASSERT_TRUE(importHelpText("P", "in.txt", options, progress).done());
  EXPECT_NE(readText("P/TO.IC").find("; topic imported: in??.TOPIC Injected??.txt\r\n"), std::string::npos);
}

TEST_F(HelpTextImport, DeletesTheMapFile) {
  writeText("P/P.map", "Mapfile for P\r\n");
  ImportResult r = run(crlf({".TOPIC A", "a"}));
  EXPECT_TRUE(r.mapFileDeleted);
  EXPECT_FALSE(fileExists("P/P.map"));
}

TEST_F(HelpTextImport, AProjectHeldByAnotherProgramIsLeftAlone) {
  makeDirectory("P");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child takes the lock on P, tells the parent through the pipe whether it got it, and keeps
  // the lock while it sleeps until it is killed.
  const pid_t child = ::fork();
  if (child == 0) {
    DirectoryLock lock;
    char c = lock.acquire("P") == LockStatus::ok ? 1 : 0;
    (void)!::write(ready[1], &c, 1);
    ::sleep(10);
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 1);
  const auto wait = defaultLockWait();
  // A 50 ms wait makes the import give up on the held lock quickly; the old wait is put back
  // before the checks run.
  setDefaultLockWait(std::chrono::milliseconds(50));
  ImportResult r = run(crlf({"; pre", ".TOPIC A", "a"}));
  setDefaultLockWait(wait);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(r.status, ImportStatus::busy);
  EXPECT_EQ(importMessage(ImportKind::helpText, r, "in.txt"), msg::kProjectBusy);
  // A busy project gets no files, not even PRETPC.IC for the pre-topic line.
  EXPECT_TRUE(filesIn("P").empty());
}

}  // namespace
}  // namespace quillon::testing
