#pragma once
// TWarningsWindow: the project's warning.map in a file editor that fills
// the desktop less one cell on each side. A new compile (broadcast 148)
// brings in the new file, or closes the window when there is none.

#include <optional>
#include <string>

#include "tv/Editor.h"
#include "ui/DesktopRegistry.h"
#include "ui/WindowRoles.h"

namespace quillon {

class TWarningsWindow : public tv::TWindow, public PersistentWindow, public RoleWindow {
 public:
  TWarningsWindow(const tv::TRect& bounds, const std::string& projectName);
  void handleEvent(tv::TEvent& event) override;
  std::optional<DesktopLine> desktopLine() override;
  WindowRole windowRole() const override { return WindowRole::warnings; }
  std::string boundProject() const override { return name_; }
  tv::TFileEditor* editor() const { return editor_; }
  std::string filePath() const;

 private:
  // Replaces the editor by a new one on the file as it is now.
  void reload();
  std::string name_;
  tv::TScrollBar* hBar_ = nullptr;
  tv::TScrollBar* vBar_ = nullptr;
  tv::TIndicator* indicator_ = nullptr;
  tv::TFileEditor* editor_ = nullptr;
};

// The open warnings window of the project, or nullptr.
TWarningsWindow* findWarningsWindow(const std::string& projectName);
// Opens the window (at the bounds, or filling the desktop) unless the
// project has no warnings file; brings an open one to front.
TWarningsWindow* openWarningsWindow(const std::string& projectName,
                                    const std::optional<tv::TRect>& bounds = std::nullopt);

}  // namespace quillon
