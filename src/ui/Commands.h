#pragma once
// Command numbers, help contexts and history list numbers of every window
// of the program, in one place: the numbers are fixed, menus, windows and
// the program's own help pages all refer to them.

#include <cstdint>

namespace quillon {

enum AppCommand : uint16_t {
  cmAbout = 100,
  cmCalculator = 101,
  cmCalendar = 102,
  cmOpenProject = 104,
  cmNewProject = 105,
  cmEditTopic = 106,  // project window buttons 106 to 111, 124 and 125
  cmSaveTopic = 107,
  cmSaveProject = 108,  // Save all
  cmRescan = 109,       // also a broadcast after imports
  cmUnloadTopic = 110,
  cmNewTopic = 111,
  cmWindowList = 112,
  cmClipboardDisplay = 113,
  cmNotAvailable = 114,  // never enabled
  cmImportHelpText = 115,
  cmImportHelpFile = 117,
  cmBuildHelpText = 118,
  cmCompileProject = 119,
  cmSearchPosition = 120,
  cmRunProject = 122,
  cmRunAnother = 123,
  cmUnloadAll = 124,
  cmDeleteTopic = 125,
  cmPreferences = 127,
  cmViewWarnings = 128,
  cmImportBorland = 129,
  cmCompilerOptions = 130,
  cmProjectSettings = 135,
  cmExportBorlandHL = 137,
  cmExportRtf = 138,
  cmHelpContents = 139,  // the index page of the help
  cmDosShell = 145,
  cmHelpCompiled = 148,  // broadcast: a help file was compiled
  cmIdleViewer = 153,
  cmStressTester = 154,
  cmScreenSaverSetup = 155,
  cmInsertColor = 136,  // the colour tool asks the topmost topic editor
  cmChooseSource = 160,
  cmChooseTarget = 161,
  cmTransferTool = 162,
  cmTransfer = 163,  // also the broadcast that carries a transfer request
  // Windows with a list of entries (string tables, menus) share the
  // numbers of the project window's buttons where the meaning is the same.
  cmEditItem = 106,
  cmNewItem = 111,
  cmDeleteItem = 125,
  cmMenuExtras = 158,  // the local menu at a window's button
  cmImportRC = 159,
  cmSelectConstant = 164,
  cmInsertLine = 165,
  cmTryMenu = 166,
  cmEndEmulation = 167,
  cmMoveItem = 168,
  cmExportSource = 169,
  cmGrabScreen = 171,
  cmCloseApplication = 172,
  cmImportTurboPower = 174,
  cmExportObjectPro = 175,
  cmEditFile = 179,
  cmViewFile = 180,
  cmRedrawDesktop = 181,
  cmColourTool = 182,
  cmLife = 183,
  cmIdleTick = 184,  // broadcast: an idle pass without a clock tick
  // Topics windows (show help page is OK, 10) and link help windows.
  cmSortByName = 131,
  cmSortByNumber = 132,
  cmProjectTopic = 133,
  cmAnimate = 149,
  cmLinksTo = 151,
  cmOpenHelpSpy = 176,
  cmToTopics = 177,
  cmLinksFrom = 178,
  cmMasterChanged = 65200,  // broadcast of a master check box: its value changed
  cmViewerBack = 65001,     // the help viewer: previous topic
  cmViewerIndex = 65002,    // the help viewer: index topic
};

enum AppHelpContext : uint16_t {
  hcNoCtx = 0,
  hcIndexTopic = 99,
  hcProjectWindow = 120,
  hcProjectSearchLine = 154,
  hcCompileStatistics = 60128,
  hcCalculator = 103,
  hcCalendar = 104,
  hcMenuWindow = 913,
  hcMenuTry = 161,        // the emulated menu bar, its heads and the emulation dialog
  hcMenuEmulation = 162,  // top-level items of a tried popup
  hcHelpWindow = 166,  // the help window; its page is help on help
  hcDefaultHelp = 160,
  hcTopicsWindow = 910,  // Topics windows, link lists, HelpSpy and their boxes
  hcSystemMenu = 60009,
  hcProjectMenu = 60006,
  hcSearchMenu = 60008,
  hcTransferMenu = 60010,
  hcRunMenu = 60007,
  hcOptionsMenu = 60058,
  hcWindowMenu = 60011,
  hcAbout = 60025,
  hcCloseApplication = 60122,
  hcWindowList = 60067,
  hcFileEditor = 134,
  hcClipboard = 0,
  // Dialogs.
  hcPreferencesDialog = 60090,
  hcCompilerDialog = 60077,
  hcSaverDialog = 60156,
  hcProjectSettingDialog = 60070,
  hcProjectTarget = 60173,
  hcNewProjectDialog = 60073,
  hcNewTopicDialog = 60076,
  hcSelectDialog = 60075,
  hcOpenProjectDialog = 60152,
  hcEditMenuItemDialog = 60180,
};

// History lists of the dialogs' input lines.
enum HistoryList : int {
  hlFileNames = 104,  // Edit file and View file
  hlRunAnother = 105,
  hlNewTopic = 106,
  hlProjectName = 108,
  hlProjectDescription = 109,
  hlCopyHelpDir = 110,
  hlCopySymbDir = 111,
  hlPrintFilter = 112,
  hlExternalEditor = 113,
  hlResourceScript = 103,  // Import RC and Export Source
  hlMenuEntry = 116,
};

// Commands of the project command set and of the editor command set.
inline constexpr uint16_t kProjectCommands[] = {108, 109, 115, 117, 118, 119, 120, 121,
                                                122, 128, 129, 135, 137, 138, 174, 175};
inline constexpr uint16_t kEditorCommands[] = {82, 83, 84};

// Exit codes of the program.
enum ExitCode : int {
  kExitNormal = 0,
  kExitAbnormalConclusion = 216,
  kExitNoResourceFile = 254,
  kExitNoHelpFile = 255,
};

}  // namespace quillon
