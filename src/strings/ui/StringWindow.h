#pragma once
// TStringWindow: a string-table project on the desktop. The list, the entry
// count and the buttons draw from the window's string list; New and Edit
// run the "Edit stringentry" dialog, F9 compiles, the local menu imports a
// resource script, and a transfer request copies entries into another
// string table.

#include <optional>
#include <string>

#include "project/ProjectInfo.h"
#include "strings/StringCompiler.h"
#include "strings/StringEntry.h"
#include "strings/StringListFile.h"
#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/Window.h"
#include "ui/DesktopRegistry.h"
#include "ui/WindowRoles.h"

namespace quillon {

class TStringWindow;

class TStringListViewer : public tv::TListViewer {
 public:
  TStringListViewer(const tv::TRect& bounds, tv::TScrollBar* vScrollBar, TStringWindow& window);
  std::string getText(int item, int maxLen) override;
  void selectItem(int item) override;  // double click: Edit
  void handleEvent(tv::TEvent& event) override;

 private:
  TStringWindow& window_;
};

// The number of entries, right-aligned in five columns.
class TEntryCountView : public tv::TView {
 public:
  TEntryCountView(const tv::TRect& bounds, const TStringWindow& window);
  void draw() override;

 private:
  const TStringWindow& window_;
};

class TStringWindow : public tv::TWindow, public PersistentWindow, public RoleWindow, public ProjectCommandTarget {
 public:
  static constexpr int kWidth = 71;
  static constexpr int kMinHeight = 15;

  TStringWindow(const tv::TRect& bounds, const std::string& name);

  // Reads the project's record and string.lst; lines that could not be
  // read are named in a box.
  void open();

  const std::string& projectName() const { return name_; }
  TStringEntryList& list() { return list_; }
  const TStringEntryList& list() const { return list_; }
  TStringListViewer* listView() const { return listView_; }
  bool modified() const { return modified_; }
  std::string listPath() const;
  std::string projectDir() const;
  int focused() const;

  void handleEvent(tv::TEvent& event) override;
  const tv::TPalette& getPalette() const override;
  void setState(uint16_t aState, bool enable) override;
  void sizeLimits(tv::TPoint& min, tv::TPoint& max) override;
  bool valid(uint16_t command) override;
  void shutDown() override;
  std::optional<DesktopLine> desktopLine() override;
  std::optional<RememberedRect> rememberedKind() const override { return RememberedRect::stringTable; }
  WindowRole windowRole() const override { return WindowRole::projectWindow; }
  std::string boundProject() const override { return name_; }
  void projectCommand(tv::TEvent& event) override;

  // The operations behind the buttons and commands.
  void editRun(bool creating);
  void deleteFocused();
  // Writes string.res and string.pas; false when anything failed.
  bool compile(bool waitForKey = true);
  void projectSetting();
  void localMenu();
  void importRcCommand();
  // Adds the strings of a resource script; the number added.
  size_t importRc(const std::string& file);
  // Writes string.lst (old list to string.bak); false after a box.
  bool save();
  // Puts an entry in (the modified flag, the range, the focus); false when
  // its key is there.
  bool insertEntry(const TStringEntry& e);
  void focusEntry(int index);
  // After every change: list, count, buttons.
  void refresh();

 private:
  void enableCommands();
  bool transferFromHere(void* info);

  std::string name_;
  TProjectInfo info_;
  TStringEntryList list_;
  bool modified_ = false;
  bool closing_ = false;
  TStringListViewer* listView_ = nullptr;
  TEntryCountView* count_ = nullptr;
};

// The open window of a string table, or nullptr.
TStringWindow* findStringWindow(const std::string& name);
// Opens (or brings to front) the window of a string-table project; the
// remembered rectangle places a new one, else the top left corner.
TStringWindow* openStringTableWindow(const std::string& name);

// The resource file writer handed to the compile (the framework's).
bool writeStringTableResource(const std::string& path, const std::vector<StringResourceText>& texts,
                              std::string* error);

}  // namespace quillon
