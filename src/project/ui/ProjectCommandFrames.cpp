#include "project/ui/ProjectCommandFrames.h"

#include "project/ui/ProjectWindow.h"
#include "tv/FileDialog.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "uikit/Commands.h"

namespace quillon {

using namespace tv;

namespace {

constexpr int kHistoryFiles = 103;

struct CommandFrame {
  uint16_t command;
  const char* mask;
  const char* title;
  uint16_t buttons;
};

constexpr CommandFrame kFrames[] = {
    {cmImportHelpText, "*.txt", "Open helptext", fdOpenButton},
    {cmImportHelpFile, "*.hlp", "Open helpfile", fdOpenButton},
    {cmImportBorland, "*.tph", "Open Borland help", fdOpenButton},
    {cmImportTurboPower, "*.hlp", "Import OP-Help", fdOKButton},
    {cmBuildHelpText, "*.txt", "Save helptext", fdOKButton | fdReplaceButton | fdNewFile},
    {cmExportBorlandHL, "*.txt", "Export Borland HL", fdOKButton | fdNewFile},
    {cmExportRtf, "*.rtf", "Export RTF", fdOKButton | fdNewFile},
    {cmExportObjectPro, "*.txt", "Export OP-Help", fdOKButton | fdReplaceButton | fdNewFile},
};

const CommandFrame* frameOf(uint16_t command) {
  for (const CommandFrame& f : kFrames)
    if (f.command == command) return &f;
  return nullptr;
}

}  // namespace

bool chooseCommandFile(uint16_t command, std::string& file) {
  const CommandFrame* f = frameOf(command);
  if (!f || !TProgram::deskTop) return false;
  TFileDialog d(f->mask, f->title, "~N~ame", f->buttons, kHistoryFiles);
  if (TProgram::deskTop->execView(&d) == cmCancel) return false;
  file = d.getFileName();
  return !file.empty();
}

void runImport(TProjectWindow&, uint16_t, const std::string&, Progress&) {
  messageBox("This import is not available\rin this version.", mfInformation | mfOKButton);
}

void runExport(TProjectWindow&, uint16_t, const std::string&, Progress&) {
  messageBox("This export is not available\rin this version.", mfInformation | mfOKButton);
}

bool transferFromHere(TProjectWindow&, void*) { return false; }

}  // namespace quillon
