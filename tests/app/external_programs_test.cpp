// Running commands through the user's shell: the error codes of a run, the
// "DOS reports:" box, the working directory, and the external editor's
// command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/ExternalPrograms.h"
#include "platform/Directory.h"
#include "platform/Paths.h"
#include "support/TempDir.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"

namespace {

using namespace tv;
using namespace quillon;
using quillon::testing::TempDir;

// Sets $SHELL for one test and puts the old value back.
class ShellVariable {
 public:
  explicit ShellVariable(const std::string& value) {
    if (const char* old = std::getenv("SHELL")) old_ = old;
    ::setenv("SHELL", value.c_str(), 1);
  }
  ~ShellVariable() {
    if (old_) ::setenv("SHELL", old_->c_str(), 1);
    else ::unsetenv("SHELL");
  }

 private:
  std::optional<std::string> old_;
};

void writeScript(const std::string& path, const std::string& body) {
  quillon::testing::writeText(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

TEST(DosReport, TextsOfTheCodes) {
  const std::pair<int, const char*> table[] = {
      {2, "File not found."},     {3, "Path not found."},      {5, "Access denyed."},
      {6, "Illegal handle."},     {8, "Not enough memory."},   {10, "Invalid environment."},
      {11, "Invalid format."},    {18, "No more files."},      {4, ""},
      {1, ""},                    {31, ""},
  };
  for (const auto& [code, text] : table) EXPECT_EQ(dosErrorText(code), text) << code;
  EXPECT_EQ(dosReportText(2), "\3DOS reports:\r\3File not found.\r\3(Errorcode 2)");
}

TEST(DosReport, FailedStartsMapToTheirCodes) {
  const std::pair<int, int> table[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5},
                                       {ENOMEM, 8}, {ENOEXEC, 11}, {0, 0}};
  for (const auto& [err, code] : table) EXPECT_EQ(dosErrorOfErrno(err), code) << err;
}

TEST(ExternalEditor, CommandLineFromTheSetting) {
  const std::pair<const char*, const char*> table[] = {
      {"ed %1 /x", "ed temp.dat /x"},
      {"ed", "ed temp.dat"},
      {"ed %1 -o %1", "ed temp.dat -o %1"},  // only the first is replaced
  };
  for (const auto& [setting, line] : table) EXPECT_EQ(externalEditorCommand(setting, "temp.dat"), line);
}

TEST(ExecuteShell, ExitStatusesAndFailedStarts) {
  TempDir dir;
  ShellVariable shell("/bin/sh");
  const std::pair<const char*, int> table[] = {
      {"true", 0},
      {"exit 3", 0},  // the command's own failure is not the system's
      {"exit 127", deFileNotFound},
      {"exit 126", deAccessDenied},
      {"quillon-no-such-program-here 2>/dev/null", deFileNotFound},
  };
  for (const auto& [line, code] : table) EXPECT_EQ(executeShell(line), code) << line;
  // The command line reaches the shell as one argument, quotes and all.
  EXPECT_EQ(executeShell("printf '%s' \"a b\" > out.txt"), 0);
  EXPECT_EQ(quillon::testing::readText("out.txt"), "a b");
}

TEST(ExecuteShell, AShellThatCannotStart) {
  TempDir dir;
  quillon::testing::writeText(dir.path() + "/plain", "not a program\n");
  {
    ShellVariable shell(dir.path() + "/missing-shell");
    EXPECT_EQ(executeShell("true"), deFileNotFound);
    EXPECT_EQ(executeShell(""), deFileNotFound);
  }
  {
    ShellVariable shell(dir.path() + "/plain");  // not executable
    EXPECT_EQ(executeShell("true"), deAccessDenied);
  }
  {
    // Unset: /bin/sh.
    ShellVariable shell("");
    EXPECT_EQ(executeShell("exit 0"), 0);
  }
}

TEST(ExecuteShell, TheInteractiveShellsStatusIsTheUsersBusiness) {
  TempDir dir;
  writeScript(dir.path() + "/shell127", "exit 127");
  ShellVariable shell(dir.path() + "/shell127");
  EXPECT_EQ(executeShell(""), 0);
  EXPECT_EQ(executeShell("anything"), deFileNotFound);
}

// Keeps the screen as it stood when the program gave the terminal away.
struct PeekingDriver : HeadlessDriver {
  using HeadlessDriver::HeadlessDriver;
  std::string atSuspend;
  void suspend() override {
    HeadlessDriver::suspend();
    atSuspend.clear();
    for (int y = 0; y < size().y; ++y) atSuspend += line(y) + "\n";
  }
};

struct RunCommand : ::testing::Test {
  TempDir dir;
  ShellVariable shell{"/bin/sh"};
  PeekingDriver drv{80, 25};
  std::unique_ptr<TApplication> app;
  void SetUp() override {
    app = std::make_unique<TApplication>(drv);
    app->paint();
  }
  void TearDown() override { app.reset(); }
  std::string screen() {
    app->paint();
    std::string s;
    for (int y = 0; y < 25; ++y) s += drv.line(y) + "\n";
    return s;
  }
  int windowsNow() { return static_cast<int>(TProgram::deskTop->windows().size()); }
};

TEST_F(RunCommand, ANormalRunShowsTheTransferBoxOnlyWhileItRuns) {
  ASSERT_TRUE(makeDirectory(dir.path() + "/sub"));
  const std::string before = currentDirectory();
  runCommand("cd sub && touch made");
  EXPECT_EQ(currentDirectory(), before);
  EXPECT_TRUE(fileExists(dir.path() + "/sub/made"));
  // The box stood when the terminal was handed over, and is gone now; no
  // box waited for a key (the script is empty).
  EXPECT_NE(drv.atSuspend.find("Transfer"), std::string::npos);
  EXPECT_NE(drv.atSuspend.find("Executing"), std::string::npos);
  EXPECT_NE(drv.atSuspend.find("cd sub && touch made"), std::string::npos);
  EXPECT_EQ(drv.suspends(), 1);
  EXPECT_EQ(drv.resumes(), 1);
  EXPECT_EQ(windowsNow(), 0);
  EXPECT_EQ(screen().find("Executing"), std::string::npos);
}

TEST_F(RunCommand, ACommandThatIsNotFoundIsReported) {
  std::string box;
  drv.call([&] { box = screen(); });
  drv.key(kbEnter);
  runCommand("exit 127");
  EXPECT_NE(box.find("DOS reports:"), std::string::npos) << box;
  EXPECT_NE(box.find("File not found."), std::string::npos);
  EXPECT_NE(box.find("(Errorcode 2)"), std::string::npos);
  EXPECT_TRUE(drv.scriptEmpty());
  EXPECT_EQ(windowsNow(), 0);
}

TEST_F(RunCommand, TheShellForTheUserGetsAPlainTerminal) {
  // The "interactive shell" here ends at once; nothing stood on the screen
  // it was given, and its status is not reported.
  writeScript(dir.path() + "/shell127", "exit 127");
  ShellVariable user(dir.path() + "/shell127");
  runCommand("");
  EXPECT_EQ(drv.suspends(), 1);
  EXPECT_EQ(drv.atSuspend.find("Transfer"), std::string::npos);
  EXPECT_EQ(windowsNow(), 0);
}

}  // namespace
