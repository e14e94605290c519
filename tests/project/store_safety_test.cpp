// The topic store beside another program that changes the same project,
// and with files it must not trust: locks, merges, read-only files,
// devices, FIFOs, names that could leave the project directory.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "ScratchDir.h"
#include "common/Messages.h"
#include "platform/DirectoryLock.h"
#include "project/ProjectBuild.h"
#include "project/TopicStore.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The combined-file header line with its line end; a file that starts with it holds several
// topics, and without it a file counts as one topic.
const std::string kHeader = std::string(msg::kCombinedHeader) + "\r\n";
const DateTimeValue kWhen{2024, 3, 7, 9, 5, 1};
// The exact text newTopic writes for a topic made at kWhen: a three-line comment with the date,
// the .TOPIC line and a closing ";" line, which a later parse gives to whatever topic follows.
std::string created(const std::string& name) {
  return ";\r\n; topic created 07.03.24 09:05:01\r\n;\r\n.TOPIC " + name + "\r\n;\r\n";
}

class StoreSafety : public testing::ScratchDir {
 protected:
  // One program's view of the project: the environment, or a batch verb.
  std::unique_ptr<HelpProject> program(StoreSettings s = {false, true, true}) {
    // Each call builds an independent HelpProject over the same directory "P", so two calls act as
    // two programs with separate memory views; last_ keeps only the most recent load result.
    auto p = std::make_unique<HelpProject>(dir(), "P", s, progress_);
    last_ = p->loadAll();
    return p;
  }
  std::vector<std::string> names(const HelpProject& p) {
    std::vector<std::string> out;
    for (const auto& e : p.topics()) out.push_back(e->name);
    return out;
  }
  // ASSERT_NE returns only from this helper when beginEdit yields null; the takeBack with modified
  // true is what marks the entry tsChanged.
  void edit(HelpProject& p, const std::string& name, const std::string& text) {
    TTopicEntry* e = p.beginEdit(p.find(name));
    ASSERT_NE(e, nullptr) << name;
    p.takeBack(e, text, true);
  }
  NoProgress progress_;
  LoadResult last_;
};

TEST_F(StoreSafety, ChangesOfAnotherProgramAreMergedNotOverwritten) {
  write("P/C.IC", kHeader + ".TOPIC A\r\na\r\n.TOPIC B\r\nb\r\n.TOPIC D\r\nd\r\n");
  auto environment = program();
  auto verb = program();
  // The verb adds C, deletes B and changes D, then saves, while the environment still holds A, B
  // and D as first read.
  ASSERT_EQ(verb->newTopic("C", kWhen), NewTopicResult::created);
  ASSERT_EQ(verb->deleteTopic(verb->find("B")), DeleteTopicResult::deleted);
  edit(*verb, "D", ".TOPIC D\r\nd there\r\n");
  ASSERT_EQ(verb->saveAll(), srSaved);

  // The environment still holds the old file in memory and changes A.
  edit(*environment, "A", ".TOPIC A\r\na here\r\n");
  ASSERT_EQ(environment->saveAll(), srSaved);
  // The environment's save merges instead of overwriting: A takes its own text, C and D come from
  // the other program, B stays gone, and C sits between A and D in list order.
  EXPECT_EQ(read("P/C.IC"),
            kHeader + ".TOPIC A\r\na here\r\n" + created("C") + ".TOPIC D\r\nd there\r\n");
  // C came in with an entry of its own; B is gone from the file.
  TTopicEntry* c = environment->find("C");
  ASSERT_NE(c, nullptr);
  // The closing ";" line of the created block is not part of C, because comments before a topic
  // line belong to that next topic, here D.
  EXPECT_EQ(c->text, ";\r\n; topic created 07.03.24 09:05:01\r\n;\r\n.TOPIC C\r\n");  // the last ";" leads in D
  EXPECT_FALSE(environment->find("B")->hasText);
  auto fresh = program();  // what the entries say matches a fresh load
  ASSERT_EQ(names(*fresh), (std::vector<std::string>{"A", "C", "D"}));
  for (const char* n : {"A", "C", "D"}) {
    // The merged entries must carry the same start offsets and kinds as a fresh parse of the
    // written file.
    EXPECT_EQ(environment->find(n)->start, fresh->find(n)->start) << n;
    EXPECT_EQ(environment->find(n)->kind, fresh->find(n)->kind) << n;
  }
}

TEST_F(StoreSafety, DeletedHereChangedThereKeepsTheirVersion) {
  write("P/C.IC", kHeader + ".TOPIC A\r\na\r\n.TOPIC B\r\nb\r\n");
  auto here = program();
  auto there = program();
  ASSERT_EQ(here->deleteTopic(here->find("B")), DeleteTopicResult::deleted);
  edit(*there, "B", ".TOPIC B\r\nb changed\r\n");
  ASSERT_EQ(there->saveAll(), srSaved);
  // Here saves last, yet the other program's changed B survives in the file; here's deleted older
  // B goes to the backup instead.
  ASSERT_EQ(here->saveAll(), srSaved);
  EXPECT_EQ(read("P/C.IC"), kHeader + ".TOPIC A\r\na\r\n.TOPIC B\r\nb changed\r\n");
  EXPECT_EQ(read("P/C.bak"), ".TOPIC B\r\nb\r\n");
}

TEST_F(StoreSafety, ChangedOnBothSidesKeepsTheOtherVersionInTheBackup) {
  write("P/C.IC", kHeader + ".TOPIC A\r\na\r\n.TOPIC B\r\nb\r\n");
  auto here = program();
  auto there = program();
  edit(*there, "A", ".TOPIC A\r\nthere\r\n");
  ASSERT_EQ(there->saveAll(), srSaved);
  edit(*here, "A", ".TOPIC A\r\nhere\r\n");
  // Both sides changed A: the later save wins, and the overwritten version from the other program
  // is kept in C.bak.
  ASSERT_EQ(here->saveAll(), srSaved);
  EXPECT_EQ(read("P/C.IC"), kHeader + ".TOPIC A\r\nhere\r\n.TOPIC B\r\nb\r\n");
  EXPECT_EQ(read("P/C.bak"), ".TOPIC A\r\nthere\r\n");
}

TEST_F(StoreSafety, SingleTopicFileCombinedElsewhereKeepsBothTopics) {
  write("P/S.IC", ".TOPIC S\r\ns\r\n");
  auto here = program();
  // Split off and preload off: adding N turns the single-topic S.IC into a combined file on disk
  // at once, underneath the first program.
  auto there = program({false, false, true});
  ASSERT_EQ(there->newTopic("N", kWhen), NewTopicResult::created);  // S.IC becomes combined
  edit(*here, "S", ".TOPIC S\r\ns changed\r\n");
  ASSERT_EQ(here->saveAll(), srSaved);
  // The merge keeps N, which the first program never loaded, and writes N before S because the
  // file follows list order.
  EXPECT_EQ(read("P/S.IC"), kHeader + created("N") + ".TOPIC S\r\ns changed\r\n");  // in list order
  EXPECT_NE(here->find("N"), nullptr);
}

TEST_F(StoreSafety, DeletingTheOnlyTopicKeepsWhatAnotherProgramAddedToItsFile) {
  write("P/S.IC", ".TOPIC S\r\ns\r\n");
  auto here = program();
  auto there = program({false, false, true});
  ASSERT_EQ(there->newTopic("N", kWhen), NewTopicResult::created);
  // S.IC is not removed, as a lone topic's file would be, because it now also holds N; only S goes
  // to the backup.
  ASSERT_EQ(here->deleteTopic(here->find("S")), DeleteTopicResult::deleted);
  EXPECT_EQ(read("P/S.IC"), kHeader + created("N"));
  EXPECT_EQ(read("P/S.bak"), ".TOPIC S\r\ns\r\n");
  EXPECT_EQ(names(*here), std::vector<std::string>{"N"});
}

TEST_F(StoreSafety, AnotherProgramsLockRefusesEveryWrite) {
  write("P/C.IC", kHeader + ".TOPIC A\r\na\r\n.TOPIC B\r\nb\r\n");
  const std::string before = read("P/C.IC");
  auto p = program();
  edit(*p, "A", ".TOPIC A\r\nchanged\r\n");
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  // The child takes the directory lock and keeps it until the parent writes to done; ready tells
  // the parent the lock is held, and a failed acquire ends the child with status 1.
  pid_t holder = ::fork();
  if (holder == 0) {
    DirectoryLock lock;
    if (lock.acquire(path("P"), 0ms) != LockStatus::ok) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  auto wait = defaultLockWait();
  // A short lock wait makes the busy results come quickly; the previous wait is put back before
  // the final save.
  setDefaultLockWait(50ms);
  EXPECT_EQ(p->saveAll(), srBusy);
  EXPECT_EQ(p->problem().reason, "in use by another program");
  EXPECT_EQ(p->newTopic("N", kWhen), NewTopicResult::busy);
  EXPECT_EQ(p->deleteTopic(p->find("B")), DeleteTopicResult::busy);
  // Every refused write leaves the file untouched and the change still pending in memory.
  EXPECT_EQ(p->find("A")->state, tsChanged);  // the change waits in memory
  EXPECT_EQ(read("P/C.IC"), before);
  (void)!::write(done[1], "x", 1);
  ::waitpid(holder, nullptr, 0);
  setDefaultLockWait(wait);
  // The child has released the lock and been reaped, so the same pending change now saves.
  EXPECT_EQ(p->saveAll(), srSaved);
  EXPECT_EQ(read("P/C.IC"), kHeader + ".TOPIC A\r\nchanged\r\n.TOPIC B\r\nb\r\n");
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(StoreSafety, UnwritableTopicFileKeepsItsChangesInMemory) {
  write("P/C.IC", kHeader + ".TOPIC A\r\na\r\n.TOPIC B\r\nb\r\n");
  const std::string before = read("P/C.IC");
  // With write permission removed, saveAll cannot replace C.IC and must report it as read-only.
  fs::permissions(path("P/C.IC"), fs::perms::owner_read | fs::perms::group_read);
  auto p = program();
  edit(*p, "A", ".TOPIC A\r\nchanged\r\n");
  EXPECT_EQ(p->saveAll(), srWriteFailed);
  EXPECT_EQ(fileProblemText(p->problem()), "P/C.IC: the file is read-only");
  EXPECT_EQ(p->find("A")->state, tsChanged);
  p->unloadAll();  // the change cannot go, so it stays
  EXPECT_EQ(p->find("A")->text, ".TOPIC A\r\nchanged\r\n");
  // rescan refuses while a change cannot be written, since rereading would drop it.
  EXPECT_FALSE(p->rescan());  // would throw the change away
  EXPECT_EQ(p->find("A")->state, tsChanged);
  EXPECT_EQ(p->deleteTopic(p->find("B")), DeleteTopicResult::writeFailed);
  EXPECT_FALSE(exists("P/C.bak"));
  // newTopic avoids the unwritable file and makes a new one, so the directory ends with exactly
  // C.IC and that file.
  ASSERT_EQ(p->newTopic("N", kWhen), NewTopicResult::created);  // into a file of its own
  EXPECT_NE(p->find("N")->file, path("P/C.IC"));
  EXPECT_EQ(read("P/C.IC"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(path("P")), {}), 2);  // no temporary file
}

TEST_F(StoreSafety, FilesThatAreNoRegularFilesAreSkippedAndTold) {
  write("P/A.IC", ".TOPIC A\r\n");
  // ZERO.IC points to a device, PIPE.IC is a FIFO and LOOP.IC is a symlink to itself; none may be
  // opened as a topic file.
  fs::create_symlink("/dev/zero", path("P/ZERO.IC"));
  ASSERT_EQ(::mkfifo(path("P/PIPE.IC").c_str(), 0644), 0);
  fs::create_symlink("LOOP.IC", path("P/LOOP.IC"));
  write("default.ic", "");
  fs::remove(path("default.ic"));
  fs::create_symlink("/dev/zero", path("default.ic"));  // a template that is a device is not used
  auto p = program();
  EXPECT_EQ(names(*p), std::vector<std::string>{"A"});
  // All three are reported, and a load with skipped files does not count as complete.
  ASSERT_EQ(last_.skippedFiles.size(), 3u);
  EXPECT_EQ(last_.skippedFiles[0].file, "P/LOOP.IC");
  EXPECT_EQ(last_.skippedFiles[1].reason, "not a regular file");
  EXPECT_FALSE(last_.complete());
  ASSERT_EQ(p->newTopic("N", kWhen), NewTopicResult::created);
  ASSERT_EQ(p->saveAll(), srSaved);
  // N joins the small single-topic A.IC, and no template text appears because default.ic leads to
  // a device.
  EXPECT_EQ(read("P/A.IC"), kHeader + ".TOPIC A\r\n" + created("N"));
}

TEST_F(StoreSafety, ProjectDirectoryThatIsNoDirectory) {
  write("P", "a file");
  auto p = program();
  EXPECT_EQ(last_.directory, ProjectDirStatus::notDirectory);
  EXPECT_EQ(p->newTopic("N", kWhen), NewTopicResult::writeFailed);
  EXPECT_EQ(read("P"), "a file");
  fs::remove(path("P"));
  program();
  EXPECT_EQ(last_.directory, ProjectDirStatus::missing);
  // A missing directory is a complete, empty load, unlike a regular file standing in its place.
  EXPECT_TRUE(last_.complete());
}

TEST_F(StoreSafety, NamesThatCouldLeaveTheProjectAreNeverPaths) {
  write("outside/x.IC", ".TOPIC X\r\n");
  // Parent references, absolute paths and backslash paths are all refused as project names before
  // any path is built from them.
  for (const char* name : {"../outside", "..", "/tmp", "a\\..\\..\\b"}) {
    HelpProject p(path("work"), name, {}, progress_);
    EXPECT_FALSE(p.validName()) << name;
    EXPECT_EQ(p.loadAll().directory, ProjectDirStatus::invalidName) << name;
    EXPECT_EQ(p.newTopic("T", kWhen), NewTopicResult::invalidName) << name;
    EXPECT_EQ(p.mapFilePath(), "");
    EXPECT_FALSE(buildIncludeList(p, progress_, kWhen));
  }
  // The scratch root still holds only "outside": no "work" directory was created.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), 1);  // nothing was made
  auto p = program();
  const std::string lines[] = {"One\r\n.TOPIC Two", "Bell\a", std::string(256, 'x')};
  // A topic name with an embedded line break, a control character or 256 characters is refused,
  // and the project directory is never made.
  for (const std::string& line : lines) EXPECT_EQ(p->newTopic(line, kWhen), NewTopicResult::invalidName);
  EXPECT_FALSE(exists("P"));
}

TEST_F(StoreSafety, TooBigFirstTopicLeavesTheOthersInTheBuild) {
  write("P/C.IC", kHeader + ".TOPIC Big\r\n" + std::string(kMaxTopicSize, 'x') + "\r\n.TOPIC Small\r\ns\r\n");
  auto p = program();
  ASSERT_EQ(last_.tooLargeTopics.size(), 1u);
  EXPECT_EQ(last_.tooLargeTopics[0].name, "Big");
  // Big is reported with its start just after the header; it gets no entry, yet C.IC still goes
  // into the build for Small.
  EXPECT_EQ(last_.tooLargeTopics[0].start, kHeader.size());
  EXPECT_EQ(names(*p), std::vector<std::string>{"Small"});
  std::vector<SourceFile> files = helpSourceFiles(*p);
  ASSERT_EQ(files.size(), 1u);  // without its first topic's entry the file is still built
  EXPECT_EQ(files[0].path, path("P/C.IC"));
}

TEST_F(StoreSafety, TemporariesOfAKilledProgramAreClearedOnOpen) {
  write("P/A.IC", ".TOPIC A\r\n");
  pid_t ended = ::fork();
  // The child ends at once, so its pid names no running program; the stale temporary below carries
  // that pid in its name.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string stale = "P/.A.IC." + std::to_string(ended) + ".aB3dE9";
  write(stale, ".TOPIC A\r\nhalf");
  auto p = program();
  p->open();
  // open() deletes the leftover temporary, and the load never lists it as a topic file.
  EXPECT_FALSE(exists(stale));
  EXPECT_EQ(names(*p), std::vector<std::string>{"A"});  // and it was never taken for a topic file
}

}  // namespace
}  // namespace quillon
