// "Open Project" and "New project" of the Project menu on a headless screen,
// against a project.ini made by the test.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "app/ProjectDialogs.h"
#include "project/ProjectInfo.h"
#include "tv/Fixture.h"

namespace quillon {
namespace {

using namespace tv;
namespace fs = std::filesystem;

// Runs the project dialogs against a fresh directory for each test and records, through `open`,
// each project window they ask for.
struct ProjectDialogs : tvtest::Fixture {
  fs::path work;
  // One entry per call of `open`: the project name and its type.
  std::vector<std::pair<std::string, uint16_t>> opened;
  OpenProjectWindow open = [this](const std::string& name, uint16_t type) { opened.emplace_back(name, type); };

  void SetUp() override {
    tvtest::Fixture::SetUp();
    // The process id and the test's name keep the directory apart from other runs; removing it
    // first clears what an earlier run with the same name left behind.
    work = fs::temp_directory_path() / ("quillon-projdlg-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work);
    fs::create_directories(work);
  }
  void TearDown() override {
    fs::remove_all(work);
    tvtest::Fixture::TearDown();
  }
  // Callers get the directory with a trailing slash.
  std::string dir() const { return work.string() + "/"; }
  // Painting first makes the screen show the dialog that is up at the moment.
  bool onScreen(const std::string& text) {
    app->paint();
    return drv.find(text);
  }
  template <class F>
  void script(F f) {
    try {
      f();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the script ran out inside a dialog";
    }
  }
};

TEST_F(ProjectDialogs, OpenTakesTheChosenProjectAndRefusesKindsWithoutAWindow) {
  ASSERT_EQ(createProject(dir(), "ALPHA", "first", ptHelpfile), CreateProjectResult::created);
  ASSERT_EQ(createProject(dir(), "BETA", "menus", ptMenu), CreateProjectResult::created);
  ASSERT_EQ(createProject(dir(), "GAMMA", "resources", ptRessource), CreateProjectResult::created);
  bool listed = false;
  // Names are shown upper-cased and padded to nine columns: "ALPHA" plus four spaces, then the
  // type.
  drv.call([&] { listed = onScreen("ALPHA    Helpfile") && onScreen("Open Project"); });
  drv.key(kbEnter);  // the first line, ALPHA
  script([&] { runOpenProject(dir(), open); });
  EXPECT_TRUE(listed);
  drv.key(kbDown);  // BETA, a menu project
  drv.key(kbEnter);
  // The dialog is opened afresh; one Down from the first line reaches BETA.
  script([&] { runOpenProject(dir(), open); });
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], std::make_pair(std::string("ALPHA"), uint16_t(ptHelpfile)));
  EXPECT_EQ(opened[1], std::make_pair(std::string("BETA"), uint16_t(ptMenu)));

  bool refused = false;
  drv.key(kbDown);
  drv.key(kbDown);  // GAMMA, a resource project
  drv.key(kbEnter);
  // Queued after Enter, so it looks at the refusal box that opening GAMMA brings up; the next
  // Enter closes that box.
  drv.call([&] { refused = onScreen("This projecttype is currently"); });
  drv.key(kbEnter);
  script([&] { runOpenProject(dir(), open); });
  EXPECT_TRUE(refused);
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ProjectDialogs, NoProjectsOffersToCreateOne) {
  bool asked = false;
  drv.call([&] { asked = onScreen("No projects found."); });
  // Cancelling the offer to create a project writes no project.ini.
  drv.key(kbEsc);  // Cancel: nothing happens
  script([&] { runOpenProject(dir(), open); });
  EXPECT_TRUE(asked);
  EXPECT_FALSE(fs::exists(work / "project.ini"));
}

TEST_F(ProjectDialogs, NewCreatesTheProjectAndRefusesANameInUse) {
  drv.keys("DEMO");
  drv.key(kbEnter);
  script([&] { runNewProject(dir(), open); });
  EXPECT_TRUE(projectExists(dir(), "DEMO"));
  EXPECT_TRUE(fs::is_directory(work / "DEMO"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "DEMO");

  bool refused = false;
  // "demo" differs from "DEMO" only in case and is still refused.
  drv.keys("demo");
  drv.key(kbEnter);
  drv.call([&] { refused = onScreen("Project \"demo\" already exists."); });
  drv.key(kbEnter);
  script([&] { runNewProject(dir(), open); });
  EXPECT_TRUE(refused);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ProjectDialogs, NewRefusesANameThatIsNoDirectoryOfItsOwn) {
  bool told = false, askedAgain = false;
  drv.keys("../x");
  drv.key(kbEnter);
  drv.call([&] { told = onScreen("A project name has 1 to 8 characters:"); });
  drv.key(kbEnter);
  // After the rules have been shown the dialog comes back with "../x" still typed in, and Esc then
  // leaves it.
  drv.call([&] { askedAgain = onScreen("New project") && onScreen("../x"); });  // what was typed stays
  drv.key(kbEsc);
  script([&] { runNewProject(dir(), open); });
  EXPECT_TRUE(told);
  EXPECT_TRUE(askedAgain);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(fs::exists(work / "project.ini"));
  // Nothing appears outside the work directory either, where "../x" would point.
  EXPECT_FALSE(fs::exists(work.parent_path() / "x"));
}

TEST_F(ProjectDialogs, OpenShowsButRefusesASectionNameThatIsNoValidName) {
  // A hand-written project.ini whose second section name is a path; the list shows it upper-cased,
  // but opening it is refused.
  std::ofstream(work / "project.ini", std::ios::binary)
      << "[Q]\r\n;\r\n;\r\n;\r\n\r\n[../../x]\r\nTypus = Helpfile\r\n\r\n";
  bool listed = false, refused = false;
  drv.call([&] { listed = onScreen("../../X  Helpfile"); });
  drv.key(kbEnter);
  drv.call([&] { refused = onScreen("is no valid project name"); });
  drv.key(kbEnter);
  script([&] { runOpenProject(dir(), open); });
  EXPECT_TRUE(listed);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(opened.empty());
}

TEST_F(ProjectDialogs, UnreadableProjectIniIsToldAndNeverReplaced) {
  // A link to itself cannot be opened, so project.ini exists as a name yet cannot be read.
  fs::create_symlink("project.ini", work / "project.ini");  // a link loop
  bool told = false, offered = false;
  drv.call([&] {
    told = onScreen("project.ini cannot be read");
    offered = onScreen("Create project?");
  });
  drv.key(kbEnter);
  script([&] { runOpenProject(dir(), open); });
  EXPECT_TRUE(told);
  // An unreadable file is reported instead of being treated as an empty one, so no offer to create
  // a project follows.
  EXPECT_FALSE(offered);

  drv.keys("DEMO");
  drv.key(kbEnter);
  drv.call([&] { told = onScreen("project.ini cannot be read"); });
  drv.key(kbEnter);
  script([&] { runNewProject(dir(), open); });
  EXPECT_TRUE(told);
  // New also refuses: the link stays as it was and no project directory is made.
  EXPECT_TRUE(fs::is_symlink(work / "project.ini"));
  EXPECT_FALSE(fs::exists(work / "DEMO"));
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace quillon
