#pragma once
// quillon.ini: the settings, the input line histories and the desktop.
// Read section by section at start, written whole at normal shut-down.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FileReplacement.h"
#include "ui/DesktopRegistry.h"
#include "ui/Settings.h"

namespace tv {
class TDeskTop;
}

namespace quillon {

inline constexpr const char* kConfigFileName = "quillon.ini";
// History lists saved with the configuration.
inline constexpr int kFirstSavedHistory = 101;
inline constexpr int kLastSavedHistory = 116;
// Remembered rectangles are held to the largest screen the program knows.
inline constexpr int kRectColumnModulus = 120;
inline constexpr int kRectRowModulus = 50;

// quillon.ini in workDir ("" is the current directory), in the case it exists in.
std::string configPath(const std::string& workDir);

struct ConfigReadHooks {
  // Reopens the windows of "[Desktop]"; without it the section only sets
  // the remembered rectangles.
  const DesktopRegistry* desktop = nullptr;
  // Called when "43/50Lines" is read as on: the screen switches at once.
  std::function<void()> switchLineMode;
  // History lists receive "[History]" entries; the default is the
  // framework's lists.
  std::function<void(int, const std::string&)> addHistory;
};

// Reads one section ("Quillon", "Compiler", "Desktop" or "History") of
// quillon.ini in workDir. Keys that are missing keep their values. Returns
// 0, or the error code of opening the file (2 missing, 5 denied, not a
// regular file or larger than kMaxSettingsFileSize, 100 read error).
int readConfigSection(const std::string& workDir, const std::string& section, Settings& settings,
                      const ConfigReadHooks& hooks = {});
// The same on the file's text.
void readConfigSectionText(const std::string& text, const std::string& section, Settings& settings,
                           const ConfigReadHooks& hooks = {});

// The whole file: header block, "[Quillon]", "[History]" (lists 101 to
// 116, oldest entry first), "[Compiler]" and "[Desktop]" with the given
// window lines.
std::string configText(const Settings& settings, const std::map<int, std::vector<std::string>>& histories,
                       const std::vector<std::string>& desktopLines);

// Writes quillon.ini from the settings, the framework's history lists and
// the windows on the desktop (open windows of a remembered kind give their
// current rectangle). The file is replaced through a temporary file, so a
// failure leaves the old one whole, with its permission bits; a link is
// written through, and a file that is read-only or no regular file is left
// alone. The status tells why it could not be written.
[[nodiscard]] ReplaceStatus writeConfiguration(const std::string& workDir, const Settings& settings,
                                               tv::TDeskTop* desk);

}  // namespace quillon
