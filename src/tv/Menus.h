#pragma once
// Menu bar, drop-down and local menus, and the status line.

#include <memory>
#include <string>
#include <vector>

#include "tv/View.h"

namespace tv {

struct TMenu;

struct TMenuItem {
    std::string name;  // "~F~ile"; empty for a separator
    uint16_t command = 0;
    uint16_t keyCode = 0;  // key that runs the command without opening the menu
    uint16_t helpCtx = hcNoContext;
    std::string param;  // key text shown right-aligned
    std::shared_ptr<TMenu> subMenu;
    bool disabled = false;

    bool isSeparator() const { return name.empty() && !subMenu; }
    static TMenuItem item(const std::string& name, uint16_t command, uint16_t keyCode = kbNoKey,
                          uint16_t helpCtx = hcNoContext, const std::string& param = {});
    static TMenuItem submenu(const std::string& name, TMenu menu, uint16_t helpCtx = hcNoContext,
                             uint16_t keyCode = kbNoKey);
    static TMenuItem separator();
};

struct TMenu {
    std::vector<TMenuItem> items;
    TMenu() = default;
    TMenu(std::initializer_list<TMenuItem> list) : items(list) {}
};

class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent);
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    uint16_t execute() override;
    uint16_t getHelpCtx() override;
    virtual TRect getItemRect(int item) const = 0;
    virtual bool isBar() const { return false; }
    int itemAt(TPoint local) const;
    // Refreshes the disabled marks from the command set.
    static void updateMenu(TMenu& menu);

    std::shared_ptr<TMenu> menu;
    TMenuView* parentMenu;
    int current = -1;
    TEvent exitEvent;  // event a closed submenu hands back to its parent
    bool openOnStart = false;

protected:
    uint16_t runSubMenu(int item, TEvent& handBack);
    virtual TRect subMenuBounds(int item) const = 0;
    bool hitsAncestor(TPoint where) const;
    int firstSelectable(int from, int step) const;
    int findHotLetter(char c) const;
    bool findKeyBinding(const TMenu& m, uint16_t keyCode, uint16_t& command) const;
    uint16_t trackCurrent_ = 0;
};

class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, TMenu menu);
    void draw() override;
    void handleEvent(TEvent& event) override;
    TRect getItemRect(int item) const override;
    bool isBar() const override { return true; }

protected:
    TRect subMenuBounds(int item) const override;
};

class TMenuBox : public TMenuView {
public:
    TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent);
    void draw() override;
    TRect getItemRect(int item) const override;
    // The size a box needs for a menu.
    static TPoint boxSize(const TMenu& menu);

protected:
    TRect subMenuBounds(int item) const override;
};

// A local menu: a box not attached to a menu bar.
class TMenuPopup : public TMenuBox {
public:
    TMenuPopup(const TRect& bounds, std::shared_ptr<TMenu> menu);
    void handleEvent(TEvent& event) override;
};

// Opens a local menu with its top left corner at a screen position, moved
// to fit the desktop; returns the chosen command (0 = none). A chosen
// command is also sent to receiver when one is given.
uint16_t popupMenu(TPoint where, TMenu menu, TView* receiver = nullptr);

struct TStatusItem {
    std::string text;  // "~Alt+X~ Exit"; empty = a hidden key binding
    uint16_t keyCode = 0;
    uint16_t command = 0;
};

struct TStatusDef {
    uint16_t min = 0;
    uint16_t max = 0xFFFF;
    std::vector<TStatusItem> items;
};

class TStatusLine : public TView {
public:
    TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    virtual std::string hint(uint16_t helpCtx);
    // Picks the definition for the help context of the modal view's focus.
    void update();
    const TStatusDef* currentDef() const { return cur_; }
    int itemAt(TPoint local) const;

    std::vector<TStatusDef> defs;

private:
    void findItems();
    const TStatusDef* cur_ = nullptr;
    int pressed_ = -1;
};

}  // namespace tv
