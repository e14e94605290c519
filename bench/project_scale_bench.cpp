// How the project layer grows with the size of a project: a help project of
// 1,000 to 200,000 topics in one combined topic file (load, the topic list,
// delete, save, building the help source, compile, position lookup, the
// project window's list and search line), and project.ini with 1,000 to
// 20,000 projects (read, list, add, rewrite). Every step should grow
// linearly (n log n where it sorts): compare the rows of one benchmark.
// Run in a Release build: build/rel/project_scale_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "common/Messages.h"
#include "compiler/CompilerOptions.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "project/ErrorPosition.h"
#include "project/ProjectBuild.h"
#include "project/ProjectCompile.h"
#include "project/ProjectInfo.h"
#include "project/TopicStore.h"
#include "project/ui/ProjectWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Settings.h"
#include "SearchLineTyping.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

const std::string kIniHeader = "[Quillon 1.2a (1.7)]\r\n; generated\r\n;\r\n;\r\n\r\n";

// One combined topic file of n topics, in an order unlike the sorted one,
// each with a line of text and a link to the next topic.
std::string combinedFile(int n) {
  std::string s = std::string(msg::kCombinedHeader) + "\r\n";
  s.reserve(static_cast<size_t>(n) * 64);
  for (int k = 0; k < n; ++k) {
    int i = n % 7919 ? static_cast<int>(int64_t{k} * 7919 % n) : k;
    std::string name = "Topic" + std::to_string(i);
    s += ".TOPIC " + name + "\r\nText of topic " + std::to_string(i) + ", see {Topic" + std::to_string((i + 1) % n) +
         "}.\r\n";
  }
  return s;
}

std::string projectsIni(int n) {
  std::string s = kIniHeader;
  for (int i = 0; i < n; ++i) {
    std::string name = i == 0 ? "P" : "P" + std::to_string(i);
    s += "[" + name + "]\r\nTypus = Helpfile\r\nDescription = project " + std::to_string(i) +
         "\r\nCopyHelpDir = \r\nCopySymbDir = \r\nSearchPasFiles = \r\nLinkRezFiles = \r\n\r\n";
  }
  return s;
}

// Scratch working directories, one per size, removed at the end.
class Scratch {
 public:
  ~Scratch() {
    for (const auto& [key, dir] : dirs_) fs::remove_all(dir);
  }
  // A working directory holding project P of n topics in P/TOBIG.IC and
  // project.ini with `projects` sections.
  const std::string& topics(int n) { return make("t" + std::to_string(n), n, 1); }
  const std::string& projects(int n) { return make("p" + std::to_string(n), 10, n); }

 private:
  const std::string& make(const std::string& key, int topics, int projects) {
    auto it = dirs_.find(key);
    if (it != dirs_.end()) return it->second;
    char tmpl[] = "/tmp/quillon-scale-bench-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    fs::create_directories(dir + "/P");
    writeFileAtomically(dir + "/project.ini", projectsIni(projects));
    writeFileAtomically(dir + "/P/TOBIG.IC", combinedFile(topics));
    return dirs_.emplace(key, dir).first->second;
  }
  std::map<std::string, std::string> dirs_;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Runs in the working directory, as the verbs do.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// Default settings: topics are not preloaded.
const StoreSettings kSettings{false, false, true};

std::unique_ptr<HelpProject> openP(NoProgress& progress) {
  auto p = std::make_unique<HelpProject>("", "P", kSettings, progress);
  p->open();
  return p;
}

void topicCounters(benchmark::State& state) {
  state.counters["topics"] = static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_LoadProject(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().topics(n));
  NoProgress progress;
  for (auto _ : state) {
    auto p = openP(progress);
    if (p->topics().size() != static_cast<size_t>(n)) state.SkipWithError("project did not load whole");
  }
  topicCounters(state);
}

// What `quillon topics` does: open, then one list line per topic.
void BM_TopicList(benchmark::State& state) {
  InDirectory in(scratch().topics(static_cast<int>(state.range(0))));
  NoProgress progress;
  for (auto _ : state) {
    auto p = openP(progress);
    size_t bytes = 0;
    for (const auto& e : p->topics()) bytes += HelpProject::listLine(*e).size();
    benchmark::DoNotOptimize(bytes);
  }
  topicCounters(state);
}

// The combined file as it was before the measured change, without backup.
void restoreBigFile(const std::string& original) {
  writeFileAtomically("P/TOBIG.IC", original);
  removeFile("P/TOBIG.bak");
}

// Open, delete as the step does (true when all went), save; the file is
// made whole again between the runs.
template <typename Step>
void deleteAndSave(benchmark::State& state, Step step) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().topics(n));
  const std::string original = combinedFile(n);
  NoProgress progress;
  for (auto _ : state) {
    auto p = openP(progress);
    if (!step(*p, n) || p->saveAll() != srSaved) state.SkipWithError("delete failed");
    state.PauseTiming();
    p.reset();
    restoreBigFile(original);
    state.ResumeTiming();
  }
  topicCounters(state);
}

// What `quillon delete-topic` does: a topic in the middle.
void BM_DeleteTopic(benchmark::State& state) {
  deleteAndSave(state, [](HelpProject& p, int n) {
    return p.deleteTopic(p.find("Topic" + std::to_string(n / 2))) == DeleteTopicResult::deleted;
  });
}

// Every tenth topic at once, as a transfer replacing them does.
void BM_DeleteManyTopics(benchmark::State& state) {
  deleteAndSave(state, [](HelpProject& p, int n) {
    std::vector<TTopicEntry*> entries;
    for (int i = 0; i < n; i += 10) entries.push_back(p.find("Topic" + std::to_string(i)));
    for (DeleteTopicResult r : p.deleteTopics(entries))
      if (r != DeleteTopicResult::deleted) return false;
    return true;
  });
}

// Open, change one topic in its editor, save the whole file.
void BM_SaveChangedTopic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().topics(n));
  const std::string original = combinedFile(n);
  NoProgress progress;
  for (auto _ : state) {
    auto p = openP(progress);
    TTopicEntry* e = p->beginEdit(p->find("Topic" + std::to_string(n / 3)));
    if (!e) state.SkipWithError("edit failed");
    p->takeBack(e, e->text + "One more line.\r\n", true);
    if (p->saveAll() != srSaved) state.SkipWithError("save failed");
    state.PauseTiming();
    p.reset();
    writeFileAtomically("P/TOBIG.IC", original);
    state.ResumeTiming();
  }
  topicCounters(state);
}

// The include list and map file of an open project.
void BM_BuildSource(benchmark::State& state) {
  InDirectory in(scratch().topics(static_cast<int>(state.range(0))));
  NoProgress progress;
  auto p = openP(progress);
  for (auto _ : state)
    if (!buildIncludeList(*p, progress, now())) state.SkipWithError("build failed");
  topicCounters(state);
}

// What `quillon compile` does after reading the settings. A help file has
// 16-bit topic numbers: beyond about 65,000 topics the compile stops with
// error 120 and the error is traced back to its topic, which is measured
// as well.
void BM_CompileProject(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().topics(n));
  NoProgress progress;
  for (auto _ : state) {
    auto p = openP(progress);
    CompilerOptions options;
    ProjectCompileReport report = compileProject(*p, options, progress, now());
    bool expected = n < 60000 ? !report.result.fatal() : report.located.entry != nullptr;
    if (!expected) state.SkipWithError("compile ended otherwise than expected");
    benchmark::DoNotOptimize(report.result.helpFileSize);
  }
  topicCounters(state);
}

// What `quillon position` does: open, read the map file, find the topic of
// a position near the end.
void BM_PositionLookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().topics(n));
  NoProgress progress;
  {
    auto p = openP(progress);
    if (!buildIncludeList(*p, progress, now())) state.SkipWithError("build failed");
  }
  const std::string position = std::to_string(fs::file_size("P/TOBIG.IC") - 20);
  for (auto _ : state) {
    auto p = openP(progress);
    SearchPositionResult r = searchPosition(*p, position, 0);
    if (r.status != SearchStatus::found) state.SkipWithError("position not found");
  }
  topicCounters(state);
}

// The project window on the headless screen.
struct Screen {
  Screen() : driver(100, 40), app(driver) {
    programSettings() = Settings{};
    programWorkDir() = "";
  }
  tv::HeadlessDriver driver;
  tv::TApplication app;
};

// Opening the window: every topic read, the list painted.
void BM_ProjectWindowOpen(benchmark::State& state) {
  InDirectory in(scratch().topics(static_cast<int>(state.range(0))));
  Screen screen;
  for (auto _ : state) {
    TProjectWindow* w = openHelpProjectWindow("P");
    screen.app.paint();
    state.PauseTiming();
    w->close();
    screen.app.processEvents();
    state.ResumeTiming();
  }
  topicCounters(state);
}

// A key in the search line up to the repainted screen.
void BM_ProjectWindowSearchKey(benchmark::State& state) {
  InDirectory in(scratch().topics(static_cast<int>(state.range(0))));
  Screen screen;
  bench::typeIntoSearchLine(state, openHelpProjectWindow("P"), screen.driver, screen.app);
  topicCounters(state);
}

void projectCounters(benchmark::State& state) {
  state.counters["projects"] = static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
}

// The lines of `quillon projects`.
void BM_ProjectsList(benchmark::State& state) {
  InDirectory in(scratch().projects(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    std::vector<std::string> invalid;
    std::vector<std::string> list = projectList("", {}, &invalid);
    if (list.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("not every project listed");
  }
  projectCounters(state);
}

// The record of the last project, as opening a project reads it.
void BM_ProjectsRead(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().projects(n));
  const std::string last = "P" + std::to_string(n - 1);
  for (auto _ : state) {
    TProjectInfo info;
    if (readProject("", last, ptHelpfile, info) != 0 || info.name.empty()) state.SkipWithError("not found");
  }
  projectCounters(state);
}

// A new project: the duplicate test, its directory and project.ini.
void BM_ProjectsAdd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().projects(n));
  const std::string original = projectsIni(n);
  for (auto _ : state) {
    if (createProject("", "NEWONE", "new", ptHelpfile) != CreateProjectResult::created)
      state.SkipWithError("not created");
    state.PauseTiming();
    writeFileAtomically("project.ini", original);
    fs::remove_all("NEWONE");
    state.ResumeTiming();
  }
  projectCounters(state);
}

// Project settings changed: project.ini rewritten around one section.
void BM_ProjectsRewrite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InDirectory in(scratch().projects(n));
  TProjectInfo info;
  info.name = "P" + std::to_string(n / 2);
  info.description = "changed";
  for (auto _ : state)
    if (writeProject("", info) != 0) state.SkipWithError("not written");
  projectCounters(state);
}

}  // namespace

#define TOPIC_SIZES Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)->Complexity(benchmark::oAuto)
BENCHMARK(BM_LoadProject)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopicList)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteTopic)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteManyTopics)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveChangedTopic)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSource)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileProject)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionLookup)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectWindowOpen)->TOPIC_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectWindowSearchKey)->TOPIC_SIZES->Unit(benchmark::kMicrosecond);
#define PROJECT_COUNTS Arg(1000)->Arg(5000)->Arg(20000)->Complexity(benchmark::oAuto)
BENCHMARK(BM_ProjectsList)->PROJECT_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectsRead)->PROJECT_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectsAdd)->PROJECT_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectsRewrite)->PROJECT_COUNTS->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
