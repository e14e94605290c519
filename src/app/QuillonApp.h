#pragma once
// The application: menu bar, status line, indicators and clipboard; the
// event intake every event passes first (screen saver, screen grabber,
// local menus by the right button, context help); the shell's commands;
// idle processing; start from and shut-down to the configuration.

#include <memory>
#include <string>

#include "app/ProjectDialogs.h"
#include "tv/Program.h"
#include "ui/Settings.h"

namespace quillon {

class THeapView;
class TClockView;
class THelpFile;
class THelpWindow;
class TScreenSaver;

// Where the program's own files were found at start.
struct ProgramFilePaths {
  std::string helpFile;
  std::string resourceFile;
};

class TQuillonApp : public tv::TApplication {
 public:
  // workDir holds quillon.ini ("" for the current directory).
  TQuillonApp(tv::TDriver& driver, ProgramFilePaths files, std::string workDir);
  ~TQuillonApp() override;

  // Reads the configuration, reopens the desktop and starts the screen
  // saver.
  void start();
  // Writes the configuration and closes the windows, topic editors first.
  void finish();

  void keyCommandFilter(tv::TEvent& event) override;
  void filterEvent(tv::TEvent& event) override;
  void handleEvent(tv::TEvent& event) override;
  void idle() override;
  int idleWaitMs() override;

  // Exit code of the run: 0, or 216 after "Close application".
  int exitCode() const { return exitCode_; }
  Settings& settings() { return settings_; }
  const std::string& workDir() const { return workDir_; }
  tv::TWindow* clipboardWindow() const { return clipboard_; }

  // Context help on a context (the F1 rules decide how it is shown).
  void showHelp(uint16_t context);
  // Help from a file a window named instead of the program's own.
  // The help file, or nullptr after a box naming it as shownName.
  std::unique_ptr<THelpFile> openHelpOrSay(const std::string& path, const std::string& shownName);
  void runModalHelp(std::unique_ptr<THelpFile> file, uint16_t context);
  // The context F1 asks for at this moment.
  uint16_t helpContextNow();
  // Opens the window of a project; the project windows install it.
  static OpenProjectWindow openProjectWindow;

 private:
  void openAccessory(int kind);
  void closeAll();
  void transferTool();
  void redrawDesktop();
  void aboutBox();
  void closeApplication();
  void runAnother();
  // A help file in a help window of its own, or the box for a file that is
  // no version 70 help file.
  void openHelpFileWindow(const std::string& name);
  void toggleClipboard();
  void preferences();
  void compilerOptions();
  void screenSaverSetup();
  void grabScreen();
  void applySaver();
  THelpWindow* desktopHelpWindow();
  bool helpWindowFocused();

  ProgramFilePaths files_;
  std::string workDir_;
  Settings& settings_;
  THeapView* heap_ = nullptr;
  TClockView* clock_ = nullptr;
  tv::TWindow* clipboard_ = nullptr;
  std::unique_ptr<TScreenSaver> saver_;
  int exitCode_ = 0;
  bool abnormalEnd_ = false;
  bool helpFailed_ = false;
  bool inModalHelp_ = false;
  bool grabbing_ = false;
  bool rightDown_ = false;
  uint32_t lastIdleTick_ = 0;
  uint32_t lastIndicatorTick_ = 0;
};

// Runs the environment in the terminal: finds the program's files (the
// panic texts and exit codes when one is missing), runs until quit and
// returns the exit code.
int runQuillon();

}  // namespace quillon
