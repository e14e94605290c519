/*
 * Runs the "Select" pick lists of the menu entry dialog. pickConstant fills a list by scanning the
 * project's sources and pickKeyLine reads one from a key table. Both hand their list to
 * pickFromList, which centres a select dialog on the desktop and maps the chosen index back to its
 * text. A failed read or an empty scan shows an error box and yields an empty string, as does a
 * cancelled dialog.
 */
#include "scanner/ui/ConstantPicks.h"

#include <algorithm>

#include "platform/Paths.h"
#include "scanner/KeyTables.h"
#include "scanner/ScannerMessages.h"
#include "tv/MsgBox.h"
#include "tv/Tv.h"
#include "ui/ProgressWindow.h"
#include "ui/SettingsDialogs.h"

namespace quillon {

namespace {

constexpr int kPickWidth = 25;
constexpr int kPickHeight = 25;

void errorBox(const std::string& text) { tv::messageBox(text, tv::mfError | tv::mfOKButton); }

}  // namespace

std::string pickFromList(const std::vector<std::string>& items) {
  tv::TPoint desk{80, 23};
  if (tv::TProgram::deskTop) desk = tv::TProgram::deskTop->size;
  // On a 25-line screen the desktop has 23 rows: a list that tall would
  // hide its bottom frame behind the status line.
  const int w = std::min(kPickWidth, desk.x), h = std::min(kPickHeight, desk.y);
  tv::TRect bounds(0, 0, w, h);
  // Example: on an 80 by 23 desktop the box is 25 by 23 and moves to (27, 0).
  bounds.move((desk.x - w) / 2, (desk.y - h) / 2);
  const std::optional<int> chosen = runSelectDialog(bounds, items);
  // Both a cancelled dialog and an index outside the list give an empty string.
  if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(items.size())) return {};
  return items[static_cast<size_t>(*chosen)];
}

std::string pickConstant(ScanMode mode, const std::string& projectName, const std::string& workDir) {
  PickList names;
  {
    // The progress window lives only for the scan; the braces close it before any message box or
    // the list appears.
    TProgressWindow progress;
    scanConstants(workDir, projectName, mode, names, progress);
  }
  if (names.empty()) {
    const bool commands = mode == ScanMode::commandNames || mode == ScanMode::commandTable;
    errorBox(commands ? msg::kNoCommandsFound : msg::kNoHelpContextsFound);
    return {};
  }
  return pickFromList(names.items());
}

std::string pickKeyLine(const std::string& fileName, const std::string& tableName) {
  const std::optional<std::vector<std::string>> lines = readKeyTable(fileName);
  if (!lines) {
    errorBox(msg::kNoTableBefore + tableName + msg::kNoTableAfter);
    return {};
  }
  return pickFromList(*lines);
}

std::string keyTablePath(const std::string& workDir, const std::string& programDir, const char* table) {
  return joinPath(keyTableDirectory(workDir, programDir), table);
}

}  // namespace quillon
