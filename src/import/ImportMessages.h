#pragma once
// Texts of the importers, shown by the environment and the batch verbs.
// A "\r" is a line break of a message box or status window; character 3 at
// a line's start centres it.

namespace quillon::msg {

// Status windows.
inline constexpr const char* kImportingTitle = "Importing...";
inline constexpr const char* kImportedBefore = "\r\x03Imported ";
inline constexpr const char* kImportedKbytes = " kbytes (";
inline constexpr const char* kImportedPercent = "%)";
inline constexpr const char* kDecompilingTitle = "Decompiling...";
inline constexpr const char* kDecompilingTopic = "\r\x03Topic ";
inline constexpr const char* kDecompilingLabel = "\r\x03label ";
inline constexpr const char* kDecompilingAfter = "...";

// Comment lines at the head of every imported topic.
inline constexpr const char* kTopicImportedLine = "; topic imported: ";
inline constexpr const char* kTopicDecompiledLine = "; topic decompiled: ";
inline constexpr const char* kInternalIndexLine = "; internal index: ";

// What the Borland import writes under a topic with a previous or next page
// (character 132 is the "a" with umlaut of code page 437).
inline constexpr const char* kBorlandIndexTopicName = "Index_Page";
inline constexpr const char* kPageLinksLine = "Weiter auf: ";
inline constexpr const char* kPreviousPageLink = "{voriger Seite:";
inline constexpr const char* kNextPageLink =
    "{n\x84"
    "chster Seite:";

// The TurboPower import's refusal, after the file name and ":".
inline constexpr const char* kNotTurboPowerLine1 = "This doesn't look like a";
inline constexpr const char* kNotTurboPowerLine2 = "Turbo Power helpfile.";

// Why an import did not run or stopped, after the file's name.
inline constexpr const char* kImportCannotOpen = "cannot be opened";
inline constexpr const char* kImportNotHelpText = "is no help text";
inline constexpr const char* kImportNotHelpFile = "is not a help file";
inline constexpr const char* kImportNotBorland = "is not a Borland help file";
inline constexpr const char* kImportUnknownTurboPower = "is a Turbo Power helpfile of a kind that cannot be read";
inline constexpr const char* kImportDamaged = "is damaged: ";
inline constexpr const char* kImportNothingWritten = "nothing was imported.";
inline constexpr const char* kImportWriteFailed = "A file of the project could not be written: ";
inline constexpr const char* kImportNoFreeName = "no free topic file name is left in the project directory";
inline constexpr const char* kImportStopped = "Import stopped: what was read so far has been imported.";
inline constexpr const char* kImportKeptBefore = "the topics before it were imported.";

}  // namespace quillon::msg
