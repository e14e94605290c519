// Exports of whole projects: the help text is built first, failures leave
// nothing behind, the demo project opens in a real word processor, and the
// batch verbs report like compilers.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "export/Export.h"
#include "export/ExportFixture.h"
#include "export/ProjectExport.h"
#include "platform/Paths.h"
#include "project/TopicStore.h"

namespace quillon {
namespace {

using testing::crlf;
using testing::ExportTest;
using testing::readText;
using testing::TempDir;
using testing::writeText;

// Writes project.ini as CRLF lines: a header section with four comment lines, a blank line, then a
// section named after the project that holds its description, its type and two empty directory
// keys.
void writeProjectIni(const std::string& name, const std::string& description) {
  writeText("project.ini", crlf({"[Quillon 1.2a (1.7)]", ";", ";", ";", ";", "", "[" + name + "]",
                                 "Description = " + description, "Typus = Helpfile", "HelpFileDir = ",
                                 "SymbFileDir = "}));
}

// The expected vectors below are written in byte order, capitals before small letters, and are
// compared whole, so one extra or missing file fails the test.
std::vector<std::string> filesIn(const std::string& dir) { return listFiles(dir, "*"); }

TEST_F(ExportTest, FailuresLeaveNoOutputBehind) {
  NoProgress progress;
  // No built help text.
  ExportResult r = runExport(ExportKind::rtf, "P/P.TXT", "OUT.RTF", options(), progress);
  // The source is never written here, so the export stops before reading anything and names the
  // path it looked for.
  EXPECT_EQ(r.status, ExportStatus::sourceMissing);
  EXPECT_EQ(exportMessage(r, "P"), "The help text cannot be read: P/P.TXT");

  // Includes nested beyond five sources, for every kind.
  for (int i = 1; i <= 5; ++i) writeText("I" + std::to_string(i), crlf({".include I" + std::to_string(i + 1)}));
  writeText("I6", crlf({"deep"}));
  for (ExportKind kind : {ExportKind::rtf, ExportKind::borlandHL, ExportKind::objectPro}) {
    r = run(kind, crlf({".TOPIC A", "T", ".include I1"}), "OUT.RTF");
    EXPECT_EQ(r.status, ExportStatus::tooManyIncludes);
    EXPECT_EQ(exportMessage(r, "P"), "I4:1: too many includefiles\rNothing was exported.");
  }
  // After three failed exports, the working directory holds only the six include files: no output,
  // project file or side file was left.
  EXPECT_EQ(filesIn("."), (std::vector<std::string>{"I1", "I2", "I3", "I4", "I5", "I6"}));
}

TEST_F(ExportTest, ReadOnlyOutputDirectoryKeepsItsFiles) {
  const std::string source = crlf({".TOPIC A", "T", "x"});
  if (::geteuid() == 0) {
    // Permission bits do not stop the superuser; a read-only file system does.
    for (ExportKind kind : {ExportKind::rtf, ExportKind::borlandHL, ExportKind::objectPro}) {
      ExportResult r = run(kind, source, "/proc/OUT.TXT");
      EXPECT_EQ(r.status, ExportStatus::outputFailed);
      EXPECT_NE(exportMessage(r, "P").find("The export cannot be written: /proc/"), std::string::npos);
    }
    return;
  }
  // The output and side files the three kinds write are put there first, each holding "old", so
  // any overwrite shows.
  makeDirectory("ro");
  for (const char* f : {"ro/OUT.RTF", "ro/OUT.hpj", "ro/include.txt", "ro/context.h", "ro/stamp.txt", "ro/OUT.TXT"})
    writeText(f, "old");
  // Mode 0555 forbids creating, removing or renaming entries, but the files inside stay writable.
  // Their unchanged contents therefore show that the export fails at creating its file rather than
  // writing over the old ones.
  ASSERT_EQ(::chmod("ro", 0555), 0);
  for (auto [kind, out] : {std::pair{ExportKind::rtf, "ro/OUT.RTF"}, std::pair{ExportKind::borlandHL, "ro/OUT.TXT"},
                           std::pair{ExportKind::objectPro, "ro/OUT.TXT"}}) {
    ExportResult r = run(kind, source, out);
    EXPECT_EQ(r.status, ExportStatus::outputFailed);
    EXPECT_EQ(r.detail, "cannot create a file in its directory");
  }
  ::chmod("ro", 0755);
  // Six files means nothing was added or removed.
  EXPECT_EQ(filesIn("ro").size(), 6u);
  for (const std::string& f : filesIn("ro")) EXPECT_EQ(readText("ro/" + f), "old") << f;
}

// project_ is declared last, so it is destroyed before progress_, which its constructor received,
// and before dir_.
class ProjectExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeProjectIni("P", "Test help");
    writeText("P/PRETPC.IC", crlf({"; prologue"}));
    writeText("P/TO1.IC", crlf({";", ".TOPIC First", "One", "first text"}));
    writeText("P/TO2.IC", crlf({".TOPIC Second", "Two", "second {link:First}"}));
    project_ = std::make_unique<HelpProject>("", "P", StoreSettings{}, progress_);
    project_->open();
  }
  ExportResult exportTo(const std::string& out) {
    return exportProject(*project_, ExportKind::objectPro, out, projectExportOptions(*project_, "indexpage"),
                         progress_);
  }

  TempDir dir_;
  NoProgress progress_;
  std::unique_ptr<HelpProject> project_;
};

TEST_F(ProjectExportTest, BuildsTheHelpTextAndExportsIt) {
  // A change held in memory is saved and built before the export reads it.
  TTopicEntry* e = project_->find("Second");
  ASSERT_NE(e, nullptr);
  // The entry pointer returned by beginEdit is the one handed to takeBack, so e is replaced first.
  e = project_->beginEdit(e);
  project_->takeBack(e, crlf({".TOPIC Second", "Two", "changed {link:First}"}), true);

  ExportResult r = exportTo("OP.TXT");
  ASSERT_TRUE(r.ok()) << exportMessage(r, "P");
  EXPECT_EQ(r.topics, 2u);
  EXPECT_EQ(exportMessage(r, "P"), "2 topics in project P\rexported without error.");
  const std::string text = readText("P/P.TXT");
  // The built text is the prologue followed by the topic files in order, byte for byte, so the
  // edit must already be in P/TO2.IC.
  EXPECT_EQ(text, readText("P/PRETPC.IC") + readText("P/TO1.IC") + readText("P/TO2.IC"));
  EXPECT_NE(text.find("changed"), std::string::npos);
  std::string op = readText("OP.TXT");
  EXPECT_NE(op.find("!TOPIC 2 Second\r\nTwo\r\nchanged \x04" "1\x05link\x05\r\n"), std::string::npos);
}

TEST_F(ProjectExportTest, RefusedWhileATopicIsInAnEditor) {
  ASSERT_NE(project_->beginEdit(project_->find("First")), nullptr);
  ExportResult r = exportTo("OP.TXT");
  EXPECT_EQ(r.status, ExportStatus::editorOpen);
  EXPECT_EQ(exportMessage(r, "P"), "One or more belonging topics\rhave an open editor.\rExport impossible!");
  // The refusal comes before any output file is created.
  EXPECT_FALSE(fileExists("OP.TXT"));
}

// Copies the demo working directory of the sources into the current one.
void copyDemo() {
  const std::string from = std::string(QUILLON_SOURCE_DIR) + "/examples";
  // The command copies the DEMO directory and project.ini into the working directory; the quotes
  // keep a source path with blanks whole. An ASSERT in a void helper returns only from copyDemo,
  // so the caller goes on after a failed copy.
  ASSERT_EQ(std::system(("cp -r '" + from + "/DEMO' '" + from + "/project.ini' .").c_str()), 0);
}

bool haveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ExportInWordProcessorTest, DemoRtfOpensWithEveryTitleTextAndLink) {
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF is not opened";
  TempDir dir;
  copyDemo();
  NoProgress progress;
  HelpProject project("", "DEMO", StoreSettings{}, progress);
  project.open();
  ExportResult r = exportProject(project, ExportKind::rtf, "DEMO.RTF", projectExportOptions(project, "indexpage"),
                                 progress);
  ASSERT_TRUE(r.ok()) << exportMessage(r, "DEMO");
  ASSERT_EQ(r.topics, 3u);
  // The LibreOffice profile is kept inside the temporary directory, and the RTF is converted to
  // plain text in conv.
  std::string cmd = "soffice --headless -env:UserInstallation=file://" + dir.path() +
                    "/lo-profile --convert-to txt:Text --outdir conv DEMO.RTF >soffice.log 2>&1";
  if (haveProgram("timeout")) cmd = "timeout 180 " + cmd;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << readText("soffice.log");
  const std::string text = readText("conv/DEMO.txt");
  ASSERT_FALSE(text.empty()) << readText("soffice.log");
  // Each string must appear whole in the converted text, so a body sentence is found only if the
  // export joined its source lines into one paragraph.
  for (const char* expected : {
           // titles
           "Demo help", "Opening files", "Saving files",
           // body text, its lines joined into paragraphs
           "This is the help of a small demo program. Every word of this paragraph wraps to the width of the "
           "window; the next lines do not.",
           "or press F3. A dialog lists the files of the current directory; type a name or pick one. See also",
           "The editor saves with F2. A file without a name asks for one first, as described under",
           // link texts
           "The index", "File|Open", "saving", "opening files", "Back to the Contents",
       })
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n--- converted text:\n" << text;
}

// The verbs, run as a script would: standard output and error apart.
struct VerbRun {
  int code = -1;
  std::string out, err;
};

VerbRun verb(const std::string& args) {
  VerbRun v;
  // The binary path is quoted but args is not, so the shell splits args into separate arguments.
  // The two streams go to separate files, which are removed after they are read.
  std::string cmd = std::string("'") + QUILLON_BINARY + "' " + args + " >verb.out 2>verb.err";
  int status = std::system(cmd.c_str());
  // std::system returns a wait status; a run ended by a signal leaves code at -1.
  v.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  v.out = readText("verb.out");
  v.err = readText("verb.err");
  removeFile("verb.out");
  removeFile("verb.err");
  return v;
}

TEST(ExportVerbsTest, ExportPrintTheClosingMessageAndFailLikeCompilers) {
  TempDir dir;
  copyDemo();
  makeDirectory("out");
  for (const char* args : {"export-rtf DEMO out/DEMO.RTF", "export-hl DEMO out/DEMO.LST", "export-op DEMO out/OP.TXT"}) {
    VerbRun v = verb(args);
    EXPECT_EQ(v.code, 0) << args << "\n" << v.err;
    // The verbs end the message lines with newlines where exportMessage uses "\r".
    EXPECT_EQ(v.out, "3 topics in project DEMO\nexported without error.\n") << args;
    EXPECT_EQ(v.err, "") << args;
  }
  // Besides the three outputs, out holds DEMO.hpj and the side files context.h, include.txt and
  // stamp.txt, and nothing else.
  EXPECT_EQ(filesIn("out"), (std::vector<std::string>{"DEMO.LST", "DEMO.RTF", "DEMO.hpj", "OP.TXT", "context.h",
                                                     "include.txt", "stamp.txt"}));

  // An unknown project and an unwritable output both exit with 1, print nothing on standard
  // output, and report on standard error after "quillon: ".
  VerbRun missing = verb("export-rtf NOPE x.rtf");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "quillon: Project \"NOPE\" not found.\n");

  VerbRun unwritable = verb("export-op DEMO no/such/dir/OP.TXT");
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_EQ(unwritable.out, "");
  EXPECT_EQ(unwritable.err,
            "quillon: The export cannot be written: no/such/dir/OP.TXT (cannot create a file in its directory)\n"
            "Nothing was exported.\n");

  // A missing include is only a warning: the export exits with 0 and counts four topics, and
  // standard error gets file:line:column, the warning number and its text.
  writeText("DEMO/TO4.IC", crlf({".TOPIC Extra", "Extra", ".include DEMO/gone.ic"}));
  VerbRun warned = verb("export-hl DEMO out/DEMO.LST");
  EXPECT_EQ(warned.code, 0);
  EXPECT_EQ(warned.out, "4 topics in project DEMO\nexported without error.\n");
  EXPECT_EQ(warned.err, "DEMO/TO4.IC:3:1: warning 1003: Includefile not found: DEMO/gone.ic\n");

  // One argument too few or one too many exits with 2, apart from the 1 of a failed export.
  EXPECT_EQ(verb("export-rtf DEMO").code, 2);
  EXPECT_EQ(verb("export-op DEMO a b").code, 2);
}

}  // namespace
}  // namespace quillon
