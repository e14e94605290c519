#pragma once
// TLinkHelpWindow: a desktop help window opened from a Topics window. Its
// local menu opens the HelpSpy, leads back to the Topics window's list on
// the page shown, and to the page's topic in the project window
// (Ctrl+Enter); every other key is the viewer's.

#include <cstdint>
#include <memory>

#include "analysis/LinkAnalysis.h"
#include "helpfile/ui/HelpWindow.h"
#include "ui/WindowRoles.h"

namespace quillon {

class TTopicsWindow;
class THelpSpy;

class TLinkHelpWindow : public THelpWindow, public RoleWindow {
 public:
  TLinkHelpWindow(std::shared_ptr<LinkAnalysis> analysis, std::unique_ptr<THelpFile> file, uint16_t context,
                  TTopicsWindow* topics);
  ~TLinkHelpWindow() override;

  void handleEvent(tv::TEvent& event) override;
  void shutDown() override;
  WindowRole windowRole() const override { return WindowRole::linkAnalysis; }
  std::string boundProject() const override { return analysis_->name(); }

  LinkAnalysis& analysis() { return *analysis_; }
  const std::shared_ptr<LinkAnalysis>& sharedAnalysis() const { return analysis_; }
  TTopicsWindow* topicsWindow() const { return topics_; }
  void setTopicsWindow(TTopicsWindow* w) { topics_ = w; }
  THelpSpy* spy() const { return spy_; }
  void forgetSpy(const THelpSpy* s) {
    if (spy_ == s) spy_ = nullptr;
  }
  uint16_t shownContext() const { return viewer()->currentContext(); }

  // Opens the HelpSpy (or brings it to front); with toFront false it goes
  // behind this window.
  THelpSpy* openSpy(bool toFront = true);
  // Focuses the Topics window's list on the page shown.
  void toTopics();
  // The same, then the page's topic in the project window.
  void toProjectTopic();
  // The HelpSpy's details: the links from the page shown.
  void linkDetails();
  void localMenu();

 private:
  void topicChanged();

  std::shared_ptr<LinkAnalysis> analysis_;
  TTopicsWindow* topics_ = nullptr;
  THelpSpy* spy_ = nullptr;
  bool closed_ = false;
};

}  // namespace quillon
