// Each export of a large generated help text: 15,000 topics of about
// 10.9 MB, the text the compiler benchmark compiles. Run in a Release
// build: build/release/export_bench
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "BenchSource.h"
#include "export/Export.h"
#include "platform/Paths.h"

using namespace quillon;

namespace {

class Scratch {
 public:
  explicit Scratch(bool inMemory) {
    // /dev/shm shows the work without the disk: the outputs are synced to
    // the disk before they take their place.
    std::string tmpl = std::string(inMemory && directoryExists("/dev/shm") ? "/dev/shm" : "/tmp") +
                       "/quillon-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl.data());
  }
  ~Scratch() { (void)std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_Export(benchmark::State& state) {
  Scratch scratch(state.range(2) != 0);
  const auto kind = static_cast<ExportKind>(state.range(0));
  const int topics = static_cast<int>(state.range(1));
  const std::string text = scratch.dir_ + "/B.TXT";
  std::string source = bench::makeSource(topics, 8);
  writeFileAtomically(text, source);
  const size_t size = source.size();
  std::string().swap(source);
  ExportOptions options;
  options.workDir = scratch.dir_;
  options.projectName = "B";
  const std::string output = scratch.dir_ + "/OUT.TXT";
  uint32_t count = 0;
  for (auto _ : state) {
    NoProgress progress;
    ExportResult r = runExport(kind, text, output, options, progress);
    if (!r.ok()) state.SkipWithError(exportMessage(r, "B").c_str());
    count = r.topics;
    benchmark::DoNotOptimize(r);
  }
  if (count != static_cast<uint32_t>(topics)) state.SkipWithError("topic count differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  state.counters["text_MB"] = static_cast<double>(size) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(peakRssKb()) / 1024.0;
}

}  // namespace

// Kinds: 1 the IDE help source, 2 RTF, 3 Object Professional (two passes);
// memory 1 writes to /dev/shm, 0 to the disk. The rate is of the help text
// read, by the wall clock.
BENCHMARK(BM_Export)
    ->ArgNames({"kind", "topics", "memory"})
    ->ArgsProduct({{2, 1, 3}, {15000}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
