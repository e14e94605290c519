#pragma once
// The dialogs that edit the settings, the project descriptor and new
// projects and topics, and the "Select" pick list. Each dialog class is
// built from the values, runs modally on the desktop, and on OK hands its
// values back through store(); the run* functions do all three.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "project/ProjectInfo.h"
#include "tv/Controls.h"
#include "tv/History.h"
#include "tv/Lists.h"
#include "tv/Window.h"
#include "ui/Commands.h"
#include "ui/DialogHelpers.h"
#include "ui/LinkedControls.h"
#include "ui/Settings.h"

namespace quillon {

class PreferencesDialog : public tv::TDialog {
 public:
  PreferencesDialog(const Settings& s, const DialogTexts& texts);
  void store(Settings& s) const;
  tv::TCheckBoxes* flags;
  tv::TInputLine* minAvailMem;
  tv::TInputLine* printFilter;
  tv::TInputLine* externalEditor;
};

class CompilerOptionsDialog : public tv::TDialog {
 public:
  CompilerOptionsDialog(const CompilerOptions& o, const DialogTexts& texts);
  void store(CompilerOptions& o) const;
  tv::TInputLine* linesAfter;
  tv::TInputLine* topicTab;
  tv::TCheckBoxes* createInclude;
  tv::TInputLine* firstStart;
  tv::TCheckBoxes* firstDown;
  tv::TInputLine* secondStart;
  tv::TCheckBoxes* secondDown;
  TMasterCheckBoxes* genIndex;
  tv::TInputLine* indexTab;
  tv::TInputLine* indexPage;
  tv::TInputLine* indexTopic;
  tv::TInputLine* indexTitle;
  std::vector<tv::TLabel*> indexLabels;
};

class ScreenSaverDialog : public tv::TDialog {
 public:
  ScreenSaverDialog(const SaverSettings& s, const DialogTexts& texts);
  void store(SaverSettings& s) const;
  TMasterCheckBoxes* active;
  tv::TLabel* secondsLabel;
  tv::TInputLine* seconds;
  tv::TCheckBoxes* stars;
  tv::TCheckBoxes* blank;
};

class ProjectSettingDialog : public tv::TDialog {
 public:
  ProjectSettingDialog(const TProjectInfo& info, const DialogTexts& texts);
  void store(TProjectInfo& info) const;
  tv::TInputLine* description;
  tv::TInputLine* copyHelpDir;
  tv::TInputLine* copySymbDir;
  tv::TInputLine* searchPasFiles;
  tv::TInputLine* linkRezFiles;
  tv::TRadioButtons* target = nullptr;  // Pascal or C++; help projects only
};

struct NewProjectData {
  std::string name;         // at most 8
  std::string description;  // at most 64
  uint16_t type = ptHelpfile;
};

class NewProjectDialog : public tv::TDialog {
 public:
  NewProjectDialog(const NewProjectData& data, const DialogTexts& texts);
  NewProjectData result() const;
  tv::TInputLine* name;
  tv::TInputLine* description;
  tv::TRadioButtons* type;
};

class NewTopicDialog : public tv::TDialog {
 public:
  NewTopicDialog(const std::string& topic, const DialogTexts& texts);
  std::string result() const { return topic->getData(); }
  tv::TInputLine* topic;
};

// A sorted list to pick from; typing searches it.
class SelectDialog : public tv::TDialog {
 public:
  using Less = std::function<bool(const std::string&, const std::string&)>;
  // `items` are in the order of `less` (byte order by default).
  SelectDialog(const tv::TRect& bounds, std::vector<std::string> items, Less less = {});
  // The focused item, or -1 for an empty list.
  int selected() const;
  const std::string& searchText() const { return search_; }
  // Applies a key to the search text; false when the key is not one of its keys.
  bool searchKey(uint16_t keyCode);
  tv::TListBox* list;

 private:
  void searchChanged();
  std::string search_;
  Less less_;
};
inline constexpr size_t kSelectSearchLimit = 10;

// Run on the application's desktop. Each returns the ending command
// (cmOK or cmCancel) and changes its values only on OK.
uint16_t runPreferencesDialog(Settings& s, const DialogTexts& texts = defaultDialogTexts());
uint16_t runCompilerOptionsDialog(CompilerOptions& o, const DialogTexts& texts = defaultDialogTexts());
// The caller restarts the running screen saver from the new values.
uint16_t runScreenSaverDialog(SaverSettings& s, const DialogTexts& texts = defaultDialogTexts());
uint16_t runProjectSettingDialog(TProjectInfo& info, const DialogTexts& texts = defaultDialogTexts());
uint16_t runNewProjectDialog(NewProjectData& data, const DialogTexts& texts = defaultDialogTexts());
uint16_t runNewTopicDialog(std::string& topic, const DialogTexts& texts = defaultDialogTexts());
// The chosen item's index, or none on Cancel or an empty list.
std::optional<int> runSelectDialog(const tv::TRect& bounds, std::vector<std::string> items,
                                   SelectDialog::Less less = {});

}  // namespace quillon
