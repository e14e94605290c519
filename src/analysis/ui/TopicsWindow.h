#pragma once
// TTopicsWindow: the topic list of a compiled help file (kind 0), or the
// pages that link to a page (kind 1) or that a page links to (kind 2). A
// search line across the top, the list below it; the list's entries are
// shown in a link help window, animated, followed to their links and to
// their topic in the project window. The model (LinkAnalysis, TopicList)
// does the work; the window turns keys and commands into it.

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/Animation.h"
#include "analysis/LinkAnalysis.h"
#include "analysis/TopicList.h"
#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/Window.h"
#include "ui/WindowRoles.h"

namespace quillon {

class TTopicsWindow;
class TLinkHelpWindow;

enum class TopicsKind { topics = 0, linksTo = 1, linksFrom = 2 };

class TTopicsListBox : public tv::TListViewer {
 public:
  TTopicsListBox(const tv::TRect& bounds, tv::TScrollBar* vScrollBar, TTopicsWindow& window);
  std::string getText(int item, int maxLen) override;
  void selectItem(int item) override;  // double click: show the page

 private:
  TTopicsWindow& window_;
};

// Every change of the text searches the list; in number order only digits
// stay in it.
class TTopicsSearchLine : public tv::TInputLine {
 public:
  static constexpr int kLimit = 60;
  TTopicsSearchLine(const tv::TRect& bounds, TTopicsWindow& window);
  void handleEvent(tv::TEvent& event) override;

 private:
  TTopicsWindow& window_;
};

class TTopicsWindow : public tv::TDialog, public RoleWindow {
 public:
  static constexpr int kWidth = 36;
  static constexpr int kHeight = 15;
  static constexpr int kMinHeight = 5;
  static constexpr size_t kTitleNameLimit = 8;

  TTopicsWindow(const tv::TRect& bounds, TopicsKind kind, const std::string& name,
                std::shared_ptr<LinkAnalysis> analysis, TopicList list);
  ~TTopicsWindow() override;

  void handleEvent(tv::TEvent& event) override;
  void sizeLimits(tv::TPoint& min, tv::TPoint& max) override;
  void shutDown() override;
  WindowRole windowRole() const override { return WindowRole::linkAnalysis; }
  std::string boundProject() const override { return analysis_->name(); }

  TopicsKind kind() const { return kind_; }
  const TopicList& list() const { return list_; }
  LinkAnalysis& analysis() { return *analysis_; }
  const std::shared_ptr<LinkAnalysis>& sharedAnalysis() const { return analysis_; }
  TTopicsListBox* listBox() const { return listBox_; }
  TTopicsSearchLine* searchLine() const { return search_; }
  // The link help window this one shows its pages in, when still open.
  TLinkHelpWindow* helpWindow() const { return help_; }
  void forgetHelpWindow(const TLinkHelpWindow* w) {
    if (help_ == w) help_ = nullptr;
  }
  // The focused entry, or nullptr for an empty list.
  const TopicListEntry* focusedEntry() const;

  // The operations behind the commands.
  void showHelpPage();
  // Shows a page in the link help window (a new one when none is open);
  // toFront selects that window.
  TLinkHelpWindow* showPage(uint16_t number, bool toFront = true);
  void resort(TopicOrder order);
  void animate();
  void linksTo();
  void linksFrom();
  void goToProjectTopic();
  // Focuses the entry of a context number when the list holds it.
  bool focusNumber(uint16_t number);
  void localMenu();
  // The search line's text changed.
  void searchChanged(const std::string& text);

 private:
  void openLinkList(TopicsKind kind, const TopicListEntry& entry, TopicList list);
  void reportUnreadable(int pages);

  TopicsKind kind_;
  std::shared_ptr<LinkAnalysis> analysis_;
  TopicList list_;
  TTopicsListBox* listBox_ = nullptr;
  TTopicsSearchLine* search_ = nullptr;
  TLinkHelpWindow* help_ = nullptr;
  std::string lastSearch_;
  bool closed_ = false;
};

// Goes to the topic of the project window whose name line names the
// name; a box tells when there is no such window or topic.
void goToProjectTopic(const std::string& projectName, const std::string& name);

}  // namespace quillon
