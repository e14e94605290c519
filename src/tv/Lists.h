/*
 * Scroll bars hold value, range and step sizes, and report changes to their owner. TScroller and
 * TListViewer keep plain pointers to their bars, either of which may be null, and follow them
 * through those reports. TListViewer's virtual getText, isSelected, selectItem and focusItem let a
 * subclass such as TListBox provide items and behaviour.
 */
#pragma once
// Scroll bars, scrollers, list viewers and list boxes.

#include <string>
#include <vector>

#include "tv/View.h"

namespace tv {

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void setParams(int value, int min, int max, int pgStep, int arStep);
    void setRange(int min, int max) { setParams(value, min, max, pgStep, arStep); }
    void setStep(int pg, int ar) { setParams(value, minVal, maxVal, pg, ar); }
    void setValue(int v) { setParams(v, minVal, maxVal, pgStep, arStep); }
    // Orientation follows the current width: exactly one column means vertical.
    bool vertical() const { return size.x == 1; }

    // The setters in this class all go through setParams, which keeps value within minVal..maxVal.
    int value = 0, minVal = 0, maxVal = 0, pgStep = 1, arStep = 1;

private:
    int indicatorPos() const;
    int trackLength() const;
    int partAt(TPoint local) const;
};

// A view showing part of a larger area, moved by its scroll bars.
class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
    void changeBounds(const TRect& bounds) override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    void scrollTo(int x, int y);
    void setLimit(int x, int y);
    virtual void scrollDraw();

    // delta is the content offset shown at the view's top-left; limit is the full content size.
    TPoint delta;
    TPoint limit;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
};

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
    void changeBounds(const TRect& bounds) override;
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    virtual std::string getText(int item, int maxLen);
    // By default only the focused item counts as selected.
    virtual bool isSelected(int item) { return item == focused; }
    // A double click, or Space, picks the focused item.
    virtual void selectItem(int item);
    virtual void focusItem(int item);
    void focusItemNum(int item);
    void setRange(int aRange);
    int itemAt(TPoint local) const;  // -1 outside the items

    // numCols is at least 1; topItem is the first item on screen; focused is the focus index;
    // range is the item count.
    int numCols;
    int topItem = 0;
    int focused = 0;
    int range = 0;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

private:
    void updateBars();
};

class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);
    std::string getText(int item, int maxLen) override;
    void newList(std::vector<std::string> items);
    const std::vector<std::string>& list() const { return items_; }

private:
    // The list's strings, replaced as a whole by newList.
    std::vector<std::string> items_;
};

}  // namespace tv
