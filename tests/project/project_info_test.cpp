/*
 * Reads and rewrites project.ini, where each project is a bracketed section whose Typus line gives
 * its type. readProject fills a TProjectInfo from the section of the requested name and type.
 * writeProject rewrites the sections of that name while keeping the header block and other
 * sections, and createProject adds a section together with the project's directory. projectList
 * turns typed sections into aligned display lines. Several tests check that a refused or failed
 * write leaves project.ini, its link, its permissions and the directory as they were, and that
 * names which could lead out of the working directory are refused.
 */
#include "project/ProjectInfo.h"

#include "ScratchDir.h"
#include "platform/Paths.h"
#include "project/ProjectNames.h"

namespace quillon {
namespace {

using ProjectInfoTest = testing::ScratchDir;

// Header text before the first section, with mixed line ends, a tab and trailing blanks, must come
// back byte for byte after a rewrite.
const std::string kOddHeader = "[My own header]\n; line two\r\n;three\r\n\tfour  \r\n\r\n";

TEST_F(ProjectInfoTest, RewriteKeepsHeaderDropsStrayLinesAndNormalisesSection) {
  write("project.ini", kOddHeader +
                           "stray line\r\n"
                           "[abc]\r\nDescription = first\r\nTypus = Helpfile\r\nHelpFileDir = \r\nSymbFileDir = \r\n\r\n"
                           "another stray\r\n"
                           "[ABC]\r\nTypus = Menu\r\nDescription = the menu\r\nJunk = 1\r\n\r\n"
                           "[OTHER]\r\nTypus = Helpfile\r\nWhatever = kept\r\n\r\n");
  // Lines outside any section are dropped, and "[abc]" and "[ABC]" both count as the project,
  // found without regard to case.
  TProjectInfo info;
  ASSERT_EQ(readProject(dir(), "abc", ptHelpfile, info), 0);
  // The name read back is upper-cased whatever case the section used.
  EXPECT_EQ(info.name, "ABC");
  EXPECT_EQ(info.description, "first");
  EXPECT_EQ(info.copyHelpDir, "");  // HelpFileDir is not read back
  info.name = "abc";
  info.copyHelpDir = "out/;x";
  // Both sections of the name are rewritten with the same fixed keys in a fixed order, so Junk and
  // the HelpFileDir and SymbFileDir lines go. The value "out/;x" is written as given, semicolon
  // and all, and [OTHER] stays untouched.
  ASSERT_EQ(writeProject(dir(), info), 0);
  EXPECT_EQ(read("project.ini"), kOddHeader +
                                     "[abc]\r\nTypus = Helpfile\r\nDescription = first\r\nCopyHelpDir = out/;x\r\n"
                                     "CopySymbDir = \r\nSearchPasFiles = \r\nLinkRezFiles = \r\n\r\n"
                                     "[ABC]\r\nTypus = Menu\r\nDescription = the menu\r\nCopyHelpDir = \r\n"
                                     "CopySymbDir = \r\nSearchPasFiles = \r\nLinkRezFiles = \r\n\r\n"
                                     "[OTHER]\r\nTypus = Helpfile\r\nWhatever = kept\r\n\r\n");
  // The temporary file used for the rewrite must be gone afterwards.
  EXPECT_FALSE(exists("$$_$$.$_$"));
}

TEST_F(ProjectInfoTest, TargetLineOnlyForCppAndReadBack) {
  // A Pascal section carries no Target line and has every key a rewrite writes, which is why
  // writing it back leaves it unchanged.
  const std::string pascal = defaultHeaderBlock() +
                             "[P]\r\nTypus = Helpfile\r\nDescription = d\r\nCopyHelpDir = \r\n"
                             "CopySymbDir = \r\nSearchPasFiles = \r\nLinkRezFiles = \r\n\r\n";
  write("project.ini", pascal);
  TProjectInfo info;
  ASSERT_EQ(readProject(dir(), "P", ptHelpfile, info), 0);
  EXPECT_EQ(info.target, HelpTarget::pascal);
  ASSERT_EQ(writeProject(dir(), info), 0);
  EXPECT_EQ(read("project.ini"), pascal);  // a Pascal project's section stays byte for byte

  info.target = HelpTarget::cpp;
  // Setting the target to C++ appends "Target = C++" as the section's last key, and reading it
  // back gives cpp.
  ASSERT_EQ(writeProject(dir(), info), 0);
  const std::string cpp = defaultHeaderBlock() +
                          "[P]\r\nTypus = Helpfile\r\nDescription = d\r\nCopyHelpDir = \r\n"
                          "CopySymbDir = \r\nSearchPasFiles = \r\nLinkRezFiles = \r\nTarget = C++\r\n\r\n";
  EXPECT_EQ(read("project.ini"), cpp);
  TProjectInfo back;
  ASSERT_EQ(readProject(dir(), "P", ptHelpfile, back), 0);
  EXPECT_EQ(back.target, HelpTarget::cpp);

  // Anything but C++ reads as Pascal and the next rewrite drops the line.
  for (const char* value : {"Pascal", "cobol", ""}) {
    write("project.ini", defaultHeaderBlock() + "[P]\r\nTypus = Helpfile\r\nDescription = d\r\nTarget = " +
                             value + "\r\n\r\n");
    ASSERT_EQ(readProject(dir(), "P", ptHelpfile, back), 0);
    EXPECT_EQ(back.target, HelpTarget::pascal) << value;
    ASSERT_EQ(writeProject(dir(), back), 0);
    // The rewrite also adds the keys this short section lacked, so it ends equal to the full
    // Pascal section.
    EXPECT_EQ(read("project.ini"), pascal) << value;
  }
}

TEST_F(ProjectInfoTest, ReadPicksTheSectionOfTheType) {
  // [P] and [p] differ only in case; readProject chooses between them by their Typus line.
  write("project.ini", defaultHeaderBlock() +
                           "[P]\r\nTypus = Menu\r\nDescription = menu\r\n\r\n"
                           "[p]\r\nTypus = Helpfile\r\nDescription = help\r\nCopySymbDir =   sym\r\n\r\n");
  TProjectInfo info;
  ASSERT_EQ(readProject(dir(), "p", ptHelpfile, info), 0);
  EXPECT_EQ(info.description, "help");
  // Leading blanks of a value are trimmed, so "   sym" reads as "sym".
  EXPECT_EQ(info.copySymbDir, "sym");
  ASSERT_EQ(readProject(dir(), "p", ptMenu, info), 0);
  EXPECT_EQ(info.description, "menu");
  // No Dialog section exists, yet readProject still returns 0 and clears the name and description.
  ASSERT_EQ(readProject(dir(), "p", ptDialog, info), 0);
  EXPECT_EQ(info.name, "");
  EXPECT_EQ(info.description, "");
}

TEST_F(ProjectInfoTest, WritingAnotherTypeAppendsAndKeepsTheFirst) {
  // The existing menu section ends without any line end, so the appended section must begin on a
  // line of its own.
  write("project.ini", defaultHeaderBlock() + "[P]\r\nTypus = Menu\r\nDescription = menu");  // no line end at all
  TProjectInfo info;
  info.name = "P";
  info.description = "help";
  // A help section is added beside the menu section of the same name, and the second write
  // replaces it.
  ASSERT_EQ(writeProject(dir(), info), 0);
  ASSERT_EQ(writeProject(dir(), info), 0);  // replaced, not appended twice
  TProjectInfo menu, help;
  readProject(dir(), "P", ptMenu, menu);
  readProject(dir(), "P", ptHelpfile, help);
  EXPECT_EQ(menu.description, "menu");
  EXPECT_EQ(help.description, "help");
  std::string text = read("project.ini");
  // find and rfind agree only when the help section appears once.
  EXPECT_EQ(text.find("[P]\r\nTypus = Helpfile"), text.rfind("[P]\r\nTypus = Helpfile"));
}

TEST_F(ProjectInfoTest, BadProjectIniEndsCleanly) {
  TProjectInfo info;
  info.name = "X";
  // Without project.ini, reading and writing both fail, and writing does not create the file.
  EXPECT_NE(readProject(dir(), "X", ptHelpfile, info), 0);  // missing
  EXPECT_NE(writeProject(dir(), info), 0);
  EXPECT_FALSE(exists("project.ini"));
  EXPECT_FALSE(projectExists(dir(), "X"));
  EXPECT_TRUE(projectList(dir()).empty());

  write("project.ini", "");  // empty: gets a header block, the section stays outside it
  ASSERT_EQ(writeProject(dir(), info), 0);
  ASSERT_EQ(writeProject(dir(), info), 0);
  std::string text = read("project.ini");
  // rfind at position 0 tests that the text starts with the default header block.
  EXPECT_EQ(text.rfind(defaultHeaderBlock(), 0), 0u);
  // The second write found the section the first had added, so [X] appears once.
  EXPECT_EQ(text.find("[X]"), text.rfind("[X]"));

  write("project.ini", "[Y]\r\nDescription = no type\r\n\r\n");  // a section without a type
  // A section without a Typus line neither counts as a project nor shows in the list.
  EXPECT_FALSE(projectExists(dir(), "Y"));
  EXPECT_TRUE(projectList(dir()).empty());
}

TEST_F(ProjectInfoTest, FailedRewriteLeavesProjectIniWhole) {
  const std::string before = defaultHeaderBlock() + "[P]\r\nTypus = Helpfile\r\n\r\n";
  write("project.ini", before);
  // With only the owner's read permission, writeProject must fail before touching the file.
  std::filesystem::permissions(path("project.ini"), std::filesystem::perms::owner_read);
  TProjectInfo info;
  info.name = "P";
  info.description = "changed";
  std::string why;
  // The error code comes with a reason text when a string is passed for it.
  EXPECT_EQ(writeProject(dir(), info, &why), kIoAccessDenied);
  EXPECT_EQ(why, "the file is read-only");
  // createProject fails for the same reason and reports writeFailed.
  EXPECT_EQ(createProject(dir(), "Q", "", ptHelpfile, &why), CreateProjectResult::writeFailed);
  EXPECT_EQ(read("project.ini"), before);
  EXPECT_FALSE(exists("Q"));  // no directory stays behind for a project that was not made
  // Only project.ini is left in the root, so no directory or temporary file remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 1);
}

TEST_F(ProjectInfoTest, UnreadableProjectIniIsNeverTakenForAnEmptyOne) {
  // A link loop or a device where project.ini should be: reading fails, so
  // nothing may replace it (other projects' sections would be lost).
  std::filesystem::create_symlink("project.ini", path("project.ini"));
  std::string why;
  // createProject stops at the failed read and makes no directory.
  EXPECT_EQ(createProject(dir(), "New", "", ptHelpfile, &why), CreateProjectResult::readFailed);
  EXPECT_FALSE(exists("New"));
  TProjectInfo info;
  info.name = "New";
  // writeProject is refused too, and the link stays a link.
  EXPECT_EQ(writeProject(dir(), info), kIoAccessDenied);
  EXPECT_TRUE(std::filesystem::is_symlink(path("project.ini")));

  std::filesystem::remove(path("project.ini"));
  std::filesystem::create_symlink("/dev/zero", path("project.ini"));
  std::string text;
  // A link to a device is refused as not a regular file, with that reason.
  EXPECT_EQ(readProjectIni(dir(), text, &why), kIoAccessDenied);
  EXPECT_EQ(why, "not a regular file");
  EXPECT_EQ(createProject(dir(), "New", "", ptHelpfile), CreateProjectResult::readFailed);
  // projectList of an unreadable project.ini is empty.
  EXPECT_TRUE(projectList(dir()).empty());
}

TEST_F(ProjectInfoTest, RewriteKeepsPermissionsAndLinks) {
  write("real/project.ini", defaultHeaderBlock());
  std::filesystem::permissions(path("real/project.ini"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write);
  // project.ini is a link to real/project.ini, which is readable and writable by its owner only.
  std::filesystem::create_symlink("real/project.ini", path("project.ini"));
  ASSERT_EQ(createProject(dir(), "P", "", ptHelpfile), CreateProjectResult::created);
  TProjectInfo info;
  info.name = "P";
  info.description = "kept private";
  ASSERT_EQ(writeProject(dir(), info), 0);
  // The rewrite goes through the link into its target, the link survives, and the target keeps
  // exactly its owner read and write bits.
  EXPECT_TRUE(std::filesystem::is_symlink(path("project.ini")));
  EXPECT_NE(read("real/project.ini").find("kept private"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(path("real/project.ini")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ProjectInfoTest, NamesThatCouldLeaveTheWorkingDirectoryAreRefused) {
  // A bad section name already in the file stays listed, while new names like it are refused.
  write("project.ini", defaultHeaderBlock() + "[../../x]\r\nTypus = Helpfile\r\n\r\n[GOOD]\r\nTypus = Helpfile\r\n\r\n");
  for (const std::string& name : std::vector<std::string>{"..", "../x", "a/b", "a\\b", "/tmp", "a b", "-x", "ab.c", "NINECHARS",
                                  std::string("\x8e\x99"), std::string("x\r\n[Y]")}) {
    // Each name is refused before anything is written: createProject reports invalidName and
    // writeProject kIoInvalidName.
    EXPECT_EQ(createProject(dir(), name, "", ptHelpfile), CreateProjectResult::invalidName) << name;
    TProjectInfo info;
    info.name = name;
    EXPECT_EQ(writeProject(dir(), info), kIoInvalidName) << name;
  }
  std::vector<std::string> invalid;
  // The third argument collects the listed names that fail the name check, upper-cased like the
  // list.
  std::vector<std::string> list = projectList(dir(), {}, &invalid);
  EXPECT_EQ(list.size(), 2u);  // shown, so that the author finds it
  EXPECT_EQ(invalid, std::vector<std::string>{"../../X"});
  // projectListName takes the name back out of a list line.
  EXPECT_EQ(projectListName(list[0]), "../../X");
  // Letters, digits, "+" and "-" inside the name are accepted.
  EXPECT_EQ(createProject(dir(), "a+b-1", "", ptHelpfile), CreateProjectResult::created);
}

TEST_F(ProjectInfoTest, CreateListAndRefuseDuplicates) {
  ASSERT_EQ(createProject(dir(), "abc", "My help", ptHelpfile), CreateProjectResult::created);
  EXPECT_TRUE(std::filesystem::is_directory(path("abc")));
  // createProject writes Description before Typus and adds the HelpFileDir and SymbFileDir keys,
  // an order unlike that of writeProject.
  EXPECT_EQ(read("project.ini"), defaultHeaderBlock() +
                                     "[abc]\r\nDescription = My help\r\nTypus = Helpfile\r\n"
                                     "HelpFileDir = \r\nSymbFileDir = \r\n\r\n");
  // The duplicate check ignores case, so "ABC" clashes with "abc".
  EXPECT_EQ(createProject(dir(), "ABC", "", ptHelpfile), CreateProjectResult::alreadyExists);
  EXPECT_EQ(projectExistsText("ABC"), "Project \"ABC\" already exists.");

  ASSERT_EQ(createProject(dir(), "mnu", "Menus", ptMenu), CreateProjectResult::created);
  // A menu project also gets a menu.lst in its new directory.
  EXPECT_TRUE(exists("mnu/menu.lst"));
  write("project.ini", read("project.ini") + "[TAIL]\r\nTypus = Helpfile\r\n");  // no empty line: not listed

  std::vector<std::string> list = projectList(dir());
  ASSERT_EQ(list.size(), 2u);
  // Each line holds the upper-cased name padded to 9 columns, the type padded to 12, then the
  // description.
  EXPECT_EQ(list[0], "ABC      Helpfile    My help");
  EXPECT_EQ(list[1], "MNU      Menu        Menus");
  // Names passed as the second argument are left out of the list.
  EXPECT_EQ(projectList(dir(), {"ABC"}).size(), 1u);  // its window is open
}

// A section is listed when a "Typus" line naming a type follows it before
// the next empty line, other section lines between or not; a name with such
// a section anywhere lists its untyped sections as well.
TEST_F(ProjectInfoTest, ListTakesTypedSectionsWhereverTheyStand) {
  write("project.ini", defaultHeaderBlock() +
                           "[ONE]\r\n[TWO]\r\nDescription = d\r\nTypus = Stringtable\r\n\r\n"
                           "[THREE]\r\nTypus = Nothing\r\n\r\n"
                           "[FIVE]\r\nTypus = x\r\nDescription = first\r\n\r\n[FIVE]\r\nTypus = Helpfile\r\n\r\n"
                           "  [SEVEN]\r\nTypus = Menu\r\n\r\n[ eight ]\r\nTypus = Menu\r\n\r\n"
                           "[nine]\r\nTypus = Menu\r\n\r\n"
                           "[Ten]\r\nTypus = Dialog\r\n[Eleven]\r\nTypus = Helpfile\r\nDescription = e\r\n\r\n"
                           "[TWELVE]\r\nDescription = no type\r\n\r\n[TWELVE]\r\nTypus = Ressource\r\n\r\n"
                           "[LAST]\r\nTypus = Helpfile");
  // Lines come sorted as whole strings. Headers with blanks before or inside the brackets, unknown
  // types such as Nothing or x, and the last section without a closing empty line are not listed.
  // The untyped sections of a name that has a typed section show as Helpfile.
  EXPECT_EQ(projectList(dir()), (std::vector<std::string>{
                                    "ELEVEN   Helpfile    e",
                                    "FIVE     Helpfile    ",
                                    "FIVE     Helpfile    first",
                                    "NINE     Menu        ",
                                    "TWELVE   Helpfile    no type",
                                    "TWELVE   Ressource   ",
                                    "TWO      Stringtable d",
                                }));
}

}  // namespace
}  // namespace quillon
