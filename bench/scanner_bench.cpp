// The constant scanner over the sources of a large program: 1,000 Pascal
// units of 50 KB each, with const, type and var sections, comments and
// procedure bodies. One scan of the names, and the table of both kinds.
// Run in a Release build: build/release/scanner_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Progress.h"
#include "scanner/ConstantScanner.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// Each unit is padded to kUnitSize; makeUnit stops adding procedures once a unit reaches it, so
// each file ends slightly past 50 KB.
constexpr int kUnits = 1000;
constexpr size_t kUnitSize = 50 * 1024;

// Builds unit n with CRLF line ends: a const section of 20 rounds of three constants, a type and
// var section, then helper procedures until the size limit.
std::string makeUnit(int n) {
  const std::string id = std::to_string(n);
  std::string s =
      "unit Unit" + id + ";\r\n\r\n{ Commands and help contexts of part " + id + ". }\r\n\r\ninterface\r\n\r\n";
  s += "const\r\n";
  for (int k = 0; k < 20; ++k) {
    const std::string c = id + "_" + std::to_string(k);
    // Command values never repeat across units: 1000 + n * 20 + k, so unit 3 with k = 2 gives
    // cmPart3_2 = 1062.
    s += "  cmPart" + c + " = " + std::to_string(1000 + n * 20 + k) + ";\r\n";
    // hcPart refers to another name and MaxItems is a hex literal, so not every constant is a
    // plain decimal.
    s += "  hcPart" + c + " = hcBase + " + std::to_string(k) + ";   { see the index }\r\n";
    s += "  MaxItems" + c + " = $" + std::to_string(k) + "F;\r\n";
  }
  s += "\r\ntype\r\n  PItem" + id + " = ^TItem" + id + ";\r\n  TItem" + id +
       " = record\r\n    Name: string[40];\r\n    Command: Word;\r\n  end;\r\n\r\n";
  s += "var\r\n  cmLast" + id + ": Word;\r\n  Items" + id + ": array[0..99] of TItem" + id + ";\r\n\r\n";
  s += "procedure Handle" + id + "(Command: Word);\r\n\r\nimplementation\r\n\r\n";
  int p = 0;
  while (s.size() < kUnitSize) {
    const std::string q = std::to_string(p++);
    // Each helper has its own local const Limit, repeated in a comment, so constant-like text also
    // appears inside bodies and comments.
    s += "procedure Helper" + q + "(var Event: TEvent);\r\nconst\r\n  Limit = " + q + ";\r\nvar\r\n  I: Integer;\r\n";
    s += "begin\r\n  { walk the items; the limit is local: Limit = " + q + " }\r\n";
    s += "  for I := 0 to Limit do\r\n    if Items" + id + "[I].Command = cmLast" + id +
         " then\r\n      Event.What := evNothing;\r\nend;\r\n\r\n";
  }
  return s + "end.\r\n";
}

struct Sources {
  fs::path dir;
  Sources() {
    // The process id keeps the directory per run; remove_all clears any leftover with the same
    // name.
    dir = fs::temp_directory_path() / ("quillon-scanner-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "APP");
    std::ofstream(dir / "project.ini", std::ios::binary)
        << "[Quillon]\r\n;\r\n;\r\n;\r\n\r\n[APP]\r\nTypus = Menu\r\n\r\n";
    for (int n = 0; n < kUnits; ++n)
      std::ofstream(dir / "APP" / ("unit" + std::to_string(n) + ".pas"), std::ios::binary) << makeUnit(n);
  }
  ~Sources() { fs::remove_all(dir); }
};

// Built on first use by any benchmark and removed when the static is destroyed at exit.
Sources& sources() {
  static Sources s;
  return s;
}

int64_t bytes() {
  int64_t n = 0;
  // Walks the directory on every call; it is only called after the timed loop.
  for (const auto& e : fs::directory_iterator(sources().dir / "APP")) n += static_cast<int64_t>(e.file_size());
  return n;
}

void BM_ScanCommandNames(benchmark::State& state) {
  const std::string work = sources().dir.string();
  size_t found = 0;
  for (auto _ : state) {
    PickList names;
    NoProgress none;
    scanConstants(work, "APP", ScanMode::commandNames, names, none);
    // Only the last iteration's count is reported; each iteration starts from an empty PickList.
    found = names.size();
  }
  state.counters["names"] = static_cast<double>(found);
  state.SetBytesProcessed(state.iterations() * bytes());
}
BENCHMARK(BM_ScanCommandNames)->Unit(benchmark::kMillisecond);

void BM_ConstantTable(benchmark::State& state) {
  const std::string work = sources().dir.string();
  size_t found = 0;
  for (auto _ : state) {
    NoProgress none;
    TConstantTable table = constantTable(work, "APP", none);
    found = table.size();
    // The last constant of the last unit, 1000 + 999 * 20 + 19 = 20999.
    benchmark::DoNotOptimize(table.lookup("cmPart999_19"));
  }
  state.counters["entries"] = static_cast<double>(found);
  state.SetBytesProcessed(state.iterations() * 2 * bytes());
}
BENCHMARK(BM_ConstantTable)->Unit(benchmark::kMillisecond);

// A menu of 1,000 entries looked up in the table of the whole program.
void BM_LookupMenu(benchmark::State& state) {
  NoProgress none;
  // Built once outside the timed loop, so only the lookups are measured.
  const TConstantTable table = constantTable(sources().dir.string(), "APP", none);
  std::vector<std::string> names;
  // Upper case, unlike the sources; i = 45 gives CMPART45_5, declared in unit 45 as cmPart45_5 =
  // 1905.
  for (int i = 0; i < 1000; ++i) names.push_back("CMPART" + std::to_string(i) + "_" + std::to_string(i % 20));
  int64_t sum = 0;
  for (auto _ : state)
    for (const std::string& n : names) sum += table.lookup(n);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_LookupMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
