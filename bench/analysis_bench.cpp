// The link analysis on a large help file: building the topic list with its
// context constants, the links to a page, the links from a page and
// resorting. Run in a Release build: build/release/analysis_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/LinkAnalysis.h"
#include "compiler/HelpCompiler.h"
#include "platform/Paths.h"

using namespace quillon;

namespace {

// The source the compiler benchmark uses: `topics` topics of `lines` lines,
// each line with a link back and one forward.
std::string makeSource(int topics, int lines) {
  std::string s;
  s.reserve(static_cast<size_t>(topics) * (lines * 72 + 40));
  for (int i = 0; i < topics; ++i) {
    s += ".topic Topic" + std::to_string(i) + "\r\n";
    for (int l = 0; l < lines; ++l) {
      int back = i > 3 ? i - 3 : 0, fwd = (i + 7 + l) % topics;
      s += "Text of line " + std::to_string(l) + " with a {link back:Topic" + std::to_string(back) +
           "} and one {forward:Topic" + std::to_string(fwd) + "} in it.\r\n";
      if (l % 4 == 3) s += "\r\n  a fixed line of the topic\r\n\r\n";
    }
  }
  return s;
}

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
    writeFileAtomically(dir_ + "/B/B.TXT", makeSource(kTopics, 8));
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
