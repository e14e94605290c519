#pragma once
// The texts of the constant scanner and its pick lists, for the dialogs and
// the batch verbs. A "\r" is a line break of a message box.

namespace quillon::msg {

inline constexpr const char* kScanTitle = "Parsing pascalfiles...";
inline constexpr int kScanWidth = 60;
inline constexpr int kScanHeight = 5;
// Before the path of the file being read: a line break and the centring mark.
inline constexpr const char* kScanningFile = "\r\x03Scanning ";

inline constexpr const char* kNoCommandsFound = "No CM's found.";
inline constexpr const char* kNoHelpContextsFound = "No HC's found.";
inline constexpr const char* kKeyboardTableName = "keyboard";
inline constexpr const char* kHotkeyTableName = "hotkey";
inline constexpr const char* kNoTableBefore = "No ";
inline constexpr const char* kNoTableAfter = " table found.";

inline constexpr const char* kSelectTitle = "Select";

// Batch verbs.
inline constexpr const char* kNotAMenuProject = "is no menu project";
inline constexpr const char* kSourceSkipped = "skipped";

}  // namespace quillon::msg
