// A menu list of 5,000 entries: reading menu.lst, renumbering, the source
// export, the resource-script import, and the editing operations of the
// menu window on a list that size.
// Run in a Release build: build/release/menus_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "menus/MenuEditing.h"
#include "menus/MenuList.h"
#include "menus/MenuSource.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 5000;

// Submenus of 48 items, a line and a nested submenu of one item each: 50
// submenus of 100 entries.
TMenuList makeList() {
  TMenuList list;
  uint32_t key = 0;
  auto add = [&](uint8_t kind, std::string text, std::string command = {}) {
    TMenuEntry e;
    e.key = key++;
    e.kind = kind;
    if (!text.empty()) e.text = std::move(text);
    if (!command.empty()) e.command = std::move(command);
    list.insert(std::move(e));
  };
  for (int s = 0; list.size() < kEntries; ++s) {
    add(mkSubmenu, "~M~enu " + std::to_string(s));
    for (int i = 0; i < 94; ++i) add(mkItem, "~I~tem " + std::to_string(i), "cmItem" + std::to_string(i));
    add(mkLine, {});
    add(mkSubmenu, "~N~ested");
    add(mkItem, "~D~eep", "cmDeep");
    add(mkSubmenuEnd, {});
    add(mkSubmenuEnd, {});
  }
  list.renumber();
  return list;
}

void BM_LoadMenuList(benchmark::State& state) {
  const std::string text = menuListText(makeList());
  for (auto _ : state) {
    MenuListLoad load = parseMenuList(text);
    benchmark::DoNotOptimize(load.list.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadMenuList)->Unit(benchmark::kMillisecond);

void BM_LoadMenuListFile(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("quillon-menus-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  if (!saveMenuList(dir.string(), makeList())) state.SkipWithError("menu.lst was not written");
  for (auto _ : state) {
    MenuListLoad load = loadMenuList(dir.string());
    benchmark::DoNotOptimize(load.list.size());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadMenuListFile)->Unit(benchmark::kMillisecond);

void BM_Renumber(benchmark::State& state) {
  TMenuList list = makeList();
  for (auto _ : state) {
    list.renumber();
    benchmark::DoNotOptimize(list.at(0));
  }
}
BENCHMARK(BM_Renumber)->Unit(benchmark::kMicrosecond);

void BM_ExportSource(benchmark::State& state) {
  const TMenuList list = makeList();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = menuSourceText(list);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ExportSource)->Unit(benchmark::kMillisecond);

// Load, renumber and export together: what a verb run costs apart from the process.
void BM_LoadRenumberExport(benchmark::State& state) {
  const std::string text = menuListText(makeList());
  for (auto _ : state) {
    MenuListLoad load = parseMenuList(text);
    load.list.renumber();
    std::string source = menuSourceText(load.list);
    benchmark::DoNotOptimize(source.data());
  }
}
BENCHMARK(BM_LoadRenumberExport)->Unit(benchmark::kMillisecond);

void BM_ImportRc(benchmark::State& state) {
  std::string script = "IDR_MAIN MENU\r\nBEGIN\r\n";
  for (int p = 0; p < 50; ++p) {
    script += "  POPUP \"&Menu " + std::to_string(p) + "\"\r\n  BEGIN\r\n";
    for (int i = 0; i < 97; ++i)
      script += "    MENUITEM \"&Item " + std::to_string(i) + "\\tCtrl+" + std::to_string(i % 10) + "\", cmItem" +
                std::to_string(i) + ", GRAYED\r\n";
    script += "    MENUITEM SEPARATOR\r\n  END\r\n";
  }
  script += "END\r\n";
  for (auto _ : state) {
    TMenuList list;
    MenuRcImportResult r = importRcText(list, script);
    benchmark::DoNotOptimize(r.added);
  }
}
BENCHMARK(BM_ImportRc)->Unit(benchmark::kMillisecond);

// One of each editing operation in the middle of the list, undone where it
// grows the list, so that every iteration meets 5,000 entries.
void BM_EditOperations(benchmark::State& state) {
  TMenuList list = makeList();
  MenuEditor editor(list);
  MenuItemFields fields;
  fields.text = "~N~ew";
  const int mid = static_cast<int>(list.size() / 2);
  for (auto _ : state) {
    editor.insertNew(mid, fields);
    editor.remove(mid + 1);
    editor.replace(mid, fields);
    editor.insertLine(mid);
    editor.remove(mid + 1);
    editor.copy(mid);
    editor.paste(mid);
    editor.remove(mid + 1);
    editor.move(0, mid, true);  // a whole submenu of 100 entries, and back
    editor.move(mid - 99, static_cast<int>(list.size()) - 1, false);
  }
  state.counters["entries"] = static_cast<double>(list.size());
}
BENCHMARK(BM_EditOperations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
