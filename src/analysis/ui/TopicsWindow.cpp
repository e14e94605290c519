/*
 * Shows a TopicList in a dialog: a search line over a list viewer whose rows are entry names, plus
 * a hidden default button so Enter shows the focused page. Each event the search line handles ends
 * in searchChanged, which focuses the first entry not less than the text. The window shares its
 * LinkAnalysis with its help windows and with the link lists it opens; showPage reuses one help
 * window per file, and shutDown hands those windows to another Topics window of the same analysis
 * or closes them. Animate runs a modal TAnimator that steps focus and shown page along the list.
 */
#include "analysis/ui/TopicsWindow.h"

#include <algorithm>

#include "analysis/AnalysisMessages.h"
#include "analysis/ProjectTopicMatch.h"
#include "analysis/ui/LinkAnalysisWindows.h"
#include "analysis/ui/LinkHelpWindow.h"
#include "project/ui/ProjectWindow.h"
#include "tv/Menus.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/ProgressWindow.h"
#include "ui/Settings.h"

namespace quillon {

using namespace tv;

namespace {

constexpr int kStatusWidth = 30;
constexpr int kStatusHeight = 5;
constexpr int kFoundRow = 3;  // a found entry stands this many lines below the list's top

std::string titleOf(TopicsKind kind, const std::string& name) {
  const char* prefix = kind == TopicsKind::topics    ? msg::kTopicsTitle
                       : kind == TopicsKind::linksTo ? msg::kLinksToTitle
                                                     : msg::kLinksFromTitle;
  // Only the name is cut, to kTitleNameLimit characters; the prefix stays whole.
  return prefix + name.substr(0, TTopicsWindow::kTitleNameLimit);
}

// The modal loop of an animation: it takes every event while the pages
// step by; "+" and "-" change the pace, anything else ends it. Between two
// steps the event loop rests (linkAnimationWaitMs tells it how long).
class TAnimator : public TGroup {
 public:
  TAnimator(TTopicsWindow& window, TopicAnimation& animation)
      : TGroup(TRect(0, 0, 0, 0)), window_(window), animation_(animation) {
    // Invisible and of zero size: it exists so execView has a modal view that is handed every
    // event.
    state &= ~sfVisible;
  }

  void handleEvent(TEvent& event) override {
    switch (event.what) {
      case evKeyDown: {
        // Only the character counts, so "+" and "-" work whichever key produced them.
        const char c = static_cast<char>(event.keyDown.charCode());
        if (c == '+')
          animation_.faster();
        else if (c == '-')
          animation_.slower();
        else
          stop();
        clearEvent(event);
        break;
      }
      case evMouseDown:
      case evCommand:
        stop();
        clearEvent(event);
        break;
      default: break;
    }
    // The step check runs after each event this view handles, so steps go on while the animation
    // runs; due decides whether enough ticks have passed.
    const uint32_t now = TProgram::application->ticks();
    if (animation_.running() && animation_.due(now)) {
      const size_t at = animation_.step(now);
      // A step index outside the list shows nothing.
      if (at < window_.list().size()) {
        window_.listBox()->focusItemNum(static_cast<int>(at));
        // false keeps the help window from being selected, so focus stays in the modal loop.
        window_.showPage(window_.list().at(at).number, false);
      }
    }
  }

 private:
  void stop() {
    animation_.stop();
    // endModal ends execView in animate; the cmCancel result is not read there.
    endModal(cmCancel);
  }

  TTopicsWindow& window_;
  TopicAnimation& animation_;
};

}  // namespace

// ------------------------------------------------------------------ list

TTopicsListBox::TTopicsListBox(const TRect& bounds, TScrollBar* vScrollBar, TTopicsWindow& window)
    : TListViewer(bounds, 1, nullptr, vScrollBar), window_(window) {
  growMode = gfGrowHiX | gfGrowHiY;
  helpCtx = hcTopicsWindow;
}

std::string TTopicsListBox::getText(int item, int maxLen) {
  const TopicList& list = window_.list();
  // An item outside the list, such as a stale index after resort, draws as an empty line.
  if (item < 0 || static_cast<size_t>(item) >= list.size()) return {};
  std::string text = list.at(static_cast<size_t>(item)).name;
  // A negative maxLen means no limit; otherwise the name is cut to maxLen characters.
  if (maxLen >= 0 && static_cast<int>(text.size()) > maxLen) text.resize(static_cast<size_t>(maxLen));
  return text;
}

// Selecting an item sends cmOK to the owner, which shows the focused page, as the hidden default
// button does.
void TTopicsListBox::selectItem(int) { message(owner, evCommand, cmOK, this); }

// ----------------------------------------------------------- search line

TTopicsSearchLine::TTopicsSearchLine(const TRect& bounds, TTopicsWindow& window)
    : TInputLine(bounds, kLimit), window_(window) {
  growMode = gfGrowHiX;
  helpCtx = hcTopicsWindow;
}

void TTopicsSearchLine::handleEvent(TEvent& event) {
  // The list's movement keys work from the search line too.
  if (event.what == evKeyDown && (state & sfFocused)) {
    switch (event.keyDown.keyCode) {
      case kbUp:
      case kbDown:
      case kbPgUp:
      case kbPgDn:
      case kbCtrlPgUp:
      case kbCtrlPgDn:
        if (window_.listBox()) window_.listBox()->handleEvent(event);
        return;
      default: break;
    }
  }
  TInputLine::handleEvent(event);
  // In number order any non-digit typed or pasted is dropped after the input line has taken it.
  if (window_.list().order() == TopicOrder::byNumber) {
    const std::string digits = digitsOnly(data);
    if (digits != data) {
      // The cursor stays after the digits it stood after.
      const int kept =
          static_cast<int>(digitsOnly(std::string_view(data).substr(0, static_cast<size_t>(curPos))).size());
      data = digits;
      curPos = kept;
      // The selection and scroll position referred to the old text; the selection is dropped and
      // firstPos is kept no further right than the cursor.
      selStart = selEnd = 0;
      firstPos = std::max(0, std::min(firstPos, curPos));
      drawView();
    }
  }
  // Called after every event; searchChanged ignores text that has not changed.
  window_.searchChanged(data);
}

// ---------------------------------------------------------------- window

TTopicsWindow::TTopicsWindow(const TRect& bounds, TopicsKind kind, const std::string& name,
                             std::shared_ptr<LinkAnalysis> analysis, TopicList list)
    : TDialog(bounds, titleOf(kind, name)), kind_(kind), analysis_(std::move(analysis)), list_(std::move(list)) {
  // The dialog's default flags are replaced: it can move, grow, close and zoom, and ofTileable
  // lets it take part in tiling.
  flags = wfMove | wfGrow | wfClose | wfZoom;
  options |= ofTileable;
  helpCtx = hcTopicsWindow;
  const int w = size.x, h = size.y;
  search_ = new TTopicsSearchLine(TRect(1, 1, w - 1, 2), *this);
  insert(search_);
  auto* bar = new TScrollBar(TRect(w - 1, 2, w, h - 1));
  bar->growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  insert(bar);
  listBox_ = new TTopicsListBox(TRect(1, 2, w - 1, h - 1), bar, *this);
  insert(listBox_);
  // Enter anywhere in the window shows the focused page.
  auto* show = new TButton(TRect(0, 0, 0, 0), "", cmOK, bfDefault);
  show->hide();
  insert(show);
  // The range is set after list_ has been moved in; the list box reads names through getText.
  listBox_->setRange(static_cast<int>(list_.size()));
  // Typing goes to the search line first.
  search_->select();
  linkwindows::add(this);
}

TTopicsWindow::~TTopicsWindow() {
  linkwindows::remove(this);
  // Help windows that still point here lose the pointer, so their toTopics does nothing.
  for (TLinkHelpWindow* h : openLinkHelpWindows())
    if (h->topicsWindow() == this) h->setTopicsWindow(nullptr);
}

void TTopicsWindow::sizeLimits(TPoint& min, TPoint& max) {
  TDialog::sizeLimits(min, max);
  // The minimum is set after the base call so it wins; the maximum stays the base one.
  min = {kWidth, kMinHeight};
}

const TopicListEntry* TTopicsWindow::focusedEntry() const {
  if (list_.empty() || !listBox_) return nullptr;
  // A focus outside the list is clamped to it: focused 12 in a list of 10 gives entry 9, and -1
  // gives entry 0.
  const size_t at = static_cast<size_t>(std::clamp(listBox_->focused, 0, static_cast<int>(list_.size()) - 1));
  return &list_.at(at);
}

void TTopicsWindow::handleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbAltF10:
        clearEvent(event);
        localMenu();
        return;
      case kbCtrlF10:
        clearEvent(event);
        resort(list_.order() == TopicOrder::byName ? TopicOrder::byNumber : TopicOrder::byName);
        return;
      case kbCtrlEnter:
        clearEvent(event);
        goToProjectTopic();
        return;
      default: break;
    }
  }
  if (event.what == evCommand) {
    const uint16_t c = event.message.command;
    switch (c) {
      case cmOK:
        clearEvent(event);
        showHelpPage();
        return;
      case cmSortByName:
        clearEvent(event);
        resort(TopicOrder::byName);
        return;
      case cmSortByNumber:
        clearEvent(event);
        resort(TopicOrder::byNumber);
        return;
      case cmProjectTopic:
        clearEvent(event);
        goToProjectTopic();
        return;
      case cmAnimate:
        clearEvent(event);
        animate();
        return;
      case cmLinksTo:
        clearEvent(event);
        linksTo();
        return;
      case cmLinksFrom:
        clearEvent(event);
        linksFrom();
        return;
      default: break;
    }
  }
  TDialog::handleEvent(event);
}

void TTopicsWindow::shutDown() {
  if (!closed_) {
    closed_ = true;
    // openTopicsWindow places the next Topics window here.
    rememberedTopicsBounds() = getBounds();
    linkwindows::remove(this);
    // Help windows of this one go on with another Topics window of the
    // same file; after the last Topics window they close too.
    TTopicsWindow* heir = nullptr;
    // This window was removed just above, so it cannot be its own heir; of several Topics windows
    // on the same analysis the last one opened wins.
    for (TTopicsWindow* t : openTopicsWindows())
      if (t->analysis_ == analysis_) heir = t;
    for (TLinkHelpWindow* h : openLinkHelpWindows())
      if (h->topicsWindow() == this) h->setTopicsWindow(heir);
    // Help windows of every file close only once no Topics window of any file remains; a copy is
    // walked because each close removes a window from the registry.
    if (openTopicsWindows().empty()) {
      const std::vector<TLinkHelpWindow*> help = openLinkHelpWindows();
      for (TLinkHelpWindow* h : help) h->close();
    }
    help_ = nullptr;
  }
  TDialog::shutDown();
}

void TTopicsWindow::searchChanged(const std::string& text) {
  // Unchanged text does nothing, since this runs after every event in the search line.
  if (text == lastSearch_) return;
  lastSearch_ = text;
  if (list_.empty()) return;
  const int found = static_cast<int>(list_.search(text));
  listBox_->focusItemNum(found);
  const int count = static_cast<int>(list_.size());
  // Puts the found entry kFoundRow lines below the top: with 50 entries and 20 visible rows, found
  // 10 gives top 7, found 1 gives 0, and found 48 gives 30 so the last page fills the view.
  listBox_->topItem = std::clamp(found - kFoundRow, 0, std::max(0, count - listBox_->size.y));
  listBox_->drawView();
}

bool TTopicsWindow::focusNumber(uint16_t number) {
  const size_t at = list_.indexOfNumber(number);
  // indexOfNumber returns size() for a number not in this list, such as a page outside a link
  // list.
  if (at >= list_.size()) return false;
  listBox_->focusItemNum(static_cast<int>(at));
  return true;
}

// ------------------------------------------------------------ operations

TLinkHelpWindow* TTopicsWindow::showPage(uint16_t number, bool toFront) {
  if (!TProgram::application) return nullptr;
  // This window's own help window, else one open on the same file (a help
  // window of another file would show the wrong page of that number).
  if (!help_) {
    for (TLinkHelpWindow* h : openLinkHelpWindows())
      if (h->sharedAnalysis() == analysis_ || h->analysis().helpFileName() == analysis_->helpFileName()) help_ = h;
  }
  if (help_) {
    // An existing help window only switches topic; no second window opens.
    help_->viewer()->switchToTopic(number);
    if (toFront) help_->select();
    return help_;
  }
  // A new help window of this file; once a spy place has been remembered it brings its spy, behind
  // it.
  auto* w = new TLinkHelpWindow(analysis_, openHelpFile(analysis_->helpFileName()), number, this);
  help_ = static_cast<TLinkHelpWindow*>(TProgram::application->insertWindow(w));
  if (help_ && programSettings().spyRect) help_->openSpy(false);
  return help_;
}

void TTopicsWindow::showHelpPage() {
  if (const TopicListEntry* e = focusedEntry()) showPage(e->number);
}

void TTopicsWindow::resort(TopicOrder order) {
  // The number is saved before resort, because the entry pointer refers into list_, which resort
  // reorders.
  const TopicListEntry* e = focusedEntry();
  const bool any = e != nullptr;
  const uint16_t number = any ? e->number : 0;
  {
    TProgressWindow status;
    status.open(msg::kResortingTitle, kStatusWidth, kStatusHeight);
    status.text(std::string("\r") + msg::kPleaseWait);
    list_.resort(order);
    status.close();
  }
  // The search text belongs to the other order.
  search_->setData("");
  lastSearch_.clear();
  listBox_->setRange(static_cast<int>(list_.size()));
  // The focus follows the same context number into its new row.
  if (any) focusNumber(number);
  listBox_->drawView();
}

void TTopicsWindow::animate() {
  if (!TProgram::application || !TProgram::deskTop || list_.empty()) return;
  // The animation works over list_ in its current order, at the pace kept for the whole program
  // run.
  TopicAnimation animation(list_, animationDelay());
  // The animation starts at the focused entry, clamped into the list, and that page is shown and
  // brought to front first.
  const size_t first = static_cast<size_t>(std::clamp(listBox_->focused, 0, static_cast<int>(list_.size()) - 1));
  showPage(list_.at(first).number, true);
  animation.start(first, TProgram::application->ticks());
  TAnimator animator(*this, animation);
  // The event loop asks how long to rest while the animation runs.
  struct Running {
    explicit Running(const TopicAnimation& a) { linkwindows::setAnimation(&a); }
    ~Running() { linkwindows::setAnimation(nullptr); }
  } running(animation);
  // Blocks until TAnimator calls endModal on a key, click or command.
  TProgram::deskTop->execView(&animator);
}

void TTopicsWindow::reportUnreadable(int pages) {
  if (pages <= 0) return;
  // One page gets its own message; more give the count in front of the plural text.
  analysisErrorBox(pages == 1 ? std::string(msg::kOnePageUnreadable) : std::to_string(pages) + msg::kPagesUnreadable);
}

void TTopicsWindow::linksTo() {
  const TopicListEntry* e = focusedEntry();
  if (!e) return;
  // A copy is kept so the rest of the method does not rely on a pointer into list_ while help
  // windows and dialogs open.
  const TopicListEntry entry = *e;
  // The page is shown before the links are searched.
  showPage(entry.number);
  LinkListResult r;
  {
    TProgressWindow status;
    // The result list comes sorted in this window's current order.
    r = analysis_->linksTo(entry.number, list_.order(), status);
  }
  reportUnreadable(r.unreadable);
  // Pages that could not be read are reported first; with no links found no window opens.
  if (r.list.empty()) {
    analysisInfoBox(msg::kNoLinksToPage);
    return;
  }
  openLinkList(TopicsKind::linksTo, entry, std::move(r.list));
}

void TTopicsWindow::linksFrom() {
  const TopicListEntry* e = focusedEntry();
  if (!e) return;
  const TopicListEntry entry = *e;
  showPage(entry.number);
  LinkListResult r;
  {
    TProgressWindow status;
    r = analysis_->linksFrom(entry.number, list_.order(), status);
  }
  // An unreadable page gives an error and a page without links an info box; neither opens a
  // window.
  if (!r.pageReadable) {
    analysisErrorBox(msg::kPageUnreadable);
    return;
  }
  if (!r.pageHasLinks) {
    analysisInfoBox(msg::kPageHasNoLinks);
    return;
  }
  openLinkList(TopicsKind::linksFrom, entry, std::move(r.list));
}

void TTopicsWindow::openLinkList(TopicsKind kind, const TopicListEntry& entry, TopicList list) {
  if (!TProgram::application || !TProgram::deskTop) return;
  TRect r = getBounds();
  // The link list opens one column right and one row down from this window, fitted to the desktop
  // at no less than the minimum size.
  r.move(1, 1);
  r = TProgram::deskTop->fitted(r, {kWidth, kMinHeight});
  // The new window shares analysis_, so its help windows and heirs match this file; its title uses
  // the entry's base name.
  auto* w = new TTopicsWindow(r, kind, entry.baseName(), analysis_, std::move(list));
  TProgram::application->insertWindow(w);
}

void TTopicsWindow::goToProjectTopic() {
  if (const TopicListEntry* e = focusedEntry()) quillon::goToProjectTopic(analysis_->name(), e->baseName());
}

void TTopicsWindow::localMenu() {
  TMenu menu{
      TMenuItem::item(msg::kMenuSortByName, cmSortByName, kbNoKey, hcTopicsWindow),
      TMenuItem::item(msg::kMenuSortByNumber, cmSortByNumber, kbNoKey, hcTopicsWindow),
      TMenuItem::item(msg::kMenuAnimate, cmAnimate, kbNoKey, hcTopicsWindow),
      TMenuItem::item(msg::kMenuShowPage, cmOK, kbNoKey, hcTopicsWindow, msg::kMenuShowPageKey),
      TMenuItem::item(msg::kMenuLinksTo, cmLinksTo, kbNoKey, hcTopicsWindow),
      TMenuItem::item(msg::kMenuLinksFrom, cmLinksFrom, kbNoKey, hcTopicsWindow),
      TMenuItem::item(msg::kMenuProjectTopic, cmProjectTopic, kbNoKey, hcTopicsWindow, msg::kMenuProjectTopicKey),
  };
  // At the focused line.
  const int row = std::clamp(listBox_->focused - listBox_->topItem, 0, std::max(0, listBox_->size.y - 1));
  popupMenu(listBox_->makeGlobal(TPoint{1, row + 1}), std::move(menu), this);
}

// Finds the project window of that name, focuses the first topic for which nameLineNames holds,
// and brings the window to front; a missing project window or topic gives an info box naming it.
void goToProjectTopic(const std::string& projectName, const std::string& name) {
  TProjectWindow* pw = findProjectWindow(projectName);
  if (!pw) {
    analysisInfoBox(msg::kProjectNotOpen + projectName);
    return;
  }
  HelpProject& project = pw->project();
  const TTopicCollection& topics = project.topics();
  for (size_t i = 0; i < topics.size(); ++i) {
    if (!nameLineNames(topics.at(i)->name, name)) continue;
    // The search stops at the first match, so a later topic of a matching name is never focused.
    project.setFocused(i);
    pw->refresh();
    pw->select();
    return;
  }
  analysisInfoBox(msg::kProjectTopicMissing + name);
}

}  // namespace quillon
