/*
 * Sets up the framework's edit window for Edit file with the editor options and help context, and
 * gives a desktop line for its file.
 */
#include "app/FileEditorWindow.h"

#include "app/ExternalPrograms.h"

namespace quillon {

TFileEditorWindow::TFileEditorWindow(const tv::TRect& bounds, const std::string& fileName, bool autoIndent,
                                     bool overwrite)
    : TEditWindow(bounds, fileName, tv::wnNoNumber) {
  helpCtx = hcFileEditor;
  editor->helpCtx = hcFileEditor;
  editor->autoIndent = autoIndent;
  editor->overwrite = overwrite;
}

std::optional<DesktopLine> TFileEditorWindow::desktopLine() {
  // An editor without a file name gives no desktop line.
  if (!editor || editor->fileName.empty()) return std::nullopt;
  return fileEditorDesktopLine(editor->fileName);
}

}  // namespace quillon
