/*
 * Builds an 80-by-25 headless application with a File/Window menu bar and a status line for each
 * test, and records the commands it sees. Fixture creates a fresh TestApp over the driver in
 * SetUp, after clearing the shared history, and paints it so that screen text can be searched
 * before any event runs. Tests then feed input through the driver and call run() or exec().
 * TestApp records each command event before the base class handles it. It also records the
 * commands passed to the key-command filter, and it runs an optional filter that a test supplies.
 */
#pragma once
// A small application on a headless screen, shared by the framework tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tv/HeadlessDriver.h"
#include "tv/Tv.h"

namespace tvtest {

using namespace tv;

// Command ids for the demo menu; cmProjectThing and cmNeverEnabled are disabled when the app is
// built, so tests can check what happens to commands that are not available.
constexpr uint16_t cmOpenThing = 100;
constexpr uint16_t cmProjectThing = 108;
constexpr uint16_t cmNeverEnabled = 114;

inline TMenu demoMenu() {
    return TMenu{
        TMenuItem::submenu("~F~ile",
                           TMenu{TMenuItem::item("~O~pen...", cmOpenThing, kbF3, 1001, "F3"),
                                 TMenuItem::item("~S~ave", cmProjectThing, kbF2, 1002, "F2"),
                                 TMenuItem::separator(),
                                 TMenuItem::submenu("~M~ore", TMenu{TMenuItem::item("~D~isabled", cmNeverEnabled, kbNoKey, 1004),
                                                                    TMenuItem::item("~T~hing", 120, kbNoKey, 1005)}, 1003),
                                 TMenuItem::item("E~x~it", cmQuit, kbAltX, 1006, "Alt+X")},
                           1000),
        TMenuItem::submenu("~W~indow",
                           TMenu{TMenuItem::item("~T~ile", cmTile, kbNoKey, 2001),
                                 TMenuItem::item("C~a~scade", cmCascade, kbNoKey, 2002),
                                 TMenuItem::item("~Z~oom", cmZoom, kbF5, 2003, "F5"),
                                 TMenuItem::item("~C~lose", cmClose, kbAltF3, 2004, "Alt+F3")},
                           2000),
    };
}

// The 500–599 definition comes before the catch-all 0–0xFFFF one. Items with empty text carry only
// a key and its command, such as F10 for the menu and F6 for the next window.
inline std::vector<TStatusDef> demoStatus() {
    return {
        TStatusDef{500, 599, {TStatusItem{"~Esc~ Leave", kbEsc, cmClose}, TStatusItem{"", kbF10, cmMenu}}},
        TStatusDef{0, 0xFFFF,
                   {TStatusItem{"~Alt+X~ Exit", kbAltX, cmQuit}, TStatusItem{"~F2~ Save", kbF2, cmProjectThing},
                    TStatusItem{"", kbF10, cmMenu}, TStatusItem{"", kbF6, cmNext}}},
    };
}

class TestApp : public TApplication {
public:
    explicit TestApp(HeadlessDriver& d) : TApplication(d) {
        // The bar takes the top row and the status line the bottom row, both sized from the
        // driver's 80 by 25 screen.
        setMenuBar(new TMenuBar(TRect(0, 0, size.x, 1), demoMenu()));
        setStatusLine(new TStatusLine(TRect(0, size.y - 1, size.x, size.y), demoStatus()));
        disableCommands({cmProjectThing, cmNeverEnabled});
    }
    void handleEvent(TEvent& e) override {
        // Recorded before the base class runs, so the list holds every command that reached the
        // program, including ones the base class then handles or clears.
        if (e.what == evCommand) commands.push_back(e.message.command);
        TApplication::handleEvent(e);
    }
    // A program's own event filter, as the test wants it.
    void filterEvent(TEvent& e) override {
        // An empty filter leaves events untouched.
        if (filter) filter(e);
    }
    void keyCommandFilter(TEvent& e) override {
        // Only command events are recorded; a key that the filter sees without a command leaves
        // keyCommands unchanged.
        if (e.what == evCommand) keyCommands.push_back(e.message.command);
    }
    std::function<void(TEvent&)> filter;
    std::vector<uint16_t> commands;     // commands that reached the program
    std::vector<uint16_t> keyCommands;  // commands the key-command filter saw
};

struct Fixture : ::testing::Test {
    // Declared before app, so the driver is built first and destroyed last, and it outlives the
    // application built over it.
    HeadlessDriver drv{80, 25};
    std::unique_ptr<TestApp> app;
    void SetUp() override {
        // History is global state, so entries left by an earlier test would otherwise show up in
        // this one.
        clearHistory();
        app = std::make_unique<TestApp>(drv);
        // Paints once so that at() and drv.find() see the menu bar and status line before any
        // event is processed.
        app->paint();
    }
    void TearDown() override { app.reset(); }
    void run() { app->processEvents(); }
    // Runs a dialog modally; a script that runs out fails the test instead
    // of hanging it.
    uint16_t exec(TDialog* d) {
        try {
            // On the normal path the dialog is handed to executeDialog; only the exception path
            // below deletes it here.
            return app->executeDialog(d);
        } catch (const ScriptExhausted&) {
            ADD_FAILURE() << "script ran out in dialog " << d->title;
            delete d;
            // 0xFFFF lets the caller tell this failure apart from cmOK or cmCancel.
            return 0xFFFF;
        }
    }
    // Position on screen of a text, failing the test when absent.
    TPoint at(const std::string& s) {
        // Starts off screen, so a text that is not found yields (-1, -1) as well as a test
        // failure.
        TPoint p{-1, -1};
        EXPECT_TRUE(drv.find(s, &p)) << "not on screen: " << s;
        return p;
    }
    TWindow* window(const std::string& title, TRect r, int number = 0) {
        auto* w = new TWindow(r, title, number);
        // Tileable, so cmTile and cmCascade arrange it together with other windows.
        w->options |= ofTileable;
        app->insertWindow(w);
        return w;
    }
};

}  // namespace tvtest
