// The link analysis on a large help file: building the topic list with its
// context constants, the links to a page, the links from a page and
// resorting. Run in a Release build: build/release/analysis_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSource.h"
#include "analysis/LinkAnalysis.h"
#include "compiler/HelpCompiler.h"
#include "platform/Paths.h"

using namespace quillon;

namespace {

constexpr int kTopics = 15000;

// One compiled help file (B/B.HLP with B/B.PAS) for all benchmarks.
class HelpFileFixture {
 public:
  static HelpFileFixture& get() {
    static HelpFileFixture f;
    return f;
  }
  std::string helpPath() const { return dir_ + "/B/B"; }
  ~HelpFileFixture() { (void)std::system(("rm -rf '" + dir_ + "'").c_str()); }

 private:
  HelpFileFixture() {
    char tmpl[] = "/tmp/quillon-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    makeDirectory(dir_ + "/B");
    writeFileAtomically(dir_ + "/B/B.TXT", bench::makeSource(kTopics, 8));
    CompileTarget target{"B", dir_ + "/B", "", ""};
    CompilerOptions options;
    NoProgress progress;
    compileHelp(target, options, kTopics, progress);
  }
  std::string dir_;
};

void BM_BuildTopicList(benchmark::State& state) {
  const std::string path = HelpFileFixture::get().helpPath();
  for (auto _ : state) {
    NoProgress none;
    LinkAnalysis a(path, "B", none);
    if (a.topics().size() != kTopics || a.namedEntries() != kTopics) state.SkipWithError("list incomplete");
    benchmark::DoNotOptimize(a.topics().size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTopics);
}

void BM_LinksTo(benchmark::State& state) {
  NoProgress none;
  LinkAnalysis a(HelpFileFixture::get().helpPath(), "B", none);
  const uint16_t page = a.topics().at(a.topics().size() / 2).number;
  for (auto _ : state) {
    LinkListResult r = a.linksTo(page, TopicOrder::byName, none);
    if (r.list.empty() || r.unreadable) state.SkipWithError("no links found");
    benchmark::DoNotOptimize(r.list.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTopics);
}

void BM_LinksFrom(benchmark::State& state) {
  NoProgress none;
  LinkAnalysis a(HelpFileFixture::get().helpPath(), "B", none);
  const uint16_t page = a.topics().at(a.topics().size() / 2).number;
  for (auto _ : state) {
    LinkListResult r = a.linksFrom(page, TopicOrder::byName, none);
    benchmark::DoNotOptimize(r.list.size());
  }
}

// Each iteration sorts all entries once, by name and by number in turn.
void BM_Resort(benchmark::State& state) {
  NoProgress none;
  LinkAnalysis a(HelpFileFixture::get().helpPath(), "B", none);
  TopicList list = a.topics();
  bool byNumber = true;
  for (auto _ : state) {
    list.resort(byNumber ? TopicOrder::byNumber : TopicOrder::byName);
    byNumber = !byNumber;
    benchmark::DoNotOptimize(list.at(0).number);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTopics);
}

}  // namespace

BENCHMARK(BM_BuildTopicList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksFrom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Resort)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
