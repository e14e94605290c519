/*
 * Holds the fixed texts of the string-table window, the edit dialog, the list file loader, the
 * compile and the resource-script import. A "~" pair marks the hot key letter of a label, menu
 * item or title. Some entries are fallbacks for resource strings looked up by number, and many are
 * prefixes or suffixes that the code joins to a count, a file name or a reason.
 */
#pragma once
// The texts of string-table projects, for the window and the batch verbs.
// A "\r" is a line break of a message box.

namespace quillon::msg {

// The window puts the project name, in upper case and without blanks, after this prefix.
inline constexpr const char* kStringTitlePrefix = "Stringtable: ";
inline constexpr const char* kEditStringTitle = "Edit stringentry";
// This is the title of the progress box while compiling and of the status box shown after it.
inline constexpr const char* kCompilingStringsTitle = "Compiling stringtable...";
inline constexpr const char* kImportRcTitle = "Import RC";
inline constexpr const char* kImportRcLabel = "~R~esource";
// This is the only item of the window's local menu, which the Extras button or Alt-F10 opens.
inline constexpr const char* kImportRcMenu = "~I~mport RC";

// Fallbacks of the resource strings (keys 10, 38 to 41, 43).
inline constexpr const char* kStringsCompiled = " entries compiled.";
// This is the fallback of resource string 38, shown when checkStringEntry reports emptyText.
inline constexpr const char* kEntryTextEmpty = "The text of the entry is empty.";
// This is the fallback of resource string 39, for idInUse.
inline constexpr const char* kEntryIdInUse = "Another entry has this ID.";
// This is the fallback of resource string 40, for constantInUse.
inline constexpr const char* kEntryConstantInUse = "Another entry has this constant.";
// This is the fallback of resource string 41, the label above the list. The two separating bytes
// are the ones stringEntryLine puts between the columns.
inline constexpr const char* kStringColumnHeading =
    " ID  \xB3"
    "Constant  \xB3"
    "Text";
inline constexpr const char* kStringCountCaption = "items";  // five columns

// string.lst.
inline constexpr const char* kListBlankIdLine = "an empty line where an id belongs: skipped";
// parseStringList uses this text when an id line fails, and it skips the two lines after the id as
// well.
inline constexpr const char* kListBadId = "the id is no number from 0 to 65535: the entry (3 lines) is left out";
inline constexpr const char* kListEndsAfterId = "the list ends after an id: the entry is left out";
inline constexpr const char* kListConstantCut = "the constant is longer than 30 characters: cut";
inline constexpr const char* kListTextCut = "the text is longer than 255 characters: cut";
inline constexpr const char* kListDuplicateKey = "an entry with this id and constant comes earlier: left out";
// The box starts with this text, adds up to three "line n: problem" lines and ends with
// kListKeptAsBackup.
inline constexpr const char* kListDamagedBox = "Lines of string.lst cannot be read\rand are left out:";
inline constexpr const char* kListKeptAsBackup = "Saving keeps the old list as string.bak.";
// The read status text follows this prefix.
inline constexpr const char* kListUnreadable = "string.lst cannot be read:\r";
// The failing file and the reason follow this prefix.
inline constexpr const char* kListNotSaved = "The string list was not saved:\r";
// This is asked on Close or Quit when saving fails; only Yes lets the window close.
inline constexpr const char* kListCloseAnyway = "Close the window anyway\rand lose the changes?";

// The compile.
inline constexpr const char* kSpaceTooLarge = "the texts need more than 65535 bytes of string space";
inline constexpr const char* kNoFreeId = "no free id is left for the entries with id 0";
inline constexpr const char* kIdShadowed =
    "uses an id given to an earlier text: the program finds only the earlier one";
// This prefix and the next two are each followed by a reason.
inline constexpr const char* kResNotWritten = "string.res was not written: ";
inline constexpr const char* kPasNotWritten = "string.pas was not written: ";
inline constexpr const char* kNotCopied = "not copied: ";

// The resource-script import.
inline constexpr const char* kRcNoBegin = "STRINGTABLE without BEGIN: the block is skipped";
inline constexpr const char* kRcNoEnd = "the STRINGTABLE block has no END";
inline constexpr const char* kRcUnclosedString = "the string has no closing quote";
inline constexpr const char* kRcTextCut = "the text is longer than 255 characters: cut";
inline constexpr const char* kRcDuplicate = "an entry with this id and constant is there already: skipped";
inline constexpr const char* kRcNoId = "no id before the string: skipped";
// The read status of the script follows this prefix.
inline constexpr const char* kRcUnreadable = "The resource script cannot be read:\r";
// This follows the number of entries the import added.
inline constexpr const char* kRcImported = " entries imported.";

// Batch verbs.
inline constexpr const char* kNotAStringTable = "is no string-table project";

}  // namespace quillon::msg
