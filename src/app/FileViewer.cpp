/*
 * Shows a file through FileViewerDocument in a scrolling window, with a line mark, a hex mode and
 * copying to the clipboard. TFileViewer owns the document and builds the scroll bars, the
 * indicator and the view, which draws the document's lines at the scroll offset and keeps the mark
 * as a first and last line number. Opening and each reload index the document with a progress box,
 * then clear the mark and reset the scroll limits, since line numbers may have changed. The view
 * calls back into the window for hex mode and copying.
 */
#include "app/FileViewer.h"

#include <algorithm>

#include "app/ExternalPrograms.h"
#include "tv/Editor.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceStrings.h"

namespace quillon {

using namespace tv;

namespace {

// The clipboard is held to 64 KiB with 1 KiB kept free; copyToClipboard works out the room left
// from these.
constexpr size_t kClipboardSpace = 65536;
constexpr size_t kClipboardReserve = 1024;
// The progress label is cut to this many characters before the percentage is added.
constexpr size_t kIndexingTextLimit = 20;

}  // namespace

// ------------------------------------------------------------------ view

TFileViewerView::TFileViewerView(const TRect& bounds, TScrollBar* h, TScrollBar* v, TIndicator* indicator,
                                 FileViewerDocument& document)
    : TScroller(bounds, h, v), indicator_(indicator), document_(document) {
  // ofFirstClick lets the click that selects the view also start a mark.
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofFirstClick;
  // Mouse-up events are needed so a bare release can clear the mark.
  eventMask |= evMouseUp;
}

const TPalette& TFileViewerView::getPalette() const {
  // Normal and marked text, inactive then active.
  static const TPalette p("\x06\x06\x07\x07", 4);
  return p;
}

TFileViewer* TFileViewerView::viewer() const { return dynamic_cast<TFileViewer*>(owner); }

void TFileViewerView::updateLimits() {
  // While the document is not fully indexed, one line more than counted keeps the scroll range
  // open past the known lines.
  setLimit(TFileViewer::kHorizontalRange + size.x,
           static_cast<int>(document_.lineCount() + (document_.complete() ? 0 : 1)));
  drawView();
}

void TFileViewerView::changeBounds(const TRect& bounds) {
  TView::changeBounds(bounds);
  updateLimits();
}

void TFileViewerView::draw() {
  const bool active = owner && (owner->state & sfActive);
  const uint8_t normal = mapColor(active ? 2 : 1);
  const uint8_t marked = mapColor(active ? 4 : 3);
  // A mark dragged upward has markLast below markFirst, so drawing uses the ordered pair.
  const long lo = std::min(markFirst, markLast);
  const long hi = std::max(markFirst, markLast);
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    const long n = static_cast<long>(delta.y) + y;
    const uint8_t color = hasMark() && n >= lo && n <= hi ? marked : normal;
    b.moveChar(0, ' ', color, size.x);
    const std::string text = document_.line(n);
    // Lines no longer than the horizontal offset show as blanks only.
    if (static_cast<int>(text.size()) > delta.x) b.moveStr(0, text.substr(delta.x), color, size.x);
    writeLine(0, y, size.x, 1, b);
  }
}

void TFileViewerView::scrollDraw() {
  TScroller::scrollDraw();
  // The indicator tells the line and column shown at the top left.
  if (indicator_) indicator_->setValue(delta, false);
}

void TFileViewerView::clearMark() {
  if (!hasMark()) return;
  markFirst = markLast = -1;
  drawView();
}

// The row is first held inside the view, then the line number inside the document: row -3 gives
// the top line, and an empty document gives 0.
long TFileViewerView::lineAt(int row) const {
  const long last = document_.lineCount() - 1;
  return std::max(0L, std::min(last, static_cast<long>(delta.y) + std::max(0, std::min(row, size.y - 1))));
}

void TFileViewerView::moveMark(int direction) {
  const long last = document_.lineCount() - 1;
  if (last < 0) return;
  if (!hasMark()) {
    // The first Shift+arrow marks the top visible line without moving; later ones move only
    // markLast.
    markFirst = markLast = std::min(static_cast<long>(delta.y), last);
  } else {
    markLast = std::max(0L, std::min(last, markLast + direction));
  }
  // Keep the moving end in sight.
  if (markLast < delta.y)
    scrollTo(delta.x, static_cast<int>(markLast));
  else if (markLast >= delta.y + size.y)
    scrollTo(delta.x, static_cast<int>(markLast) - size.y + 1);
  drawView();
}

void TFileViewerView::trackMouse(TEvent& event) {
  if (document_.lineCount() == 0) return;
  markFirst = markLast = lineAt(makeLocal(event.mouse.where).y);
  drawView();
  while (mouseEvent(event, evMouseMove | evMouseAuto)) {
    const TPoint p = makeLocal(event.mouse.where);
    // Dragging above or below the view scrolls one line per mouse event while the mark follows.
    if (p.y < 0)
      scrollTo(delta.x, delta.y - 1);
    else if (p.y >= size.y)
      scrollTo(delta.x, delta.y + 1);
    markLast = lineAt(p.y);
    drawView();
  }
}

void TFileViewerView::handleEvent(TEvent& event) {
  TScroller::handleEvent(event);
  switch (event.what) {
    case evMouseDown:
      // Clicks with Shift or Ctrl held are left alone rather than starting a mark.
      if ((event.mouse.buttons & mbLeftButton) && !(event.mouse.controlKeyState & (kbShift | kbCtrlShift))) {
        trackMouse(event);
        clearEvent(event);
      }
      break;
    case evMouseUp:
      // A release that no marking took: the mark goes.
      if (mouseInView(event.mouse.where)) {
        clearMark();
        clearEvent(event);
      }
      break;
    case evKeyDown: {
      const uint16_t key = event.keyDown.keyCode;
      const bool shifted = event.keyDown.controlKeyState & kbShift;
      // Only Backspace, Ctrl+H, Shift+Up/Down and Ctrl+Ins are taken; any other key leaves the
      // event for other views.
      if (key == kbBack || key == kbCtrlH) {
        if (TFileViewer* v = viewer()) v->toggleHexMode();
      } else if (shifted && (key == kbUp || key == kbDown)) {
        moveMark(key == kbUp ? -1 : 1);
      } else if (key == kbCtrlIns) {
        if (TFileViewer* v = viewer()) v->copyToClipboard();
      } else {
        break;
      }
      clearEvent(event);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------- window

TFileViewer::TFileViewer(const TRect& bounds, const std::string& fileName)
    : TWindow(bounds, fileName.substr(0, 80), wnNoNumber),
      fileName_(fileName),
      document_(std::make_unique<FileViewerDocument>(fileName)) {
  options |= ofTileable;
  eventMask |= evBroadcast;
  // Both scroll bars handle events in post-process; the horizontal one starts at column 16,
  // leaving columns 1 to 15 to the indicator.
  vScrollBar_ = new TScrollBar(TRect(size.x - 1, 1, size.x, size.y - 1));
  vScrollBar_->options |= ofPostProcess;
  insert(vScrollBar_);
  hScrollBar_ = new TScrollBar(TRect(16, size.y - 1, size.x - 2, size.y));
  hScrollBar_->options |= ofPostProcess;
  insert(hScrollBar_);
  indicator_ = new TIndicator(TRect(1, size.y - 1, 16, size.y));
  insert(indicator_);
  TRect r = getExtent();
  r.grow(-1, -1);
  view_ = new TFileViewerView(r, hScrollBar_, vScrollBar_, indicator_, *document_);
  insert(view_);
  // Indexing runs only when the file opened; otherwise opened() is false and valid(cmValid) fails.
  if (document_->open()) indexWithProgress();
}

bool TFileViewer::valid(uint16_t command) {
  if (command == cmValid) return opened();
  return TWindow::valid(command);
}

void TFileViewer::indexWithProgress() {
  std::string label = ResourceStrings::program().get(skIndexingProgress);
  if (label.size() > kIndexingTextLimit) label.resize(kIndexingTextLimit);
  std::unique_ptr<TProgressBox> box;
  // The box appears only at the first progress report and is redrawn only when its text changes.
  document_->index([&](int percent) {
    const std::string text = "\3" + label + std::to_string(percent) + "%";
    if (!box) {
      // Ten columns beyond the label leave room for the percentage and the frame.
      box = std::make_unique<TProgressBox>(static_cast<int>(label.size()) + 10, 5, std::string(), text);
      box->showNow();
    } else if (box->text() != text) {
      box->setText(text);
      box->showNow();
    }
  });
  box.reset();
  view_->clearMark();
  view_->updateLimits();
}

void TFileViewer::reload() {
  // A file that can no longer be opened closes the window after the error box.
  if (!document_->open()) {
    messageBox(centredLines(fileName_ + "\rcannot be read any more."), mfError | mfOKButton);
    close();
    return;
  }
  indexWithProgress();
}

void TFileViewer::toggleHexMode() {
  // The document's lines differ between text and hex mode, so it is indexed again.
  document_->setHexMode(!document_->hexMode());
  reload();
}

void TFileViewer::handleEvent(TEvent& event) {
  TWindow::handleEvent(event);
  // Every viewer looks at its file after a compile; the broadcast goes on.
  if (event.what == evBroadcast && event.message.command == cmHelpCompiled && document_->changedOnDisk()) reload();
}

bool TFileViewer::copyToClipboard() {
  TEditor* clip = TEditor::clipboard;
  if (!clip) return false;
  // With 10000 characters in the clipboard, limit is 65536 - 10000 - 1024 = 54512; from 64512
  // characters on, the limit is 0.
  const size_t used = std::min<size_t>(clip->bufLen, kClipboardSpace - kClipboardReserve);
  const size_t limit = kClipboardSpace - used - kClipboardReserve;
  const bool marked = view_->hasMark();
  // Without a mark the whole document is copied; collect gives no text when it would exceed the
  // limit.
  const std::optional<std::string> text =
      document_->collect(marked ? view_->markFirst : 0, marked ? view_->markLast : document_->lineCount() - 1, limit);
  if (!text) {
    messageBox(centredLines("Marked text too big to insert!"), mfError | mfOKButton);
    return false;
  }
  // An empty result inserts nothing and reports false.
  if (text->empty()) return false;
  return clip->insertText(*text, true);
}

long TFileViewer::verticalPosition() const { return view_->delta.y; }
long TFileViewer::horizontalPosition() const { return view_->delta.x; }

void TFileViewer::setPositions(long vertical, long horizontal) {
  // Negative positions are clamped to 0; scrollTo takes the column first, then the line.
  view_->scrollTo(static_cast<int>(std::max(0L, horizontal)), static_cast<int>(std::max(0L, vertical)));
}

std::optional<DesktopLine> TFileViewer::desktopLine() {
  return fileViewerDesktopLine(fileName_, verticalPosition(), horizontalPosition());
}

}  // namespace quillon
