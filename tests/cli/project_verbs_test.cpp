// The project verbs run in a scratch working directory: called as the
// dispatcher calls them, and as a program under a full disk, beside
// read-only files, links, devices and FIFOs and another program's lock.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/ProjectVerbs.h"
#include "common/Messages.h"
#include "platform/DirectoryLock.h"
#include "platform/FileReplacement.h"
#include "support/TempDir.h"
#include "support/VerbCapture.h"

namespace quillon::testing {
namespace {

namespace fs = std::filesystem;


// Runs the project verb inside this process, the way the dispatcher calls it. captureVerb collects
// the exit code and both output streams.
VerbRun verb(std::vector<std::string> args) {
  return captureVerb([&] { return runProjectVerb(args); });
}

// The program itself in the working directory; `prefix` is shell code run
// before it (limits, variables).
VerbRun program(const std::string& args, const std::string& prefix = {}) {
  // `prefix` runs in the same subshell before exec, so its limits and variables reach the program.
  // timeout ends a program that hangs after 20 seconds, with code 124. Standard input is
  // /dev/null, so nothing can wait for input.
  std::string cmd = "( " + prefix + " exec timeout 20 '" + QUILLON_BINARY + "' " + args +
                    " ) >.verb-out 2>.verb-err </dev/null";
  // The whole command sits inside double quotes for bash -c, so `args` and `prefix` must contain
  // none.
  int status = std::system(("bash -c \"" + cmd + "\"").c_str());
  // A program that did not exit normally has code -1. The two capture files are removed, so
  // temporaries() and later listings do not see them.
  VerbRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(".verb-out"), readText(".verb-err")};
  fs::remove(".verb-out");
  fs::remove(".verb-err");
  return r;
}

// Writes beyond `bytes` fail with EFBIG, as on a disk that is full.
std::string fullDisk(int kilobytes) { return "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) + ";"; }

// Files that no rewrite may leave behind.
std::vector<std::string> temporaries(const std::string& dir = ".") {
  // Walks the whole tree below `dir` and keeps every file name that isTemporaryName accepts.
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (isTemporaryName(e.path().filename().string())) out.push_back(e.path().string());
  return out;
}

// The first line of a combined topic file. The tests prepend it to mark C.IC files as combined.
const std::string kHeader = std::string(msg::kCombinedHeader) + "\r\n";
// A minimal project.ini that declares one project, P, of type Helpfile.
const std::string kIni = crlf({"[Quillon 1.2a (1.7)]", ";", ";", ";", "", "[P]", "Typus = Helpfile", ""});

TEST(ProjectVerbs, CreateListSettingsAndTopics) {
  TempDir dir;
  // A missing project.ini is no error for "projects". For "topics" it is, with exit code 1.
  EXPECT_EQ(verb({"projects"}).out, "No projects found.\n");
  EXPECT_EQ(verb({"topics", "Help"}).code, 1);  // no project.ini
  // The name is stored in capitals, so "HELP" is a duplicate of "Help". The description keeps its
  // non-ASCII characters.
  EXPECT_EQ(verb({"new", "Help", "--description", "Grüße"}).code, 0);
  VerbRun dup = verb({"new", "HELP"});
  EXPECT_EQ(dup.code, 1);
  EXPECT_EQ(dup.out, "");
  EXPECT_EQ(dup.err, "quillon: error: Project \"HELP\" already exists.\n");
  // A name with spaces that is longer than the listing's name column is a usage error, exit code
  // 2.
  EXPECT_EQ(verb({"new", "far too long"}).code, 2);
  EXPECT_EQ(verb({"projects"}).out, "HELP     Helpfile    Grüße\n");

  // "help" finds the project HELP regardless of case. In project.ini, settings that were not given
  // are written as empty keys, such as CopySymbDir.
  VerbRun set = verb({"project", "help", "--copy-help", "out/", "--pascal-files", "*.pas"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_NE(set.out.find("Copy help to:    out/\n"), std::string::npos) << set.out;
  EXPECT_NE(readText("project.ini").find("CopyHelpDir = out/\r\nCopySymbDir = \r\nSearchPasFiles = *.pas\r\n"),
            std::string::npos);
  EXPECT_EQ(verb({"project", "help", "--bogus", "x"}).code, 2);

  // With PreloadTopic on and SplitByTopic off, the new topic goes into the existing A.IC, as the
  // expected output shows.
  writeText("quillon.ini", crlf({"[Quillon]", "PreloadTopic = Yes", "SplitByTopic = No"}));
  writeText("Help/A.IC", crlf({".TOPIC Alpha", "text"}));
  VerbRun added = verb({"add-topic", "Help", "Beta"});
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(added.out, "Added topic Beta to Help/A.IC\n");
  EXPECT_EQ(added.err, "");
  // Topic names compare without case, so "beta" collides with Beta.
  EXPECT_EQ(verb({"add-topic", "Help", "beta"}).code, 1);
  EXPECT_EQ(verb({"topics", "Help"}).out, "√ Alpha\n√ Beta\n");
  EXPECT_EQ(readText("Help/A.IC").rfind(kHeader, 0), 0u);  // became a combined file

  ASSERT_EQ(verb({"delete-topic", "Help", "Alpha"}).code, 0);
  EXPECT_EQ(verb({"delete-topic", "Help", "Alpha"}).code, 1);
  EXPECT_EQ(verb({"topics", "Help"}).out, "√ Beta\n");
  // The test expects A.bak to hold the file's first text, before the header and Beta were added.
  EXPECT_EQ(readText("Help/A.bak"), crlf({".TOPIC Alpha", "text"}));
  EXPECT_TRUE(temporaries().empty());
}

TEST(ProjectVerbs, TargetChosenAndCompiledForCpp) {
  TempDir dir;
  ASSERT_EQ(verb({"new", "Help"}).code, 0);
  writeText("Help/A.IC", crlf({".TOPIC Alpha = 7", "See {Beta}.", ".TOPIC Beta", "text"}));
  // A bad target is refused before anything is written: no Target key appears in project.ini.
  VerbRun bad = verb({"project", "help", "--target", "cobol"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(readText("project.ini").find("Target"), std::string::npos);

  VerbRun set = verb({"project", "help", "--target", "cpp"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_NE(set.out.find("Target:          C++\n"), std::string::npos) << set.out;
  // The Target key is written after LinkRezFiles, followed by the blank line that ends the
  // section.
  EXPECT_NE(readText("project.ini").find("LinkRezFiles = \r\nTarget = C++\r\n\r\n"), std::string::npos);
  VerbRun compiled = verb({"compile", "Help"});
  ASSERT_EQ(compiled.code, 0) << compiled.err;
  EXPECT_NE(compiled.out.find("Compression: none"), std::string::npos);
  EXPECT_NE(readText("HELP/HELP.h").find("  hcAlpha                = 7,"), std::string::npos);
  // dump runs as a separate program. It reports the C++ framing in its first line, and Beta takes
  // number 8, after Alpha's 7.
  VerbRun dump = program("dump HELP/HELP.HLP");
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out.rfind("Help file HELP/HELP.HLP, version 70, C++ port framing\n", 0), 0u) << dump.out;
  EXPECT_NE(dump.out.find("link \"Beta\" -> 8"), std::string::npos) << dump.out;

  // Choosing Pascal removes the Target key, so project.ini no longer carries one.
  ASSERT_EQ(verb({"project", "help", "--target", "Pascal"}).code, 0);
  EXPECT_EQ(readText("project.ini").find("Target"), std::string::npos);
}

TEST(ProjectVerbs, OtherProjectTypesAndBadUsage) {
  TempDir dir;
  // Project M has the type Menu, which the topic verbs do not support.
  writeText("project.ini", crlf({"[Q]", "", "", "", "", "[M]", "Typus = Menu", ""}));
  EXPECT_EQ(verb({"topics", "M"}).err, "quillon: error: This projecttype is currently not supported.\n");
  EXPECT_EQ(verb({"topics", "X"}).err, "quillon: error: Project \"X\" not found.\n");
  EXPECT_EQ(verb({"compile"}).code, 2);
  EXPECT_EQ(verb({"position", "M"}).code, 2);
  // -1 tells the caller that the word is no project verb.
  EXPECT_EQ(verb({"no-such-verb"}).code, -1);
  EXPECT_EQ(projectVerbUsage().size(), 9u);
}

TEST(ProjectVerbs, HostileNamesAreRefused) {
  TempDir dir;
  // A section name in project.ini that tries to climb two directories up.
  writeText("project.ini", kIni + crlf({"[../../X]", "Typus = Helpfile", ""}));
  writeText("P/A.IC", crlf({".TOPIC A"}));
  // Project names that would reach outside the working directory, or fold
  // onto another name, never become a directory.
  for (const char* name : {"../x", "/tmp/x", "a/b", "..", "Grüße", "a b"}) {
    // "new" refuses each of these names as a usage error (2). "topics" reports that no such
    // project exists (1).
    EXPECT_EQ(verb({"new", name}).code, 2) << name;
    EXPECT_EQ(verb({"topics", name}).code, 1) << name;
  }
  EXPECT_FALSE(fs::exists("../x"));
  VerbRun list = verb({"projects"});
  EXPECT_EQ(list.code, 0);
  EXPECT_NE(list.out.find("../../X  Helpfile"), std::string::npos) << list.out;  // shown ...
  EXPECT_NE(list.err.find("project.ini: warning: \"../../X\" is no valid project name"), std::string::npos)
      << list.err;  // ... and reported
  VerbRun open = verb({"topics", "../../X"});
  EXPECT_EQ(open.code, 1);
  EXPECT_NE(open.err.find("is no valid project name"), std::string::npos) << open.err;

  // A name line with a line break would write two topics at once.
  const std::string before = readText("P/A.IC");
  // Topic names with line breaks or tabs are usage errors, and so is a 300-character name. A.IC
  // stays byte for byte as it was.
  for (const char* line : {"One\r\n.TOPIC Two", "One\nTwo", "Tab\there"}) EXPECT_EQ(verb({"add-topic", "P", line}).code, 2);
  EXPECT_EQ(verb({"add-topic", "P", std::string(300, 'x')}).code, 2);
  EXPECT_EQ(readText("P/A.IC"), before);
}

TEST(ProjectVerbs, ProjectDirectoryProblemsAreErrors) {
  TempDir dir;
  writeText("project.ini", kIni);
  // A regular file stands where the project's directory should be. Neither reading nor adding a
  // topic may replace it.
  writeText("P", "a file where the directory should be");
  VerbRun r = verb({"topics", "P"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "P: error: The directory of the project is not a directory\n");
  EXPECT_EQ(verb({"add-topic", "P", "T"}).code, 1);
  EXPECT_EQ(readText("P"), "a file where the directory should be");
}

// The TempDir member is built with the fixture, before SetUp runs, so SetUp's files land in the
// scratch directory.
class CompileVerb : public ::testing::Test {
 protected:
  void SetUp() override {
    writeText("project.ini", kIni);
    // PRETPC.IC is the prologue. build-text puts it in front of the topic files.
    writeText("P/PRETPC.IC", crlf({"; prologue"}));
    writeText("P/C.IC", kHeader + crlf({".TOPIC Start", "See {Next} and {Nowhere}.", "; lead-in of Next",
                                        ".TOPIC Next", "Back to {Start}."}));
  }
  TempDir dir_;
};

TEST_F(CompileVerb, SucceedsWithWarningsAtTheirTopicFile) {
  VerbRun r = verb({"compile", "P"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "P/C.IC:3:17: warning 1001: Unresolved forward: Nowhere\n");
  EXPECT_NE(r.out.find(" Pages:       2\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fileExists("P/P.HLP"));
  EXPECT_TRUE(fileExists("P/P.map"));
  EXPECT_FALSE(fileExists("P/P.TXT"));  // the include list is removed after the compile

  VerbRun pos = verb({"position", "P", std::to_string(12 + kHeader.size() + 17)});
  EXPECT_EQ(pos.code, 0) << pos.err;
  EXPECT_EQ(pos.out, "Position found!\nP/C.IC:3:4: topic Start\noffset in topic: 17 (line 2, column 4)\n");
  // A non-numeric argument and a position beyond every topic each give their own message.
  EXPECT_EQ(verb({"position", "P", "abc"}).err, "quillon: error: Illegale input\n");
  EXPECT_EQ(verb({"position", "P", "999999"}).err, "quillon: error: Position not found!\n");

  ASSERT_EQ(verb({"build-text", "P", "all.txt"}).code, 0);
  // build-text writes the prologue followed by the topic file, unchanged.
  EXPECT_EQ(readText("all.txt"), readText("P/PRETPC.IC") + readText("P/C.IC"));

  // A map file that is a link to a device is not read.
  fs::remove("P/P.map");
  // The map file is now a link to a device. The position verb refuses it before reading.
  fs::create_symlink("/dev/zero", "P/P.map");
  VerbRun dev = verb({"position", "P", "5"});
  EXPECT_EQ(dev.code, 1);
  EXPECT_EQ(dev.err, "P/P.map: error: cannot be read: not a regular file\n");
}

TEST_F(CompileVerb, FatalErrorLandsInItsTopic) {
  writeText("P/C.IC", kHeader + crlf({".TOPIC Start", "x", "; lead-in", ".TOPIC Next", "text", "{broken link"}));
  VerbRun r = verb({"compile", "P"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "P/C.IC:7:1: error 112: Unterminated link reference\n"
            "P/C.IC:4:1: note: in topic Next\n");
}

TEST_F(CompileVerb, ErrorInAnIncludedFileCannotBeLocated) {
  writeText("P/deep.inc", crlf({"{broken"}));
  // The error lies in a file that a topic file includes. The verb cannot map it to a topic line,
  // so it prints the raw file and offset instead.
  writeText("P/C.IC", kHeader + crlf({".TOPIC Start", ".include P/deep.inc"}));
  VerbRun r = verb({"compile", "P"});
  EXPECT_EQ(r.code, 1);
  std::string bar;
  // The bar under the heading is 27 upper half blocks long.
  for (int i = 0; i < 27; ++i) bar += "\u2580";  // upper half block
  EXPECT_EQ(r.err,
            "undetectable error position\n" + bar +
                "\n\n"
                "in file:   P/deep.inc\n"
                "at offset: 00000000\n"
                "Errormsg:  Unterminated link reference (112)\n");
}

TEST_F(CompileVerb, TopicLeftOutForItsSizeFailsTheCompile) {
  // One topic line of 70000 characters. Topic Big is left out, while the other two pages are still
  // compiled.
  writeText("P/BIG.IC", crlf({".TOPIC Big"}) + std::string(70000, 'x') + "\r\n");
  VerbRun r = verb({"compile", "P"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("P/BIG.IC:1:1: error: topic Big: too big to load"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(" Pages:       2\n"), std::string::npos) << r.out;  // the rest was compiled
  // After the failed compile, listing the topics and building the text fail too.
  EXPECT_EQ(verb({"topics", "P"}).code, 1);
  EXPECT_EQ(verb({"build-text", "P", "all.txt"}).code, 1);
}

// ---- the program under hostile conditions

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    writeText("project.ini", kIni);
    writeText("P/C.IC", kHeader + crlf({".TOPIC First", "one", ".TOPIC Second", "two"}));
  }
  TempDir dir_;
};

TEST_F(HostileFiles, FullDiskLeavesEveryFileAsItWas) {
  // Files beyond 4 KB cannot be written: project.ini, a topic file and a
  // backup file of that size stay as they are, with a clear message.
  std::string ini = kIni;
  // Sections [Q0], [Q1], ... are added until project.ini passes 5000 bytes, beyond the 4 KB limit
  // of fullDisk(4).
  for (int i = 0; ini.size() < 5000; ++i) ini += crlf({"[Q" + std::to_string(i) + "]", "Typus = Helpfile", ""});
  writeText("project.ini", ini);
  // A 4200-character line makes C.IC too big to rewrite under the limit, and the 4500-byte C.bak
  // cannot be rewritten either.
  const std::string topics = kHeader + crlf({".TOPIC First", std::string(4200, 'a'), ".TOPIC Second", "two"});
  writeText("P/C.IC", topics);
  writeText("P/C.bak", std::string(4500, 'b'));

  // bash counts ulimit -f in 1024-byte blocks, so fullDisk(4) limits each file to 4 KB. The
  // ignored SIGXFSZ turns an oversized write into an error instead of killing the program.
  VerbRun created = program("new Fresh", fullDisk(4));
  EXPECT_EQ(created.code, 1);
  EXPECT_EQ(created.err, "project.ini: error: cannot be written: disk full or write error\n");
  EXPECT_FALSE(fs::exists("Fresh"));  // no directory stays behind

  VerbRun added = program("add-topic P Third", fullDisk(4));
  EXPECT_EQ(added.code, 1);
  EXPECT_NE(added.err.find("P/C.IC: error: The new topic could not be written. disk full or write error"),
            std::string::npos)
      << added.err;

  // Deleting a topic needs its backup first. Since the backup cannot be written, the topic file is
  // not touched.
  VerbRun deleted = program("delete-topic P Second", fullDisk(4));
  EXPECT_EQ(deleted.code, 1);
  EXPECT_NE(deleted.err.find("P/C.bak: error: The backup file could not be written: the topic stays."),
            std::string::npos)
      << deleted.err;

  VerbRun set = program("project P --description changed", fullDisk(4));
  EXPECT_EQ(set.code, 1);
  EXPECT_NE(set.err.find("disk full or write error"), std::string::npos) << set.err;

  // All three files stay byte for byte as they were, and no temporary file is left.
  EXPECT_EQ(readText("project.ini"), ini);
  EXPECT_EQ(readText("P/C.IC"), topics);
  EXPECT_EQ(readText("P/C.bak"), std::string(4500, 'b'));
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(HostileFiles, ReadOnlyFilesAreNotRewritten) {
  // project.ini and C.IC become read-only, so every rewrite of them must fail.
  fs::permissions("project.ini", fs::perms::owner_read | fs::perms::group_read);
  fs::permissions("P/C.IC", fs::perms::owner_read);
  const std::string ini = readText("project.ini"), topics = readText("P/C.IC");
  VerbRun created = program("new Fresh");
  EXPECT_EQ(created.code, 1);
  EXPECT_EQ(created.err, "project.ini: error: cannot be written: the file is read-only\n");
  EXPECT_FALSE(fs::exists("Fresh"));
  EXPECT_EQ(program("project P --description x").code, 1);
  VerbRun added = program("add-topic P Third");  // into a file of its own
  EXPECT_EQ(added.code, 0);
  // The output does not name C.IC, because the topic went into a new file.
  EXPECT_EQ(added.out.find("Added topic Third to P/C.IC"), std::string::npos) << added.out;
  VerbRun deleted = program("delete-topic P First");
  EXPECT_EQ(deleted.code, 1);
  EXPECT_EQ(deleted.err, "P/C.IC: error: cannot be written: the file is read-only\n");  // the file cannot lose the topic
  EXPECT_FALSE(fs::exists("P/C.bak"));
  EXPECT_EQ(readText("project.ini"), ini);
  EXPECT_EQ(readText("P/C.IC"), topics);
  // The failed delete leaves C.IC read-only, with the same permission bits.
  EXPECT_EQ(fs::status("P/C.IC").permissions() & fs::perms::all, fs::perms::owner_read);
}

TEST_F(HostileFiles, LinksAreWrittenThroughAndKeepTheirTargetsBits) {
  fs::create_directory("shared");
  fs::rename("project.ini", "shared/project.ini");
  fs::permissions("shared/project.ini", fs::perms::owner_read | fs::perms::owner_write);
  // project.ini is now a link to a file with mode 0600. Writes must go through the link, keep it a
  // link and keep the target's bits.
  fs::create_symlink("shared/project.ini", "project.ini");
  ASSERT_EQ(program("new Fresh").code, 0);
  ASSERT_EQ(program("add-topic P Third").code, 0);
  EXPECT_TRUE(fs::is_symlink("project.ini"));
  EXPECT_NE(readText("shared/project.ini").find("[Fresh]"), std::string::npos);
  EXPECT_EQ(fs::status("shared/project.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(HostileFiles, DevicesAndFifosAreRefusedWithoutWaiting) {
  const std::string ini = readText("project.ini");
  fs::rename("project.ini", "saved.ini");
  // Reading /dev/zero would never end. The verb must refuse it because it is not a regular file.
  fs::create_symlink("/dev/zero", "project.ini");
  VerbRun r = program("new Fresh");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "project.ini: error: cannot be read: not a regular file\n");
  EXPECT_EQ(program("projects").code, 1);
  fs::remove("project.ini");
  ASSERT_EQ(::mkfifo("project.ini", 0644), 0);
  EXPECT_EQ(program("projects").code, 1);  // no hang: the FIFO has no writer
  EXPECT_EQ(program("new Fresh").code, 1);
  // The refused runs leave the FIFO in place.
  EXPECT_TRUE(fs::is_fifo("project.ini"));
  fs::remove("project.ini");
  fs::rename("saved.ini", "project.ini");

  // Settings from a device or a FIFO: ignored, with a word.
  fs::create_symlink("/dev/zero", "quillon.ini");
  VerbRun listed = program("topics P");
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(listed.err, "quillon.ini: warning: not a regular file; quillon.ini ignored, the defaults are used\n");
  fs::remove("quillon.ini");
  ASSERT_EQ(::mkfifo("quillon.ini", 0644), 0);
  EXPECT_EQ(program("topics P").code, 0);

  // A topic file that is a FIFO is skipped and reported.
  ASSERT_EQ(::mkfifo("P/PIPE.IC", 0644), 0);
  VerbRun topics = program("topics P");
  EXPECT_EQ(topics.code, 1);
  EXPECT_NE(topics.err.find("P/PIPE.IC: error: topic file skipped: not a regular file"), std::string::npos)
      << topics.err;
  EXPECT_EQ(readText("project.ini"), ini);
}

TEST_F(HostileFiles, RunsAtTheSameTimeLoseNothing) {
  // Three programs add topics to one project (preloaded, so that each holds
  // the file in memory) and three create projects, all at once.
  writeText("quillon.ini", crlf({"[Quillon]", "PreloadTopic = Yes", "SplitByTopic = No"}));
  // Six loops run in the background, each calling the program 12 times. Every failed run appends a
  // line to .failed.
  std::string loops;
  for (int w = 1; w <= 3; ++w) {
    loops += "(for i in $(seq 1 12); do '" + std::string(QUILLON_BINARY) + "' add-topic P T" + std::to_string(w) +
             "-$i >/dev/null 2>&1 || echo failed >> .failed; done) & ";
    loops += "(for i in $(seq 1 12); do '" + std::string(QUILLON_BINARY) + "' new N" + std::to_string(w) +
             "-$i >/dev/null 2>&1 || echo failed >> .failed; done) & ";
  }
  // The loops go into a script file, so the shell quoting of the paths stays simple. "wait" keeps
  // bash running until every loop has finished.
  writeText(".loops.sh", loops + "wait\n");
  ASSERT_EQ(std::system("bash .loops.sh"), 0);
  fs::remove(".loops.sh");
  EXPECT_FALSE(fs::exists(".failed"));
  VerbRun topics = program("topics P");
  VerbRun projects = program("projects");
  for (int w = 1; w <= 3; ++w)
    for (int i = 1; i <= 12; ++i) {
      const std::string n = std::to_string(w) + "-" + std::to_string(i);
      // Each of the 36 topics and 36 projects must be present, so no concurrent rewrite overwrote
      // another's change.
      EXPECT_NE(topics.out.find(" T" + n + "\n"), std::string::npos) << n;
      EXPECT_NE(projects.out.find("N" + n + " "), std::string::npos) << n;
    }
  // The topic that existed before is still there.
  EXPECT_NE(topics.out.find(" First\n"), std::string::npos);
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(HostileFiles, AnotherProgramsLockMakesTheVerbWaitThenFail) {
  const std::string topics = readText("P/C.IC");
  {
    // This process holds P's lock. QUILLON_LOCK_WAIT=0 makes the program report the lock at once
    // instead of waiting.
    DirectoryLock lock;
    ASSERT_EQ(lock.acquire("P"), LockStatus::ok);
    VerbRun r = program("add-topic P Third", "QUILLON_LOCK_WAIT=0");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "P: error: The project is in use by another program. Try again in a moment.\n");
    EXPECT_EQ(readText("P/C.IC"), topics);
    DirectoryLock iniLock;
    // A lock on the working directory guards project.ini, so "new" fails with its own message.
    ASSERT_EQ(iniLock.acquire("."), LockStatus::ok);
    VerbRun n = program("new Fresh", "QUILLON_LOCK_WAIT=0");
    EXPECT_EQ(n.code, 1);
    EXPECT_EQ(n.err, "project.ini: error: project.ini is in use by another program. Try again in a moment.\n");
  }
  // Both locks are out of scope here, and the same verb succeeds.
  EXPECT_EQ(program("add-topic P Third").code, 0);  // free again
}

}  // namespace
}  // namespace quillon::testing
