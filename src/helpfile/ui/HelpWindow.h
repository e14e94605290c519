#pragma once
// THelpWindow: the help viewer inside a window with both scroll bars, in two
// presentations: desktop help (a movable, sizeable window whose bounds are
// kept for the next opening) and dialog help (a large centred window the
// caller may run modally, e.g. over a dialog).

#include <memory>
#include <optional>
#include <string>

#include "helpfile/HelpFile.h"
#include "helpfile/ui/HelpViewer.h"
#include "tv/Window.h"

namespace quillon {

enum class HelpPresentation { Desktop, Dialog };

class THelpWindow : public tv::TWindow {
 public:
  // file is not owned and must outlive the window.
  THelpWindow(THelpFile* file, uint16_t context, HelpPresentation presentation, const std::string& title = {});
  // The window keeps the help file and frees it when it closes.
  THelpWindow(std::unique_ptr<THelpFile> file, uint16_t context, HelpPresentation presentation,
              const std::string& title = {});
  ~THelpWindow() override;

  void close() override;
  const tv::TPalette& getPalette() const override;

  THelpViewer* viewer() const { return viewer_; }
  HelpPresentation presentation() const { return presentation_; }

  // Where a desktop help window opens when no bounds are remembered yet.
  static tv::TRect defaultBounds(HelpPresentation presentation);

 private:
  void rememberBounds();

  std::unique_ptr<THelpFile> ownedFile_;
  HelpPresentation presentation_;
  THelpViewer* viewer_ = nullptr;
};

// Bounds of the desktop help window, kept between openings and saved with
// the configuration; empty until a help window has closed or the
// configuration set them.
std::optional<tv::TRect> rememberedHelpBounds();
void setRememberedHelpBounds(std::optional<tv::TRect> bounds);

// Creates a help window on the context. Desktop help is inserted into the
// desktop and returned; dialog help is returned uninserted so the caller can
// run it with execView (or use executeHelpDialog). nullptr without a program.
THelpWindow* openHelpWindow(THelpFile* file, uint16_t context, HelpPresentation presentation,
                            const std::string& title = {});
THelpWindow* openHelpWindow(std::unique_ptr<THelpFile> file, uint16_t context, HelpPresentation presentation,
                            const std::string& title = {});
// Runs dialog help modally on the desktop and frees it; returns the command
// that ended it.
uint16_t executeHelpDialog(THelpFile* file, uint16_t context, const std::string& title = {});

}  // namespace quillon
