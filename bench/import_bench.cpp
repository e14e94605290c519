// Importing the large generated help source of the compiler benchmark: as
// a help text, and compiled, as a help file; each run writes every topic
// file into an empty project directory. Run in a Release build:
// build/release/import_bench
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "BenchSource.h"
#include "compiler/HelpCompiler.h"
#include "import/Import.h"
#include "platform/Paths.h"

using namespace quillon;

namespace {

class Scratch {
 public:
  Scratch() {
    char tmpl[] = "/tmp/quillon-import-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    makeDirectory(dir_ + "/B");
    source_ = bench::makeSource(15000, 8);
    writeFileAtomically(dir_ + "/B/B.TXT", source_);
    CompilerOptions options;
    NoProgress progress;
    CompileTarget target{"B", dir_ + "/B", "", ""};
    compileHelp(target, options, 15000, progress);
  }
  ~Scratch() { remove(dir_); }
  // An empty project directory for the next run.
  std::string freshProject() {
    remove(dir_ + "/P");
    makeDirectory(dir_ + "/P");
    return dir_ + "/P";
  }
  static void remove(const std::string& dir) { (void)std::system(("rm -rf '" + dir + "'").c_str()); }

  std::string dir_;
  std::string source_;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_ImportHelpFile(benchmark::State& state) {
  Scratch& s = scratch();
  ImportOptions options;
  options.splitByTopic = state.range(0) != 0;
  int files = 0, topics = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string project = s.freshProject();
    state.ResumeTiming();
    NoProgress progress;
    ImportResult r = importHelpFile(project, s.dir_ + "/B/B.HLP", options, progress);
    if (!r.done()) state.SkipWithError("import failed");
    files = static_cast<int>(r.files.size());
    topics = r.topics;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * topics);
  state.counters["files"] = files;
  state.counters["topics"] = topics;
  state.counters["peak_rss_MB"] = static_cast<double>(peakRssKb()) / 1024.0;
}

void BM_ImportHelpText(benchmark::State& state) {
  Scratch& s = scratch();
  ImportOptions options;
  options.splitByTopic = state.range(0) != 0;
  int files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string project = s.freshProject();
    state.ResumeTiming();
    NoProgress progress;
    ImportResult r = importHelpText(project, s.dir_ + "/B/B.TXT", options, progress);
    if (!r.done()) state.SkipWithError("import failed");
    files = static_cast<int>(r.files.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.source_.size()));
  state.counters["files"] = files;
  state.counters["source_MB"] = static_cast<double>(s.source_.size()) / 1e6;
}

}  // namespace

// 0: topics split by size (the default), 1: a file per topic.
// Wall-clock time: most of the work is writing files.
BENCHMARK(BM_ImportHelpFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportHelpText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
