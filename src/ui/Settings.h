#pragma once
// Every program-wide setting kept in quillon.ini, with the value the
// program uses when the file or the key is missing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "compiler/CompilerOptions.h"
#include "tv/Geometry.h"

namespace quillon {

// Window kinds whose last rectangle is remembered across runs.
enum class RememberedRect { editor, helpView, project, stringTable, menu };
inline constexpr int kRememberedRectCount = 5;
// Key of each kind in "[Quillon]", in the order the file lists them.
const char* rememberedRectKey(RememberedRect kind);

struct SaverSettings {
  bool active = true;
  uint16_t seconds = 360;  // never below kMinSaverSeconds
  bool stars = false;
  bool blank = false;
  friend bool operator==(const SaverSettings&, const SaverSettings&) = default;
};
inline constexpr uint16_t kMinSaverSeconds = 20;

struct Settings {
  bool splitByTopic = false;
  bool preloadTopic = false;
  bool lines4350 = false;  // 43/50-line screen mode
  bool viewWarnings = true;
  bool insertOldTopic = false;
  bool editAutoIndent = true;
  bool editOverwrite = false;
  std::string printFilter = "prnfltr /null /epson <print.dat";  // at most 100
  std::string externalEditor;                                   // at most 100
  uint16_t minAvailMem = 0;                                     // kilobytes
  // The "[Compiler]" section; CompressedHelp and CompileTwice of
  // "[Quillon]" live here too, since the compiler is their only reader.
  CompilerOptions compiler;
  std::array<std::optional<tv::TRect>, kRememberedRectCount> rects;
  std::optional<tv::TRect> spyRect;  // link analysis spy window
  SaverSettings saver;

  std::optional<tv::TRect>& rect(RememberedRect k) { return rects[static_cast<size_t>(k)]; }
  const std::optional<tv::TRect>& rect(RememberedRect k) const { return rects[static_cast<size_t>(k)]; }
};

inline constexpr size_t kSettingTextLimit = 100;

// The program's settings while the environment runs: the shell reads them
// at start and writes them at the end, windows read and change them.
Settings& programSettings();
// The working directory the environment runs in ("" = the current one,
// else with a trailing "/"): project.ini, quillon.ini and the projects.
std::string& programWorkDir();

}  // namespace quillon
