// Typing into a project window's search line, a key per benchmark
// iteration up to the repainted screen: the benchmarks of the window and
// of large projects measure the same thing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "project/ui/ProjectWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"

namespace quillon::bench {

// Types "Topic9" one key after the other, then starts again on an empty line.
inline void typeIntoSearchLine(benchmark::State& state, TProjectWindow* window, tv::HeadlessDriver& driver,
                               tv::TApplication& app) {
  window->searchLine()->select();
  app.paint();
  const char* keys = "Topic9";
  size_t k = 0;
  for (auto _ : state) {
    if (k == 6) {
      state.PauseTiming();
      window->searchLine()->setData("");
      k = 0;
      state.ResumeTiming();
    }
    driver.key(static_cast<uint16_t>(keys[k++]));
    app.processEvents();
    app.paint();
  }
}

}  // namespace quillon::bench
