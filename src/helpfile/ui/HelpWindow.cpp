/*
 * Builds the help window around a THelpViewer that fills its interior, in the desktop or the
 * dialog presentation, and keeps the bounds of the last desktop help window in a file-level
 * optional. A desktop window stores its bounds when it closes and when it is destroyed, and the
 * next desktop window opens there, fitted to the current desktop; dialog windows always open at
 * their centred default place. The free functions create a window and either insert it into the
 * desktop, hand it back uninserted, or run it modally and delete it.
 */
#include "helpfile/ui/HelpWindow.h"

#include <algorithm>

#include "tv/Lists.h"
#include "tv/Program.h"

namespace quillon {

using namespace tv;

namespace {

// Shared by every desktop help window; written on close and destruction and through
// setRememberedHelpBounds.
std::optional<TRect> gRememberedBounds;

const char* defaultTitle(HelpPresentation p) { return p == HelpPresentation::Desktop ? "Help" : "Help-Dialog"; }

TRect centredOnDesktop(int width, int height) {
  // Without a desktop the rectangle lands at the origin of a space its own size.
  TRect desk = TProgram::deskTop ? TProgram::deskTop->getExtent() : TRect(0, 0, width, height);
  // A window wider or taller than the desktop starts at 0, not at a negative place; e.g. width 78
  // on an 80-column desktop gives x = 1.
  const int x = std::max(0, (desk.width() - width) / 2);
  const int y = std::max(0, (desk.height() - height) / 2);
  return TRect(x, y, x + width, y + height);
}

// Smallest remembered help window that is still of use.
constexpr int kMinRememberedWidth = 16;
constexpr int kMinRememberedHeight = 6;

// A remembered place from a larger screen, or one too small to read, is
// brought onto this desktop; one that cannot fit gives the default place.
TRect fittedToDesktop(const TRect& r) {
  if (!TProgram::deskTop) return r;
  const TRect desk = TProgram::deskTop->getExtent();
  // A desktop below the minimum cannot show a readable window either, so the default bounds are
  // used then.
  if (r.width() < kMinRememberedWidth || r.height() < kMinRememberedHeight || desk.width() < kMinRememberedWidth ||
      desk.height() < kMinRememberedHeight)
    return THelpWindow::defaultBounds(HelpPresentation::Desktop);
  return TProgram::deskTop->fitted(r, {kMinRememberedWidth, kMinRememberedHeight});
}

TRect openingBounds(HelpPresentation p) {
  if (p == HelpPresentation::Desktop && gRememberedBounds) return fittedToDesktop(*gRememberedBounds);
  return THelpWindow::defaultBounds(p);
}

}  // namespace

std::optional<TRect> rememberedHelpBounds() { return gRememberedBounds; }
void setRememberedHelpBounds(std::optional<TRect> bounds) { gRememberedBounds = bounds; }

TRect THelpWindow::defaultBounds(HelpPresentation p) {
  // Desktop help is 50 by 18; dialog help is 78 wide and 7 rows shorter than the screen, at least
  // 6, e.g. 18 rows on a 25-row screen.
  if (p == HelpPresentation::Desktop) return centredOnDesktop(50, 18);
  const int screenRows = TProgram::application ? TProgram::application->size.y : 25;
  return centredOnDesktop(78, std::max(6, screenRows - 7));
}

THelpWindow::THelpWindow(THelpFile* file, uint16_t context, HelpPresentation presentation, const std::string& title)
    : TWindow(openingBounds(presentation), title.empty() ? defaultTitle(presentation) : title, wnNoNumber),
      presentation_(presentation) {
  // Dialog help can only be moved and closed; desktop help keeps the flags TWindow gives it.
  if (presentation_ == HelpPresentation::Dialog) flags = wfMove | wfClose;
  helpCtx = hcHelpWindow;
  TScrollBar* h = standardScrollBar(false);
  TScrollBar* v = standardScrollBar(true);
  TRect r = getExtent();
  // The viewer sits one cell in from each side, inside the frame.
  r.grow(-1, -1);
  viewer_ = new THelpViewer(r, h, v, file, context);
  viewer_->helpCtx = hcHelpWindow;
  insert(viewer_);
}

THelpWindow::THelpWindow(std::unique_ptr<THelpFile> file, uint16_t context, HelpPresentation presentation,
                         const std::string& title)
    : THelpWindow(file.get(), context, presentation, title) {
  // The viewer only keeps the pointer; the file itself lives as long as this window.
  ownedFile_ = std::move(file);
}

THelpWindow::~THelpWindow() {
  // A window freed with the desktop at shut-down counts as closed too.
  rememberBounds();
}

void THelpWindow::rememberBounds() {
  // Dialog help leaves the remembered bounds as they are.
  if (presentation_ == HelpPresentation::Desktop) gRememberedBounds = getBounds();
}

void THelpWindow::close() {
  rememberBounds();
  TWindow::close();
}

const TPalette& THelpWindow::getPalette() const {
  // Frame, scroll bars, then normal text, link and selected link, all taken
  // from the standard application palette.
  static const TPalette desktop("\x10\x11\x12\x13\x14\x39\x15\x0D", 8);
  static const TPalette dialog("\x20\x21\x22\x23\x24\x26\x28\x0D", 8);
  return presentation_ == HelpPresentation::Desktop ? desktop : dialog;
}

THelpWindow* openHelpWindow(THelpFile* file, uint16_t context, HelpPresentation presentation,
                            const std::string& title) {
  if (!TProgram::application) return nullptr;
  auto* w = new THelpWindow(file, context, presentation, title);
  // Dialog help comes back without an owner; the caller inserts or executes it and frees it.
  if (presentation == HelpPresentation::Desktop)
    return static_cast<THelpWindow*>(TProgram::application->insertWindow(w));
  return w;
}

THelpWindow* openHelpWindow(std::unique_ptr<THelpFile> file, uint16_t context, HelpPresentation presentation,
                            const std::string& title) {
  if (!TProgram::application) return nullptr;
  auto* w = new THelpWindow(std::move(file), context, presentation, title);
  if (presentation == HelpPresentation::Desktop)
    return static_cast<THelpWindow*>(TProgram::application->insertWindow(w));
  return w;
}

uint16_t executeHelpDialog(THelpFile* file, uint16_t context, const std::string& title) {
  // Without a desktop no window is made and cmCancel is returned.
  if (!TProgram::deskTop) return cmCancel;
  auto* w = new THelpWindow(file, context, HelpPresentation::Dialog, title);
  const uint16_t result = TProgram::deskTop->execView(w);
  // execView returns once the window leaves its modal state, which the viewer ends on cmClose;
  // deleting it runs the destructor, which for dialog help stores no bounds.
  delete w;
  return result;
}

}  // namespace quillon
