#pragma once
// Controls that enable or disable themselves from a master check box of
// the same dialog, and the plain group box that frames related controls.

#include <type_traits>
#include <utility>

#include "tv/Controls.h"
#include "ui/Commands.h"

namespace quillon {

class TMasterCheckBoxes : public tv::TCheckBoxes {
 public:
  // `mask` selects the item(s) whose tick enables the dependents.
  TMasterCheckBoxes(const tv::TRect& bounds, std::vector<std::string> strings, uint32_t mask = 1)
      : tv::TCheckBoxes(bounds, std::move(strings)), mask(mask) {}
  void press(int item) override {
    tv::TCheckBoxes::press(item);
    broadcastValue();
  }
  bool ticked() const { return (value & mask) != 0; }
  // Tells the dependents; the dialog calls it once when it is built.
  void broadcastValue() {
    if (owner) tv::message(owner, tv::evBroadcast, cmMasterChanged, this);
  }
  uint32_t mask;
};

// Any control that follows a master: enabled while the master is ticked.
template <class Base>
class TDependent : public Base {
 public:
  template <class... Args>
  explicit TDependent(TMasterCheckBoxes* master, Args&&... args) : Base(std::forward<Args>(args)...), master_(master) {
    this->eventMask |= tv::evBroadcast;
  }
  void handleEvent(tv::TEvent& event) override {
    if (event.what == tv::evBroadcast && event.message.command == cmMasterChanged && event.message.infoPtr == master_) {
      follow(master_->ticked());
      return;  // the other dependents need the broadcast too
    }
    Base::handleEvent(event);
  }
  void follow(bool enable) {
    if constexpr (std::is_base_of_v<tv::TCluster, Base>) {
      // A cluster draws from its items' states, so its items are greyed as well.
      if (enable && greyed_) this->setButtonState(savedMask_, true);
      if (!enable && !greyed_) {
        this->setState(tv::sfDisabled, true);
        savedMask_ = this->enableMask;
        this->setButtonState(0xFFFFFFFFu, false);
      }
      greyed_ = !enable;
    }
    this->setState(tv::sfDisabled, !enable);
    this->drawView();
  }
  void shutDown() override {
    master_ = nullptr;
    Base::shutDown();
  }

 private:
  TMasterCheckBoxes* master_;
  uint32_t savedMask_ = 0;
  bool greyed_ = false;
};

// A frame drawn one cell outside the given bounds, grouping the controls
// inside them. Where a side falls on the dialog's own frame, only the
// horizontal lines are drawn, joined to that frame: a pair of separators.
class TGroupBox : public tv::TView {
 public:
  explicit TGroupBox(const tv::TRect& inner);
  void draw() override;
  const tv::TPalette& getPalette() const override;
};

}  // namespace quillon
