#pragma once
// THelpViewer: shows one topic of a help file in a scroller, lets the user
// pick links by keyboard, by typing the start of a link's text or with the
// mouse, follows them and goes back through the topics seen. Wrapping and
// link placing belong to THelpTopic; the viewer only draws from its state.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "helpfile/HelpFile.h"
#include "tv/Lists.h"
#include "ui/Commands.h"

namespace quillon {

class THelpViewer : public tv::TScroller {
 public:
  static constexpr int kHistorySize = 50;
  static constexpr size_t kMaxSearch = 200;
  static constexpr size_t kSearchCompare = 20;  // characters compared with link texts
  static constexpr int kLimitX = 78;            // horizontal scroll range

  struct HistoryEntry {
    uint16_t context = 0;
    uint16_t selected = 0;  // 0: the entry holds no topic
  };

  // file is not owned and must outlive the viewer.
  THelpViewer(const tv::TRect& bounds, tv::TScrollBar* hScrollBar, tv::TScrollBar* vScrollBar, THelpFile* file,
              uint16_t context);

  void draw() override;
  void handleEvent(tv::TEvent& event) override;
  void changeBounds(const tv::TRect& bounds) override;
  const tv::TPalette& getPalette() const override;

  void switchToTopic(uint16_t context);
  void goBack();
  void makeSelectVisible();

  // State, for the owner and for tests.
  uint16_t currentContext() const { return history_[0].context; }
  int selected() const { return selected_; }
  const std::string& searchText() const { return search_; }
  const THelpTopic& topic() const { return *topic_; }
  const HistoryEntry& historyEntry(int i) const { return history_[i]; }
  int linkCount() const { return topic_->getNumCrossRefs(); }

  // Told the new context number whenever the shown topic changes
  // (following a link, the index, help on help, going back).
  std::function<void(uint16_t context)> onTopicChanged;

  // Translates colour marks 0..F into attribute colours.
  std::array<uint8_t, 16> colorMap{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

 private:
  // A link as drawn: display line from 1, display column from 0 with the
  // invisible characters of colour marks before it taken off.
  struct LinkSpot {
    int line = 0;
    int column = 0;
    int length = 0;
    uint16_t ref = 0;
  };

  void loadTopic(uint16_t context);
  void showNewTopic();
  const std::vector<LinkSpot>& linkSpots();
  void releaseTopicState();
  void selectLink(int link);
  void followLink(int link);
  int linkAt(tv::TPoint local);
  // The shown text of a link; all is the topic's whole text.
  std::string linkText(const std::string& all, int link) const;
  void search();
  void topicChanged();

  THelpFile* file_;
  std::unique_ptr<THelpTopic> topic_;
  int selected_ = 0;
  std::array<HistoryEntry, kHistorySize> history_{};
  std::string search_;
  std::vector<LinkSpot> spots_;
  int spotsWidth_ = -1;  // width the cache was computed for; -1: empty
};

}  // namespace quillon
