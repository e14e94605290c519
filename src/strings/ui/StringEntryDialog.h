#pragma once
// "Edit stringentry": id, constant and text of one entry, with Next and
// Previous to go on along the list and the external editor for the text.
// The buttons 147, 156 and 157 end the dialog's run like OK and Cancel.

#include <optional>
#include <string>

#include "strings/StringEntry.h"
#include "tv/Controls.h"
#include "tv/Editor.h"
#include "tv/Window.h"
#include "ui/Commands.h"

namespace quillon {

enum StringWindowCommand : uint16_t {
  cmExternalEditorEntry = 147,
  cmNextEntry = 156,
  cmPrevEntry = 157,
};
inline constexpr int hlStringConstant = 114;

// The dialog's data record: the id as typed, the constant, the editor's text.
struct StringEntryData {
  std::string id;
  std::string constant;
  std::string text;  // line breaks as the editor holds them
};
// An entry shown in the dialog, and the dialog's data taken back (the id is
// 0 when empty; false when it is past 65535).
StringEntryData entryToData(const TStringEntry& e);
bool dataToEntry(const StringEntryData& d, TStringEntry& e);

class TStringEntryDialog : public tv::TDialog {
 public:
  static constexpr int kWidth = 71;
  static constexpr int kHeight = 16;
  TStringEntryDialog();
  void handleEvent(tv::TEvent& event) override;
  void setEntryData(const StringEntryData& d);
  StringEntryData entryData() const;
  // Where the next run starts: the constant line.
  void focusConstant();

  tv::TInputLine* idLine() const { return id_; }
  tv::TInputLine* constantLine() const { return constant_; }
  tv::TMemo* memo() const { return memo_; }

  // Bounds at the last closing, for the rest of the program run.
  static std::optional<tv::TRect>& rememberedBounds();

 private:
  tv::TInputLine* id_ = nullptr;
  tv::TInputLine* constant_ = nullptr;
  tv::TMemo* memo_ = nullptr;
};

}  // namespace quillon
