/*
 * Moves one entry between the list's form and the dialog's data record, and builds the "Edit
 * stringentry" dialog. The dialog's external-editor, Next and Previous buttons end its modal run
 * with their own command, so the caller's loop can act on them. rememberedBounds keeps the
 * dialog's place across runs.
 */
#include "strings/ui/StringEntryDialog.h"

#include "strings/StringsMessages.h"
#include "tv/History.h"
#include "ui/Commands.h"
#include "ui/DialogHelpers.h"
#include "ui/ResourceStrings.h"

namespace quillon {

using namespace tv;

namespace {

// These are the characters the constant line accepts, the same set isStringConstantChar allows.
// The filter validator rejects any other typed character.
constexpr const char* kConstantChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

}  // namespace

// Id 0 is shown as an empty line, and dataToEntry reads an empty line back as 0. caretToEditor
// turns ^M and ^J in the text into real line breaks for the memo.
StringEntryData entryToData(const TStringEntry& e) {
  StringEntryData d;
  d.id = e.id == 0 ? std::string() : std::to_string(e.id);
  d.constant = e.constant;
  d.text = caretToEditor(e.text);
  return d;
}

// e is reset first, so autoId ends false. Characters that are not digits are skipped, so "1a2"
// becomes 12. The bound is checked after each digit, so v cannot grow large: "65536" reaches 6553
// and then 65536, which is above 0xFFFF, so the result is false. The caret text may be longer than
// 255, and the caller checks that.
bool dataToEntry(const StringEntryData& d, TStringEntry& e) {
  e = TStringEntry{};
  unsigned long v = 0;
  for (char c : d.id) {
    if (c < '0' || c > '9') continue;
    v = v * 10 + static_cast<unsigned long>(c - '0');
    if (v > 0xFFFF) return false;
  }
  e.id = static_cast<uint16_t>(v);
  e.constant = d.constant.substr(0, kMaxStringConstant);
  e.text = editorToCaret(d.text);
  return true;
}

// This static is local to the function, so every dialog of the program run shares it.
std::optional<TRect>& TStringEntryDialog::rememberedBounds() {
  static std::optional<TRect> bounds;
  return bounds;
}

// The id line takes at most 5 digits, and the constant line takes 30 filtered characters with a
// history list. The memo limits the editor's bytes to 255, although the caret form of the same
// text can be longer.
TStringEntryDialog::TStringEntryDialog() : TDialog(TRect(0, 0, kWidth, kHeight), msg::kEditStringTitle) {
  options |= ofCentered;
  helpCtx = hcProjectWindow;
  id_ = new TInputLine(TRect(8, 2, 15, 3), 5, dialog::digitsOnly());
  insert(id_);
  insert(new TLabel(TRect(1, 2, 5, 3), "~I~D:", id_));
  constant_ = new TInputLine(TRect(28, 2, 60, 3), static_cast<int>(kMaxStringConstant),
                             std::make_unique<TFilterValidator>(kConstantChars));
  insert(constant_);
  insert(new TLabel(TRect(17, 2, 27, 3), "Con~s~tant:", constant_));
  insert(new THistory(TRect(60, 2, 63, 3), constant_, hlStringConstant));
  auto* vbar = new TScrollBar(TRect(69, 5, 70, 11));
  auto* hbar = new TScrollBar(TRect(2, 11, 69, 12));
  insert(vbar);
  insert(hbar);
  memo_ = new TMemo(TRect(2, 5, 69, 11), hbar, vbar, nullptr, static_cast<uint32_t>(kMaxStringText));
  insert(memo_);
  insert(new TLabel(TRect(1, 4, 7, 5), "~T~ext:", memo_));
  const DialogTexts t = defaultDialogTexts();
  insert(new TButton(TRect(1, 13, 9, 15), t.ok, cmOK, bfDefault));
  insert(new TButton(TRect(9, 13, 21, 15), t.cancel, cmCancel, bfNormal));
  insert(new TButton(TRect(21, 13, 32, 15), t.help, cmHelp, bfNormal));
  insert(new TButton(TRect(32, 13, 45, 15), "~e~xt. Edit", cmExternalEditorEntry, bfNormal));
  insert(new TButton(TRect(45, 13, 57, 15), "~P~revious", cmPrevEntry, bfNormal));
  insert(new TButton(TRect(57, 13, 70, 15), "~N~ext", cmNextEntry, bfNormal));
  focusConstant();
}

// TDialog handles OK and Cancel first. The three extra commands are then cleared and end the modal
// run, so execView returns them.
void TStringEntryDialog::handleEvent(TEvent& event) {
  TDialog::handleEvent(event);
  if (event.what == evCommand) {
    const uint16_t c = event.message.command;
    if (c == cmExternalEditorEntry || c == cmNextEntry || c == cmPrevEntry) {
      clearEvent(event);
      endModal(c);
    }
  }
}

void TStringEntryDialog::setEntryData(const StringEntryData& d) {
  id_->setData(d.id);
  constant_->setData(d.constant);
  memo_->setData(d.text);
}

StringEntryData TStringEntryDialog::entryData() const {
  StringEntryData d;
  d.id = id_->getData();
  d.constant = constant_->getData();
  d.text = memo_->getData();
  return d;
}

void TStringEntryDialog::focusConstant() { constant_->select(); }

}  // namespace quillon
