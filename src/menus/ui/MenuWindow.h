#pragma once
// TMenuWindow: a menu project on the desktop. The list box shows the menu
// list as an indented tree; the buttons and keys edit it through the menu
// editor, the local menu imports a resource script and exports source,
// and Try runs the menu live (menu bar or popup) with the project's help
// behind F1.

#include <memory>
#include <optional>
#include <string>

#include "menus/MenuEditing.h"
#include "menus/MenuList.h"
#include "menus/MenuTry.h"
#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/Menus.h"
#include "tv/Window.h"
#include "ui/DesktopRegistry.h"
#include "ui/WindowRoles.h"

namespace quillon {

class TMenuWindow;

class TMenuListViewer : public tv::TListViewer {
 public:
  TMenuListViewer(const tv::TRect& bounds, tv::TScrollBar* vScrollBar, TMenuWindow& window);
  std::string getText(int item, int maxLen) override;
  void selectItem(int item) override;            // double click: Edit
  void handleEvent(tv::TEvent& event) override;  // Enter: Edit

 private:
  TMenuWindow& window_;
};

class TMenuEmulationDialog;
class TTryBar;
class TTryStatusView;

class TMenuWindow : public tv::TWindow, public PersistentWindow, public RoleWindow, public ProjectCommandTarget {
 public:
  static constexpr int kWidth = 70;
  static constexpr int kMinHeight = 15;

  TMenuWindow(const tv::TRect& bounds, const std::string& name);
  ~TMenuWindow() override;

  // Reads menu.lst of the project directory.
  void open();

  const std::string& projectName() const { return name_; }
  TMenuList& list() { return list_; }
  const TMenuList& list() const { return list_; }
  TMenuListViewer* listView() const { return listView_; }
  bool modified() const { return modified_; }
  int moveSource() const { return moveSource_; }
  int focused() const;
  std::string projectDir() const;
  bool trying() const { return tryBar_ != nullptr; }
  tv::TMenuBar* tryBar() const;
  // A view of the try is being shut down by its owner (the program ends
  // while a try runs): the window forgets it.
  void tryViewGone(const tv::TView* view);

  void handleEvent(tv::TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;
  void sizeLimits(tv::TPoint& min, tv::TPoint& max) override;
  bool valid(uint16_t command) override;
  void shutDown() override;
  const tv::TPalette& getPalette() const override;
  std::optional<DesktopLine> desktopLine() override;
  std::optional<RememberedRect> rememberedKind() const override { return RememberedRect::menu; }
  WindowRole windowRole() const override { return WindowRole::projectWindow; }
  std::string boundProject() const override { return name_; }
  void projectCommand(tv::TEvent& event) override;

  // The commands of the window.
  void editEntry(bool creating);
  void insertLine();
  void deleteEntry();
  void copyEntry();
  void pasteEntry();
  void moveStep();
  void tryMenu();
  void endTry();
  void localMenu();
  void importRcCommand();
  void importRc(const std::string& file);
  void exportSourceCommand();
  void compile();
  void viewWarnings();
  void projectSetting();
  // Writes menu.lst when modified; false after an error box.
  bool save();
  void focusEntry(int index);
  // After every change: range, focus, buttons.
  void refresh();

 private:
  void apply(const MenuEditResult& r);
  void enableCommands();
  void hideDesktop();
  void showDesktop();
  void endPopupTry();

  std::string name_;
  TMenuList list_;
  MenuEditor editor_{list_};
  bool modified_ = false;
  bool closing_ = false;
  int moveSource_ = -1;
  TMenuListViewer* listView_ = nullptr;
  tv::TButton* extras_ = nullptr;
  // While a try runs.
  TTryBar* tryBar_ = nullptr;
  TTryStatusView* tryStatus_ = nullptr;
  TMenuEmulationDialog* tryDialog_ = nullptr;
  std::vector<tv::TView*> hidden_;
  bool tryOpen_ = false;  // a try of the menu bar runs
};

// The framework's menu built from a tried menu: items send the try
// command, submenus and separators as in the list.
tv::TMenu emulatedMenu(const TryMenu& menu);

// The open window of a menu project, or nullptr.
TMenuWindow* findMenuWindow(const std::string& name);
// Opens (or brings to front) the window of a menu project, at the
// remembered bounds or the top left corner.
TMenuWindow* openMenuWindow(const std::string& name);

}  // namespace quillon
