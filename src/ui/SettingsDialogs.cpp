/*
 * Dialogs that edit a copy of the settings, compiler options, screen saver, project descriptor, a
 * new project or topic, plus a sorted pick list with type-to-search. Each constructor lays out its
 * controls from the given values and sets each control's help context. The matching run function
 * executes the dialog modally. Only on cmOK does it call store() or result() to write the controls
 * back into the caller's values. Some controls are master check boxes with dependent fields; the
 * master broadcasts its value once every dependent field has been inserted.
 */
#include "ui/SettingsDialogs.h"

#include <algorithm>
#include <memory>

#include "common/Numbers.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/DialogHelpers.h"
#include "ui/ResourceStrings.h"

namespace quillon {

using tv::TRect;

using namespace dialog;

// ---- Preferences -------------------------------------------------------------

PreferencesDialog::PreferencesDialog(const Settings& s, const DialogTexts& texts)
    : tv::TDialog(TRect(0, 0, 50, 19), "Preferences") {
  prepare(this, hcPreferencesDialog);
  // The nine boxes follow the order of the bits packed below and read back in store(); reordering
  // an item means changing all three lists together.
  flags = new tv::TCheckBoxes(
      TRect(1, 1, 49, 10),
      {"~P~reload topics, if memory is available", "~S~witch to 43/50 lines", "Display compiler ~w~arnings",
       "Create ~c~ompressed helpfile", "Split ~i~mports by topics (else: by size)",
       "Insert ~o~ld topicnumbers when disassembling", "~A~utoindent ON in editor", "O~v~erwrite ON in editor",
       "automatic ~R~ecompile on INDEXPAGE-change"});
  // One help context per box, in the same order as the captions.
  flags->setItemHelpCtx({60092, 60094, 60095, 60038, 60093, 60091, 60148, 60151, 60039});
  bool values[] = {s.preloadTopic,   s.lines4350,      s.viewWarnings,  s.compiler.compressedHelp, s.splitByTopic,
                   s.insertOldTopic, s.editAutoIndent, s.editOverwrite, s.compiler.compileTwice};
  // Bit i is set when values[i] is true; for example, preloadTopic and viewWarnings alone give 1 |
  // 4 = 5.
  uint32_t v = 0;
  for (int i = 0; i < 9; ++i)
    if (values[i]) v |= 1u << i;
  flags->value = v;
  insert(flags);
  insert(new TGroupBox(TRect(1, 11, 49, 12)));
  // At most six characters, and the validator admits digits only.
  minAvailMem = new tv::TInputLine(TRect(24, 11, 32, 12), 6, digitsOnly());
  minAvailMem->helpCtx = 60150;
  minAvailMem->setData(numberText(s.minAvailMem));
  label(this, TRect(1, 11, 24, 12), "Fill ~u~p memory until:", minAvailMem);
  insert(minAvailMem);
  insert(new tv::TStaticText(TRect(33, 11, 35, 12), "kB"));
  // The limit matches kSettingTextLimit, the longest text Settings keeps for these two strings.
  printFilter = new tv::TInputLine(TRect(15, 13, 46, 14), static_cast<int>(kSettingTextLimit));
  printFilter->helpCtx = 60068;
  printFilter->setData(s.printFilter);
  label(this, TRect(1, 13, 15, 14), "Print~f~ilter:", printFilter);
  insert(printFilter);
  history(this, TRect(46, 13, 49, 14), printFilter, hlPrintFilter);
  externalEditor = new tv::TInputLine(TRect(15, 14, 46, 15), static_cast<int>(kSettingTextLimit));
  externalEditor->helpCtx = 60149;
  externalEditor->setData(s.externalEditor);
  label(this, TRect(1, 14, 15, 15), "ext. ~E~ditor:", externalEditor);
  insert(externalEditor);
  history(this, TRect(46, 14, 49, 15), externalEditor, hlExternalEditor);
  buttons(this, TRect(1, 16, 10, 18), TRect(10, 16, 20, 18), TRect(20, 16, 30, 18), texts);
  focusFirst(this);
}

// Reads the boxes by the same bit positions the constructor packed, so bit 3 goes back to the
// compiler's compressedHelp and bit 8 to compileTwice.
void PreferencesDialog::store(Settings& s) const {
  s.preloadTopic = bit(flags, 0);
  s.lines4350 = bit(flags, 1);
  s.viewWarnings = bit(flags, 2);
  s.compiler.compressedHelp = bit(flags, 3);
  s.splitByTopic = bit(flags, 4);
  s.insertOldTopic = bit(flags, 5);
  s.editAutoIndent = bit(flags, 6);
  s.editOverwrite = bit(flags, 7);
  s.compiler.compileTwice = bit(flags, 8);
  s.printFilter = printFilter->getData();
  s.externalEditor = externalEditor->getData();
  // The digit-only field text becomes the kilobyte count through dialogNumber.
  s.minAvailMem = dialogNumber(minAvailMem->getData());
}

// Nothing is stored unless the dialog ends with cmOK; the ending command is returned as it is.
uint16_t runPreferencesDialog(Settings& s, const DialogTexts& texts) {
  auto d = std::make_unique<PreferencesDialog>(s, texts);
  uint16_t r = execute(d.get());
  if (r != tv::cmOK) return r;
  // The two values that need a restart are copied before store() overwrites them, so the notice is
  // shown only when one of them really changed.
  bool oldLines = s.lines4350;
  uint16_t oldMem = s.minAvailMem;
  d->store(s);
  // The dialog is destroyed before the restart notice opens.
  d.reset();
  // Both take effect only at the next start.
  if (s.lines4350 != oldLines || s.minAvailMem != oldMem)
    tv::messageBoxRect(TRect(0, 0, 50, 10), tv::centredLines(texts.restartNotice), tv::mfInformation | tv::mfOKButton);
  return r;
}

// ---- Help compiler options ---------------------------------------------------

CompilerOptionsDialog::CompilerOptionsDialog(const CompilerOptions& o, const DialogTexts& texts)
    : tv::TDialog(TRect(0, 0, 48, 21), "Help compiler options") {
  // Two group boxes frame the symbol file and topic number sections, and each section has a static
  // heading.
  prepare(this, hcCompilerDialog);
  insert(new TGroupBox(TRect(1, 4, 47, 7)));
  insert(new TGroupBox(TRect(1, 8, 47, 11)));
  insert(new tv::TStaticText(TRect(2, 1, 10, 2), "General:"));
  // Ten characters at most and no validator, unlike the digit-only memory field of the
  // preferences.
  linesAfter = new tv::TInputLine(TRect(34, 2, 46, 3), 10);
  linesAfter->helpCtx = 60079;
  linesAfter->setData(numberText(o.linesAfter));
  label(this, TRect(3, 2, 33, 3), "~E~mpty lines after each topic:", linesAfter);
  insert(linesAfter);

  insert(new tv::TStaticText(TRect(2, 4, 21, 5), "Pascal Symbol File:"));
  topicTab = new tv::TInputLine(TRect(18, 5, 30, 6), 10);
  topicTab->helpCtx = 60086;
  topicTab->setData(numberText(o.topicTab));
  label(this, TRect(3, 5, 13, 6), "~T~ab size:", topicTab);
  insert(topicTab);
  createInclude = new tv::TCheckBoxes(TRect(3, 6, 46, 7), {"C~r~eate INCLUDE file (instead of Unit)"});
  createInclude->helpCtx = 60085;
  createInclude->value = o.createInclude ? 1 : 0;
  insert(createInclude);

  insert(new tv::TStaticText(TRect(2, 8, 17, 9), "Topicnumbers:"));
  firstStart = new tv::TInputLine(TRect(18, 9, 27, 10), 10);
  firstStart->helpCtx = 60087;
  firstStart->setData(numberText(o.firstStart));
  label(this, TRect(3, 9, 18, 10), "Start ~f~irst:", firstStart);
  insert(firstStart);
  // The box states the opposite of firstUp: ticked means the numbers count down, so firstUp true
  // starts it unticked.
  firstDown = new tv::TCheckBoxes(TRect(28, 9, 46, 10), {"Dec for next"});
  firstDown->helpCtx = 60078;
  firstDown->value = o.firstUp ? 0 : 1;
  insert(firstDown);
  secondStart = new tv::TInputLine(TRect(18, 10, 27, 11), 10);
  secondStart->helpCtx = 60088;
  secondStart->setData(numberText(o.secondStart));
  label(this, TRect(3, 10, 18, 11), "      ~s~econd:", secondStart);
  insert(secondStart);
  secondDown = new tv::TCheckBoxes(TRect(28, 10, 46, 11), {"Dec for next"});
  secondDown->helpCtx = 60078;
  secondDown->value = o.secondUp ? 0 : 1;
  insert(secondDown);

  // The master box; the four index fields below and their labels are built as dependents of it.
  genIndex = new TMasterCheckBoxes(TRect(20, 12, 40, 13), {"Generate index"});
  genIndex->helpCtx = 60080;
  genIndex->value = o.genIndex ? 1 : 0;
  label(this, TRect(1, 12, 19, 13), "I~n~dex generation:", genIndex);
  insert(genIndex);
  // Creates an input field and its label, both tied to genIndex, inserts the label before the
  // field, and keeps the label in indexLabels.
  auto dependentField = [&](const TRect& lr, const char* text, const TRect& fr, int maxLen, uint16_t hc,
                            const std::string& value) {
    auto* f = new TDependent<tv::TInputLine>(genIndex, fr, maxLen);
    f->helpCtx = hc;
    f->setData(value);
    auto* l = new TDependent<tv::TLabel>(genIndex, lr, text, f);
    insert(l);
    insert(f);
    indexLabels.push_back(l);
    return f;
  };
  indexTab =
      dependentField(TRect(3, 13, 13, 14), "Tab si~z~e:", TRect(21, 13, 33, 14), 10, 60082, numberText(o.indexTab));
  indexPage = dependentField(TRect(3, 14, 19, 15), "P~a~ge for index:", TRect(21, 14, 33, 15), 10, 60081,
                             numberText(o.indexPage));
  indexTopic =
      dependentField(TRect(3, 15, 20, 16), "To~p~ic for index:", TRect(21, 15, 46, 16), 20, 60083, o.indexTopic);
  indexTitle =
      dependentField(TRect(3, 16, 20, 17), "Tit~l~e for index:", TRect(21, 16, 46, 17), 255, 60084, o.indexTitle);
  buttons(this, TRect(1, 18, 7, 20), TRect(7, 18, 17, 20), TRect(17, 18, 27, 20), texts);
  // Runs only after all dependent fields, their labels and the buttons are in the dialog, so the
  // broadcast can reach every dependent view.
  genIndex->broadcastValue();
  focusFirst(this);
}

void CompilerOptionsDialog::store(CompilerOptions& o) const {
  o.linesAfter = dialogNumber(linesAfter->getData());
  o.topicTab = dialogNumber(topicTab->getData());
  o.createInclude = bit(createInclude, 0);
  o.firstStart = dialogNumber(firstStart->getData());
  // Inverted as in the constructor: a ticked "Dec for next" stores firstUp false.
  o.firstUp = !bit(firstDown, 0);
  o.secondStart = dialogNumber(secondStart->getData());
  o.secondUp = !bit(secondDown, 0);
  // The master box is read with ticked(), the plain boxes through bit().
  o.genIndex = genIndex->ticked();
  o.indexTab = dialogNumber(indexTab->getData());
  o.indexPage = dialogNumber(indexPage->getData());
  o.indexTopic = indexTopic->getData();
  o.indexTitle = indexTitle->getData();
}

uint16_t runCompilerOptionsDialog(CompilerOptions& o, const DialogTexts& texts) {
  auto d = std::make_unique<CompilerOptionsDialog>(o, texts);
  uint16_t r = execute(d.get());
  if (r == tv::cmOK) d->store(o);
  return r;
}

// ---- Screen saver --------------------------------------------------------------

ScreenSaverDialog::ScreenSaverDialog(const SaverSettings& s, const DialogTexts& texts)
    : tv::TDialog(TRect(0, 0, 32, 9), "Screen saver") {
  // The master box has a single blank caption; its label sits to its left.
  prepare(this, hcSaverDialog);
  active = new TMasterCheckBoxes(TRect(25, 1, 30, 2), {" "});
  active->helpCtx = 60159;
  active->value = s.active ? 1 : 0;
  label(this, TRect(1, 1, 25, 2), "~A~ctivate Screen saver:", active);
  insert(active);
  // The seconds field, its label and both option boxes depend on the active box.
  seconds = new TDependent<tv::TInputLine>(active, TRect(20, 2, 30, 3), 8);
  seconds->helpCtx = 60157;
  seconds->setData(numberText(s.seconds));
  secondsLabel = new TDependent<tv::TLabel>(active, TRect(1, 2, 20, 3), "~S~econds to start:", seconds);
  insert(secondsLabel);
  insert(seconds);
  stars = new TDependent<tv::TCheckBoxes>(active, TRect(2, 3, 30, 4), std::vector<std::string>{"~D~isplay stars"});
  stars->helpCtx = 60158;
  stars->value = s.stars ? 1 : 0;
  insert(stars);
  blank = new TDependent<tv::TCheckBoxes>(active, TRect(2, 4, 30, 5), std::vector<std::string>{"~B~rutal VGA blank"});
  blank->helpCtx = 60155;
  blank->value = s.blank ? 1 : 0;
  insert(blank);
  buttons(this, TRect(1, 6, 7, 8), TRect(7, 6, 17, 8), TRect(17, 6, 27, 8), texts);
  // Sent after every dependent view is inserted, as in the compiler options dialog.
  active->broadcastValue();
  focusFirst(this);
}

void ScreenSaverDialog::store(SaverSettings& s) const {
  s.active = active->ticked();
  // Values below kMinSaverSeconds are raised to it: entering 5 stores 20.
  s.seconds = std::max(dialogNumber(seconds->getData()), kMinSaverSeconds);
  // Blank is read first because the stars value depends on it; ticking both stores stars false and
  // blank true.
  s.blank = bit(blank, 0);
  s.stars = bit(stars, 0) && !s.blank;  // a blank screen shows no stars
}

uint16_t runScreenSaverDialog(SaverSettings& s, const DialogTexts& texts) {
  auto d = std::make_unique<ScreenSaverDialog>(s, texts);
  uint16_t r = execute(d.get());
  if (r == tv::cmOK) d->store(s);
  return r;
}

// ---- Project setting -----------------------------------------------------------

ProjectSettingDialog::ProjectSettingDialog(const TProjectInfo& info, const DialogTexts& texts)
    : tv::TDialog(TRect(0, 0, 58, 17), "Project setting") {
  // Fields are created by the field() helper with a maximum length and a help context; directories
  // allow 200 characters.
  prepare(this, hcProjectSettingDialog);
  description = field(this, TRect(19, 2, 56, 3), 100, 60069, info.description);
  label(this, TRect(1, 2, 19, 3), "~D~escription:", description);
  insert(new tv::TStaticText(TRect(2, 4, 20, 5), "Directorys"));
  uint16_t t = info.type;
  copyHelpDir = field(this, TRect(19, 5, 54, 6), 200, 60071, info.copyHelpDir);
  // The label depends on the project type: help projects name the help file, string table and menu
  // projects the resource; any other type leaves this field without a label.
  if (t == ptHelpfile)
    label(this, TRect(2, 5, 19, 6), "For ~h~elpfile:", copyHelpDir);
  else if (t == ptStringtable || t == ptMenu)
    label(this, TRect(2, 5, 19, 6), "For ~r~esource:", copyHelpDir);
  history(this, TRect(54, 5, 57, 6), copyHelpDir, hlCopyHelpDir);
  copySymbDir = field(this, TRect(19, 6, 54, 7), 200, 60074, info.copySymbDir);
  if (t == ptHelpfile || t == ptStringtable || t == ptMenu)
    label(this, TRect(2, 6, 19, 7), "For ~s~ymbolfile:", copySymbDir);
  history(this, TRect(54, 6, 57, 7), copySymbDir, hlCopySymbDir);
  insert(new tv::TStaticText(TRect(2, 8, 54, 9), "Directory for Pascal Sources"));
  searchPasFiles = field(this, TRect(19, 9, 56, 10), 200, 60071, info.searchPasFiles);
  label(this, TRect(2, 9, 19, 10), "~P~ascal files:  ", searchPasFiles);
  insert(new tv::TStaticText(TRect(2, 11, 54, 12), "Link to Resource"));
  linkRezFiles = field(this, TRect(19, 12, 56, 13), 200, 60071, info.linkRezFiles);
  label(this, TRect(2, 12, 19, 13), "Resource ~f~iles:  ", linkRezFiles);
  // Only help projects get the target buttons; otherwise target stays nullptr.
  if (t == ptHelpfile) {
    // Beside the buttons: the program the help is compiled for.
    target = new tv::TRadioButtons(TRect(38, 14, 52, 16), std::vector<std::string>{"Pascal", "C++"});
    target->helpCtx = hcProjectTarget;
    // Button 0 is Pascal and button 1 is C++.
    target->value = info.target == HelpTarget::cpp ? 1 : 0;
    target->sel = static_cast<int>(target->value);  // the arrows move from the chosen one
    label(this, TRect(29, 14, 37, 15), "~T~arget:", target);
    insert(target);
  }
  buttons(this, TRect(1, 14, 7, 16), TRect(7, 14, 17, 16), TRect(17, 14, 27, 16), texts);
  focusFirst(this);
}

void ProjectSettingDialog::store(TProjectInfo& info) const {
  info.description = description->getData();
  info.copyHelpDir = copyHelpDir->getData();
  info.copySymbDir = copySymbDir->getData();
  info.searchPasFiles = searchPasFiles->getData();
  info.linkRezFiles = linkRezFiles->getData();
  // A missing target control leaves info.target as it was.
  if (target) info.target = target->value == 1 ? HelpTarget::cpp : HelpTarget::pascal;
}

uint16_t runProjectSettingDialog(TProjectInfo& info, const DialogTexts& texts) {
  auto d = std::make_unique<ProjectSettingDialog>(info, texts);
  uint16_t r = execute(d.get());
  if (r == tv::cmOK) d->store(info);
  return r;
}

// ---- New project -------------------------------------------------------------

NewProjectDialog::NewProjectDialog(const NewProjectData& data, const DialogTexts& texts)
    : tv::TDialog(TRect(0, 0, 60, 10), "New project") {
  prepare(this, hcNewProjectDialog);
  // Name and description keep to the lengths NewProjectData documents, 8 and 64.
  name = field(this, TRect(15, 1, 25, 2), 8, 60072, data.name);
  label(this, TRect(1, 1, 15, 2), "~N~ame: ", name);
  history(this, TRect(25, 1, 28, 2), name, hlProjectName);
  description = field(this, TRect(15, 2, 55, 3), 64, 60069, data.description);
  label(this, TRect(1, 2, 15, 3), "~D~escription: ", description);
  history(this, TRect(55, 2, 58, 3), description, hlProjectDescription);
  std::vector<std::string> names;
  // One radio button per project type, in type number order, so the selected button index is the
  // type value.
  for (int t = 0; t < kProjectTypeCount; ++t) names.push_back(projectTypeName(static_cast<uint16_t>(t)));
  type = new tv::TRadioButtons(TRect(15, 4, 58, 6), names);
  // Resource and dialog projects have no window in this version.
  type->setButtonState((1u << ptRessource) | (1u << ptDialog), false);
  // The dialog always opens on the help file type.
  type->value = ptHelpfile;
  label(this, TRect(1, 4, 15, 5), "~P~rojecttype:", type);
  insert(type);
  buttons(this, TRect(1, 7, 15, 9), TRect(16, 7, 30, 9), TRect(31, 7, 45, 9), texts);
  focusFirst(this);
}

NewProjectData NewProjectDialog::result() const {
  // The radio value is the chosen project type, because buttons follow type numbers.
  return NewProjectData{name->getData(), description->getData(), static_cast<uint16_t>(type->value)};
}

uint16_t runNewProjectDialog(NewProjectData& data, const DialogTexts& texts) {
  auto d = std::make_unique<NewProjectDialog>(data, texts);
  uint16_t r = execute(d.get());
  if (r == tv::cmOK) data = d->result();
  return r;
}

// ---- New topic -------------------------------------------------------------------

namespace {
// Printable characters without the blank.
std::string topicNameChars() {
  // The characters 33 through 126: ninety-four printable characters, from '!' to '~', with no
  // blank and no control character.
  std::string s;
  for (int c = 33; c <= 126; ++c) s += static_cast<char>(c);
  return s;
}
}  // namespace

NewTopicDialog::NewTopicDialog(const std::string& text, const DialogTexts& texts)
    : tv::TDialog(TRect(0, 0, 60, 6), "New topic") {
  prepare(this, hcNewTopicDialog);
  // The filter validator accepts only characters from this set, so a topic name cannot contain a
  // blank.
  topic = field(this, TRect(10, 1, 56, 2), 80, 60076, text, std::make_unique<tv::TFilterValidator>(topicNameChars()));
  label(this, TRect(1, 1, 10, 2), "~T~opic: ", topic);
  history(this, TRect(56, 1, 59, 2), topic, hlNewTopic);
  buttons(this, TRect(1, 3, 15, 5), TRect(16, 3, 30, 5), TRect(31, 3, 45, 5), texts);
  focusFirst(this);
}

uint16_t runNewTopicDialog(std::string& topic, const DialogTexts& texts) {
  auto d = std::make_unique<NewTopicDialog>(topic, texts);
  uint16_t r = execute(d.get());
  if (r == tv::cmOK) topic = d->result();
  return r;
}

// ---- Select ----------------------------------------------------------------------

namespace {

// List box that sends typing to the owning dialog's search before its own key handling.
class SelectList : public tv::TListBox {
 public:
  // A single column; the scroll bar is passed from the dialog.
  SelectList(const TRect& r, tv::TScrollBar* bar, SelectDialog* dialog) : tv::TListBox(r, 1, bar), dialog_(dialog) {}
  void handleEvent(tv::TEvent& event) override {
    // Keys the search takes are cleared, so the list box never also moves on them; every other
    // event, arrow keys among them, goes on to the list box.
    if (event.what == tv::evKeyDown && dialog_->searchKey(event.keyDown.keyCode)) {
      clearEvent(event);
      return;
    }
    tv::TListBox::handleEvent(event);
  }
  // A double click (or Space) chooses the item, as Enter does.
  void selectItem(int) override { putEvent(tv::TEvent::command(tv::cmOK)); }

 private:
  // Points to the dialog that owns this list; it is not deleted here.
  SelectDialog* dialog_;
};

}  // namespace

// Without a comparison the dialog uses std::less, which compares strings byte by byte.
SelectDialog::SelectDialog(const TRect& bounds, std::vector<std::string> items, Less less)
    : tv::TDialog(bounds, "Select"), less_(less ? std::move(less) : Less(std::less<std::string>())) {
  helpCtx = hcSelectDialog;
  // The scroll bar fills the rightmost column between the frame's top and bottom rows; the list
  // fills the rest.
  auto* bar = new tv::TScrollBar(TRect(size.x - 1, 1, size.x, size.y - 1));
  insert(bar);
  list = new SelectList(TRect(1, 1, size.x - 1, size.y - 1), bar, this);
  list->newList(std::move(items));
  insert(list);
  // A hidden, unselectable default button, so Enter in the list still ends the dialog with cmOK
  // without a visible button or a Tab stop.
  auto* ok = new tv::TButton(TRect(0, 0, 10, 2), "O~K~", tv::cmOK, tv::bfDefault);
  ok->options &= ~tv::ofSelectable;
  insert(ok);
  ok->hide();
  list->select();
}

// The focused index, or -1 when the list is empty.
int SelectDialog::selected() const { return list->range > 0 ? list->focused : -1; }

// Edits the search text from one key and reports whether it took the key.
bool SelectDialog::searchKey(uint16_t keyCode) {
  // Only the low byte of the key code, its character, is tested.
  uint8_t ch = static_cast<uint8_t>(keyCode & 0xFF);
  // Backspace and Left both remove one character; on an empty search nothing changes, yet the key
  // is still taken and the view refreshed.
  if (keyCode == tv::kbBack || keyCode == tv::kbLeft) {
    if (!search_.empty()) search_.pop_back();
  } else if (keyCode == tv::kbDel) {
    search_.clear();
  } else if (ch >= 28 && keyCode != tv::kbEnter && keyCode != tv::kbEsc) {
    // At kSelectSearchLimit, ten characters, further characters are swallowed without being added.
    if (search_.size() < kSelectSearchLimit) search_ += static_cast<char>(ch);
  } else {
    return false;
  }
  // Typing "ab" and then Backspace leaves "a", and the title reads "Select: a".
  searchChanged();
  return true;
}

// Shows the search text in the title and moves the focus to the first item not ordered before it.
void SelectDialog::searchChanged() {
  title = "Select: " + search_;
  if (frame) frame->drawView();
  const auto& items = list->list();
  // Needs the items sorted by less_; with items Alpha and Beta, the search "B" focuses Beta at
  // index 1.
  auto it = std::lower_bound(items.begin(), items.end(), search_, less_);
  // When every item orders before the search, as "Z" does, the focus stays where it was.
  if (it != items.end()) list->focusItemNum(static_cast<int>(it - items.begin()));
  list->drawView();
}

// The dialog receives the items by move, and the caller gets only an index into them.
std::optional<int> runSelectDialog(const TRect& bounds, std::vector<std::string> items, SelectDialog::Less less) {
  auto d = std::make_unique<SelectDialog>(bounds, std::move(items), std::move(less));
  uint16_t r = execute(d.get());
  // Both Cancel and an empty list give no index.
  if (r != tv::cmOK || d->selected() < 0) return std::nullopt;
  return d->selected();
}

}  // namespace quillon
