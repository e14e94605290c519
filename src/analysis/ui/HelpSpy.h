#pragma once
// THelpSpy: a small window beside a link help window that describes the
// page shown there: its name, number, links and size. Its place is
// remembered once one has been closed (and saved with the desktop).

#include <cstdint>
#include <string>

#include "tv/Controls.h"
#include "tv/Window.h"
#include "ui/WindowRoles.h"

namespace quillon {

class TLinkHelpWindow;

// What the HelpSpy shows of a page.
struct SpyFacts {
  std::string name;
  uint16_t page = 0;
  int links = 0;
  uint32_t size = 0;
};

// The four lines of the HelpSpy.
class TSpyFactsView : public tv::TView {
 public:
  explicit TSpyFactsView(const tv::TRect& bounds) : tv::TView(bounds) {}
  void draw() override;
  const tv::TPalette& getPalette() const override;
  SpyFacts facts;
};

class THelpSpy : public tv::TDialog, public RoleWindow {
 public:
  static constexpr int kWidth = 33;
  static constexpr int kHeight = 7;

  THelpSpy(const tv::TRect& bounds, TLinkHelpWindow* help);
  ~THelpSpy() override;

  void handleEvent(tv::TEvent& event) override;
  void shutDown() override;
  WindowRole windowRole() const override { return WindowRole::linkAnalysis; }
  std::string boundProject() const override;

  void show(const SpyFacts& facts);
  const SpyFacts& facts() const { return view_->facts; }
  TLinkHelpWindow* helpWindow() const { return help_; }
  void forgetHelpWindow() { help_ = nullptr; }

  // Where a HelpSpy opens: the remembered place, else the desktop's top
  // left corner.
  static tv::TRect openingBounds();

 private:
  TLinkHelpWindow* help_;
  TSpyFactsView* view_ = nullptr;
  bool closed_ = false;
};

}  // namespace quillon
