#pragma once
// TProjectWindow: a help project on the desktop. The topic list, the search
// line and the buttons draw from the project store (HelpProject) and turn
// keys and clicks into its operations; compiling, the error lookup, the
// imports and exports start here as the project commands.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "project/ErrorPosition.h"
#include "project/TopicStore.h"
#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/Window.h"
#include "ui/DesktopRegistry.h"
#include "ui/ProgressWindow.h"
#include "ui/WindowRoles.h"

namespace quillon {

class TProjectWindow;

// The compile error waiting to be shown: set by a compile or by Search
// position, shown again by the topic editor, cleared when an editor closes.
struct PendingCompilerError {
  uint16_t code = 0;
  std::string file;
  int64_t offset = 0;
  int includeLevelLeft = 0;
};
PendingCompilerError& pendingCompilerError();

// Where a topic editor opens: with an error, the cursor goes to the offset
// in the topic's text and the code's message is shown there.
struct EditorPlace {
  bool withError = false;
  int64_t offset = 0;
  uint16_t code = 0;
  // The topic's text differed from its file when the editor took it: the
  // editor starts modified, so that the change goes back with it.
  bool changed = false;
};

// What the windows of other subsystems give the project window. Unset
// hooks fall back to what the shell can show without them.
struct ProjectWindowHooks {
  // Opens a topic editor window on the entry (its text is in memory);
  // returns the window, or nullptr when none opened.
  std::function<tv::TWindow*(TProjectWindow&, TTopicEntry&, const EditorPlace&)> openTopicEditor;
  // Shows an error place in a topic editor that is already open (it was
  // brought to the front instead of opened).
  std::function<void(tv::TWindow&, const EditorPlace&)> placeTopicEditor;
  // Opens the Topics window of a compiled help file of the project.
  std::function<void(const std::string& helpFile, const std::string& projectName)> openLinkAnalysis;
};
ProjectWindowHooks& projectWindowHooks();

// The topic list: a state mark, a blank and the name line per entry.
class TTopicListViewer : public tv::TListViewer {
 public:
  TTopicListViewer(const tv::TRect& bounds, tv::TScrollBar* vScrollBar, HelpProject& project);
  std::string getText(int item, int maxLen) override;
  void focusItem(int item) override;
  void selectItem(int item) override;  // double click: Edit
  void handleEvent(tv::TEvent& event) override;
  // Takes the entry count and the focus from the project.
  void refresh();

 private:
  HelpProject& project_;
};

// The search line: every change of its text focuses the first topic whose
// name line is not less than it.
class TTopicSearchLine : public tv::TInputLine {
 public:
  TTopicSearchLine(const tv::TRect& bounds, TProjectWindow& window);
  void handleEvent(tv::TEvent& event) override;

 private:
  TProjectWindow& window_;
};

class TProjectWindow : public tv::TWindow, public PersistentWindow, public RoleWindow, public ProjectCommandTarget {
 public:
  static constexpr int kWidth = 71;
  static constexpr int kHeight = 13;
  static constexpr size_t kSearchLimit = 60;

  TProjectWindow(const tv::TRect& bounds, const std::string& name);
  ~TProjectWindow() override;

  // Reads the project's record and loads its topic files; the boxes of a
  // missing directory or too big topics are shown here.
  void open();

  HelpProject& project() { return *project_; }
  const std::string& projectName() const { return name_; }
  TTopicListViewer* list() const { return list_; }
  TTopicSearchLine* searchLine() const { return search_; }

  void handleEvent(tv::TEvent& event) override;
  // Drawn as a gray dialog, whose colours its controls expect.
  const tv::TPalette& getPalette() const override;
  void setState(uint16_t aState, bool enable) override;
  bool valid(uint16_t command) override;
  void shutDown() override;
  std::optional<DesktopLine> desktopLine() override;
  std::optional<RememberedRect> rememberedKind() const override { return RememberedRect::project; }
  WindowRole windowRole() const override { return WindowRole::projectWindow; }
  std::string boundProject() const override { return name_; }
  void projectCommand(tv::TEvent& event) override;

  // The operations behind the buttons and commands.
  void editTopic(TTopicEntry* entry, const EditorPlace& place = {});
  void editFocused();
  void newTopic();
  // With confirm, asks first (the Del button); a given entry is deleted
  // without asking (a transfer replacing it).
  bool deleteTopic(TTopicEntry* entry, bool confirm);
  // Deletes the entries together, without asking; the first failure is
  // shown. True when all went.
  bool deleteTopics(const std::vector<TTopicEntry*>& entries);
  void saveFocused();
  void saveAll();
  void unloadFocused();
  void unloadAll();
  void rescan();
  // F9 and Run: true when the compile neither failed nor opened the
  // warnings window.
  bool compile(bool report);
  void runProject();
  void searchPosition();
  void viewWarnings();
  void projectSetting();
  void buildHelpTextCommand();
  void importCommand(uint16_t command);
  void exportCommand(uint16_t command);
  // Sends Close to the project's topic editors and to every link analysis
  // window; false when one of them stays open.
  bool closeChildren();
  // A topic editor hands its text back when it closes.
  void takeBack(TTopicEntry* entry, const std::string& text, bool modified, const tv::TRect& editorBounds);
  // Open topic editor windows of this project.
  int openEditors() const;
  // The search line's text changed.
  void searchChanged(const std::string& text);
  // After every change of the model: list, buttons, commands.
  void refresh();

 private:
  void enableCommands();
  void reportSave(SaveResult result);
  // An error box for a delete that failed; true when it went.
  bool reportDelete(DeleteTopicResult result);
  void showUndetectable(const std::string& file, int64_t offset, uint16_t code, const std::string& message);
  void openAtError(const LocateResult& located, uint16_t code);

  std::string name_;
  std::unique_ptr<HelpProject> project_;
  TProgressWindow progress_;
  TTopicListViewer* list_ = nullptr;
  TTopicSearchLine* search_ = nullptr;
  std::string rememberedSearch_;
  bool closing_ = false;
};

// The open project window of a help project, or nullptr.
TProjectWindow* findProjectWindow(const std::string& name);
// Opens (or brings to front) the window of a help project; the remembered
// project rectangle places a new one.
TProjectWindow* openHelpProjectWindow(const std::string& name);
// Sends a command to the window as the shell does with the project commands.
void sendToProjectWindow(TProjectWindow* window, uint16_t command);

// "Open = " and "Warning = " lines of the saved desktop.
void registerProjectWindows(DesktopRegistry& registry);

}  // namespace quillon
