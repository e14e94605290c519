#pragma once
// History lists (kept by number, oldest entry first) and the history
// button that offers them for an input line.

#include <map>
#include <string>
#include <vector>

#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/Window.h"

namespace tv {

// At most this many entries per list; the oldest goes first.
constexpr int maxHistoryEntries = 32;

void historyAdd(int id, const std::string& s);
int historyCount(int id);
std::string historyStr(int id, int index);  // index 0 = oldest
const std::vector<std::string>& historyList(int id);
// Every list, for saving; setHistoryList restores one.
const std::map<int, std::vector<std::string>>& allHistory();
void setHistoryList(int id, std::vector<std::string> entries);
void clearHistory();

class THistoryViewer : public TListViewer {
public:
    THistoryViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v, int historyId);
    std::string getText(int item, int maxLen) override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    int historyId;
};

class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, int historyId);
    std::string getSelection();
    const TPalette& getPalette() const override;
    THistoryViewer* viewer;
};

class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* link, int historyId);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void shutDown() override { link = nullptr; }
    void recordHistory(const std::string& s) { historyAdd(historyId, s); }
    TInputLine* link;
    int historyId;

private:
    void open();
};

}  // namespace tv
