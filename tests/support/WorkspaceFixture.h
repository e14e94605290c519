#pragma once
// A headless application over a scratch working directory that holds a
// project.ini: the start of every window test that works on real project
// files. The directory is named after the test, so that a failed test
// leaves nothing another one could read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Settings.h"

namespace quillon::testing {

struct WorkspaceFixture : ::testing::Test {
  tv::HeadlessDriver drv{100, 30};
  std::unique_ptr<tv::TApplication> app;
  std::filesystem::path work, saved;

  // An empty scratch directory with the project directories `dirs` and
  // `projectIni`, made the working directory; the settings are the
  // defaults. The environment runs in its working directory, as the
  // compiler's include lists expect.
  void enterWorkspace(const std::string& prefix, std::initializer_list<const char*> dirs,
                      const std::string& projectIni) {
    namespace fs = std::filesystem;
    work = fs::temp_directory_path() / ("quillon-" + prefix + "-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work);
    for (const char* d : dirs) fs::create_directories(work / d);
    programSettings() = Settings{};
    saved = fs::current_path();
    fs::current_path(work);
    write("project.ini", projectIni);
  }
  void startApp() { app = std::make_unique<tv::TApplication>(drv); }
  // Back to where the test started; the scratch directory goes.
  void leaveWorkspace() {
    std::filesystem::current_path(saved);
    std::filesystem::remove_all(work);
  }

  void write(const std::string& rel, const std::string& content) {
    std::filesystem::create_directories((work / rel).parent_path());
    std::ofstream(work / rel, std::ios::binary) << content;
  }
  std::string read(const std::string& rel) {
    std::ifstream in(work / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs f, which drives the application (and may open modal views); a
  // script that runs out inside a modal view fails the test instead of
  // hanging it.
  template <class F>
  void script(F f) {
    try {
      f();
    } catch (const tv::ScriptExhausted&) {
      ADD_FAILURE() << "the script ran out inside a modal view";
    }
    app->paint();
  }
  // Runs the events the test has queued.
  void run() {
    script([this] { app->processEvents(); });
  }
  bool onScreen(const std::string& text) {
    app->paint();
    return drv.find(text);
  }
};

}  // namespace quillon::testing
