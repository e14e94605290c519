// The help viewer and its window on a headless screen: keys, mouse and
// commands go in, characters and attributes of the cells come out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "helpfile/HelpTestSupport.h"
#include "helpfile/ui/HelpViewer.h"
#include "helpfile/ui/HelpWindow.h"
#include "tv/HeadlessDriver.h"
#include "tv/Program.h"

namespace quillon {
namespace {

using namespace tv;
using testing::TopicEntry;

// Desktop help colours from the standard colour palette.
constexpr uint8_t kNormal = 0x30, kLink = 0x3E, kSelected = 0x1E;

// A topic from paragraphs in which "{text|ref}" marks a link to ref.
THelpTopic page(const std::vector<std::string>& marked, bool wrap = true) {
  // base counts the text of earlier paragraphs, so each offset is 1-based into the whole topic.
  // For example, "x {one|2}" gives the text "x one" and the link {ref 2, offset 3, length 3}.
  THelpTopic t;
  std::vector<TCrossRef> refs;
  size_t base = 0;
  for (const std::string& m : marked) {
    std::string text;
    for (size_t i = 0; i < m.size(); ++i) {
      if (m[i] != '{') {
        text += m[i];
        continue;
      }
      // The label runs from after '{' to the bar, and the reference number from after the bar to
      // '}'.
      const size_t bar = m.find('|', i), close = m.find('}', i);
      const std::string label = m.substr(i + 1, bar - i - 1);
      TCrossRef r;
      r.offset = static_cast<uint16_t>(base + text.size() + 1);
      r.length = static_cast<uint8_t>(label.size());
      r.ref = static_cast<uint16_t>(std::stoul(m.substr(bar + 1, close - bar - 1)));
      refs.push_back(r);
      text += label;
      // Setting i to the '}' lets the loop's ++i step past it.
      i = close;
    }
    base += text.size();
    t.addParagraph(TParagraph{wrap, text});
  }
  t.setNumCrossRefs(static_cast<int>(refs.size()));
  for (size_t i = 0; i < refs.size(); ++i) t.setCrossRef(static_cast<int>(i) + 1, refs[i]);
  return t;
}

TopicEntry entry(uint16_t ctx, THelpTopic t) { return TopicEntry{{ctx}, std::move(t)}; }

class HelpViewerTest : public ::testing::Test {
 public:
  // Clears the remembered bounds, so each test starts with the desktop window at its default
  // place.
  void SetUp() override {
    setRememberedHelpBounds(std::nullopt);
    app = std::make_unique<TApplication>(drv);
  }
  void TearDown() override { app.reset(); }

  // A newly read file must not be marked modified, which shows that reading alone changes nothing.
  void load(const std::vector<TopicEntry>& entries) {
    file = std::make_unique<THelpFile>(std::make_unique<MemoryStream>(testing::writeHelpFile(entries)));
    ASSERT_FALSE(file->modified());
  }
  THelpViewer* open(uint16_t ctx, HelpPresentation p = HelpPresentation::Desktop) {
    window = openHelpWindow(file.get(), ctx, p);
    // Only the dialog form is inserted by the test.
    if (p == HelpPresentation::Dialog) TProgram::deskTop->insert(window);
    viewer = window->viewer();
    app->paint();
    return viewer;
  }
  // Events queued on the driver are handled, then the screen is repainted, so row() and attr() see
  // the result.
  void run() {
    app->processEvents();
    app->paint();
  }
  void key(uint16_t code, int times = 1) {
    for (int i = 0; i < times; ++i) drv.key(code);
    run();
  }
  void type(const std::string& s) {
    drv.keys(s);
    run();
  }
  void command(uint16_t cmd) {
    drv.command(cmd);
    run();
  }
  // The viewer's top-left cell in screen coordinates; row, attr and find all count from it.
  TPoint origin() const { return viewer->makeGlobal({0, 0}); }
  std::string row(int y) const { return drv.text(origin().x, origin().y + y, viewer->size.x); }
  uint8_t attr(int x, int y) const { return drv.attr(origin().x + x, origin().y + y); }
  // Position of text within the viewer, or {-1,-1}.
  TPoint find(const std::string& s) const {
    for (int y = 0; y < viewer->size.y; ++y) {
      size_t x = row(y).find(s);
      if (x != std::string::npos) return {static_cast<int>(x), y};
    }
    return {-1, -1};
  }
  uint8_t attrOf(const std::string& s) const {
    TPoint p = find(s);
    EXPECT_GE(p.x, 0) << "not shown: " << s;
    // A missing text gives 0 after the failure is recorded, so callers need no check of their own.
    return p.x < 0 ? 0 : attr(p.x, p.y);
  }

  // An 80×25 headless screen; the window sizes expected below depend on it.
  HeadlessDriver drv{80, 25};
  std::unique_ptr<THelpFile> file;
  std::unique_ptr<TApplication> app;
  THelpWindow* window = nullptr;
  THelpViewer* viewer = nullptr;
};

// ---------------------------------------------------------------- drawing

TEST_F(HelpViewerTest, ColourMarkColoursFollowingLinesUntilReset) {
  std::vector<std::string> lines = {"#4Red start\r", "still red\r", "red#! plain\r"};
  for (int i = 0; i < 30; ++i) lines.push_back("filler\r");
  lines.push_back("#2green\r");
  load({entry(1, page(lines))});
  open(1);

  // The mark keeps the normal background and replaces the foreground with 4: 0x30 becomes 0x34.
  const uint8_t red = (kNormal & 0xF0) | 4;
  EXPECT_EQ(row(0).substr(0, 9), "Red start");
  EXPECT_EQ(attr(0, 0), red);
  EXPECT_EQ(attr(0, 1), red);
  EXPECT_EQ(attr(0, 2), red);
  EXPECT_EQ(row(2).substr(0, 9), "red plain");
  // Column 4 of "red plain" is the 'p', the first character after the "#!" reset.
  EXPECT_EQ(attr(4, 2), kNormal);
  // Blanks past a line's end keep the normal colour.
  EXPECT_EQ(attr(20, 0), kNormal);

  // A mark above the visible rows still colours them.
  std::vector<std::string> many = {"#4top\r", "a\r", "b\r"};
  for (int i = 0; i < 30; ++i) many.push_back("more\r");
  load({entry(1, page(many))});
  open(1);
  // Scrolls two lines down, so the "#4" line is above the window while row 0 shows "b".
  viewer->scrollTo(0, 2);
  app->paint();
  EXPECT_EQ(row(0).substr(0, 1), "b");
  EXPECT_EQ(attr(0, 0), red);
}

TEST_F(HelpViewerTest, MarksAreHiddenButNotAppliedInMonochromeModes) {
  load({entry(1, page({"#4Red\r"}))});
  for (TColourMode mode : {apBlackWhite, apMonochrome}) {
    app->setScreenMode(mode);
    open(1);
    const uint8_t normal = viewer->mapColor(1);
    EXPECT_EQ(row(0).substr(0, 4), "Red ") << mode;
    EXPECT_EQ(attr(0, 0), normal) << mode;
    window->close();
    run();
  }
}

// "##" shows as one '#'; a '#' that starts no mark is shown as it stands.
TEST_F(HelpViewerTest, HashSignsThatAreNoMarksAreShown) {
  load({entry(1, page({"a##b # c #x d#\r"}))});
  open(1);
  EXPECT_EQ(row(0).substr(0, 14), "a#b # c #x d# ");
}

// Link offsets count the raw text, so "one" at raw column 7 is drawn at column 4 once the two mark
// bytes and one byte of "##" are hidden. Column 7 is the blank after it, which keeps the mark's
// colour.
TEST_F(HelpViewerTest, LinksAreDrawnShiftedPastHiddenMarks) {
  load({entry(1, page({"#4ab## {one|2} {two|3}\r"}))});
  open(1);
  // Displayed: "ab# one two"; link 1 selected.
  EXPECT_EQ(row(0).substr(0, 11), "ab# one two");
  EXPECT_EQ(attr(4, 0), kSelected);
  EXPECT_EQ(attr(6, 0), kSelected);
  EXPECT_EQ(attr(7, 0), (kNormal & 0xF0) | 4);
  EXPECT_EQ(attr(8, 0), kLink);
  EXPECT_EQ(attr(10, 0), kLink);
}

TEST_F(HelpViewerTest, PresentationsMapTheirColours) {
  struct Case {
    HelpPresentation p;
    uint8_t normal, link, selected;
  } cases[] = {{HelpPresentation::Desktop, 0x30, 0x3E, 0x1E}, {HelpPresentation::Dialog, 0x70, 0x7E, 0x1E}};
  load({entry(1, page({"x {one|2} {two|3}\r"}))});
  for (const Case& c : cases) {
    open(1, c.p);
    EXPECT_EQ(attrOf("x "), c.normal);
    EXPECT_EQ(attrOf("one"), c.selected);
    EXPECT_EQ(attrOf("two"), c.link);
    window->close();
    run();
  }
}

// When normal text and links map to the same colour, links are drawn as 0x0F and the selected link
// as the normal colour with its nibbles swapped.
TEST_F(HelpViewerTest, MonochromeDrawsBrightAndReversedLinks) {
  load({entry(1, page({"x {one|2} {two|3}\r"}))});
  // The monochrome screen: its palette makes normal text and links alike.
  app->setScreenMode(apMonochrome);
  open(1);
  const uint8_t normal = viewer->mapColor(1);
  ASSERT_EQ(normal, viewer->mapColor(2));
  EXPECT_EQ(attrOf("x "), normal);
  EXPECT_EQ(attrOf("two"), 0x0F);
  EXPECT_EQ(attrOf("one"), static_cast<uint8_t>((normal << 4) | (normal >> 4)));
  window->close();
  run();

  // A colour palette whose three viewer colours are equal.
  app.reset();
  // Palette entries are numbered from 1, hence the − 1. The static is built on the first call
  // only.
  struct GrayApp : TApplication {
    using TApplication::TApplication;
    const TPalette& getPalette() const override {
      static const TPalette p = [this] {
        TPalette q = TApplication::getPalette();
        q[57 - 1] = q[21 - 1] = q[13 - 1] = 0x07;
        return q;
      }();
      return p;
    }
  };
  app = std::make_unique<GrayApp>(drv);
  open(1);
  EXPECT_EQ(attrOf("x "), 0x07);
  EXPECT_EQ(attrOf("two"), 0x0F);
  // 0x70 is 0x07 with its nibbles swapped, as in the monochrome case.
  EXPECT_EQ(attrOf("one"), 0x70);
}

TEST_F(HelpViewerTest, LongWordRunsToNextBlankUpToEighty) {
  std::string word60, word100;
  for (int i = 0; i < 60; ++i) word60 += static_cast<char>('a' + i % 26);
  for (int i = 0; i < 100; ++i) word100 += static_cast<char>('A' + i % 26);
  load({entry(1, page({word60 + " tail\r"})), entry(2, page({word100 + " end\r"}))});
  open(1);
  ASSERT_LT(viewer->size.x, 60);
  EXPECT_EQ(row(0), word60.substr(0, viewer->size.x));
  EXPECT_EQ(row(1).substr(0, 5), "tail ");
  // Scrolled right, the rest of the word is on the same line.
  viewer->scrollTo(30, 0);
  app->paint();
  EXPECT_EQ(row(0).substr(0, 30), word60.substr(30, 30));

  viewer->switchToTopic(2);
  app->paint();
  EXPECT_EQ(row(0), word100.substr(0, viewer->size.x));
  EXPECT_EQ(row(1).substr(0, 20), word100.substr(80, 20));
}

// The default viewer is 48 wide: nine 5-character words take 45, and "jjjj " would reach 50. At
// 28, "aaaa…eeee " takes 25, so "ffff " must move down.
TEST_F(HelpViewerTest, ResizingRewrapsTheTopic) {
  load({entry(1, page({"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm\r"}))});
  open(1);
  EXPECT_EQ(row(1).substr(0, 4), "jjjj");
  window->growTo(30, 18);
  app->paint();
  EXPECT_EQ(viewer->size.x, 28);
  EXPECT_EQ(viewer->topic().width(), 28);
  EXPECT_EQ(row(0).substr(0, 24), "aaaa bbbb cccc dddd eeee");
  EXPECT_EQ(row(1).substr(0, 4), "ffff");
}

// Missing contexts (500, 777) and an empty topic each show their own message, and neither
// placeholder has links. Below, Enter follows "gone", Alt+F1 returns, and Tab then Enter follows
// "empty".
TEST_F(HelpViewerTest, MissingAndEmptyTopicsShowTheirTexts) {
  load({entry(1, page({"{gone|500} {empty|2}\r"})), entry(2, THelpTopic{})});
  struct Case {
    uint16_t ctx;
    const char* text;
  } cases[] = {{500, " No help for this topic link."}, {2, " This helppage is empty."}, {777, " No help for this topic link."}};
  for (const Case& c : cases) {
    open(c.ctx);
    EXPECT_EQ(row(1).substr(0, std::string(c.text).size()), c.text) << c.ctx;
    EXPECT_EQ(viewer->linkCount(), 0);
    window->close();
    run();
  }
  // Reached by following links, too.
  open(1);
  key(kbEnter);
  EXPECT_EQ(row(1).substr(0, 29), " No help for this topic link.");
  key(kbAltF1);
  key(kbTab);
  key(kbEnter);
  EXPECT_EQ(row(1).substr(0, 24), " This helppage is empty.");
}

// ---------------------------------------------------------------- links

TEST_F(HelpViewerTest, TabAndShiftTabWrapAround) {
  std::vector<std::string> lines = {"{first|2} {second|3}\r"};
  for (int i = 0; i < 40; ++i) lines.push_back("filler\r");
  lines.push_back("{last|4}\r");
  load({entry(1, page(lines))});
  open(1);
  EXPECT_EQ(viewer->selected(), 1);
  key(kbShiftTab);
  EXPECT_EQ(viewer->selected(), 3);
  // Made visible: the last line is on screen, selected.
  EXPECT_EQ(attrOf("last"), kSelected);
  EXPECT_GT(viewer->delta.y, 0);
  key(kbTab);
  EXPECT_EQ(viewer->selected(), 1);
  EXPECT_EQ(viewer->delta.y, 0);
  EXPECT_EQ(attrOf("first"), kSelected);
  key(kbTab);
  EXPECT_EQ(viewer->selected(), 2);
  // From link 2, two steps back pass link 1 and wrap to link 3.
  key(kbShiftTab, 2);
  EXPECT_EQ(viewer->selected(), 3);
  // Scroll keys reach the scroll bars and move the text.
  key(kbCtrlPgUp);
  EXPECT_EQ(viewer->delta.y, 0);
  key(kbDown);
  EXPECT_EQ(viewer->delta.y, 1);
  EXPECT_EQ(row(0).substr(0, 6), "filler");
}

// Without links, Tab, typing and Enter change neither the topic, nor the search text, nor the
// focus.
TEST_F(HelpViewerTest, KeysForLinksDoNothingWithoutLinks) {
  load({entry(1, page({"no links here\r"}))});
  open(1);
  key(kbTab);
  type("no");
  key(kbEnter);
  EXPECT_EQ(viewer->currentContext(), 1);
  EXPECT_EQ(viewer->searchText(), "");
  EXPECT_EQ(TProgram::deskTop->current, window);  // Tab did not leave the viewer either
}

TEST_F(HelpViewerTest, TypingSelectsTheLinkSortingBeforeTheText) {
  load({entry(1, page({"{Apple|2} {Banana|3} {Cherry|4} {Band|5}\r"}))});
  open(1);
  struct Case {
    const char* typed;
    int selected;
  } cases[] = {
      {"b", 2},       // exact prefix: the first that matches stays
      {"BAND", 4},    // Banana sorts before it; Band matches exactly after it
      {"bz", 4},      // no exact match: the last one sorting before
      {"apz", 1},     //
      {"zzz", 4},     // all sort before: the last
      {"0", 0},       // nothing sorts before
      {"c\xFF", 3},   // not a typed character: ignored
  };
  // Del clears the search text before each case, so the cases do not build on each other.
  for (const Case& c : cases) {
    key(kbDel);
    type(c.typed);
    EXPECT_EQ(viewer->selected(), c.selected) << c.typed;
  }
  // Backspace searches again with the shorter text.
  key(kbDel);
  type("bz");
  EXPECT_EQ(viewer->selected(), 4);
  key(kbBack);
  EXPECT_EQ(viewer->searchText(), "b");
  EXPECT_EQ(viewer->selected(), 2);
  // The last matched character of the selected link is set off.
  TPoint p = find("Banana");
  EXPECT_EQ(attr(p.x, p.y), kLink);
  EXPECT_EQ(attr(p.x + 1, p.y), kSelected);
  // Tab clears the search text.
  key(kbTab);
  EXPECT_EQ(viewer->searchText(), "");
  EXPECT_EQ(viewer->selected(), 3);
}

// A single click only selects. The two clicks at g after the clock moves on are a double click and
// follow the link. seen records 2 from Enter, 1 from going back and 3 from the double click.
TEST_F(HelpViewerTest, EnterAndDoubleClickFollowAClickSelects) {
  load({entry(1, page({"{to two|2} {to three|3}\r"})), entry(2, page({"Topic two\r"})),
        entry(3, page({"Topic three\r"}))});
  open(1);
  std::vector<uint16_t> seen;
  viewer->onTopicChanged = [&](uint16_t ctx) { seen.push_back(ctx); };
  key(kbEnter);
  EXPECT_EQ(viewer->currentContext(), 2);
  EXPECT_NE(find("Topic two").x, -1);
  key(kbAltF1);
  EXPECT_EQ(viewer->currentContext(), 1);

  TPoint three = find("to three");
  TPoint g = origin() + three + TPoint{3, 0};
  drv.click(g);
  run();
  EXPECT_EQ(viewer->currentContext(), 1);
  EXPECT_EQ(viewer->selected(), 2);
  // A click beside the links changes nothing.
  drv.click(origin() + TPoint{30, 0});
  run();
  EXPECT_EQ(viewer->selected(), 2);
  // Moves the driver's clock on, so the following pair is not joined with the earlier clicks.
  drv.advance(20);
  drv.click(g);
  drv.click(g);
  run();
  EXPECT_EQ(viewer->currentContext(), 3);
  EXPECT_NE(find("Topic three").x, -1);
  EXPECT_EQ(seen, (std::vector<uint16_t>{2, 1, 3}));
}

// Each case reopens at 1 and follows to 2 first, so going back has a topic to return to.
TEST_F(HelpViewerTest, IndexHelpOnHelpAndBackByKeyAndCommand) {
  load({entry(1, page({"{next|2}\r"})), entry(2, page({"two\r"})), entry(99, page({"Index\r"})),
        entry(166, page({"Help on help\r"}))});
  struct Case {
    const char* name;
    std::function<void(HelpViewerTest&)> act;
    uint16_t expected;
  } cases[] = {
      {"Shift+F1", [](HelpViewerTest& t) { t.key(kbShiftF1); }, 99},
      {"65002", [](HelpViewerTest& t) { t.command(cmViewerIndex); }, 99},
      {"help command", [](HelpViewerTest& t) { t.command(cmHelp); }, 166},
      {"Alt+F1", [](HelpViewerTest& t) { t.key(kbAltF1); }, 1},
      {"65001", [](HelpViewerTest& t) { t.command(cmViewerBack); }, 1},
  };
  for (const Case& c : cases) {
    open(1);
    key(kbEnter);
    ASSERT_EQ(viewer->currentContext(), 2);
    c.act(*this);
    EXPECT_EQ(viewer->currentContext(), c.expected) << c.name;
    window->close();
    run();
  }
}

TEST_F(HelpViewerTest, BackRestoresTheSelectedLink) {
  load({entry(1, page({"{a|2} {b|2} {c|2}\r"})), entry(2, page({"two\r"}))});
  open(1);
  // Two Tabs move the selection from link 1 to link 3.
  key(kbTab, 2);
  key(kbEnter);
  key(kbAltF1);
  EXPECT_EQ(viewer->selected(), 3);
  // Going back at the first topic does nothing.
  key(kbAltF1);
  EXPECT_EQ(viewer->currentContext(), 1);
  // A topic left while no link was selected can be returned to.
  type("0");
  ASSERT_EQ(viewer->selected(), 0);
  // The index context 99 is not in this file, yet going back from it must still reach topic 1.
  key(kbShiftF1);
  key(kbAltF1);
  EXPECT_EQ(viewer->currentContext(), 1);
}

// Topics 1000–1060 link in a chain; 60 Enters reach 1060. Sixty presses of Alt+F1 visit only 49
// distinct topics, 1059 down to 1011, after which going back stops.
TEST_F(HelpViewerTest, HistoryKeepsTheLastFortyNineTopics) {
  std::vector<TopicEntry> entries;
  for (uint16_t i = 0; i <= 60; ++i) entries.push_back(entry(1000 + i, page({"{next|" + std::to_string(1001 + i) + "}\r"})));
  load(entries);
  open(1000);
  key(kbEnter, 60);
  ASSERT_EQ(viewer->currentContext(), 1060);
  std::vector<uint16_t> back;
  for (int i = 0; i < 60; ++i) {
    key(kbAltF1);
    if (back.empty() || back.back() != viewer->currentContext()) back.push_back(viewer->currentContext());
  }
  ASSERT_EQ(back.size(), 49u);
  EXPECT_EQ(back.front(), 1059);
  EXPECT_EQ(back.back(), 1011);
}

// ---------------------------------------------------------------- window

TEST_F(HelpViewerTest, EscClosesAndTheDesktopWindowKeepsItsBounds) {
  load({entry(1, page({"text\r"}))});
  open(1);
  EXPECT_EQ(window->title, "Help");
  // 50×18 centred across 80 columns gives x 15 to 65.
  EXPECT_EQ(window->getBounds(), TRect(15, 3, 65, 21));  // 50 x 18, centred
  EXPECT_EQ(window->getHelpCtx(), hcHelpWindow);
  window->locate(TRect(2, 1, 42, 13));
  key(kbEsc);
  EXPECT_TRUE(TProgram::deskTop->windows().empty());
  ASSERT_TRUE(rememberedHelpBounds().has_value());
  EXPECT_EQ(*rememberedHelpBounds(), TRect(2, 1, 42, 13));
  open(1);
  EXPECT_EQ(window->getBounds(), TRect(2, 1, 42, 13));
  // The viewer is the window size less two in each direction: 40×12 gives 38×10.
  EXPECT_EQ(viewer->size, TPoint(38, 10));
  key(kbEsc);
  // A place kept from a larger screen comes onto this desktop; one too
  // small to read gives the default place.
  const std::pair<TRect, TRect> table[] = {
      {TRect(100, 40, 140, 52), TRect(40, 13, 80, 25)},
      {TRect(0, 0, 119, 49), TRect(0, 0, 80, 25)},
      {TRect(5, 5, 8, 7), TRect(15, 3, 65, 21)},
  };
  for (const auto& [kept, shown] : table) {
    setRememberedHelpBounds(kept);
    open(1);
    EXPECT_EQ(window->getBounds(), shown);
    key(kbEsc);
  }
}

TEST_F(HelpViewerTest, DialogHelpRunsModallyUntilClosed) {
  load({entry(1, page({"{next|2}\r"})), entry(2, page({"two\r"}))});
  THelpWindow* seen = nullptr;
  // Calls and keys queued on the driver run inside the modal loop of executeHelpDialog. If that
  // loop never ends, the driver throws ScriptExhausted.
  drv.call([&] {
    seen = static_cast<THelpWindow*>(TView::theTopView);
    EXPECT_EQ(seen->title, "Help-Dialog");
    EXPECT_EQ(seen->getBounds().width(), 78);
    EXPECT_EQ(seen->getBounds().height(), 25 - 7);
  });
  drv.key(kbEnter);
  drv.call([&] { EXPECT_EQ(seen->viewer()->currentContext(), 2); });
  drv.key(kbEsc);
  uint16_t result = 0;
  try {
    result = executeHelpDialog(file.get(), 1);
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "the dialog did not end";
  }
  EXPECT_EQ(result, cmClose);
  EXPECT_NE(seen, nullptr);
  // The dialog form leaves the desktop window's bounds alone.
  EXPECT_FALSE(rememberedHelpBounds().has_value());
}

TEST_F(HelpViewerTest, WindowOwningItsFileOpensOnTheContext) {
  auto owned = std::make_unique<THelpFile>(std::make_unique<MemoryStream>(
      testing::writeHelpFile({entry(5, page({"Quillon help page\r"}))})));
  // The window takes the file over and shows the given title instead of "Help".
  window = openHelpWindow(std::move(owned), 5, HelpPresentation::Desktop, "Quillon Help");
  ASSERT_NE(window, nullptr);
  viewer = window->viewer();
  app->paint();
  EXPECT_EQ(window->title, "Quillon Help");
  EXPECT_EQ(row(0).substr(0, 17), "Quillon help page");
}

}  // namespace
}  // namespace quillon
