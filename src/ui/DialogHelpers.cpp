/*
 * Builds the program's dialogs from a shared set of helpers. prepare sets the centring and help
 * context. field, label and history create views with new and insert them into the dialog; field
 * returns the input line so labels and history lists can link to it. buttons adds OK, Cancel and
 * Help, focusFirst picks the starting control, and execute runs the dialog on the desktop.
 */
#include "ui/DialogHelpers.h"

#include <algorithm>

#include "common/Numbers.h"
#include "tv/Program.h"
#include "ui/ResourceStrings.h"

namespace quillon {

using tv::TRect;

DialogTexts defaultDialogTexts() {
  return DialogTexts{resourceText(skButtonOK, "O~K~"), resourceText(skButtonCancel, "Cancel"),
                     resourceText(skButtonHelp, "Help"),
                     resourceText(skRestartNotice, "The new setting takes effect\rwhen Quillon starts next time.")};
}

uint16_t dialogNumber(const std::string& text) {
  int64_t v = numberValueSkipBlanks(text);
  // The clamp keeps out-of-range values at the ends: 70000 gives 65535 and a negative value gives
  // 0.
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF));
}

namespace dialog {

namespace {
constexpr const char* kDigits = "0123456789";
}

tv::TInputLine* field(tv::TDialog* d, const TRect& r, int maxLen, uint16_t helpCtx, const std::string& value,
                      std::unique_ptr<tv::TValidator> validator) {
  auto* f = new tv::TInputLine(r, maxLen, std::move(validator));
  f->helpCtx = helpCtx;
  f->setData(value);
  d->insert(f);
  return f;
}

std::unique_ptr<tv::TValidator> digitsOnly() { return std::make_unique<tv::TFilterValidator>(kDigits); }

tv::TLabel* label(tv::TDialog* d, const TRect& r, const std::string& text, tv::TView* link) {
  auto* l = new tv::TLabel(r, text, link);
  d->insert(l);
  return l;
}

void history(tv::TDialog* d, const TRect& r, tv::TInputLine* link, int id) { d->insert(new tv::THistory(r, link, id)); }

void buttons(tv::TDialog* d, const TRect& ok, const TRect& cancel, const TRect& help, const DialogTexts& t) {
  d->insert(new tv::TButton(ok, t.ok, tv::cmOK, tv::bfDefault));
  d->insert(new tv::TButton(cancel, t.cancel, tv::cmCancel, tv::bfNormal));
  d->insert(new tv::TButton(help, t.help, tv::cmHelp, tv::bfNormal));
}

void prepare(tv::TDialog* d, uint16_t helpCtx) {
  d->options |= tv::ofCentered;
  d->helpCtx = helpCtx;
}

void focusFirst(tv::TDialog* d) {
  for (tv::TView* v : d->subviews())
    if ((v->options & tv::ofSelectable) && v->getState(tv::sfVisible) && !v->getState(tv::sfDisabled)) {
      v->select();
      return;
    }
}

std::string numberText(unsigned v) { return std::to_string(v); }

// Item 0 is the lowest bit of value: with value 5, items 0 and 2 are ticked.
bool bit(const tv::TCheckBoxes* c, int item) { return (c->value >> item) & 1u; }

uint16_t execute(tv::TDialog* d) {
  // Without a desktop nothing is shown, and the result reads as a cancel.
  if (!tv::TProgram::deskTop) return tv::cmCancel;
  return tv::TProgram::deskTop->execView(d);
}

}  // namespace dialog

}  // namespace quillon
