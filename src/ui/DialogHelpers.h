#pragma once
// What every dialog of the program is built from: the button captions,
// fields with their labels and history lists, the help context and the
// centring, the first focus, and running it on the desktop.

#include <cstdint>
#include <memory>
#include <string>

#include "tv/Controls.h"
#include "tv/History.h"
#include "tv/Window.h"

namespace quillon {

// Button captions and the notice of the settings dialogs.
struct DialogTexts {
  std::string ok;
  std::string cancel;
  std::string help;
  std::string restartNotice;  // after a change of the line mode or MinAvailMem
};
// The texts of the program's resource string list; built-in wording for
// keys the list lacks (or before it is loaded).
DialogTexts defaultDialogTexts();

// A number typed into a dialog: decimal or "$" hexadecimal; text that is
// no number gives 0, and values past 65535 stay at 65535.
uint16_t dialogNumber(const std::string& text);

namespace dialog {

// An input line of at most maxLen characters holding `value`.
tv::TInputLine* field(tv::TDialog* d, const tv::TRect& r, int maxLen, uint16_t helpCtx, const std::string& value,
                      std::unique_ptr<tv::TValidator> validator = nullptr);
std::unique_ptr<tv::TValidator> digitsOnly();
tv::TLabel* label(tv::TDialog* d, const tv::TRect& r, const std::string& text, tv::TView* link);
void history(tv::TDialog* d, const tv::TRect& r, tv::TInputLine* link, int id);
// OK (default), Cancel and Help.
void buttons(tv::TDialog* d, const tv::TRect& ok, const tv::TRect& cancel, const tv::TRect& help, const DialogTexts& t);
// Centred, with its help context.
void prepare(tv::TDialog* d, uint16_t helpCtx);
// The first control in tab order that can take the focus gets it.
void focusFirst(tv::TDialog* d);
std::string numberText(unsigned v);
bool bit(const tv::TCheckBoxes* c, int item);
// Runs the dialog modally on the desktop (Cancel without one); the caller
// still owns it.
uint16_t execute(tv::TDialog* d);

}  // namespace dialog

}  // namespace quillon
