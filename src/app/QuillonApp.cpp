#include "app/QuillonApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analysis/ui/LinkAnalysisWindows.h"
#include "app/ConfigFile.h"
#include "app/ExternalPrograms.h"
#include "app/Indicators.h"
#include "app/MainMenu.h"
#include "app/ProgramFiles.h"
#include "app/ProjectDialogs.h"
#include "app/ScreenGrabber.h"
#include "app/WindowList.h"
#include "app/accessories/Accessories.h"
#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "editor/ui/TopicEditor.h"
#include "helpfile/HelpFile.h"
#include "helpfile/ui/HelpWindow.h"
#include "menus/ui/MenuWindow.h"
#include "platform/Directory.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "project/ui/ProjectWindow.h"
#include "strings/ui/StringWindow.h"
#include "transfer/ui/TransferTool.h"
#include "tv/Editor.h"
#include "tv/FileDialog.h"
#include "tv/TerminalDriver.h"
#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/DesktopRegistry.h"
#include "ui/ProgramPlaces.h"
#include "ui/ResourceStrings.h"
#include "ui/SettingsDialogs.h"
#include "ui/WindowRoles.h"

namespace quillon {

using namespace tv;

OpenProjectWindow TQuillonApp::openProjectWindow;

namespace {

constexpr uint16_t kLastDesktopHelpContext = 36000;
constexpr int kShutdownPasses = 26;
constexpr uint32_t kIndicatorTicks = 9;
constexpr int kRestingWaitMs = 500;
constexpr const char* kHelpTitle = "Quillon Help";

// Shows a message box with its help context pending for F1.
uint16_t boxWithHelp(const TRect& r, const std::string& text, uint16_t options, uint16_t context) {
  const uint16_t saved = messageBoxHelpCtx;
  messageBoxHelpCtx = context;
  const uint16_t result = r.a.x == 0 && r.b.x == 0 ? messageBox(text, options) : messageBoxRect(r, text, options);
  messageBoxHelpCtx = saved;
  return result;
}

AccessoryKind accessoryFor(uint16_t command) {
  switch (command) {
    case cmCalculator: return AccessoryKind::calculator;
    case cmCalendar: return AccessoryKind::calendar;
    case cmIdleViewer: return AccessoryKind::idleViewer;
    case cmStressTester: return AccessoryKind::stressTester;
    case cmColourTool: return AccessoryKind::colorTool;
    default: return AccessoryKind::life;
  }
}

}  // namespace

TQuillonApp::TQuillonApp(TDriver& driver, ProgramFilePaths files, std::string workDir)
    : TApplication(driver),
      files_(std::move(files)),
      workDir_(std::move(workDir)),
      settings_(programSettings()),
      saver_(std::make_unique<TScreenSaver>()) {
  settings_ = Settings{};
  programWorkDir() = workDir_;
  setMenuBar(new TMenuBar(TRect(0, 0, size.x, 1), mainMenu()));
  setStatusLine(new TStatusLine(TRect(0, size.y - 1, size.x, size.y), statusDefinitions()));
  heap_ = new THeapView(TRect(size.x - 16, size.y - 1, size.x - 1, size.y));
  insert(heap_);
  clock_ = new TClockView(TRect(size.x - 6, 0, size.x - 1, 1));
  insert(clock_);
  heap_->update();
  clock_->update();

  // The clipboard: an editor window without a file, hidden until asked for.
  TEditWindow* clip = newClipboardWindow(deskTop->getExtent());
  clip->helpCtx = hcClipboard;
  deskTop->insert(clip);
  clipboard_ = clip;

  disableCommand(cmNotAvailable);
  for (uint16_t c : kProjectCommands) disableCommand(c);
  for (uint16_t c : kEditorCommands) disableCommand(c);
  installTopicEditor();
  setColorToolTarget([] { return static_cast<TView*>(topmostTopicEditor()); });
  openProjectWindow = [](const std::string& name, uint16_t type) {
    if (type == ptHelpfile)
      openHelpProjectWindow(name);
    else if (type == ptStringtable)
      openStringTableWindow(name);
    else if (type == ptMenu)
      openMenuWindow(name);
    else
      messageBox(msg::kProjectTypeNotSupported, mfError | mfOKButton);
  };
  installLinkAnalysis();
  lastIdleTick_ = ticks();
}

TQuillonApp::~TQuillonApp() { TEditor::clipboard = nullptr; }

void TQuillonApp::start() {
  ConfigReadHooks quillonHooks;
  quillonHooks.switchLineMode = [this] { driver().requestRows(50); };
  readConfigSection(workDir_, "Quillon", settings_, quillonHooks);
  setRememberedHelpBounds(settings_.rect(RememberedRect::helpView));
  // Memory is virtual here: MinAvailMem is kept and edited, nothing is
  // allocated for it.
  readConfigSection(workDir_, "Compiler", settings_);

  DesktopRegistry desktop;
  auto openAt = [this](AccessoryKind kind, const DesktopLineValue& v) {
    TWindow* w = newAccessoryWindow(kind, deskTop->getExtent());
    if (!w) return;
    std::optional<TRect> r = v.bounds ? v.bounds : settings_.rect(RememberedRect::project);
    if (r) {
      TPoint minSize, maxSize;
      w->sizeLimits(minSize, maxSize);
      w->locate(deskTop->fitted(*r, minSize));
    }
    insertWindow(w);
  };
  desktop.add(kDeskColorTool, [openAt](const DesktopLineValue& v) { openAt(AccessoryKind::colorTool, v); });
  desktop.add(kDeskLife, [openAt](const DesktopLineValue& v) { openAt(AccessoryKind::life, v); });
  registerProjectWindows(desktop);
  registerFileWindows(
      desktop, [this] { return settings_.editAutoIndent; }, [this] { return settings_.editOverwrite; });
  ConfigReadHooks desktopHooks;
  desktopHooks.desktop = &desktop;
  readConfigSection(workDir_, "Desktop", settings_, desktopHooks);
  readConfigSection(workDir_, "History", settings_);
  applySaver();
}

void TQuillonApp::applySaver() {
  const SaverSettings& s = settings_.saver;
  saver_->configure(s.active, static_cast<uint32_t>(s.seconds) * 18, s.stars, s.blank);
}

void TQuillonApp::finish() {
  if (abnormalEnd_) return;
  // The help window's place is kept like the other remembered rectangles.
  if (THelpWindow* h = desktopHelpWindow()) setRememberedHelpBounds(h->getBounds());
  settings_.rect(RememberedRect::helpView) = rememberedHelpBounds();
  if (const ReplaceStatus written = writeConfiguration(workDir_, settings_, deskTop); written != ReplaceStatus::ok)
    messageBox(std::string("quillon.ini could not be written:\r") + replaceStatusText(written) +
                   ".\rSettings and desktop of this run are lost.",
               mfError | mfOKButton);

  // Close the windows one at a time: each pass closes the first topic
  // editor that agrees, else the first other window that agrees.
  for (int pass = 0; pass < kShutdownPasses; ++pass) {
    TWindow* victim = nullptr;
    for (bool editors : {true, false}) {
      for (TWindow* w : deskTop->windows()) {
        if (w == clipboard_) continue;
        auto* role = dynamic_cast<RoleWindow*>(w);
        if ((role && role->windowRole() == WindowRole::topicEditor) != editors) continue;
        if (w->valid(cmClose)) {
          victim = w;
          break;
        }
      }
      if (victim) break;
    }
    if (!victim) break;
    deskTop->remove(victim);
    delete victim;
  }
}

// ---------------------------------------------------------------- intake

void TQuillonApp::filterEvent(TEvent& event) {
  if (event.what == evNothing) return;
  // The running screen saver sees every event first; the event that wakes
  // it goes no further.
  if (saver_->intake(event, ticks())) {
    clearEvent(event);
    redrawAll();
    return;
  }
  // A right click opens the local menu, once the button is let go.
  if (event.what == evMouseDown && (event.mouse.buttons & mbRightButton)) {
    rightDown_ = true;
    clearEvent(event);
  } else if (event.what == evMouseUp && rightDown_ && !(event.mouse.buttons & mbRightButton)) {
    rightDown_ = false;
    event = TEvent::key(kbAltF10);
  } else if (rightDown_ && (event.what & (evMouseMove | evMouseAuto))) {
    clearEvent(event);
  }
}

void TQuillonApp::keyCommandFilter(TEvent& event) {
  // The status line has turned its keys into commands by now; the help and
  // grabber keys are taken here also where no status line item binds them.
  if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbF1: event = TEvent::command(cmHelp); break;
      case kbShiftF1: event = TEvent::command(cmHelpContents); break;
      case kbShiftF10: event = TEvent::command(cmGrabScreen); break;
      default: break;
    }
  }
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmGrabScreen:
      clearEvent(event);
      grabScreen();
      break;
    case cmHelp:
      clearEvent(event);
      showHelp(helpContextNow());
      break;
    case cmHelpContents:
      clearEvent(event);
      showHelp(hcIndexTopic);
      break;
    default: break;
  }
}

bool TQuillonApp::helpWindowFocused() {
  // The modal help itself, or a help window in front of the desktop.
  TView* top = topView();
  if (top == this || top == nullptr) top = deskTop->current;
  return dynamic_cast<THelpWindow*>(top) != nullptr;
}

uint16_t TQuillonApp::helpContextNow() {
  if (helpWindowFocused()) return hcHelpWindow;
  const uint16_t h = currentHelpCtx();
  return h != hcNoContext ? h : static_cast<uint16_t>(hcDefaultHelp);
}

THelpWindow* TQuillonApp::desktopHelpWindow() {
  // Help files opened by the user show in windows of their own title.
  for (TWindow* w : deskTop->windows())
    if (auto* h = dynamic_cast<THelpWindow*>(w);
        h && h->presentation() == HelpPresentation::Desktop && h->getTitle(80) == kHelpTitle)
      return h;
  return nullptr;
}

std::unique_ptr<THelpFile> TQuillonApp::openHelpOrSay(const std::string& path, const std::string& shownName) {
  if (!fileExists(path)) {
    boxWithHelp(TRect(), "Unable to open " + shownName, mfError | mfOKButton, hcNoCtx);
    return nullptr;
  }
  std::unique_ptr<THelpFile> file = openHelpFile(path);
  if (!file) boxWithHelp(TRect(), shownName + " is not a valid helpfile.", mfError | mfOKButton, hcNoCtx);
  return file;
}

void TQuillonApp::runModalHelp(std::unique_ptr<THelpFile> file, uint16_t context) {
  inModalHelp_ = true;
  // It stands in front of everything, an open menu included.
  THelpWindow w(std::move(file), context, HelpPresentation::Dialog, kHelpTitle);
  w.moveTo(w.origin.x, w.origin.y + deskTop->origin.y);
  execView(&w);
  inModalHelp_ = false;
}

void TQuillonApp::showHelp(uint16_t context) {
  // A window may name another help file for a while (a menu try shows the
  // menu project's own help); that help is always shown modally, so that
  // no window of it stays behind on the desktop. A missing or damaged file
  // there is the project's: the box names it, and the program's own help
  // stays available.
  const std::string& other = contextHelpFile();
  if (!other.empty()) {
    if (inModalHelp_) return;
    if (std::unique_ptr<THelpFile> file = openHelpOrSay(other, other)) runModalHelp(std::move(file), context);
    return;
  }
  if (helpFailed_ || inModalHelp_) return;
  const bool menuOpen = dynamic_cast<TMenuView*>(topView()) != nullptr;
  const bool onDesktop = context >= 1 && context <= kLastDesktopHelpContext && !menuOpen;

  // A help window already open takes the new context.
  if (onDesktop && topView() == this) {
    if (THelpWindow* open = desktopHelpWindow()) {
      open->viewer()->switchToTopic(context);
      open->select();
      return;
    }
  }

  std::unique_ptr<THelpFile> file = openHelpOrSay(files_.helpFile, "QUILLON.HLP");
  if (!file) {
    helpFailed_ = true;
    return;
  }
  if (onDesktop && topView() == this) {
    openHelpWindow(std::move(file), context, HelpPresentation::Desktop, kHelpTitle);
    return;
  }
  // Dialog and message box contexts, and help asked for in a menu, run
  // modally over what asked for them.
  runModalHelp(std::move(file), context);
}

// -------------------------------------------------------------- dispatch

void TQuillonApp::handleEvent(TEvent& event) {
  // A double click on the empty desktop opens the window list.
  if (event.what == evMouseDown && (event.mouse.eventFlags & meDoubleClick) && (event.mouse.buttons & mbLeftButton)) {
    TView* hit = deskTop->background && deskTop->containsMouse(event) ? viewAt(this, event.mouse.where) : nullptr;
    if (hit == deskTop->background) {
      clearEvent(event);
      runWindowList(clipboard_);
      return;
    }
  }
  TApplication::handleEvent(event);
  if (event.what != evCommand) return;
  const uint16_t command = event.message.command;
  // The project commands go to the project window nearest the front.
  if (std::find(std::begin(kProjectCommands), std::end(kProjectCommands), command) != std::end(kProjectCommands)) {
    for (TWindow* w : deskTop->windows())
      if (auto* target = dynamic_cast<ProjectCommandTarget*>(w)) {
        target->projectCommand(event);
        break;
      }
    clearEvent(event);
    return;
  }
  switch (command) {
    case cmAbout: aboutBox(); break;
    case cmCalculator:
    case cmCalendar:
    case cmIdleViewer:
    case cmStressTester:
    case cmColourTool:
    case cmLife: openAccessory(command); break;
    case cmOpenProject: runOpenProject(workDir_, openProjectWindow); break;
    case cmNewProject: runNewProject(workDir_, openProjectWindow); break;
    case cmWindowList: runWindowList(clipboard_); break;
    case cmTransferTool: transferTool(); break;
    case cmClipboardDisplay: toggleClipboard(); break;
    case cmRunAnother: runAnother(); break;
    case cmPreferences: preferences(); break;
    case cmCompilerOptions: compilerOptions(); break;
    case cmScreenSaverSetup: screenSaverSetup(); break;
    case cmDosShell: runCommand(""); break;
    case cmEditFile: editFile("", settings_.editAutoIndent, settings_.editOverwrite); break;
    case cmViewFile: viewFile(""); break;
    case cmCloseApplication: closeApplication(); break;
    case cmRedrawDesktop: redrawDesktop(); break;
    case cmCloseAll: closeAll(); break;
    default: return;
  }
  clearEvent(event);
}

void TQuillonApp::aboutBox() {
  boxWithHelp(TRect(0, 0, 40, 18),
              centredLines("Quillon V1.2a (1.7)\r\rHelp authoring environment\rfor text-mode programs\r\r"
                           "Topics, links and colours,\rthe help compiler and viewer,\rimport and export."),
              mfInformation | mfOKButton, hcAbout);
}

void TQuillonApp::closeApplication() {
  const uint16_t answer =
      boxWithHelp(TRect(0, 0, 55, 9), centredLines("The application requests its abnormal conclusion.\r\rAgree?"),
                  mfConfirmation | mfYesButton | mfNoButton, hcCloseApplication);
  if (answer != cmYes) return;
  // At once: nothing is saved and the configuration is not written.
  abnormalEnd_ = true;
  exitCode_ = kExitAbnormalConclusion;
  endModal(cmQuit);
}

void TQuillonApp::openAccessory(int command) {
  const AccessoryKind kind = accessoryFor(static_cast<uint16_t>(command));
  // The calculator, calendar, idle viewer, stress tester and colour tool
  // exist once; Life may run in several windows.
  if (kind != AccessoryKind::life) {
    for (TWindow* w : deskTop->windows()) {
      if (accessoryKindOf(w) == kind) {
        w->select();
        return;
      }
    }
  }
  if (TWindow* w = newAccessoryWindow(kind, deskTop->getExtent())) insertWindow(w);
}

void TQuillonApp::transferTool() {
  TransferTexts texts;
  texts.noWindow = resourceText(skNoWindowChosen, texts.noWindow.c_str());
  texts.untitled = resourceText(skUntitledWindow, texts.untitled.c_str());
  texts.ok = resourceText(skButtonOK, texts.ok.c_str());
  texts.cancel = resourceText(skButtonCancel, texts.cancel.c_str());
  texts.help = resourceText(skButtonHelp, texts.help.c_str());
  runTransferTool([this] { return pickWindow(clipboard_); }, texts);
}

void TQuillonApp::closeAll() {
  for (TWindow* w : deskTop->windows()) {
    if (w == clipboard_) continue;
    TEvent c = TEvent::command(cmClose);
    w->handleEvent(c);
  }
}

void TQuillonApp::redrawDesktop() {
  for (TWindow* w : deskTop->windows()) w->drawView();
  redrawAll();
}

void TQuillonApp::toggleClipboard() {
  if (!clipboard_) return;
  if (clipboard_->state & sfVisible) {
    clipboard_->hide();
  } else {
    clipboard_->show();
    clipboard_->select();
  }
}

void TQuillonApp::runAnother() {
  std::string name;
  {
    TFileDialog d("*.hlp", "Open helpfile", "Help~f~ile", fdOpenButton | fdHelpButton, hlRunAnother);
    if (deskTop->execView(&d) != cmCancel) name = d.getFileName();
  }
  if (!name.empty()) openHelpFileWindow(name);
}

void TQuillonApp::openHelpFileWindow(const std::string& name) {
  {
    int version = 0;
    std::unique_ptr<THelpFile> file = openHelpFile(name, &version);
    if (!file || version != 70) {
      boxWithHelp(TRect(), centredLines("Only Turbo Vision 2.0 helpfiles\r can be loaded"), mfError | mfOKButton,
                  hcNoCtx);
      return;
    }
  }
  // The Topics window of the file, named after it, replaces those open.
  if (!closeLinkAnalysisWindows()) return;
  const PathParts parts = splitPath(resolvePath(name));
  openTopicsWindow(parts.dir + parts.name, upperCase(parts.name), resolvePath(name));
}

void TQuillonApp::preferences() { runPreferencesDialog(settings_, defaultDialogTexts()); }

void TQuillonApp::compilerOptions() { runCompilerOptionsDialog(settings_.compiler, defaultDialogTexts()); }

void TQuillonApp::screenSaverSetup() {
  if (runScreenSaverDialog(settings_.saver, defaultDialogTexts()) == cmOK) applySaver();
}

void TQuillonApp::grabScreen() {
  if (grabbing_) return;
  grabbing_ = true;
  runScreenGrabber(*this, [](const std::string& text) {
    if (TEditor::clipboard) TEditor::clipboard->insertText(text, true);
  });
  grabbing_ = false;
}

// ------------------------------------------------------------------ idle

void TQuillonApp::idle() {
  TApplication::idle();
  const uint32_t now = ticks();
  // The memory figures and the clock need no more than two looks a second.
  if (now - lastIndicatorTick_ >= kIndicatorTicks) {
    lastIndicatorTick_ = now;
    heap_->update();
    clock_->update();
  }
  idleAccessories(deskTop, now);
  saver_->idle(*this, now);
  // Nothing moved on since the last pass: tell the views, then rest until
  // input or the next tick (the event loop's wait does the resting).
  if (now == lastIdleTick_) message(this, evBroadcast, cmIdleTick, nullptr);
  lastIdleTick_ = now;
}

int TQuillonApp::idleWaitMs() {
  // An animation of the link analysis rests only until its next page.
  if (const int ms = linkAnimationWaitMs(); ms >= 0) return ms;
  // Accessories run in idle time and the saver draws its stars; without
  // them the clock, the memory figures and the saver's delay need no more
  // than two looks a second.
  if (saver_->showing()) return TApplication::idleWaitMs();
  for (TWindow* w : deskTop->windows())
    if (accessoryKindOf(w)) return TApplication::idleWaitMs();
  return kRestingWaitMs;
}

// --------------------------------------------------------------- running

int runQuillon() {
  const std::string workDir = currentDirectory();
  const std::string programDir = programDirectory();
  quillon::programDir() = programDir;
  const char* pathValue = std::getenv("PATH");
  const std::vector<std::string> path = pathDirectories(pathValue ? pathValue : "");

  ProgramFilePaths files;
  files.helpFile = findProgramFile("QUILLON.HLP", workDir, programDir, path);
  if (files.helpFile.empty()) {
    std::fputs(missingHelpFilePanic().c_str(), stdout);
    return kExitNoHelpFile;
  }
  files.resourceFile = findProgramFile("QUILLON.RES", workDir, programDir, path);
  if (files.resourceFile.empty()) {
    std::fputs(missingResourceFilePanic().c_str(), stdout);
    return kExitNoResourceFile;
  }
  if (!ResourceStrings::program().load(files.resourceFile)) {
    std::fputs(unreadableResourcePanic().c_str(), stdout);
    return kExitNoResourceFile;
  }
  if (!TerminalDriver::available()) {
    std::fputs("quillon: the environment needs a terminal; see \"quillon help\" for the batch verbs\n", stderr);
    return 2;
  }
  int code = 0;
  {
    TerminalDriver driver;
    TQuillonApp app(driver, files, workDir);
    app.start();
    app.run();
    app.finish();
    code = app.exitCode();
  }
  return code;
}

}  // namespace quillon
