/*
 * Implements a pocket calculator. The display string is the operand being typed; an accumulator
 * and a pending operator carry out left-to-right arithmetic. press turns each key into either an
 * edit of the display or an operation through applyPending and show, and fresh_ marks that the
 * display holds a result the next digit replaces. TCalculatorView maps clicks and keystrokes to
 * engine keys and remembers the last key so its button is drawn pressed. TCalculatorWindow only
 * hosts the view.
 */
#include "app/accessories/Calculator.h"

#include <charconv>
#include <cmath>

namespace quillon {

using namespace tv;

// ---- CalculatorEngine ------------------------------------------------------

void CalculatorEngine::clear() {
  display_ = "0";
  accumulator_ = 0;
  pending_ = 0;
  fresh_ = true;
  error_ = false;
}

double CalculatorEngine::value() const {
  // from_chars, not strtod: the display always uses "." whatever the locale.
  double v = 0;
  const char* first = display_.data();
  const char* last = first + display_.size();
  // A leading minus sign is split off, the rest is parsed, and the result is negated. A display
  // that fails to parse reads as 0.
  if (first != last && *first == '-') {
    double m = 0;
    std::from_chars(first + 1, last, m);
    return -m;
  }
  std::from_chars(first, last, v);
  return v;
}

void CalculatorEngine::show(double v) {
  if (!std::isfinite(v)) {
    display_ = "Error";
    error_ = true;
    pending_ = 0;
    fresh_ = true;
    return;
  }
  if (v == 0) v = 0;  // no "-0"
  // Fewer digits rather than a number cut off at the display's edge.
  char buf[40];
  // Tries from 15 significant digits down and keeps the first string that fits in 18 characters.
  // For example, 3.333…e-21 needs 20 characters at 15 digits and 19 at 14, so it ends at 13
  // digits: "3.333333333333e-21".
  for (int digits = maxDigits; digits > 0; --digits) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    display_.assign(buf, r.ptr);
    if (static_cast<int>(display_.size()) <= maxLength) break;
  }
}

void CalculatorEngine::applyPending() {
  // With no pending operator, the display value simply becomes the result. Division by zero yields
  // NaN, which show turns into Error.
  double a = accumulator_, b = value(), r = 0;
  switch (pending_) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    case '/':
      if (b == 0)
        r = NAN;
      else
        r = a / b;
      break;
    default: r = b; break;
  }
  show(r);
  // The accumulator is re-read from the shown text, so the next step continues with the rounded
  // value that is displayed. After an error it is reset to 0.
  accumulator_ = error_ ? 0 : value();
}

bool CalculatorEngine::press(char key) {
  // Folds the key aliases into one form. The view's lastKey_ mapping repeats this folding.
  if (key == 'c') key = 'C';
  if (key == ',') key = '.';
  if (key == '\r') key = '=';
  bool digit = key >= '0' && key <= '9';
  // While in error, a digit, '.', C or Backspace clears the error and is then handled normally.
  // Operators, =, % and _ are swallowed by returning true. Any other key returns false.
  if (error_) {
    // Only a new number or a clear leaves the error.
    if (digit || key == '.' || key == 'C' || key == 8)
      clear();
    else
      return std::string("+-*/=%_").find(key) != std::string::npos;
  }
  if (digit) {
    // fresh_ means the display holds a result, so the first digit replaces it instead of being
    // appended.
    if (fresh_) {
      display_ = "0";
      fresh_ = false;
    }
    // Counts only digits, so the 15-digit limit ignores the sign and the decimal point.
    int digits = 0;
    for (char c : display_) digits += c >= '0' && c <= '9';
    // A lone zero is replaced by the digit, and "-0" keeps its sign.
    if (display_ == "0")
      display_ = std::string(1, key);
    else if (display_ == "-0")
      display_ = std::string("-") + key;
    else if (digits < maxDigits)
      display_ += key;
    return true;
  }
  switch (key) {
    case '.':
      if (fresh_) {
        display_ = "0.";
        fresh_ = false;
      } else if (display_.find('.') == std::string::npos) {
        display_ += '.';
      }
      return true;
    case '+':
    case '-':
    case '*':
    case '/':
      // A new number after an operator works out the step so far, so "2 + 3 *" shows 5. A second
      // operator with no number between simply replaces the pending one. Without a pending
      // operator, the display becomes the accumulator.
      if (pending_ && !fresh_)
        applyPending();
      else if (!pending_)
        accumulator_ = value();
      // show clears pending_ on error, so the operator is dropped in that case.
      if (!error_) pending_ = key;
      fresh_ = true;
      return true;
    case '=':
      if (pending_) {
        applyPending();
        // Clearing the operator makes a repeated = leave the display unchanged.
        pending_ = 0;
      }
      fresh_ = true;
      return true;
    case '%': {
      double v = value();
      // After + or -, the percentage is taken of the accumulator: "200 + 10 %" shows 20, and =
      // then gives 220. Otherwise the value is divided by 100: "50 * 10 %" shows 0.1, and = gives
      // 5.
      if (pending_ == '+' || pending_ == '-')
        v = accumulator_ * v / 100;
      else
        v /= 100;
      show(v);
      fresh_ = true;
      return true;
    }
    case '_':
      // Zero keeps no sign. Other values, results included, flip sign without touching fresh_.
      if (display_ == "0" || display_ == "0.") return true;
      if (display_[0] == '-')
        display_.erase(0, 1);
      else
        display_.insert(0, 1, '-');
      return true;
    case 8:
      // Backspace edits only a number being typed, never a result. "-5" becomes "-", which then
      // resets to "0".
      if (!fresh_) {
        display_.pop_back();
        if (display_.empty() || display_ == "-") display_ = "0";
      }
      return true;
    case 'C': clear(); return true;
    default: return false;
  }
}

// ---- TCalculatorView -------------------------------------------------------

namespace {

struct PadButton {
  const char* label;
  char key;
};

// Five rows of four buttons under the display.
constexpr PadButton pad[5][4] = {
    {{"C", 'C'}, {"\x1B", 8}, {"\xF1", '_'}, {"/", '/'}}, {{"7", '7'}, {"8", '8'}, {"9", '9'}, {"*", '*'}},
    {{"4", '4'}, {"5", '5'}, {"6", '6'}, {"-", '-'}},     {{"1", '1'}, {"2", '2'}, {"3", '3'}, {"+", '+'}},
    {{"0", '0'}, {".", '.'}, {"%", '%'}, {"=", '='}},
};
constexpr int padTop = 2, buttonWidth = 5, buttonStep = 6, padLeft = 1;

// Dialog palette entries used for the parts of the calculator.
constexpr uint8_t cBack = 6, cDisplay = 19, cButton = 10, cButtonPressed = 12, cShadow = 15;

}  // namespace

TCalculatorView::TCalculatorView(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  eventMask |= evMouseDown;
  helpCtx = hcCalculator;
}

char TCalculatorView::buttonAt(TPoint p) const {
  // Shadow lines and the gap column after each button hit nothing. For example, (8, 4) is row 1,
  // column 1, offset 1, which is the 8 button.
  if (p.y < padTop || (p.y - padTop) % 2 != 0) return 0;
  int row = (p.y - padTop) / 2;
  if (row >= 5 || p.x < padLeft) return 0;
  int col = (p.x - padLeft) / buttonStep;
  if (col >= 4 || (p.x - padLeft) % buttonStep >= buttonWidth) return 0;
  return pad[row][col].key;
}

void TCalculatorView::draw() {
  uint8_t back = mapColor(cBack);
  TDrawBuffer blank;
  blank.moveChar(0, ' ', back, size.x);
  for (int y = 0; y < size.y; ++y) writeLine(0, y, size.x, 1, blank);

  // Display: the pending operator at its left, the number right-aligned.
  TDrawBuffer d;
  d.moveChar(0, ' ', back, size.x);
  int dw = size.x - 2;
  d.moveChar(1, ' ', mapColor(cDisplay), dw);
  std::string text = engine_.display();
  // The text is cut to leave room for the operator at column 2. It ends one column inside the
  // display field's right end.
  if (static_cast<int>(text.size()) > dw - 4) text = text.substr(0, dw - 4);
  d.moveStr(1 + dw - 1 - static_cast<int>(text.size()), text, mapColor(cDisplay));
  if (char op = engine_.pendingOperator()) d.putChar(2, op);
  writeLine(0, 0, size.x, 1, d);

  uint8_t shadow = mapColor(cShadow);
  for (int row = 0; row < 5; ++row) {
    TDrawBuffer top, bottom;
    top.moveChar(0, ' ', back, size.x);
    bottom.moveChar(0, ' ', back, size.x);
    for (int col = 0; col < 4; ++col) {
      const PadButton& b = pad[row][col];
      int x = padLeft + col * buttonStep;
      // The button whose key was pressed last is drawn in the pressed colour.
      uint8_t c = mapColor(b.key == lastKey_ ? cButtonPressed : cButton);
      top.moveChar(x, ' ', c, buttonWidth);
      top.moveStr(x + buttonWidth / 2, b.label, c);
      // Each button gets a shadow character to its right and a shadow row below it, shifted one
      // column.
      top.moveChar(x + buttonWidth, '\xDC', shadow, 1);
      bottom.moveChar(x + 1, '\xDF', shadow, buttonWidth);
    }
    writeLine(0, padTop + row * 2, size.x, 1, top);
    writeLine(0, padTop + row * 2 + 1, size.x, 1, bottom);
  }
}

bool TCalculatorView::press(char key) {
  if (!engine_.press(key)) return false;
  // Stores the key in the engine's folded form, so it matches the key in the pad table.
  lastKey_ = key == '\r' ? '=' : (key == 'c' ? 'C' : (key == ',' ? '.' : key));
  drawView();
  return true;
}

void TCalculatorView::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown) {
    if (char key = buttonAt(makeLocal(event.mouse.where))) {
      press(key);
      clearEvent(event);
    }
  } else if (event.what == evKeyDown) {
    uint16_t code = event.keyDown.keyCode;
    char key = static_cast<char>(event.keyDown.charCode());
    // Esc and Del clear, Backspace becomes 8, and Enter becomes =. Keys without a character are
    // left for the window, as are keys the engine refuses.
    if (code == kbEsc || code == kbDel)
      key = 'C';
    else if (code == kbBack)
      key = 8;
    else if (code == kbEnter)
      key = '=';
    else if (event.keyDown.charCode() == 0)
      return;
    if (press(key)) clearEvent(event);
  }
}

// ---- TCalculatorWindow -----------------------------------------------------

TCalculatorWindow::TCalculatorWindow(TPoint at)
    : TDialog(TRect(at.x, at.y, at.x + TCalculatorView::width + 2, at.y + TCalculatorView::height + 2), "Calculator") {
  helpCtx = hcCalculator;
  view_ = new TCalculatorView(TRect(1, 1, 1 + TCalculatorView::width, 1 + TCalculatorView::height));
  insert(view_);
}

}  // namespace quillon
