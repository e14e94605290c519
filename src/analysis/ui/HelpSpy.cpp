/*
 * Draws and runs the HelpSpy dialog. TSpyFactsView paints four label lines, each with its value
 * starting at kValueColumn. THelpSpy holds that view and a default button whose cmLinksFrom
 * becomes the help window's linkDetails. The spy and its help window point at each other, so
 * closing or destroying the spy clears its pointer and tells the help window to forget it. The
 * first shutDown also stores the spy's bounds, which openingBounds uses for every later spy.
 */
#include "analysis/ui/HelpSpy.h"

#include "analysis/AnalysisMessages.h"
#include "analysis/ui/LinkHelpWindow.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

namespace quillon {

using namespace tv;

namespace {

// Labels start at column 0 and values at this column; the width passed to moveStr cuts a long
// value at the view's right edge.
constexpr int kValueColumn = 7;

}  // namespace

const TPalette& TSpyFactsView::getPalette() const {
  // The static text colour of the dialog.
  static const TPalette p("\x06", 1);
  return p;
}

void TSpyFactsView::draw() {
  const uint8_t color = mapColor(1);
  const std::string lines[] = {
      std::string(msg::kSpyName),
      std::string(msg::kSpyPage),
      std::string(msg::kSpyLinks),
      std::string(msg::kSpySize),
  };
  const std::string values[] = {
      facts.name,
      std::to_string(facts.page),
      std::to_string(facts.links),
      std::to_string(facts.size) + " " + msg::kSpyBytes,
  };
  // Every row is blanked first and only rows 0 to 3 get text, so a view taller than four lines
  // shows empty lines below.
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    if (y < 4) {
      b.moveStr(0, lines[y], color);
      b.moveStr(kValueColumn, values[y], color, size.x - kValueColumn);
    }
    writeLine(0, y, size.x, 1, b);
  }
}

THelpSpy::THelpSpy(const TRect& bounds, TLinkHelpWindow* help) : TDialog(bounds, msg::kHelpSpyTitle), help_(help) {
  helpCtx = hcTopicsWindow;
  // Name over the whole width; number, links and size beside the button.
  view_ = new TSpyFactsView(TRect(2, 1, size.x - 1, 5));
  insert(view_);
  auto* details = new TButton(TRect(17, 2, 31, 4), msg::kSpyLinkDetails, cmLinksFrom, bfDefault);
  insert(details);
  details->select();
}

THelpSpy::~THelpSpy() {
  if (help_) help_->forgetSpy(this);
}

TRect THelpSpy::openingBounds() {
  TRect r(0, 0, kWidth, kHeight);
  if (programSettings().spyRect) r = *programSettings().spyRect;
  // A remembered place is fitted to the desktop; the spy's fixed size is what fitted is given.
  if (TProgram::deskTop) r = TProgram::deskTop->fitted(r, {kWidth, kHeight});
  return r;
}

std::string THelpSpy::boundProject() const { return help_ ? help_->analysis().name() : std::string(); }

void THelpSpy::show(const SpyFacts& facts) {
  view_->facts = facts;
  view_->drawView();
}

void THelpSpy::handleEvent(TEvent& event) {
  if (event.what == evCommand && event.message.command == cmLinksFrom) {
    clearEvent(event);
    if (help_) help_->linkDetails();
    return;
  }
  TDialog::handleEvent(event);
}

void THelpSpy::shutDown() {
  // closed_ keeps a second shutDown from storing the bounds again; help_ is cleared before
  // forgetSpy, so the destructor does not call it a second time.
  if (!closed_) {
    closed_ = true;
    // From now on every HelpSpy opens here, and new help windows bring one.
    programSettings().spyRect = getBounds();
    if (TLinkHelpWindow* help = help_) {
      help_ = nullptr;
      help->forgetSpy(this);
    }
  }
  TDialog::shutDown();
}

}  // namespace quillon
