#pragma once
// The file viewer window: a text file of any length shown read-only, as
// text lines or as a hexadecimal dump. It reads the file again after a
// compile when the file changed, and copies marked lines to the editors'
// clipboard. Saved with the desktop as a "View = " line with its positions.

#include <memory>
#include <optional>
#include <string>

#include "app/FileViewerDocument.h"
#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/Window.h"
#include "ui/DesktopRegistry.h"

namespace quillon {

class TFileViewer;

// The window's interior: the lines from the scroll positions on, the
// marked range in the marked colour.
class TFileViewerView : public tv::TScroller {
 public:
  TFileViewerView(const tv::TRect& bounds, tv::TScrollBar* hScrollBar, tv::TScrollBar* vScrollBar,
                  tv::TIndicator* indicator, FileViewerDocument& document);
  void draw() override;
  void handleEvent(tv::TEvent& event) override;
  const tv::TPalette& getPalette() const override;
  void changeBounds(const tv::TRect& bounds) override;
  void scrollDraw() override;
  // Takes the document's line count after it was (re)indexed.
  void updateLimits();

  bool hasMark() const { return markFirst >= 0; }
  void clearMark();
  long markFirst = -1;
  long markLast = -1;

 private:
  TFileViewer* viewer() const;
  void moveMark(int direction);
  void trackMouse(tv::TEvent& event);
  long lineAt(int row) const;
  tv::TIndicator* indicator_;
  FileViewerDocument& document_;
};

class TFileViewer : public tv::TWindow, public PersistentWindow {
 public:
  static constexpr int kHorizontalRange = 255;

  // Opens and indexes the file; opened() tells whether that worked.
  TFileViewer(const tv::TRect& bounds, const std::string& fileName);
  bool opened() const { return document_->isOpen(); }
  bool valid(uint16_t command) override;
  void handleEvent(tv::TEvent& event) override;
  std::optional<DesktopLine> desktopLine() override;

  FileViewerDocument& document() { return *document_; }
  TFileViewerView* view() const { return view_; }
  // Vertical (first line shown) and horizontal (first column) positions.
  long verticalPosition() const;
  long horizontalPosition() const;
  void setPositions(long vertical, long horizontal);

  // Opens the file again and indexes it, showing the progress; a file that
  // can no longer be read is reported and the window closes.
  void reload();
  // Backspace: text lines and hexadecimal rows take turns.
  void toggleHexMode();
  // Ctrl+Ins: the marked lines (all lines without a mark) into the
  // clipboard editor, left selected there. False when nothing was copied.
  bool copyToClipboard();

 private:
  void indexWithProgress();
  std::string fileName_;  // as passed in
  std::unique_ptr<FileViewerDocument> document_;
  tv::TScrollBar* hScrollBar_ = nullptr;
  tv::TScrollBar* vScrollBar_ = nullptr;
  tv::TIndicator* indicator_ = nullptr;
  TFileViewerView* view_ = nullptr;
};

}  // namespace quillon
