#pragma once
// A pocket calculator: the arithmetic as a plain value, and a dialog-style
// window with a display and a pad of buttons for keys and mouse.

#include <string>

#include "app/accessories/AccessoryWindow.h"
#include "tv/Window.h"

namespace quillon {

// Left-to-right arithmetic as on a pocket calculator: "2 + 3 * 4 =" is 20.
class CalculatorEngine {
 public:
  static constexpr int maxDigits = 15;
  static constexpr int maxLength = 18;  // what the display shows
  // Takes one key: "0"-"9", "." or ",", "+", "-", "*", "/", "=" or Enter
  // (13), "%", "_" (change sign), Backspace (8), "C" (clear). Returns false
  // for keys it does not know.
  bool press(char key);
  const std::string& display() const { return display_; }
  bool failed() const { return error_; }
  char pendingOperator() const { return pending_; }
  void clear();

 private:
  double value() const;
  void show(double v);
  void applyPending();

  std::string display_ = "0";
  double accumulator_ = 0;
  char pending_ = 0;   // operator waiting for its second operand
  bool fresh_ = true;  // the next digit starts a new number
  bool error_ = false;
};

class TCalculatorView : public tv::TView {
 public:
  explicit TCalculatorView(const tv::TRect& bounds);
  void draw() override;
  void handleEvent(tv::TEvent& event) override;
  CalculatorEngine& engine() { return engine_; }
  // The key of the button under a point local to the view; 0 for none.
  char buttonAt(tv::TPoint p) const;

  static constexpr int width = 25, height = 12;

 private:
  bool press(char key);
  CalculatorEngine engine_;
  char lastKey_ = 0;  // drawn pressed until the next key
};

class TCalculatorWindow : public tv::TDialog, public AccessoryWindow {
 public:
  explicit TCalculatorWindow(tv::TPoint at);
  AccessoryKind accessoryKind() const override { return AccessoryKind::calculator; }
  TCalculatorView* view() { return view_; }

 private:
  TCalculatorView* view_;
};

}  // namespace quillon
