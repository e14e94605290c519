// A help project of 10,000 topic files: loading it with preload on, and the
// whole Compile command (save, include list and map file, compile, cleanup).
// Run in a Release build: project_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "project/ProjectCompile.h"
#include "common/Base36.h"
#include "platform/Paths.h"
#include "project/TopicStore.h"

using namespace quillon;

namespace {

constexpr int kTopicFiles = 10000;

// A scratch working directory holding project P with one topic per file,
// each linking to its neighbours; made once for all benchmarks.
class Workspace {
 public:
  Workspace() {
    char tmpl[] = "/tmp/quillon-project-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) old_ = cwd;
    if (::chdir(dir_.c_str()) != 0) std::abort();
    writeFileAtomically("project.ini", "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[P]\r\nTypus = Helpfile\r\n\r\n");
    makeDirectory("P");
    for (int i = 0; i < kTopicFiles; ++i) {
      std::string n = std::to_string(i);
      std::string text = ";\r\n; topic created 01.01.24 12:00:00\r\n;\r\n.TOPIC Topic" + n + "\r\n;\r\n";
      for (int l = 0; l < 6; ++l)
        text += "Line " + std::to_string(l) + " of topic " + n + " with a {link:Topic" +
                std::to_string((i + l + 1) % kTopicFiles) + "} to another one.\r\n";
      writeFileAtomically("P/" + topicFileName(static_cast<uint32_t>(i) + 1000), text);
    }
  }
  ~Workspace() {
    if (!old_.empty() && ::chdir(old_.c_str()) != 0) std::abort();
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }

 private:
  std::string dir_, old_;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

void BM_LoadProjectPreload(benchmark::State& state) {
  workspace();
  NoProgress progress;
  for (auto _ : state) {
    HelpProject p("", "P", StoreSettings{false, true, true}, progress);
    LoadResult r = p.open();
    if (r.tooBig || p.topics().size() != kTopicFiles) state.SkipWithError("project did not load whole");
    benchmark::DoNotOptimize(p.topics().size());
  }
  state.counters["topics"] = kTopicFiles;
}
BENCHMARK(BM_LoadProjectPreload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What `quillon compile P` does after reading the settings: open the
// project, then the Compile command.
void BM_CompileProjectEndToEnd(benchmark::State& state) {
  workspace();
  NoProgress progress;
  for (auto _ : state) {
    HelpProject p("", "P", StoreSettings{false, true, true}, progress);
    p.open();
    CompilerOptions options;
    ProjectCompileReport report = compileProject(p, options, progress, now());
    if (report.result.fatal() || report.result.pages != kTopicFiles) state.SkipWithError("compile failed");
    benchmark::DoNotOptimize(report.result.helpFileSize);
  }
}
BENCHMARK(BM_CompileProjectEndToEnd)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
