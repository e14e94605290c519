#pragma once
// The plain file editor window of "Edit file": the framework's file editor
// over the desktop, saved with the desktop as a "File = " line.

#include <optional>
#include <string>

#include "tv/Editor.h"
#include "ui/DesktopRegistry.h"

namespace quillon {

class TFileEditorWindow : public tv::TEditWindow, public PersistentWindow {
 public:
  // Loads the file; when that fails the editor is invalid and the
  // application's insertWindow discards the window.
  TFileEditorWindow(const tv::TRect& bounds, const std::string& fileName, bool autoIndent, bool overwrite);
  std::optional<DesktopLine> desktopLine() override;
};

}  // namespace quillon
