#pragma once
// TView: the base of everything on the screen, and TGroup, a view that owns
// other views.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "tv/Event.h"
#include "tv/Geometry.h"
#include "tv/Screen.h"

namespace tv {

// State flags.
constexpr uint16_t sfVisible = 0x001;
constexpr uint16_t sfCursorVis = 0x002;
constexpr uint16_t sfCursorIns = 0x004;
constexpr uint16_t sfShadow = 0x008;
constexpr uint16_t sfActive = 0x010;
constexpr uint16_t sfSelected = 0x020;
constexpr uint16_t sfFocused = 0x040;
constexpr uint16_t sfDragging = 0x080;
constexpr uint16_t sfDisabled = 0x100;
constexpr uint16_t sfModal = 0x200;
constexpr uint16_t sfDefault = 0x400;
constexpr uint16_t sfExposed = 0x800;

// Options.
constexpr uint16_t ofSelectable = 0x001;
constexpr uint16_t ofTopSelect = 0x002;
constexpr uint16_t ofFirstClick = 0x004;
constexpr uint16_t ofFramed = 0x008;
constexpr uint16_t ofPreProcess = 0x010;
constexpr uint16_t ofPostProcess = 0x020;
constexpr uint16_t ofTileable = 0x080;
constexpr uint16_t ofCenterX = 0x100;
constexpr uint16_t ofCenterY = 0x200;
constexpr uint16_t ofCentered = 0x300;
constexpr uint16_t ofValidate = 0x400;

// Grow modes: which edges follow the owner's bottom right corner.
constexpr uint8_t gfGrowLoX = 0x01;
constexpr uint8_t gfGrowLoY = 0x02;
constexpr uint8_t gfGrowHiX = 0x04;
constexpr uint8_t gfGrowHiY = 0x08;
constexpr uint8_t gfGrowAll = 0x0F;
constexpr uint8_t gfGrowRel = 0x10;  // scale with the owner instead

// Drag modes.
constexpr uint8_t dmDragMove = 0x01;
constexpr uint8_t dmDragGrow = 0x02;
constexpr uint8_t dmLimitLoX = 0x10;
constexpr uint8_t dmLimitLoY = 0x20;
constexpr uint8_t dmLimitHiX = 0x40;
constexpr uint8_t dmLimitHiY = 0x80;
constexpr uint8_t dmLimitAll = 0xF0;

constexpr uint8_t errorAttr = 0xCF;
constexpr uint8_t shadowAttr = 0x08;

// Palette entries; entry 1 is element 0.
using TPalette = std::string;

// Which commands are enabled. Every 16-bit command starts enabled.
class TCommandSet {
public:
    bool has(uint16_t cmd) const { return !disabled_.test(cmd); }
    void enableCmd(uint16_t cmd) { disabled_.reset(cmd); }
    void disableCmd(uint16_t cmd) { disabled_.set(cmd); }
    void enableCmd(std::initializer_list<uint16_t> cmds) {
        for (auto c : cmds) enableCmd(c);
    }
    void disableCmd(std::initializer_list<uint16_t> cmds) {
        for (auto c : cmds) disableCmd(c);
    }
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

private:
    std::bitset<65536> disabled_;
};

// A line of cells that draw() fills before writing it to the view.
class TDrawBuffer {
public:
    static constexpr int maxWidth = 1024;
    TDrawBuffer() : cells_(maxWidth) {}
    void moveChar(int indent, char c, uint8_t attr, int count);
    void moveStr(int indent, const std::string& str, uint8_t attr, int maxCount = maxWidth);
    // "~" toggles between the low (normal) and high (hot key) byte of attrs.
    void moveCStr(int indent, const std::string& str, uint16_t attrs);
    void putAttribute(int indent, uint8_t attr);
    void putChar(int indent, char c);
    const TScreenCell* data() const { return cells_.data(); }
    TScreenCell& operator[](int i) { return cells_[i]; }

private:
    std::vector<TScreenCell> cells_;
};

class TGroup;

class TView {
public:
    explicit TView(const TRect& bounds);
    virtual ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    // Geometry.
    TRect getBounds() const;
    TRect getExtent() const;
    virtual void changeBounds(const TRect& bounds);
    virtual void calcBounds(TRect& bounds, TPoint delta);
    virtual void sizeLimits(TPoint& min, TPoint& max);
    void locate(TRect bounds);
    void moveTo(int x, int y);
    void growTo(int x, int y);
    TPoint makeGlobal(TPoint p) const;
    TPoint makeLocal(TPoint p) const;
    bool mouseInView(TPoint globalWhere) const;
    bool containsMouse(const TEvent& event) const;

    // Drawing.
    virtual void draw();
    void drawView();
    virtual const TPalette& getPalette() const;
    uint8_t mapColor(uint8_t index) const;
    uint16_t getColor(uint16_t pair) const;
    void writeBuf(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeLine(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeChar(int x, int y, char c, uint8_t colorIndex, int count);
    void writeStr(int x, int y, const std::string& s, uint8_t colorIndex);
    bool exposed() const;

    // Cursor.
    void setCursor(int x, int y);
    void showCursor();
    void hideCursor();
    void normalCursor();
    void blockCursor();

    // Events.
    virtual void handleEvent(TEvent& event);
    virtual void getEvent(TEvent& event);
    virtual void putEvent(const TEvent& event);
    void clearEvent(TEvent& event);
    bool mouseEvent(TEvent& event, uint16_t mask);
    bool eventAvail();

    // State.
    virtual void setState(uint16_t aState, bool enable);
    bool getState(uint16_t aState) const { return (state & aState) == aState; }
    void select();
    bool focus();
    void show();
    void hide();
    void makeFirst();
    void putInFrontOf(TView* target);
    virtual bool valid(uint16_t command);
    virtual void endModal(uint16_t command);
    virtual uint16_t execute();
    virtual uint16_t getHelpCtx();
    virtual void shutDown() {}
    TView* topView();
    void dragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

    // Commands, shared by all views.
    static bool commandEnabled(uint16_t command);
    static void enableCommand(uint16_t command);
    static void disableCommand(uint16_t command);
    static void enableCommands(std::initializer_list<uint16_t> commands);
    static void disableCommands(std::initializer_list<uint16_t> commands);
    static const TCommandSet& getCommands() { return curCommandSet; }
    static void setCommands(const TCommandSet& commands);
    static void resetCommands();
    // Sends the command-set-changed broadcast when the set changed since the
    // last call; the program calls this in idle passes.
    static bool takeCommandSetChanged();

    // The innermost view running modally (set by execView).
    static TView* theTopView;

    TGroup* owner = nullptr;
    TPoint origin;
    TPoint size;
    TPoint cursor;
    uint8_t growMode = 0;
    uint8_t dragMode = dmLimitLoY;
    uint16_t helpCtx = hcNoContext;
    uint16_t state = sfVisible;
    uint16_t options = 0;
    uint16_t eventMask = evMouseDown | evKeyDown | evCommand;

protected:
    static TCommandSet curCommandSet;
    static bool commandSetChanged;
};

// Sends an event straight to a view; returns the infoPtr of the event after
// handling when a view cleared it (that view answered), else nullptr.
void* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);

enum selectMode { normalSelect, enterSelect, leaveSelect };
enum phaseType { phFocused, phPreProcess, phPostProcess };

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    void insert(TView* p);
    void insertBefore(TView* p, TView* target);  // p directly behind target; nullptr: in front of all
    void remove(TView* p);
    // Subviews from back to front; the last one is in front.
    const std::vector<TView*>& subviews() const { return subviews_; }
    TView* first() const { return subviews_.empty() ? nullptr : subviews_.back(); }
    int indexOf(const TView* p) const;
    bool contains(const TView* p) const { return indexOf(p) >= 0; }

    void changeBounds(const TRect& bounds) override;
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t aState, bool enable) override;
    bool valid(uint16_t command) override;
    void endModal(uint16_t command) override;
    uint16_t execute() override;
    uint16_t execView(TView* p);
    uint16_t getHelpCtx() override;
    void shutDown() override;
    virtual void eventError(TEvent&) {}

    void setCurrent(TView* p, selectMode mode);
    void selectNext(bool forwards);
    bool focusNext(bool forwards);
    void resetCurrent();
    TView* findNext(bool forwards) const;
    TView* firstMatch(uint16_t aState, uint16_t aOptions) const;
    void redraw() { drawView(); }

    TView* current = nullptr;
    phaseType phase = phFocused;
    uint16_t endState = 0;

private:
    friend class TView;
    void doHandle(TView* p, TEvent& event);
    std::vector<TView*> subviews_;
};

// Takes a view out of its owner now and frees it once the event in progress
// is finished, so a view may close itself while handling an event.
void destroy(TView* p);
// Frees the views handed to destroy(); the program calls it between events.
void collectGarbage();

}  // namespace tv

namespace tv {

// Drawing happens in one pass from back to front into the screen buffer;
// drawView() only asks for that pass.
void requestRedraw();
bool takeRedrawRequest();
void paintViewTree(TView* root, TScreenBuffer& screen);
// The screen position of the focused view's cursor, when it is visible.
bool findCursor(TView* root, TPoint& where);
// The innermost visible view under a global point.
TView* viewAt(TView* root, TPoint globalWhere);

}  // namespace tv
