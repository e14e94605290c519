// The settings dialogs driven through the headless screen: keys in, values
// out on OK, nothing on Cancel, linked controls, number fields, the notice,
// and the incremental search of the Select list.

#include <gtest/gtest.h>

#include "tv/Fixture.h"
#include "ui/SettingsDialogs.h"

namespace quillon {
namespace {

using namespace tv;

struct Dialogs : tvtest::Fixture {
  // Runs a dialog function; a script that runs out fails instead of hanging.
  template <class F>
  uint16_t runScript(F f) {
    try {
      return f();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "script ran out";
      return 0xFFFF;
    }
  }
  bool noticeShown = false;
  // Checks for the notice box when it should be up and closes it.
  void expectNotice() {
    drv.call([this] {
      app->paint();
      noticeShown = drv.find("takes effect");
    });
    drv.key(kbEnter);
  }
};

TEST_F(Dialogs, PreferencesOkStoresTicksAndCancelLeavesThem) {
  Settings s;
  drv.key(kbAltW);  // Display compiler warnings: on -> off
  drv.key(kbAltI);  // Split imports by topics: off -> on
  drv.key(kbAltF);  // Print filter field
  drv.keys("lpr -h");
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runPreferencesDialog(s); }), cmOK);
  EXPECT_FALSE(s.viewWarnings);
  EXPECT_TRUE(s.splitByTopic);
  EXPECT_EQ(s.printFilter, "lpr -h");
  EXPECT_TRUE(drv.scriptEmpty());  // no notice for these settings

  Settings before = s;
  drv.key(kbAltW);
  drv.key(kbAltE);
  drv.keys("joe");
  drv.key(kbEsc);
  EXPECT_EQ(runScript([&] { return runPreferencesDialog(s); }), cmCancel);
  EXPECT_TRUE(s.viewWarnings == before.viewWarnings && s.externalEditor == before.externalEditor);
}

TEST_F(Dialogs, PreferencesNoticeAfterLineModeOrMemoryChange) {
  Settings s;
  drv.key(kbAltS);  // Switch to 43/50 lines
  drv.key(kbEnter);
  expectNotice();
  EXPECT_EQ(runScript([&] { return runPreferencesDialog(s); }), cmOK);
  EXPECT_TRUE(s.lines4350);
  EXPECT_TRUE(noticeShown);

  // The memory field takes digits only.
  noticeShown = false;
  drv.key(kbAltU);
  drv.keys("12ab-3");
  drv.key(kbEnter);
  expectNotice();
  EXPECT_EQ(runScript([&] { return runPreferencesDialog(s); }), cmOK);
  EXPECT_EQ(s.minAvailMem, 123);
  EXPECT_TRUE(noticeShown);
}

TEST_F(Dialogs, CheckBoxItemsCarryTheirHelpContexts) {
  Settings s;
  PreferencesDialog d(s, defaultDialogTexts());
  EXPECT_EQ(d.helpCtx, hcPreferencesDialog);
  d.flags->sel = 0;
  EXPECT_EQ(d.flags->getHelpCtx(), 60092);
  d.flags->sel = 8;
  EXPECT_EQ(d.flags->getHelpCtx(), 60039);
}

TEST_F(Dialogs, GenerateIndexEnablesItsFields) {
  CompilerOptions o;
  o.genIndex = false;
  {
    CompilerOptionsDialog d(o, defaultDialogTexts());
    std::vector<TView*> dependents{d.indexTab, d.indexPage, d.indexTopic, d.indexTitle};
    for (TLabel* l : d.indexLabels) dependents.push_back(l);
    ASSERT_EQ(dependents.size(), 8u);
    for (TView* v : dependents) EXPECT_TRUE(v->getState(sfDisabled));  // told once when built
    EXPECT_FALSE(d.linesAfter->getState(sfDisabled));

    d.genIndex->press(0);
    for (TView* v : dependents) EXPECT_FALSE(v->getState(sfDisabled));
    d.genIndex->press(0);
    for (TView* v : dependents) EXPECT_TRUE(v->getState(sfDisabled));
  }

  // In the running dialog neither a hot key nor Tab reaches a disabled
  // field, and its label is drawn disabled.
  uint8_t disabledLabel = 0, enabledLabel = 0;
  int dependentFocus = 0;
  drv.call([&] {
    app->paint();
    TPoint p;
    if (drv.find("Page for index", &p)) disabledLabel = drv.attr(p.x, p.y);
    if (drv.find("Empty lines", &p)) enabledLabel = drv.attr(p.x, p.y);
  });
  drv.key(kbAltA);                // P~a~ge for index
  drv.keys("55");                 // lands in the first field instead
  for (int i = 0; i < 11; ++i) {  // once round the eleven enabled controls
    drv.key(kbTab);
    drv.call([&] {
      auto* d = static_cast<CompilerOptionsDialog*>(TView::theTopView);
      for (TView* v : std::initializer_list<TView*>{d->indexTab, d->indexPage, d->indexTopic, d->indexTitle})
        if (d->current == v) ++dependentFocus;
    });
  }
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runCompilerOptionsDialog(o); }), cmOK);
  EXPECT_NE(disabledLabel, 0);
  EXPECT_NE(disabledLabel, enabledLabel);
  EXPECT_EQ(dependentFocus, 0);
  EXPECT_EQ(o.linesAfter, 55);
  EXPECT_EQ(o.indexPage, 99);
  EXPECT_FALSE(o.genIndex);
}

TEST_F(Dialogs, CompilerNumbersReadBackDecimalOrHex) {
  CompilerOptions o;
  drv.key(kbAltF);  // Start first
  drv.keys("$10");
  drv.key(kbTab);  // Dec for next
  drv.key(' ');
  drv.key(kbAltZ);  // Tab size of the index: the typing replaces the selected text
  drv.keys("xyz");  // no number
  drv.key(kbAltL);
  drv.keys("Register");
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runCompilerOptionsDialog(o); }), cmOK);
  EXPECT_EQ(o.firstStart, 16);
  EXPECT_FALSE(o.firstUp);
  EXPECT_TRUE(o.secondUp);
  EXPECT_EQ(o.indexTab, 0);
  EXPECT_EQ(o.indexTitle, "Register");
}

TEST(DialogNumber, DecimalHexAndJunk) {
  const std::pair<const char*, uint16_t> cases[] = {{"12", 12}, {"$1F", 31}, {"", 0},         {"abc", 0},
                                                    {"$", 0},   {"7x", 7},   {"70000", 65535}};
  for (auto [text, value] : cases) EXPECT_EQ(dialogNumber(text), value) << text;
}

TEST_F(Dialogs, SaverBlankClearsStarsAndSecondsHaveAFloor) {
  SaverSettings s;
  drv.key(kbAltD);
  drv.key(kbAltB);
  drv.key(kbAltS);
  drv.keys("5");
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runScreenSaverDialog(s); }), cmOK);
  EXPECT_FALSE(s.stars);
  EXPECT_TRUE(s.blank);
  EXPECT_EQ(s.seconds, 20);

  // Unticking the master disables the rest at once.
  ScreenSaverDialog d(s, defaultDialogTexts());
  d.active->press(0);
  EXPECT_TRUE(d.seconds->getState(sfDisabled) && d.stars->getState(sfDisabled) && d.blank->getState(sfDisabled) &&
              d.secondsLabel->getState(sfDisabled));
  // The check boxes are drawn disabled too and keep their ticks for later.
  EXPECT_FALSE(d.blank->buttonState(0));
  d.active->press(0);
  EXPECT_TRUE(d.blank->buttonState(0) && !d.blank->getState(sfDisabled));
  EXPECT_EQ(d.blank->value, 1u);
}

TEST_F(Dialogs, NewProjectOffersTheTypesThatHaveAWindow) {
  NewProjectData data;
  drv.keys("DEMO");
  drv.key(kbAltP);   // to the type buttons
  drv.key(kbDown);   // Stringtable
  drv.key(kbRight);  // Menu
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runNewProjectDialog(data); }), cmOK);
  EXPECT_EQ(data.name, "DEMO");
  EXPECT_EQ(data.type, ptMenu);
  // Resource and dialog projects cannot be chosen.
  NewProjectData other;
  drv.keys("RES");
  drv.key(kbAltP);
  drv.key(kbRight);
  drv.key(kbRight);
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runNewProjectDialog(other); }), cmOK);
  EXPECT_NE(other.type, ptRessource);
  EXPECT_NE(other.type, ptDialog);
}

TEST_F(Dialogs, ProjectSettingChoosesTheTargetOfAHelpProject) {
  TProjectInfo info;
  info.target = HelpTarget::cpp;
  bool shown = false, cppMarked = false;
  drv.call([&] {
    app->paint();
    TPoint label, cpp;
    shown = drv.find("Target:", &label) && drv.find("C++", &cpp);
    // The mark stands two columns left of the chosen item.
    cppMarked = shown && drv.text(cpp.x - 3, cpp.y, 3) != "( )";
  });
  drv.key(kbAltT);
  drv.key(kbUp);  // Pascal
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runProjectSettingDialog(info); }), cmOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(cppMarked);
  EXPECT_EQ(info.target, HelpTarget::pascal);

  drv.key(kbAltT);
  drv.key(kbDown);  // C++
  drv.key(kbEsc);
  EXPECT_EQ(runScript([&] { return runProjectSettingDialog(info); }), cmCancel);
  EXPECT_EQ(info.target, HelpTarget::pascal);

  drv.key(kbAltT);
  drv.key(kbDown);
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runProjectSettingDialog(info); }), cmOK);
  EXPECT_EQ(info.target, HelpTarget::cpp);

  ProjectSettingDialog help(info, defaultDialogTexts());
  ASSERT_NE(help.target, nullptr);
  EXPECT_EQ(help.target->getHelpCtx(), hcProjectTarget);
  // A string table has no help file to compile: no target to choose.
  info.type = ptStringtable;
  ProjectSettingDialog strings(info, defaultDialogTexts());
  EXPECT_EQ(strings.target, nullptr);
  info.target = HelpTarget::cpp;
  strings.store(info);
  EXPECT_EQ(info.target, HelpTarget::cpp);
}

TEST_F(Dialogs, NewTopicRefusesBlanks) {
  std::string topic;
  drv.keys("my topic");
  drv.key(kbEnter);
  EXPECT_EQ(runScript([&] { return runNewTopicDialog(topic); }), cmOK);
  EXPECT_EQ(topic, "mytopic");
}

TEST_F(Dialogs, SelectSearchesAsYouType) {
  std::vector<std::string> items{"alpha", "beta", "bravo", "charlie", "delta"};
  std::vector<std::string> titles;
  std::vector<int> focused;
  auto look = [&] {
    drv.call([&] {
      auto* d = static_cast<SelectDialog*>(TView::theTopView);
      titles.push_back(d->title);
      focused.push_back(d->selected());
    });
  };
  drv.key('b');
  drv.key('r');
  look();
  drv.key(kbBack);
  look();
  drv.key('z');
  look();
  drv.key(kbDel);
  look();
  drv.keys("ch");
  drv.key(kbEnter);
  std::optional<int> chosen;
  runScript([&] {
    chosen = runSelectDialog(TRect(10, 2, 40, 12), items);
    return 0;
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"Select: br", "Select: b", "Select: bz", "Select: "}));
  // "bz" focuses the first item not less than it; the empty text the first item.
  EXPECT_EQ(focused, (std::vector<int>{2, 1, 3, 0}));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, 3);
}

TEST_F(Dialogs, SelectDoubleClickChoosesAndEscapeChoosesNothing) {
  std::vector<std::string> items{"one", "three", "two"};
  drv.key(kbEsc);
  std::optional<int> chosen = 7;
  runScript([&] {
    chosen = runSelectDialog(TRect(10, 2, 40, 12), items);
    return 0;
  });
  EXPECT_FALSE(chosen.has_value());

  // The dialog is centred by nobody: its list starts at screen row 3, column 11.
  TPoint second{12, 2 + 1 + 1 + 1};  // desktop starts below the menu bar
  drv.call([&] { app->paint(); });
  drv.click(second);
  drv.advance(1);
  drv.event(TEvent::mouseEvent(evMouseDown, second, mbLeftButton, meDoubleClick));
  drv.mouseUp(second);
  runScript([&] {
    chosen = runSelectDialog(TRect(10, 2, 40, 12), items);
    return 0;
  });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, 1);
}

}  // namespace
}  // namespace quillon
