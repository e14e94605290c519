// Compiling a large generated help source, reading every topic of the
// result, and finding the line and column of a place in a very long line.
// Run in a Release build: build/release/compiler_bench
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "BenchSource.h"
#include "common/TextPosition.h"
#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"
#include "platform/Stream.h"

using namespace quillon;

namespace {

class Scratch {
 public:
  Scratch() {
    char tmpl[] = "/tmp/quillon-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    makeDirectory(dir_ + "/B");
  }
  ~Scratch() { (void)std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Line and column of a position at the end of one very long line, as the
// verbs find them for a diagnostic: read streaming, so the memory does not
// follow the line's length. Registered first, so that the peak is its own.
void BM_ErrorPositionInLongLine(benchmark::State& state) {
  Scratch scratch;
  const int64_t size = state.range(0) << 20;
  const std::string path = scratch.dir_ + "/B/long.txt";
  {
    FileStream f(path, FileStream::Create, 1 << 20);
    const std::string chunk(1 << 20, 'x');
    for (int64_t n = 0; n < size; n += static_cast<int64_t>(chunk.size())) f.write(chunk.data(), chunk.size());
  }
  const long before = peakRssKb();
  for (auto _ : state) {
    LineColumn lc = lineColumnInFile(path, size - 1);
    if (lc.column != size) state.SkipWithError("wrong column");
    benchmark::DoNotOptimize(lc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  state.counters["peak_rss_growth_MB"] = static_cast<double>(peakRssKb() - before) / 1024.0;
}

void BM_Compile(benchmark::State& state) {
  Scratch scratch;
  int topics = static_cast<int>(state.range(0));
  int lines = static_cast<int>(state.range(1));
  bool compress = state.range(2) != 0;
  std::string source = bench::makeSource(topics, lines);
  writeFileAtomically(scratch.dir_ + "/B/B.TXT", source);
  const size_t sourceSize = source.size();
  std::string().swap(source);  // the peak memory is the compiler's alone
  CompileTarget target{"B", scratch.dir_ + "/B", "", ""};
  for (auto _ : state) {
    CompilerOptions options;
    options.compressedHelp = compress;
    NoProgress progress;
    CompileResult r = compileHelp(target, options, static_cast<uint32_t>(topics), progress);
    if (r.status != 0) state.SkipWithError(r.message().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sourceSize));
  state.counters["source_MB"] = static_cast<double>(sourceSize) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(peakRssKb()) / 1024.0;
}

// The two targets on the same source: the Pascal edition's help file and
// unit (stored paragraphs, as the C++ port's file always has them), and
// the C++ port's framing and header.
void BM_CompileTarget(benchmark::State& state) {
  Scratch scratch;
  const int topics = 15000;
  std::string source = bench::makeSource(topics, 8);
  writeFileAtomically(scratch.dir_ + "/B/B.TXT", source);
  const size_t sourceSize = source.size();
  std::string().swap(source);
  CompileTarget target{"B", scratch.dir_ + "/B", "", ""};
  target.helpTarget = state.range(0) != 0 ? HelpTarget::cpp : HelpTarget::pascal;
  for (auto _ : state) {
    CompilerOptions options;
    NoProgress progress;
    CompileResult r = compileHelp(target, options, static_cast<uint32_t>(topics), progress);
    if (r.status != 0) state.SkipWithError(r.message().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sourceSize));
  state.SetLabel(helpTargetName(target.helpTarget));
}

void BM_ReadAllTopics(benchmark::State& state) {
  Scratch scratch;
  int topics = static_cast<int>(state.range(0));
  writeFileAtomically(scratch.dir_ + "/B/B.TXT", bench::makeSource(topics, 8));
  CompileTarget target{"B", scratch.dir_ + "/B", "", ""};
  CompilerOptions options;
  options.compressedHelp = state.range(1) != 0;
  NoProgress progress;
  compileHelp(target, options, static_cast<uint32_t>(topics), progress);
  for (auto _ : state) {
    auto help = openHelpFile(scratch.dir_ + "/B/B.HLP");
    size_t bytes = 0;
    for (int s = 0; s < help->index().used(); ++s) {
      auto t = help->getTopic(help->index().contextAt(s));
      t->setWidth(78);
      bytes += static_cast<size_t>(t->numLines());
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * topics);
}

}  // namespace

BENCHMARK(BM_ErrorPositionInLongLine)->Arg(100)->Unit(benchmark::kMillisecond);
// 15,000 topics of about 10 MB; the same topics with three times the text
// shows that memory follows the names, not the size.
BENCHMARK(BM_Compile)->Args({15000, 8, 0})->Args({15000, 8, 1})->Args({15000, 24, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileTarget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAllTopics)->Args({15000, 0})->Args({15000, 1})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
