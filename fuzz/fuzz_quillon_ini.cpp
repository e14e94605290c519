// quillon.ini from arbitrary bytes: every section with its desktop lines
// and histories, then written out again and read back.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "ui/DesktopRegistry.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  std::map<int, std::vector<std::string>> histories;
  std::vector<std::string> opened;
  DesktopRegistry registry;
  for (const char* kind : {kDeskOpen, kDeskColorTool, kDeskWarning, kDeskFile, kDeskLife, kDeskView})
    registry.add(kind, [&opened, kind](const DesktopLineValue& v) { opened.push_back(std::string(kind) + v.name); },
                 std::string(kind) == kDeskView ? 2 : 0);
  ConfigReadHooks hooks;
  hooks.desktop = &registry;
  hooks.switchLineMode = [] {};
  hooks.addHistory = [&histories](int id, const std::string& entry) { histories[id].push_back(entry); };
  for (const char* section : {"Quillon", "Compiler", "Desktop", "History"})
    readConfigSectionText(text, section, settings, hooks);

  // What is written reads back to the same file: after one pass (which
  // brings the values into their ranges) writing and reading agree.
  std::map<int, std::vector<std::string>> saved;
  for (const auto& [id, entries] : histories)
    if (id >= kFirstSavedHistory && id <= kLastSavedHistory) saved[id] = entries;
  std::string written = configText(settings, saved, {});
  for (int pass = 0; pass < 2; ++pass) {
    Settings again;
    std::map<int, std::vector<std::string>> historiesAgain;
    hooks.addHistory = [&historiesAgain](int id, const std::string& entry) { historiesAgain[id].push_back(entry); };
    for (const char* section : {"Quillon", "Compiler", "Desktop", "History"})
      readConfigSectionText(written, section, again, hooks);
    std::string rewritten = configText(again, historiesAgain, {});
    if (pass == 1 && rewritten != written) __builtin_trap();
    written = rewritten;
  }
  return 0;
}
