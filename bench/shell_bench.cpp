// Start of the environment up to its first full screen: the string list is
// read, the menu bar, status line, indicators and clipboard are built, the
// configuration is read and the screen is drawn. Run in a Release build:
// build/release/shell_bench (the program's own files lie beside it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/QuillonApp.h"
#include "ui/ResourceStrings.h"
#include "tv/HeadlessDriver.h"

using namespace quillon;

namespace {

void BM_StartToFirstScreen(benchmark::State& state) {
  const std::string dir = QUILLON_BINARY_DIR;
  ProgramFilePaths files{dir + "/QUILLON.HLP", dir + "/QUILLON.RES"};
  char tmpl[] = "/tmp/quillon-start-XXXXXX";
  const std::string work = std::string(::mkdtemp(tmpl)) + "/";
  for (auto _ : state) {
    if (!ResourceStrings::program().load(files.resourceFile)) {
      state.SkipWithError("QUILLON.RES is not beside the benchmark");
      break;
    }
    tv::HeadlessDriver driver(120, 40);
    TQuillonApp app(driver, files, work);
    app.start();
    app.paint();
    benchmark::DoNotOptimize(driver.cell(0, 0));
  }
  (void)std::system(("rm -rf '" + work + "'").c_str());
}

}  // namespace

BENCHMARK(BM_StartToFirstScreen)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
