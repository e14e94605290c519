#pragma once
// Texts of the topic editor: its menu, dialogs and messages. The messages
// 15 to 20 come from the program's string list; the texts here stand in
// when the list lacks them.

namespace quillon::msg {

// Local menu.
inline constexpr const char* kMenuSearch = "~S~earch";
inline constexpr const char* kMenuReplace = "~R~eplace";
inline constexpr const char* kMenuAgain = ".. ~A~gain";
inline constexpr const char* kMenuPrintBlock = "~P~rint block...";
inline constexpr const char* kMenuPrint = "~P~rint...";
inline constexpr const char* kMenuInsertFile = "Insert ~f~ile..";
inline constexpr const char* kMenuInsertLink = "Insert ~l~ink..";
inline constexpr const char* kMenuInsertClipboard = "Insert WinClip~B~oard..";
inline constexpr const char* kMenuWriteBlock = "~W~rite block to file...";
inline constexpr const char* kMenuWrite = "~W~rite to file...";
inline constexpr const char* kMenuOpenTopic = "Open t~o~pic";
inline constexpr const char* kMenuExternalEditor = "Open ~e~xternal editor";
inline constexpr const char* kMenuColorTool = "Open ~C~olortool";

// Dialogs and the notice while a file is written.
inline constexpr const char* kInsertFileTitle = "Insert file";
inline constexpr const char* kWriteFileTitle = "Write file";
inline constexpr const char* kFileNameLabel = "~N~ame";
inline constexpr const char* kCreatingFile = "Creating file";

// The error line under the cursor.
inline constexpr const char* kErrorPrefix = "Error ";
inline constexpr const char* kKeyword = "Keyword ";
inline constexpr const char* kTopicKeyword = ".TOPIC ";
inline constexpr const char* kMissing = "missing";
inline constexpr const char* kMustStartAtLineBegin = "must start at linebegin";

// String list messages (keys in brackets).
inline constexpr const char* kClipboardEmpty = "The clipboard holds no text.";                           // 15
inline constexpr const char* kFileTooLarge = "The file is too large to be\rinserted into this topic.";   // 16
inline constexpr const char* kLinkTopicMissing = "The topic of this link is\rnot part of the project.";  // 17
inline constexpr const char* kClipboardUnavailable = "The system clipboard\rcannot be opened.";          // 18
inline constexpr const char* kNoLinkOnLine = "There is no link\ron the cursor line.";                    // 20

// Running the print filter and the external editor.
inline constexpr const char* kNoPrintFilter =
    "No print filter is set and lp\ris not installed: choose one under\rOptions, Preferences, Printfilter.";
inline constexpr const char* kSettingUnreadable = "The setting cannot be read:\ra quote is not closed.";
inline constexpr const char* kPrintFilterFailed = "The print filter reported a failure";
inline constexpr const char* kPrintFilterTimedOut = "The print filter did not finish\rand was stopped.";
inline constexpr const char* kExternalEditorFailed =
    "The external editor ended with an error:\rthe topic keeps its text.";
inline constexpr const char* kExternalFileGone =
    "The external editor's file is gone\ror cannot be read:\rthe topic keeps its text.";
inline constexpr const char* kExternalTextTooLarge =
    "The text of the external editor\ris too large for a topic:\rthe topic keeps its text.";
inline constexpr const char* kTempFileFailed = "No temporary file could be written.";
inline constexpr const char* kFileUnreadable = "The file cannot be read:";

}  // namespace quillon::msg
