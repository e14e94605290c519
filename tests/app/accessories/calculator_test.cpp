// The calculator driven by keys: the arithmetic a user types, and the
// window on the desktop answering keys and mouse clicks.

#include <gtest/gtest.h>

#include "app/accessories/Calculator.h"
#include "tv/Fixture.h"

namespace quillon {
namespace {

using namespace tv;

// Types a line of characters into a calculator view; "<" stands for
// Backspace and "!" for Esc.
std::string typeInto(TCalculatorView& view, const std::string& keys) {
  for (char c : keys) {
    TEvent e = c == '<' ? TEvent::key(kbBack) : c == '!' ? TEvent::key(kbEsc) : TEvent::key(static_cast<uint8_t>(c));
    view.handleEvent(e);
    EXPECT_EQ(e.what, evNothing) << "key not taken: " << c;
  }
  return view.engine().display();
}

TEST(Calculator, KeysGiveTheResultsOfAPocketCalculator) {
  struct Case {
    const char* keys;
    const char* display;
  } cases[] = {
      {"12+7=", "19"},
      {"2+3*4=", "20"},            // left to right, as typed
      {"1+2+", "3"},               // an operator shows the running result
      {"10/4=", "2.5"},
      {"0.1+0.2=", "0.3"},         // no binary noise in the display
      {"1,5*2=", "3"},             // a comma is a decimal point too
      {"1.2.3", "1.23"},           // a second point is ignored
      {"5+=", "10"},               // no second operand: the first again
      {"6-*2=", "12"},             // a second operator replaces the first
      {"200+10%=", "220"},         // percent of the first operand
      {"3_*2=", "-6"},             // change of sign
      {"123<", "12"},
      {"7<<", "0"},
      {"7+!2=", "2"},              // Esc clears everything
      {"1/0=", "Error"},
      {"1/0=+5", "5"},             // a new number leaves the error
      {"1234567890123456789", "123456789012345"},
      {"99999999*99999999=", "9.9999998e+15"},
      {"123456789012345*123456789012345=", "1.524157875324e+28"},  // rounded to fit
      {"123456789012345*123456789012345=_", "-1.524157875324e+28"},
      {"2=3", "3"},                // after "=" a digit starts anew
  };
  for (const auto& c : cases) {
    TCalculatorView view(TRect(0, 0, TCalculatorView::width, TCalculatorView::height));
    EXPECT_EQ(typeInto(view, c.keys), c.display) << c.keys;
  }
}

TEST(Calculator, OtherKeysPassOn) {
  TCalculatorView view(TRect(0, 0, TCalculatorView::width, TCalculatorView::height));
  for (uint16_t k : {uint16_t(kbTab), uint16_t('q'), uint16_t(kbAltX), uint16_t(kbF1)}) {
    TEvent e = TEvent::key(k);
    view.handleEvent(e);
    EXPECT_EQ(e.what, evKeyDown) << k;
  }
}

struct CalculatorOnDesk : tvtest::Fixture {};

TEST_F(CalculatorOnDesk, TypedAndClickedSumsShowInTheDisplay) {
  auto* w = static_cast<TCalculatorWindow*>(
      app->insertWindow(newAccessoryWindow(AccessoryKind::calculator, TProgram::deskTop->getExtent())));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(app->currentHelpCtx(), hcCalculator);
  // Screen position of a button of the pad.
  auto button = [&](char key) {
    TCalculatorView* v = w->view();
    for (int y = 0; y < v->size.y; ++y)
      for (int x = 0; x < v->size.x; ++x)
        if (v->buttonAt({x, y}) == key) return v->makeGlobal({x, y});
    ADD_FAILURE() << "no button " << key;
    return TPoint{};
  };
  drv.keys("12*3");
  drv.click(button('+'));
  drv.click(button('7'));
  drv.click(button('='));
  run();
  EXPECT_EQ(w->view()->engine().display(), "43");
  EXPECT_TRUE(drv.find(" 43 ")) << "display not redrawn";
}

}  // namespace
}  // namespace quillon
