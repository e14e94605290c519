#pragma once
// Frames, windows, dialogs, the desktop and its background.

#include <string>

#include "tv/View.h"

namespace tv {

// Window flags.
constexpr uint8_t wfMove = 0x01;
constexpr uint8_t wfGrow = 0x02;
constexpr uint8_t wfClose = 0x04;
constexpr uint8_t wfZoom = 0x08;

// Window palettes.
enum { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };

constexpr int wnNoNumber = 0;

class TWindow;

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
};

class TScrollBar;

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, const std::string& title, int number);

    virtual void close();
    virtual std::string getTitle(int maxSize) const;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t aState, bool enable) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    const TPalette& getPalette() const override;
    virtual void zoom();
    bool isZoomed() const;
    // A scroll bar along the right (vertical) or bottom (horizontal) frame.
    TScrollBar* standardScrollBar(bool vertical, bool handleKeyboard = true);

    uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
    TRect zoomRect;
    int number;
    int palette = wpBlueWindow;
    TFrame* frame = nullptr;
    std::string title;
    TPoint minSize{16, 6};  // smallest size when resized
};

// Dialog palettes.
enum { dpBlueDialog = 0, dpCyanDialog = 1, dpGrayDialog = 2 };

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, const std::string& title);
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    bool valid(uint16_t command) override;
};

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, char pattern);
    void draw() override;
    const TPalette& getPalette() const override;
    char pattern;
};

class TDeskTop : public TGroup {
public:
    explicit TDeskTop(const TRect& bounds);
    void handleEvent(TEvent& event) override;
    void tile(const TRect& r);
    void cascade(const TRect& r);
    // Windows from front to back (the window list walks these).
    std::vector<TWindow*> windows() const;
    // A rectangle (perhaps kept from a larger screen) moved and shrunk to
    // lie on the desktop, and at least minSize where the desktop allows.
    TRect fitted(const TRect& r, TPoint minSize) const;
    TBackground* background = nullptr;
};

}  // namespace tv
