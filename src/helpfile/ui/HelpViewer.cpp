/*
 * Shows one help topic in a scroller and keeps the navigation state: the topic loaded from the
 * help file, the selected link numbered from 1, the typed search text and a fixed-size history
 * whose entry 0 is the topic on screen. Each topic change goes through loadTopic, which puts a
 * message topic in place of a missing file, topic or page, and then through showNewTopic, which
 * rewraps the topic to the view width and scrolls to the top. Link positions are cached in spots_
 * for one wrap width and shared by draw, linkAt and makeSelectVisible. handleEvent turns keys,
 * clicks and commands into selection, search or topic changes.
 */
#include "helpfile/ui/HelpViewer.h"

#include <algorithm>

#include "common/Messages.h"
#include "helpfile/ColourMarks.h"
#include "tv/Program.h"

namespace quillon {

using namespace tv;

namespace {

// Upper case of the letters a to z only, as link texts are compared.
std::string upperAscii(std::string s) {
  // Only the ASCII letters change, so bytes above 127 compare as they are; s is a by-value
  // parameter, so the caller's string is left alone.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, THelpFile* file,
                         uint16_t context)
    : TScroller(bounds, hScrollBar, vScrollBar), file_(file) {
  growMode = gfGrowHiX | gfGrowHiY;
  // Entry 0 is the topic on screen; its selected field stays 0 until the topic is left, and
  // switchToTopic fills it in then.
  history_[0] = HistoryEntry{context, 0};
  loadTopic(context);
  // The topic has to be wrapped to the view width before its line count is known; setLimit takes
  // that count as the vertical range and kLimitX as the horizontal one.
  topic_->setWidth(size.x);
  setLimit(kLimitX, topic_->numLines());
  // Link 1 is selected even on a topic without links; draw then highlights nothing, since no spot
  // has number 1.
  selected_ = 1;
}

const TPalette& THelpViewer::getPalette() const {
  // Normal text, link, selected link: entries 6 to 8 of the help window.
  static const TPalette p("\x06\x07\x08", 3);
  return p;
}

void THelpViewer::loadTopic(uint16_t context) {
  // A null file and a null result from getTopic both end in the same message topic, and a topic
  // without paragraphs is replaced as well, so an unknown context and an empty page each show a
  // message instead.
  topic_ = file_ ? file_->getTopic(context) : makeMessageTopic(msg::kNoHelpForLink);
  if (!topic_) topic_ = makeMessageTopic(msg::kNoHelpForLink);
  if (topic_->paragraphs().empty()) topic_ = makeMessageTopic(msg::kEmptyHelpPage);
}

void THelpViewer::releaseTopicState() {
  spots_.clear();
  // -1 matches no topic width, so the next linkSpots call rebuilds the cache for the new topic or
  // size.
  spotsWidth_ = -1;
}

void THelpViewer::showNewTopic() {
  // Scrolling back to the top left comes first, so the old topic's offsets are not carried over to
  // the new one.
  scrollTo(0, 0);
  topic_->setWidth(size.x);
  setLimit(kLimitX, topic_->numLines());
  drawView();
}

void THelpViewer::topicChanged() {
  // The callback is optional; when it is unset nothing is reported.
  if (onTopicChanged) onTopicChanged(currentContext());
}

void THelpViewer::switchToTopic(uint16_t context) {
  // The typed text and the cached link positions belong to the topic being left.
  search_.clear();
  releaseTopicState();
  // An entry with selected link 0 counts as empty, so a topic left while no
  // link was selected (a search without a match) is stored with link 1:
  // otherwise going back could never return to it.
  history_[0].selected = static_cast<uint16_t>(std::max(selected_, 1));
  // Every entry moves one place older; the one at kHistorySize - 1 is dropped.
  for (int i = kHistorySize - 1; i > 0; --i) history_[i] = history_[i - 1];
  history_[0] = HistoryEntry{context, 0};
  loadTopic(context);
  selected_ = 1;
  showNewTopic();
  topicChanged();
}

void THelpViewer::goBack() {
  // Entry 1 holds the previous topic; a selected field of 0 there means nothing is stored, so
  // going back stops at the oldest topic kept.
  if (history_[1].selected == 0) return;
  releaseTopicState();
  search_.clear();
  for (int i = 1; i < kHistorySize; ++i) history_[i - 1] = history_[i];
  // The whole last entry is cleared: a stale selected link would let going
  // back run past the oldest topic kept.
  history_[kHistorySize - 1] = HistoryEntry{};
  // Restores the link that was selected when the topic was left; switchToTopic stored it as at
  // least 1.
  selected_ = history_[0].selected;
  loadTopic(history_[0].context);
  showNewTopic();
  topicChanged();
}

void THelpViewer::changeBounds(const TRect& bounds) {
  TView::changeBounds(bounds);
  // A new size means a new wrap width, so the link cache is dropped, the topic rewrapped and the
  // vertical range set again.
  releaseTopicState();
  topic_->setWidth(size.x);
  setLimit(kLimitX, topic_->numLines());
  drawView();
}

const std::vector<THelpViewer::LinkSpot>& THelpViewer::linkSpots() {
  // The cache is keyed on the wrap width alone; releaseTopicState sets spotsWidth_ to -1 so that a
  // new topic at the same width is rebuilt too.
  if (spotsWidth_ != topic_->width()) {
    spots_.clear();
    for (const CrossRefPlace& p : topic_->crossRefPlaces()) {
      const std::string line = topic_->getLine(p.line);
      // Place columns count the raw characters of the line, marks included; e.g. if
      // hiddenByColourMarks reports 2 characters before column 10, the spot starts on screen at
      // column 8.
      spots_.push_back(LinkSpot{p.line,
                                p.column - static_cast<int>(hiddenByColourMarks(line, static_cast<size_t>(p.column))),
                                p.length, p.ref});
    }
    spotsWidth_ = topic_->width();
  }
  return spots_;
}

std::string THelpViewer::linkText(const std::string& all, int link) const {
  const TCrossRef& r = topic_->crossRef(link);
  // Cross-reference offsets count from 1 into the whole text, so one is taken off; an offset of 0
  // is read as the start, and an offset past the end gives an empty text.
  const size_t start = r.offset > 0 ? r.offset - 1u : 0u;
  if (start >= all.size()) return {};
  // string_view::substr clamps the length to the characters left, so a link at the very end is cut
  // short and does not fail.
  std::string shown = shownText(std::string_view(all).substr(start, r.length));
  for (char& c : shown)
    if (c == '\xFF' || c == '\r' || c == '\n') c = ' ';
  return shown;
}

void THelpViewer::draw() {
  // Without an application object the screen is treated as colour.
  const TColourMode mode = TProgram::application ? TProgram::application->screenMode() : apColor;
  uint8_t normal = mapColor(1), link = mapColor(2), selectedColor = mapColor(3);
  // A palette that cannot tell links apart (all three equal), or the
  // monochrome screen, whose palette folds normal text and links into one
  // attribute: bright links, the selected one reversed.
  if ((normal == link && link == selectedColor) || mode == apMonochrome) {
    link = 0x0F;
    // Swapping the two nibbles of the normal attribute gives its reverse, e.g. 0x70 becomes 0x07.
    selectedColor = static_cast<uint8_t>((normal << 4) | (normal >> 4));
  }
  // On a screen that is not colour, marks are still skipped but the colour stays as it is.
  const bool applyMarks = mode == apColor;

  const std::vector<LinkSpot>& spots = linkSpots();

  // color is declared outside render, so a colour set on one line carries into the lines after it.
  uint8_t color = normal;
  auto render = [&](const std::string& line, TDrawBuffer* b) {
    int column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      const ColourMark m = readColourMark(line, i);
      if (m.kind == ColourMark::colour) {
        // Only the foreground nibble comes from colorMap and the background stays, e.g. colour
        // 0x30 with map entry 0x0E gives 0x3E.
        if (applyMarks) color = static_cast<uint8_t>((color & 0xF0) | (colorMap[m.index] & 0x0F));
        // A mark takes this character and the next one; both are skipped and neither takes a
        // column.
        ++i;
        continue;
      }
      if (m.kind == ColourMark::normal) {
        color = normal;
        ++i;
        continue;
      }
      if (m.kind == ColourMark::hash) ++i;  // shows one "#"
      // column counts shown characters only; taking off delta.x applies horizontal scrolling, and
      // cells left of the view or past its width are not written.
      const int x = column - delta.x;
      // With b null the line is only scanned for its colour marks.
      if (b && x >= 0 && x < size.x) (*b)[x] = TScreenCell{static_cast<uint8_t>(c), color};
      ++column;
    }
  };

  // A colour set above the visible rows carries into them.
  for (int n = 1; n <= delta.y; ++n) render(topic_->getLine(n), nullptr);

  for (int row = 0; row < size.y; ++row) {
    TDrawBuffer b;
    // The whole row is cleared first, so short lines and rows below the end of the topic show
    // blanks in the normal colour.
    b.moveChar(0, ' ', normal, size.x);
    // Topic lines count from 1, so row 0 shows line delta.y + 1.
    const int lineNo = delta.y + row + 1;
    render(topic_->getLine(lineNo), &b);
    for (size_t k = 0; k < spots.size(); ++k) {
      const LinkSpot& s = spots[k];
      if (s.line != lineNo) continue;
      // selected_ counts from 1, spots from 0.
      const bool isSelected = static_cast<int>(k) + 1 == selected_;
      for (int j = 0; j < s.length; ++j) {
        const int x = s.column + j - delta.x;
        // Only the attribute changes here; the characters written by render stay.
        if (x >= 0 && x < size.x) b.putAttribute(x, isSelected ? selectedColor : link);
      }
      if (isSelected && !search_.empty() && static_cast<int>(search_.size()) <= s.length) {
        // Marks how far the typed text matches.
        const int x = s.column + static_cast<int>(search_.size()) - 1 - delta.x;
        if (x >= 0 && x < size.x) b.putAttribute(x, link);
      }
    }
    writeLine(0, row, size.x, 1, b);
  }
}

void THelpViewer::makeSelectVisible() {
  // A selection of 0, left by a search without a match, or one past the links scrolls nothing.
  if (selected_ < 1 || selected_ > linkCount()) return;
  const LinkSpot& s = linkSpots()[selected_ - 1];
  int x = delta.x, y = delta.y;
  // On each axis only the side that is out of view is brought to the edge; when the start is left
  // of the view it wins over the end.
  if (s.column < x)
    x = s.column;
  else if (s.column + s.length > x + size.x)
    x = s.column + s.length - size.x;
  if (s.line - 1 < y)
    y = s.line - 1;
  else if (s.line - 1 >= y + size.y)
    y = s.line - size.y;
  scrollTo(x, y);
}

void THelpViewer::selectLink(int link) {
  selected_ = link;
  makeSelectVisible();
  drawView();
}

void THelpViewer::followLink(int link) {
  if (link < 1 || link > linkCount()) return;
  // The history, reload and redraw all happen in switchToTopic; an out-of-range link, 0 included,
  // does nothing.
  switchToTopic(topic_->crossRef(link).ref);
}

int THelpViewer::linkAt(TPoint local) {
  // The view position becomes the topic line (from 1) and column (from 0) that LinkSpot uses; the
  // first link covering it is returned numbered from 1, or 0 if none does.
  const int line = delta.y + local.y + 1;
  const int column = delta.x + local.x;
  const auto& spots = linkSpots();
  for (size_t k = 0; k < spots.size(); ++k) {
    const LinkSpot& s = spots[k];
    if (s.line == line && column >= s.column && column < s.column + s.length) return static_cast<int>(k) + 1;
  }
  return 0;
}

void THelpViewer::search() {
  const int n = linkCount();
  if (n == 0) return;
  // At most kSearchCompare typed characters are compared, without regard to ASCII case.
  const std::string wanted = upperAscii(search_.substr(0, kSearchCompare));
  std::string all;
  // Cross-reference offsets index the paragraph texts joined in order, so they are joined before
  // any link text is taken.
  for (const auto& p : topic_->paragraphs()) all += p.text;
  int candidate = 0;
  bool exact = false;
  // The last link whose start sorts at or below the typed text is kept, and the scan stops at the
  // first exact match. E.g. "FI" over links "Edit", "File", "Find" picks "File"; "G" picks "Find";
  // "A" matches none and leaves selected_ at 0.
  for (int i = 1; i <= n && !exact; ++i) {
    const std::string start = upperAscii(linkText(all, i).substr(0, wanted.size()));
    if (start <= wanted) {
      candidate = i;
      exact = start == wanted;
    }
  }
  selected_ = candidate;
  makeSelectVisible();
  drawView();
}

void THelpViewer::handleEvent(TEvent& event) {
  // The scroller gets the event first, for scrolling.
  TScroller::handleEvent(event);
  const int links = linkCount();
  switch (event.what) {
    case evKeyDown: {
      const uint16_t key = event.keyDown.keyCode;
      switch (key) {
        case kbEsc: putEvent(TEvent::command(cmClose)); break;
        case kbTab:
          if (links == 0) break;
          search_.clear();
          // Tab goes from the last link, or from selection 0, to link 1.
          selectLink(selected_ >= 1 && selected_ < links ? selected_ + 1 : 1);
          break;
        case kbShiftTab:
          if (links == 0) break;
          search_.clear();
          // Shift-Tab goes from link 1, or from selection 0, to the last link.
          selectLink(selected_ > 1 && selected_ <= links ? selected_ - 1 : links);
          break;
        case kbEnter: followLink(selected_); break;
        case kbBack:
          // When the last typed character goes, the search runs with the empty text, whose start
          // matches link 1 exactly.
          if (links == 0 || search_.empty()) break;
          search_.pop_back();
          search();
          break;
        case kbDel:
          // The selection stays; the redraw only removes the match marker.
          search_.clear();
          drawView();
          break;
        case kbShiftF1: switchToTopic(hcIndexTopic); break;
        case kbAltF1: goBack(); break;
        default: {
          const uint8_t c = event.keyDown.charCode();
          // Keys outside 28..126 return before clearEvent, so the window and the program still see
          // them.
          if (c < 28 || c > 126) return;
          if (links == 0) break;
          // Past kMaxSearch characters the text stops growing, but the search still runs again.
          if (search_.size() < kMaxSearch) search_ += static_cast<char>(c);
          search();
          break;
        }
      }
      clearEvent(event);
      break;
    }
    case evMouseDown: {
      const int link = linkAt(makeLocal(event.mouse.where));
      if (link != 0) {
        search_.clear();
        selectLink(link);
        // A double click selects the link and follows it within the same event.
        if (event.mouse.eventFlags & meDoubleClick) followLink(link);
      }
      clearEvent(event);
      break;
    }
    case evCommand:
      switch (event.message.command) {
        case cmViewerIndex: switchToTopic(hcIndexTopic); break;
        case cmViewerBack:
          goBack();
          // Going back by command also scrolls the restored link into view; Alt-F1 does not.
          makeSelectVisible();
          break;
        case cmHelp: switchToTopic(hcHelpWindow); break;
        case cmClose:
          // Run modally, the help window ends with the close command itself.
          if (owner && owner->getState(sfModal)) {
            owner->endModal(cmClose);
            break;
          }
          // Not running modally, the close command is left uncleared for the window to act on.
          return;
        // Commands the viewer does not know stay uncleared.
        default: return;
      }
      clearEvent(event);
      break;
    default: break;
  }
}

}  // namespace quillon
