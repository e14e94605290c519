// The project window over many topic files: opening it (every file read,
// the list painted), a keystroke in its search line up to the repainted
// screen, and painting the list, at 1,000 and 10,000 topics. Run in a
// Release build: build/release/project_window_bench.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "project/ui/ProjectWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "SearchLineTyping.h"
#include "ui/Settings.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// A working directory with project DEMO of n single-topic files, made once
// per size.
const std::string& workFor(int n) {
  static std::map<int, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  char tmpl[] = "/tmp/quillon-pwbench-XXXXXX";
  std::string work = std::string(::mkdtemp(tmpl)) + "/";
  fs::create_directories(work + "DEMO");
  std::ofstream(work + "project.ini", std::ios::binary)
      << "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[DEMO]\r\nTypus = Helpfile\r\n\r\n";
  for (int i = 0; i < n; ++i) {
    std::ofstream f(work + "DEMO/T" + std::to_string(i) + ".IC", std::ios::binary);
    f << ".TOPIC Topic" << (i * 7919 % n) << "\r\nThe text of a topic, one line of it.\r\n";
  }
  return made.emplace(n, work).first->second;
}

struct Environment {
  explicit Environment(int n) : driver(100, 40), app(driver) {
    programSettings() = Settings{};
    saved = fs::current_path();
    fs::current_path(workFor(n));
    programWorkDir() = "";
  }
  ~Environment() { fs::current_path(saved); }
  tv::HeadlessDriver driver;
  tv::TApplication app;
  fs::path saved;
};

void BM_OpenProjectWindow(benchmark::State& state) {
  Environment env(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TProjectWindow* w = openHelpProjectWindow("DEMO");
    env.app.paint();
    benchmark::DoNotOptimize(w);
    state.PauseTiming();
    w->close();
    env.app.processEvents();
    state.ResumeTiming();
  }
}

void BM_SearchLineKeystroke(benchmark::State& state) {
  Environment env(static_cast<int>(state.range(0)));
  bench::typeIntoSearchLine(state, openHelpProjectWindow("DEMO"), env.driver, env.app);
}

void BM_PaintTopicList(benchmark::State& state) {
  Environment env(static_cast<int>(state.range(0)));
  TProjectWindow* w = openHelpProjectWindow("DEMO");
  env.app.paint();
  for (auto _ : state) {
    w->list()->drawView();
    env.app.paint();
  }
}

}  // namespace

BENCHMARK(BM_OpenProjectWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLineKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintTopicList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
