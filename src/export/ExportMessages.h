#pragma once
// Texts of the exporters, for the environment's boxes and the batch verbs.

namespace quillon::msg {

// The file dialogs of the export commands: title and mask.
inline constexpr const char* kExportBorlandDialog = "Export Borland HL";
inline constexpr const char* kExportRtfDialog = "Export RTF";
inline constexpr const char* kExportObjectProDialog = "Export OP-Help";
inline constexpr const char* kExportRtfMask = "*.rtf";
inline constexpr const char* kExportTextMask = "*.txt";

inline constexpr const char* kExportingTitle = "Exporting...";
inline constexpr const char* kExportTopicsInProject = " topics in project ";
inline constexpr const char* kExportedWithoutError = "exported without error.";
inline constexpr const char* kExportEditorOpen =
    "One or more belonging topics\rhave an open editor.\rExport impossible!";
inline constexpr const char* kExportTopicProgress = "Topic ";
inline constexpr const char* kExportAtLine = " at line ";
inline constexpr const char* kExportPass1 = "Pass 1:";
inline constexpr const char* kExportPass2 = "Pass 2:";

// Failures the exporters report instead of leaving a half export behind.
inline constexpr const char* kExportNoHelpText = "The help text cannot be read: ";
inline constexpr const char* kExportReadError = "Reading the help text failed: ";
inline constexpr const char* kExportCannotWrite = "The export cannot be written: ";
inline constexpr const char* kExportNameClash = "The output cannot take the name of another file of the export: ";
inline constexpr const char* kExportSaveFailed = "The changed topics could not be saved. Export impossible!";
inline constexpr const char* kExportBuildFailed = "The help text could not be built: ";
inline constexpr const char* kExportNotDone = "Nothing was exported.";
inline constexpr const char* kExportTitleCut =
    "topic title longer than 100 characters; the footnotes carry its first 100";

// Help context of the closing message.
inline constexpr unsigned kExportDoneHelpContext = 60147;

}  // namespace quillon::msg
