// A string table of 10,000 entries: the compile to string.res and
// string.pas, reading string.lst, and opening and painting its window.
// Run in a Release build: build/release/strings_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "strings/StringCompiler.h"
#include "strings/StringListFile.h"
#include "strings/ui/StringWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Settings.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 10000;

// Every third entry waits for its id from the compiler; texts are short,
// as the string space of one list allows 65535 bytes.
TStringEntryList makeList() {
  TStringEntryList list;
  for (int i = 0; i < kEntries; ++i) {
    TStringEntry e;
    e.id = i % 3 == 0 ? 0 : static_cast<uint16_t>(i + 1);
    e.constant = "Str" + std::to_string(i);
    e.text = i % 7 == 0 ? "a^Mb" : "T" + std::to_string(i % 1000);
    list.insert(std::move(e));
  }
  return list;
}

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("quillon-strings-bench-" + std::to_string(::getpid()));
  Scratch() {
    fs::remove_all(dir);
    fs::create_directories(dir / "BIG");
  }
  ~Scratch() { fs::remove_all(dir); }
};

void BM_CompileStringTable(benchmark::State& state) {
  Scratch s;
  TStringEntryList list = makeList();
  TProjectInfo info;
  info.name = "BIG";
  info.type = ptStringtable;
  const std::string dir = (s.dir / "BIG").string();
  for (auto _ : state) {
    StringCompileResult r = compileStringTable(dir, "BIG", list, info, {}, writeStringTableResource);
    if (!r.ok) state.SkipWithError("the compile failed");
    benchmark::DoNotOptimize(r);
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(BM_CompileStringTable)->Unit(benchmark::kMillisecond);

void BM_LoadStringList(benchmark::State& state) {
  Scratch s;
  const std::string path = (s.dir / "BIG" / "string.lst").string();
  if (!saveStringList(path, makeList()).ok) state.SkipWithError("string.lst not written");
  for (auto _ : state) {
    StringListLoad load = loadStringList(path);
    benchmark::DoNotOptimize(load);
  }
}
BENCHMARK(BM_LoadStringList)->Unit(benchmark::kMillisecond);

// The window opened on the project (string.lst read), painted, closed.
void BM_OpenAndPaintStringWindow(benchmark::State& state) {
  Scratch s;
  if (!saveStringList((s.dir / "BIG" / "string.lst").string(), makeList()).ok)
    state.SkipWithError("string.lst not written");
  const fs::path saved = fs::current_path();
  fs::current_path(s.dir);
  programWorkDir() = "";
  programSettings() = Settings{};
  tv::HeadlessDriver drv(100, 40);
  auto app = std::make_unique<tv::TApplication>(drv);
  for (auto _ : state) {
    TStringWindow* w = openStringTableWindow("BIG");
    app->paint();
    state.PauseTiming();
    if (w) {
      TStringWindow* closing = w;
      closing->close();
    }
    state.ResumeTiming();
  }
  app.reset();
  fs::current_path(saved);
}
BENCHMARK(BM_OpenAndPaintStringWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
