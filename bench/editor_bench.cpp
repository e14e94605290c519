// The topic editor on a 60 KB topic: opening it in its window from the
// project window up to the painted screen, and one keystroke up to the
// repainted screen. Run in a Release build: build/release/editor_bench.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "editor/ui/TopicEditor.h"
#include "project/ui/ProjectWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"
#include "ui/Settings.h"

using namespace quillon;

namespace {

constexpr size_t kTopicSize = 60 * 1024;

// A help project of one topic of about 60 KB: paragraphs of prose with
// links and colour marks, as authors write them.
class BigTopic {
 public:
  BigTopic() {
    char tmpl[] = "/tmp/quillon-editor-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    std::string cmd = "mkdir -p '" + dir_ + "/DEMO'";
    (void)std::system(cmd.c_str());
    std::ofstream(dir_ + "/project.ini", std::ios::binary)
        << "[Quillon 1.2a (1.7)]\r\n;\r\n;\r\n;\r\n\r\n[DEMO]\r\nTypus = Helpfile\r\n\r\n";
    std::string text = ";\r\n; topic created 12.12.26 23:40:00\r\n;\r\n.TOPIC Big = 1000\r\n#eA long page#!\r\n\r\n";
    const std::string lines[] = {
        "The editor keeps the text of this page while the author works",
        "on it; see {opening files:FileOpen} and {saving:FileSave} for",
        "the ways in and out, and #4the index#! for everything else.",
        "",
    };
    for (size_t i = 0; text.size() < kTopicSize; ++i) text += lines[i % 4] + "\r\n";
    std::ofstream(dir_ + "/DEMO/TO1.IC", std::ios::binary) << text;
  }
  ~BigTopic() {
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

struct Environment {
  BigTopic topic;
  tv::HeadlessDriver driver{120, 40};
  std::unique_ptr<tv::TApplication> app;
  TProjectWindow* project = nullptr;
  TTopicEntry* entry = nullptr;

  Environment() {
    programSettings() = Settings{};
    programWorkDir() = topic.dir() + "/";
    app = std::make_unique<tv::TApplication>(driver);
    installTopicEditor();
    project = openHelpProjectWindow("DEMO");
    if (project && !project->project().topics().empty()) entry = project->project().topics().at(0);
    app->paint();
  }
  ~Environment() {
    app.reset();
    projectWindowHooks() = ProjectWindowHooks{};
  }
  TTopicWindow* open() {
    project->editTopic(entry);
    return findTopicWindow(entry);
  }
  void close(TTopicWindow* w) {
    w->close();
    tv::collectGarbage();
  }
};

void BM_OpenSixtyKilobyteTopic(benchmark::State& state) {
  Environment env;
  if (!env.entry) {
    state.SkipWithError("the topic did not load");
    return;
  }
  for (auto _ : state) {
    TTopicWindow* w = env.open();
    env.app->paint();
    benchmark::DoNotOptimize(env.driver.cell(10, 10));
    state.PauseTiming();
    if (!w) {
      state.SkipWithError("no editor window opened");
      break;
    }
    env.close(w);
    state.ResumeTiming();
  }
}

// Typing in the middle of the page and taking it back, one key at a time,
// so that the page keeps its size.
void BM_KeystrokeInSixtyKilobyteTopic(benchmark::State& state) {
  Environment env;
  TTopicWindow* w = env.entry ? env.open() : nullptr;
  if (!w) {
    state.SkipWithError("no editor window opened");
    return;
  }
  TTopicEditor* ed = w->editor();
  ed->setCurPtr(ed->lineStart(ed->bufLen / 2), 0);
  env.app->paint();
  bool type = true;
  for (auto _ : state) {
    tv::TEvent e = tv::TEvent::key(type ? uint16_t{'a'} : uint16_t{tv::kbBack});
    env.app->handleEvent(e);
    env.app->paint();
    benchmark::DoNotOptimize(env.driver.cell(10, 10));
    type = !type;
  }
  state.counters["text_bytes"] = static_cast<double>(ed->bufLen);
  env.close(w);
}

}  // namespace

BENCHMARK(BM_OpenSixtyKilobyteTopic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeInSixtyKilobyteTopic)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
