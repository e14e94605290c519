/*
 * Runs an interactive demo of the tv framework on a real terminal. DemoApp builds a menu bar and a
 * status line whose items and hints follow the help context of the focused view. It also adds a
 * clipboard editor window and a first list window. Its handleEvent turns the demo commands into
 * modal dialogs, message and input boxes, new list, text and editor windows, a local pop-up menu
 * and a suspended shell. filterEvent makes a right click open the local menu. runFrameworkDemo
 * refuses to start without a terminal and destroys the application before the driver it runs on.
 */
#include "FrameworkDemo.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tv/Editor.h"
#include "tv/TerminalDriver.h"
#include "tv/Tv.h"

namespace quillon {

namespace {

using namespace tv;

// Demo command ids. cmDemoNever is disabled in the constructor, so its menu item, Help button and
// F9 key never run anything.
enum : uint16_t {
    cmDemoDialog = 1000,
    cmDemoList = 1001,
    cmDemoText = 1002,
    cmDemoMessage = 1003,
    cmDemoInput = 1004,
    cmDemoLocal = 1005,
    cmDemoShell = 1006,
    cmDemoWindows = 1007,
    cmDemoColours = 1008,
    cmDemoNever = 1009,
    cmDemoOpenFile = 1010,
    cmDemoNewFile = 1011,
    cmDemoClipboard = 1012,
};

// hcDemoDialog through hcDemoItemB (500–502) select the dialog's status definition; hcDemoList
// (600) lies outside that range.
enum : uint16_t {
    hcDemoDesk = 1,
    hcDemoDialog = 500,
    hcDemoList = 600,
    hcDemoItemA = 501,
    hcDemoItemB = 502,
};

// History list id shared by the name field's THistory.
constexpr int hlDemoName = 1;

std::vector<std::string> sampleLines(int n) {
    static const char* words[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel",
                                  "India", "Juliett", "Kilo", "Lima", "Mike", "November", "Oscar", "Papa"};
    std::vector<std::string> out;
    // Numbered from 1, the first word cycling through the 16 and the second picked by (i × 7) %
    // 16. For example, i = 2 gives "3. Charlie", a separator byte and "Oscar".
    for (int i = 0; i < n; ++i) out.push_back(std::to_string(i + 1) + ". " + words[i % 16] + " \xFA " + words[(i * 7) % 16]);
    return out;
}

class ListWindow : public TWindow {
public:
    ListWindow(const TRect& r, int number) : TWindow(r, "List", number) {
        options |= ofTileable;
        helpCtx = hcDemoList;
        TScrollBar* v = standardScrollBar(true);
        TRect in = getExtent();
        // Shrinks the extent by one on each side so the list sits inside the frame.
        in.grow(-1, -1);
        list = new TListBox(in, 1, v);
        list->growMode = gfGrowHiX | gfGrowHiY;
        list->newList(sampleLines(60));
        insert(list);
    }
    void handleEvent(TEvent& e) override {
        TWindow::handleEvent(e);
        // Runs after the base class. It reacts only to the selection broadcast from this window's
        // own list, and clears it so that no other view acts on it.
        if (e.what == evBroadcast && e.message.command == cmListItemSelected && e.message.infoPtr == list) {
            messageBox("\x03You picked\r\x03" + list->getText(list->focused, 60), mfInformation | mfOKButton);
            clearEvent(e);
        }
    }
    TListBox* list;
};

// Plain text in a scroller with an indicator of the top line.
class TextView : public TScroller {
public:
    TextView(const TRect& r, TScrollBar* h, TScrollBar* v, TIndicator* ind)
        : TScroller(r, h, v), lines(sampleLines(120)), indicator(ind) {
        growMode = gfGrowHiX | gfGrowHiY;
        // Pads each line by its length mod 40 before the trailing text, so lines end at different
        // columns; for example, a 12-byte line gets 12 spaces.
        for (auto& l : lines) l += std::string(static_cast<size_t>(l.size() % 40), ' ') + "\xB3 and more text to the right";
        // Scroll limits: 90 columns wide and one row per line.
        setLimit(90, static_cast<int>(lines.size()));
    }
    void draw() override {
        uint8_t c = mapColor(1);
        for (int y = 0; y < size.y; ++y) {
            TDrawBuffer b;
            // Clears the whole row first, so rows past the last line and lines shorter than
            // delta.x stay blank.
            b.moveChar(0, ' ', c, size.x);
            int i = delta.y + y;
            if (i < static_cast<int>(lines.size()) && delta.x < static_cast<int>(lines[i].size()))
                b.moveStr(0, lines[i].substr(delta.x), c, size.x);
            writeLine(0, y, size.x, 1, b);
        }
        // Shows the scroll position (column, top line) each time the view is drawn.
        if (indicator) indicator->setValue({delta.x, delta.y}, false);
    }
    std::vector<std::string> lines;
    TIndicator* indicator;
};

class TextWindow : public TWindow {
public:
    TextWindow(const TRect& r, int number) : TWindow(r, "Text", number) {
        options |= ofTileable;
        auto* ind = new TIndicator(TRect(2, size.y - 1, 14, size.y));
        insert(ind);
        // The horizontal bar sits on the bottom frame row, to the right of the indicator, which
        // takes columns 2 to 13.
        TScrollBar* h = new TScrollBar(TRect(15, size.y - 1, size.x - 2, size.y));
        h->options |= ofPostProcess;
        insert(h);
        TScrollBar* v = standardScrollBar(true);
        TRect in = getExtent();
        in.grow(-1, -1);
        insert(new TextView(in, h, v, ind));
    }
};

// A dialog holding one of every control.
class ControlsDialog : public TDialog {
public:
    ControlsDialog() : TDialog(TRect(0, 0, 66, 21), "Controls") {
        options |= ofCentered;
        helpCtx = hcDemoDialog;
        name = new TInputLine(TRect(14, 2, 40, 3), 60);
        insert(name);
        insert(new TLabel(TRect(2, 2, 13, 3), "~N~ame:", name));
        insert(new THistory(TRect(40, 2, 43, 3), name, hlDemoName));
        // Up to 5 characters, accepted only in the range 1 to 999, starting at "1".
        number = new TInputLine(TRect(14, 4, 24, 5), 5, std::make_unique<TRangeValidator>(1, 999));
        number->setData("1");
        insert(number);
        insert(new TLabel(TRect(2, 4, 13, 5), "N~u~mber:", number));
        insert(new TStaticText(TRect(26, 4, 44, 5), "(1 to 999)"));
        checks = new TCheckBoxes(TRect(2, 7, 24, 10), {"~B~old", "~I~talic", "~L~ocked"});
        // The mask 1u << 2 picks the third item, Locked.
        checks->setButtonState(1u << 2, false);
        // Bold and Italic get the contexts that DemoStatusLine::hint maps to text; Locked gets 0.
        checks->setItemHelpCtx({hcDemoItemA, hcDemoItemB, 0});
        insert(checks);
        insert(new TLabel(TRect(1, 6, 12, 7), "~S~tyle", checks));
        radios = new TRadioButtons(TRect(26, 7, 44, 10), {"~L~eft", "~C~entre", "~R~ight"});
        // The mask 1u << 1 picks the second item, Centre.
        radios->setButtonState(1u << 1, false);
        insert(radios);
        insert(new TLabel(TRect(25, 6, 36, 7), "~A~lign", radios));
        TScrollBar* sb = new TScrollBar(TRect(63, 3, 64, 11));
        insert(sb);
        list = new TListBox(TRect(46, 3, 63, 11), 1, sb);
        list->newList(sampleLines(30));
        insert(list);
        insert(new TLabel(TRect(45, 2, 56, 3), "~I~tems", list));
        insert(new TStaticText(TRect(2, 11, 44, 14),
                               "\x03" "Static text centres this line.\rThis one starts at the left and wraps "
                               "at the end of the view."));
        insert(new TButton(TRect(8, 17, 20, 19), "O~K~", cmOK, bfDefault));
        insert(new TButton(TRect(22, 17, 34, 19), "Cancel", cmCancel, bfNormal));
        // Sends cmDemoNever, which is disabled.
        insert(new TButton(TRect(36, 17, 48, 19), "~H~elp", cmDemoNever, bfNormal));
        // Focus starts in the name field.
        name->select();
    }
    TInputLine* name;
    TInputLine* number;
    TCheckBoxes* checks;
    TRadioButtons* radios;
    TListBox* list;
};

class DemoStatusLine : public TStatusLine {
public:
    using TStatusLine::TStatusLine;
    // Gives a hint only for the two check-box contexts; any other context gets empty text.
    std::string hint(uint16_t ctx) override {
        switch (ctx) {
        case hcDemoItemA: return "Bold text";
        case hcDemoItemB: return "Italic text";
        default: return {};
        }
    }
};

class DemoApp : public TApplication {
public:
    explicit DemoApp(TDriver& d) : TApplication(d) {
        setMenuBar(new TMenuBar(TRect(0, 0, size.x, 1), menu()));
        // The first definition covers contexts 500–502, meaning the dialog and its Bold and Italic
        // items. The second covers every other context.
        std::vector<TStatusDef> defs{
            TStatusDef{hcDemoDialog, hcDemoItemB,
                       {TStatusItem{"~Esc~ Cancel", kbEsc, cmCancel}, TStatusItem{"~Enter~ OK", kbNoKey, cmOK}}},
            TStatusDef{0, 0xFFFF,
                       {TStatusItem{"~Alt+X~ Exit", kbAltX, cmQuit}, TStatusItem{"~F2~ Save", kbF2, cmSave},
                        TStatusItem{"~F3~ Open", kbF3, cmDemoOpenFile},
                        TStatusItem{"~F10~ Menu", kbF10, cmMenu}, TStatusItem{"~Alt+F3~ Close", kbAltF3, cmClose},
                        TStatusItem{"~F9~ Never", kbF9, cmDemoNever}, TStatusItem{"", kbF6, cmNext},
                        TStatusItem{"", kbShiftF6, cmPrev}, TStatusItem{"", kbF5, cmZoom},
                        TStatusItem{"", kbCtrlF5, cmResize}}},
        };
        setStatusLine(new DemoStatusLine(TRect(0, size.y - 1, size.x, size.y), defs));
        disableCommand(cmDemoNever);
        // Editor commands wait for an editor to become active.
        TEditor::disableEditorCommands();
        deskTop->helpCtx = hcDemoDesk;
        // An editor window the size of the desktop serves as the clipboard; cmDemoClipboard shows
        // or hides it.
        clipWindow_ = newClipboardWindow(deskTop->getExtent());
        deskTop->insert(clipWindow_);
        insertWindow(new ListWindow(TRect(2, 1, 40, 16), nextNumber()));
    }

    static TMenu menu() {
        return TMenu{
            TMenuItem::submenu("~F~ile",
                               TMenu{TMenuItem::item("~D~ialog...", cmDemoDialog),
                                     TMenuItem::item("~L~ist window", cmDemoList),
                                     TMenuItem::item("~T~ext window", cmDemoText),
                                     TMenuItem::separator(),
                                     TMenuItem::item("~O~pen file...", cmDemoOpenFile, kbF3, 0, "F3"),
                                     TMenuItem::item("~N~ew file", cmDemoNewFile),
                                     TMenuItem::item("~S~ave", cmSave, kbF2, 0, "F2"),
                                     TMenuItem::item("Save ~a~s...", cmSaveAs),
                                     TMenuItem::separator(),
                                     TMenuItem::submenu("~B~oxes", TMenu{TMenuItem::item("~M~essage...", cmDemoMessage),
                                                                        TMenuItem::item("~I~nput...", cmDemoInput)}),
                                     TMenuItem::item("~N~ever available", cmDemoNever, kbNoKey, 0, "F9"),
                                     TMenuItem::item("~S~hell", cmDemoShell),
                                     TMenuItem::separator(),
                                     TMenuItem::item("E~x~it", cmQuit, kbAltX, 0, "Alt+X")}),
            TMenuItem::submenu("~E~dit",
                               TMenu{TMenuItem::item("~U~ndo", cmUndo, kbNoKey, 0, "^U"),
                                     TMenuItem::separator(),
                                     TMenuItem::item("Cu~t~", cmCut, kbNoKey, 0, "Shift+Del"),
                                     TMenuItem::item("~C~opy", cmCopy, kbNoKey, 0, "Ctrl+Ins"),
                                     TMenuItem::item("~P~aste", cmPaste, kbNoKey, 0, "Shift+Ins"),
                                     TMenuItem::item("C~l~ear", cmClear, kbNoKey, 0, "Ctrl+Del"),
                                     TMenuItem::separator(),
                                     TMenuItem::item("~F~ind...", cmFind, kbNoKey, 0, "^Q^F"),
                                     TMenuItem::item("~R~eplace...", cmReplace, kbNoKey, 0, "^Q^A"),
                                     TMenuItem::item("~S~earch again", cmSearchAgain, kbNoKey, 0, "^L"),
                                     TMenuItem::separator(),
                                     TMenuItem::item("Show clip~b~oard", cmDemoClipboard)}),
            TMenuItem::submenu("~W~indow",
                               TMenu{TMenuItem::item("~T~ile", cmTile), TMenuItem::item("C~a~scade", cmCascade),
                                     TMenuItem::separator(),
                                     TMenuItem::item("~S~ize/Move", cmResize, kbCtrlF5, 0, "Ctrl+F5"),
                                     TMenuItem::item("~Z~oom", cmZoom, kbF5, 0, "F5"),
                                     TMenuItem::item("~N~ext", cmNext, kbF6, 0, "F6"),
                                     TMenuItem::item("~P~revious", cmPrev, kbShiftF6, 0, "Shift+F6"),
                                     TMenuItem::item("~C~lose", cmClose, kbAltF3, 0, "Alt+F3"),
                                     TMenuItem::separator(),
                                     TMenuItem::item("~W~indow list...", cmDemoWindows, kbAlt0, 0, "Alt+0")}),
            TMenuItem::submenu("~O~ptions", TMenu{TMenuItem::item("~C~olours / monochrome", cmDemoColours)}),
        };
    }

    // Gives the lowest window number from 1 to 9 not used by any desktop window, or 0 when all
    // nine are taken. With windows 1 and 3 open it gives 2.
    int nextNumber() {
        for (int n = 1; n < 10; ++n) {
            bool used = false;
            for (auto* w : deskTop->windows()) used = used || w->number == n;
            if (!used) return n;
        }
        return 0;
    }

    void filterEvent(TEvent& e) override {
        // A right click opens the local menu once the button is released.
        if (e.what == evMouseDown && (e.mouse.buttons & mbRightButton)) {
            // Remembers the press position for the pop-up menu and replaces the press with an
            // empty event, so no view acts on it.
            rightDown_ = true;
            localAt_ = e.mouse.where;
            e = TEvent{};
        } else if (e.what == evMouseUp && rightDown_ && !(e.mouse.buttons & mbRightButton)) {
            rightDown_ = false;
            // The release is turned into an Alt+F10 key event and rightDown_ is reset.
            e = TEvent::key(kbAltF10);
        } else if (e.what == evKeyDown && e.keyDown.keyCode == kbAltF10 && !rightDown_) {
            // Alt+F10 pressed with no right button pending becomes cmDemoLocal. The menu then
            // opens at the last right-click position, or at (10, 5) before any right click.
            e = TEvent::command(cmDemoLocal);
        }
    }

    void handleEvent(TEvent& e) override {
        // The base class runs first, so only commands still left afterwards reach the switch.
        TApplication::handleEvent(e);
        if (e.what != evCommand) return;
        switch (e.message.command) {
        case cmDemoDialog: runDialog(); break;
        case cmDemoList: insertWindow(new ListWindow(TRect(10, 3, 50, 18), nextNumber())); break;
        case cmDemoText: insertWindow(new TextWindow(TRect(20, 4, 70, 20), nextNumber())); break;
        case cmDemoMessage:
            messageBox("\x03Save the changes?\r\rThis box has three buttons.", mfConfirmation | mfYesNoCancel);
            break;
        case cmDemoInput: {
            std::string s = "text";
            // inputBox edits s in place; the box starts with "text".
            if (inputBox("Input", "~V~alue", s, 40) == cmOK)
                messageBox("You typed: " + s, mfInformation | mfOKButton);
            break;
        }
        case cmDemoLocal: {
            TMenu m{TMenuItem::item("~T~ile", cmTile), TMenuItem::item("~C~ascade", cmCascade),
                    TMenuItem::item("~D~ialog...", cmDemoDialog, kbNoKey, 0, "F2"),
                    TMenuItem::item("~N~ever", cmDemoNever)};
            // popupMenu gives 0 when nothing is chosen. Otherwise the chosen command is put back
            // as an event and goes through normal dispatch.
            uint16_t c = popupMenu(localAt_, m);
            if (c) putEvent(TEvent::command(c));
            break;
        }
        case cmDemoOpenFile: {
            std::string name;
            // A cancelled box or an empty name opens nothing.
            if (inputBox("Open file", "~N~ame", name, 79) == cmOK && !name.empty()) openFile(name);
            break;
        }
        // An empty name opens an editor on no file.
        case cmDemoNewFile: openFile(std::string()); break;
        case cmDemoClipboard:
            if (clipWindow_->getState(sfVisible)) {
                clipWindow_->hide();
            } else {
                clipWindow_->show();
                clipWindow_->select();
            }
            break;
        case cmDemoShell: shell(); break;
        case cmDemoWindows: windowList(); break;
        case cmDemoColours:
            setScreenMode(screenMode() == apColor ? apMonochrome : apColor);
            break;
        // Commands not handled here are returned without being cleared.
        default: return;
        }
        clearEvent(e);
    }

    void runDialog() {
        auto* d = new ControlsDialog;
        // The dialog stays alive after execution so that the name can be read from it; it is
        // deleted right afterwards.
        uint16_t r = executeDialogKeep(d);
        std::string what = r == cmOK ? "OK" : r == cmCancel ? "Cancel" : std::to_string(r);
        std::string name = d->name->getData();
        delete d;
        messageBox("\x03" "Dialog ended with " + what + (name.empty() ? "" : "\r\x03Name: " + name),
                   mfInformation | mfOKButton);
    }

    // Runs the dialog through the desktop's execView and leaves ownership with the caller.
    uint16_t executeDialogKeep(TDialog* d) { return deskTop->execView(d); }

    // An editor window over the desktop; a file that cannot be loaded
    // (the editor said why) opens nothing.
    void openFile(const std::string& name) { insertWindow(new TEditWindow(deskTop->getExtent(), name, nextNumber())); }

    void windowList() {
        // Taken before the dialog runs, so lb->focused indexes the same order as the titles.
        auto ws = deskTop->windows();
        std::vector<std::string> titles;
        for (auto* w : ws) titles.push_back(std::to_string(w->number) + "  " + w->getTitle(40));
        auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 14), "Windows");
        d->options |= ofCentered;
        auto* sb = new TScrollBar(TRect(36, 2, 37, 9));
        d->insert(sb);
        auto* lb = new TListBox(TRect(3, 2, 36, 9), 1, sb);
        lb->newList(titles);
        d->insert(lb);
        d->insert(new TButton(TRect(6, 10, 18, 12), "O~K~", cmOK, bfDefault));
        d->insert(new TButton(TRect(20, 10, 32, 12), "Cancel", cmCancel, bfNormal));
        lb->select();
        TRect desk = deskTop->getExtent();
        // Centres the 40-by-14 dialog on the desktop; an 80-by-23 desktop puts it at (20, 4).
        d->moveTo((desk.width() - 40) / 2, (desk.height() - 14) / 2);
        // The focused index is checked against the window count before that window is selected.
        if (deskTop->execView(d.get()) == cmOK && lb->focused < static_cast<int>(ws.size())) ws[lb->focused]->select();
    }

    void shell() {
        // The screen is handed back to the terminal before printing, and restored by resume().
        suspend();
        std::printf("The demo is suspended. Type exit to return.\n");
        std::fflush(stdout);
        const char* sh = std::getenv("SHELL");
        // Falls back to /bin/sh when SHELL is unset or empty.
        std::string cmd = sh && *sh ? sh : "/bin/sh";
        int rc = std::system(cmd.c_str());
        (void)rc;
        resume();
    }

private:
    TEditWindow* clipWindow_ = nullptr;
    bool rightDown_ = false;
    // Where the local menu opens until the first right click.
    TPoint localAt_{10, 5};
};

}  // namespace

int runFrameworkDemo(const std::string& openFile) {
    // Without a terminal it returns 2 and builds no driver.
    if (!TerminalDriver::available()) {
        std::fprintf(stderr, "quillon: the framework demo needs a terminal\n");
        return 2;
    }
    TerminalDriver driver;
    {
        // The app lives in an inner scope, so it is destroyed before the driver it was built on.
        DemoApp app(driver);
        // The file is opened before the event loop starts.
        if (!openFile.empty()) app.openFile(openFile);
        app.run();
    }
    return 0;
}

}  // namespace quillon
