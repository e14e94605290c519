/*
 * Builds the shell's menu bar and status line definitions as values. Menu entries are nested TMenu
 * objects listed in their on-screen order. In captions a letter between tildes is the hot letter.
 * Each entry carries its command, a help context and, optionally, a key code with the text shown
 * beside it. The key code and its displayed text are separate arguments, so changing a shortcut
 * means changing both.
 */
#include "app/MainMenu.h"

#include "ui/Commands.h"
#include "ui/ResourceStrings.h"

namespace quillon {

using tv::TMenu;
using tv::TMenuItem;
using tv::TStatusDef;
using tv::TStatusItem;

namespace {

// Takes the help context before the key, unlike TMenuItem::item, so entries without a shortcut
// need only name, command and help context. The key defaults to none and the shown key text to
// empty.
TMenuItem item(const char* name, uint16_t command, uint16_t helpCtx, uint16_t key = tv::kbNoKey,
               const char* keyText = "") {
  return TMenuItem::item(name, command, key, helpCtx, keyText);
}

// Keeps the long menu lists below short to read.
TMenuItem sep() { return TMenuItem::separator(); }

}  // namespace

// The bar's top-level entries are, in order, an untitled first menu, Project, Search, Transfer,
// Run, Options and Window. Each gets its own help context for the menu as a whole.
TMenu mainMenu() {
  using namespace tv;
  // The same command can appear in two menus; cmClose is both Project's Close and Window's Close,
  // with its key bound only in the Window menu.
  return TMenu{
      TMenuItem::submenu("~\xf0~",
                         TMenu{item("~C~alculator", cmCalculator, 60026), item("C~a~lendar", cmCalendar, 60027), sep(),
                               item("A~b~out Quillon...", cmAbout, 60025)},
                         hcSystemMenu),
      TMenuItem::submenu(
          "~P~roject",
          TMenu{item("~N~ew...", cmNewProject, 60015), item("~O~pen...", cmOpenProject, 60016, kbF3, "F3"),
                item("~S~ave...", cmSaveProject, 60017, kbF2, "F2"),
                // The key text is shown; Alt+F3 itself belongs to the Window menu.
                item("~C~lose...", cmClose, 60013, kbNoKey, "Alt+F3"), sep(), item("Shell to ~D~OS", cmDosShell, 60018),
                sep(), item("~E~xit", cmQuit, 60014, kbAltX, "Alt+X")},
          hcProjectMenu),
      TMenuItem::submenu("~S~earch",
                         TMenu{item("~P~osition...", cmSearchPosition, 60023, kbF4, "F4"),
                               item("~W~ord...", 82, 60051, kbCtrlF4, "Ctrl+F4"),
                               item("~T~opic...", cmNotAvailable, 60089, kbShiftF4, "Shft+F4"), sep(),
                               item("~V~iew warnings", cmViewWarnings, 60024)},
                         hcSearchMenu),
      TMenuItem::submenu("~T~ransfer",
                         TMenu{item("~T~ransfer tool...", cmTransferTool, 0), sep(),
                               item("Import help~t~ext...", cmImportHelpText, 60031),
                               item("Import help~f~ile...", cmImportHelpFile, 60030),
                               TMenuItem::submenu("Import ~o~ther",
                                                  TMenu{item("~B~orland helpfile...", cmImportBorland, 60028),
                                                        item("~N~orton guides...", cmNotAvailable, 60065),
                                                        item("~T~urbo Power Help...", cmImportTurboPower, 60065)},
                                                  60032),
                               sep(), item("Export ~R~TF...", cmExportRtf, 60066),
                               TMenuItem::submenu("Export ot~h~er",
                                                  TMenu{item("~B~orland HL...", cmExportBorlandHL, 60063),
                                                        item("OS/2 IPFC...", cmNotAvailable, 60065),
                                                        item("~N~orton guides...", cmNotAvailable, 60065),
                                                        item("~O~bject Professional...", cmExportObjectPro, 60065)},
                                                  60064),
                               sep(), item("~E~dit file...", cmEditFile, 60029, kbF8, "F8"),
                               item("~V~iew file...", cmViewFile, 60034, kbShiftF8, "Shift+F8")},
                         hcTransferMenu),
      TMenuItem::submenu("~R~un",
                         TMenu{item("~B~uild helptext", cmBuildHelpText, 60019, kbAltF9, "Alt+F9"),
                               item("~C~ompile project", cmCompileProject, 60020, kbF9, "F9"), sep(),
                               item("~R~un", cmRunProject, 60022, kbCtrlF9, "Ctrl+F9"), sep(),
                               item("Run ~A~nother...", cmRunAnother, 60021)},
                         hcRunMenu),
      TMenuItem::submenu(
          "~O~ptions",
          TMenu{item("~G~rab screen", cmGrabScreen, 60162, kbShiftF10, "Shift+F10"),
                item("~C~hange clipboard display", cmClipboardDisplay, 60059),
                item("open ~I~dle viewer", cmIdleViewer, 60118), item("open ~S~tress tester", cmStressTester, 60160),
                item("open \"It's Li~f~e\"", cmLife, 60012), sep(), item("open Co~l~ortool", cmColourTool, 60040),
                sep(), item("~P~references...", cmPreferences, 60061),
                item("Scr~e~en saver...", cmScreenSaverSetup, 60163), item("C~o~mpiler...", cmCompilerOptions, 60060),
                item("P~r~oject...", cmProjectSettings, 60062)},
          hcOptionsMenu),
      TMenuItem::submenu("~W~indow",
                         TMenu{item("~T~ile", cmTile, 60171), item("Ca~s~cade", cmCascade, 60164),
                               item("Close ~a~ll", cmCloseAll, 60166), item("~R~edraw desktop", cmRedrawDesktop, 60169),
                               sep(), item("~S~ize/Position", cmResize, 60170, kbCtrlF5, "Ctrl+F5"),
                               item("~Z~oom", cmZoom, 60172, kbF5, "F5"), item("~N~ext", cmNext, 60167, kbF6, "F6"),
                               item("~P~revious", cmPrev, 60168, kbShiftF6, "Shift+F6"),
                               item("~C~lose", cmClose, 60165, kbAltF3, "Alt+F3"), sep(),
                               item("~W~indow list...", cmWindowList, hcWindowList, kbAlt0, "Alt+0"),
                               item("Close ~a~pplication", cmCloseApplication, hcCloseApplication)},
                         hcWindowMenu),
  };
}

// Each TStatusDef covers a range of help contexts. The first two cover only the menu-emulation and
// help-window contexts. The last covers every context from 0 to 0xFFFF, which includes those two,
// and it comes after them in the list.
std::vector<TStatusDef> statusDefinitions() {
  using namespace tv;
  // Looks a caption up by its string key and passes the built-in caption as the fallback.
  auto text = [](uint16_t key, const char* fallback) { return resourceText(key, fallback); };
  // Items with an empty caption bind their key to the command without showing any text; Shift+F10
  // for cmGrabScreen appears this way in all three definitions.
  return {
      // The menu emulation of a menu project.
      TStatusDef{hcMenuEmulation,
                 hcMenuEmulation,
                 {TStatusItem{"", kbShiftF10, cmGrabScreen},
                  TStatusItem{text(skStatusEndEmulation, "~Esc~ End"), kbEsc, cmEndEmulation}}},
      // The help window.
      TStatusDef{hcHelpWindow,
                 hcHelpWindow,
                 {TStatusItem{"", kbShiftF10, cmGrabScreen}, TStatusItem{"", kbCtrlF5, cmResize},
                  TStatusItem{"", kbF5, cmZoom}, TStatusItem{"", kbF6, cmNext}, TStatusItem{"", kbShiftF6, cmPrev},
                  TStatusItem{"", kbAltF3, cmClose},
                  TStatusItem{text(skStatusHelpIndex, "~Shift+F1~ Index"), kbShiftF1, cmViewerIndex},
                  TStatusItem{text(skStatusHelpBack, "~Alt+F1~ Back"), kbAltF1, cmViewerBack},
                  TStatusItem{text(skStatusHelp, "~F1~ Help"), kbF1, cmHelp}}},
      TStatusDef{
          0,
          0xFFFF,
          {TStatusItem{text(skStatusExit, "~Alt+X~ Exit"), kbAltX, cmQuit},
           TStatusItem{text(skStatusClose, "~Alt+F3~ Close"), kbAltF3, cmClose},
           TStatusItem{text(skStatusRun, "~Ctrl+F9~ Run"), kbCtrlF9, cmRunProject},
           TStatusItem{text(skStatusCompile, "~F9~ Compile"), kbF9, cmCompileProject}, TStatusItem{"", kbF1, cmHelp},
           TStatusItem{"", kbShiftF1, cmHelpContents}, TStatusItem{"", kbF10, cmMenu},
           TStatusItem{"", kbShiftF6, cmPrev}, TStatusItem{"", kbF6, cmNext}, TStatusItem{"", kbF5, cmZoom},
           TStatusItem{"", kbCtrlF5, cmResize}, TStatusItem{"", kbShiftF10, cmGrabScreen}}},
  };
}

}  // namespace quillon
