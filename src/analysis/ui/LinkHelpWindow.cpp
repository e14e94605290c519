/*
 * Runs a help window tied to one LinkAnalysis and, while known, to the Topics window it came from.
 * Each topic change in the viewer refreshes the HelpSpy if one is open. The spy, the Topics
 * windows and this window hold plain pointers to one another, so shutDown and the destructor both
 * clear every pointer that refers here. Keys and commands for the local menu, the spy, the Topics
 * list and the project topic are handled here; everything else goes to THelpWindow.
 */
#include "analysis/ui/LinkHelpWindow.h"

#include "analysis/AnalysisMessages.h"
#include "analysis/ui/HelpSpy.h"
#include "analysis/ui/LinkAnalysisWindows.h"
#include "analysis/ui/TopicsWindow.h"
#include "tv/Menus.h"
#include "tv/Program.h"
#include "ui/Commands.h"

namespace quillon {

using namespace tv;

TLinkHelpWindow::TLinkHelpWindow(std::shared_ptr<LinkAnalysis> analysis, std::unique_ptr<THelpFile> file,
                                 uint16_t context, TTopicsWindow* topics)
    : THelpWindow(std::move(file), context, HelpPresentation::Desktop),
      analysis_(std::move(analysis)),
      topics_(topics) {
  // The context the viewer passes is ignored; topicChanged reads shownContext instead.
  viewer()->onTopicChanged = [this](uint16_t) { topicChanged(); };
  linkwindows::add(this);
}

TLinkHelpWindow::~TLinkHelpWindow() {
  linkwindows::remove(this);
  for (TTopicsWindow* t : openTopicsWindows()) t->forgetHelpWindow(this);
  if (spy_) spy_->forgetHelpWindow();
}

void TLinkHelpWindow::shutDown() {
  if (!closed_) {
    closed_ = true;
    // The registry and the Topics windows drop this window at once, not only at destruction, so no
    // Topics window reuses a closing help window.
    linkwindows::remove(this);
    for (TTopicsWindow* t : openTopicsWindows()) t->forgetHelpWindow(this);
    if (THelpSpy* spy = spy_) {
      // spy_ is cleared and the spy detached before close, so the spy's own shutDown finds no help
      // window and does not call forgetSpy back here.
      spy_ = nullptr;
      spy->forgetHelpWindow();
      spy->close();
    }
    // With no Topics window left, toTopics and toProjectTopic's first step do nothing.
    topics_ = nullptr;
  }
  THelpWindow::shutDown();
}

void TLinkHelpWindow::handleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbAltF10:
        clearEvent(event);
        localMenu();
        return;
      case kbCtrlEnter:
        clearEvent(event);
        toProjectTopic();
        return;
      default: break;
    }
  }
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmOpenHelpSpy:
        clearEvent(event);
        openSpy();
        return;
      case cmToTopics:
        clearEvent(event);
        toTopics();
        return;
      case cmProjectTopic:
        clearEvent(event);
        toProjectTopic();
        return;
      default: break;
    }
  }
  THelpWindow::handleEvent(event);
}

void TLinkHelpWindow::topicChanged() {
  if (!spy_) return;
  SpyFacts facts;
  facts.page = shownContext();
  // A page number without an entry in the analysis leaves the name empty.
  if (const TopicListEntry* e = analysis_->entry(facts.page)) facts.name = e->baseName();
  facts.links = viewer()->linkCount();
  facts.size = viewer()->topic().textSize();
  spy_->show(facts);
}

THelpSpy* TLinkHelpWindow::openSpy(bool toFront) {
  if (!TProgram::deskTop) return nullptr;
  if (spy_) {
    if (toFront) spy_->select();
    return spy_;
  }
  spy_ = new THelpSpy(THelpSpy::openingBounds(), this);
  // With toFront false and an owner, the spy goes in just before this window in the owner's list,
  // behind it.
  if (toFront || !owner) {
    TProgram::application->insertWindow(spy_);
  } else {
    owner->insertBefore(spy_, this);
  }
  // Fills the new spy with the page shown now; later pages reach it through onTopicChanged.
  topicChanged();
  return spy_;
}

void TLinkHelpWindow::toTopics() {
  if (!topics_) return;
  topics_->focusNumber(shownContext());
  topics_->select();
  topics_->listBox()->select();
}

void TLinkHelpWindow::toProjectTopic() {
  toTopics();
  std::string name;
  // A page without an entry is looked up under its "hc" + number name.
  if (const TopicListEntry* e = analysis_->entry(shownContext()))
    name = e->baseName();
  else
    name = numberedName(shownContext());
  goToProjectTopic(analysis_->name(), name);
}

void TLinkHelpWindow::linkDetails() {
  // No links on the page, or no Topics window to build a list from, gives the info box instead.
  if (viewer()->linkCount() == 0 || !topics_) {
    analysisInfoBox(msg::kPageHasNoLinks);
    return;
  }
  // focusNumber moves the list's focus as it succeeds, and linksFrom then works on that focused
  // entry.
  if (!topics_->focusNumber(shownContext())) {
    // The page is not in that list (a list of links): the file's list has it.
    for (TTopicsWindow* t : openTopicsWindows())
      if (t->sharedAnalysis() == analysis_ && t->focusNumber(shownContext())) {
        t->linksFrom();
        return;
      }
  }
  topics_->linksFrom();
}

void TLinkHelpWindow::localMenu() {
  TMenu menu{
      TMenuItem::item(msg::kMenuOpenSpy, cmOpenHelpSpy, kbNoKey, hcTopicsWindow),
      TMenuItem::item(msg::kMenuToTopics, cmToTopics, kbNoKey, hcTopicsWindow),
      TMenuItem::item(msg::kMenuProjectTopic, cmProjectTopic, kbNoKey, hcTopicsWindow, msg::kMenuProjectTopicKey),
  };
  // The menu opens two columns in and one row down from the window's top left corner.
  popupMenu(makeGlobal(TPoint{2, 1}), std::move(menu), this);
}

}  // namespace quillon
