/*
 * Gathers the fixed message texts by subject in namespace msg, and declares the compiler's
 * numbered status codes. The lookups of those codes are defined against a table in Messages.cpp.
 * Codes 1 to 1000 count as fatal, and codes from 1001 on as warnings. Some texts come in
 * Before/After pairs that surround another text placed between them.
 */
#pragma once
// The system's message texts, in one place for the environment and the
// batch verbs. A "\r" in a text is a line break of a message box.

#include <cstdint>
#include <string>

namespace quillon {

namespace msg {
// Help file topics made up by the reader.
inline constexpr const char* kNoHelpForLink = "\r No help for this topic link.";
// Like kNoHelpForLink, this text begins with "\r", so its words start on a second line of the
// message box.
inline constexpr const char* kNoHelpInContext = "\r No help available in this context.";
inline constexpr const char* kEmptyHelpPage = "\r This helppage is empty.";

// Compiler status and statistics.
inline constexpr const char* kCompilingTitle = "Compiling helptext...";
// The finished form of kCompilingTitle, with "Done: " in front.
inline constexpr const char* kCompiledTitle = "Done: Compiling helptext...";
inline constexpr const char* kPressAnyKey = "Press any key to continue...";
// Used for exactly one warning. kWarningsFound begins with a blank so that text put before it,
// such as a count, runs on.
inline constexpr const char* kOneWarning = "One warning found during compilation!";
inline constexpr const char* kWarningsFound = " warnings found during compilation!";
// compilerMessage returns this for any code without a table row, 106 for instance.
inline constexpr const char* kUnknownErrorCode = "this is an unknown errorcode. please report!";

// Warnings file.
inline constexpr const char* kHelpCompilerSection = "[**HELPCOMPILER**]";
inline constexpr const char* kMenuCompilerSection = "[**MENUCOMPILER**]";
// Ends with ": " so that the text appended after it is separated.
inline constexpr const char* kUnresolvedTopicLine = "topic refered without existence: ";

// Batch verbs.
inline constexpr const char* kNotAHelpFile = "is not a help file";
}  // namespace msg

// The compiler's message table: text and help context of a status code.
// Code 0 gives an empty text; unknown codes the unknown-code text and help
// context 0. The argument completes message 108.
std::string compilerMessage(uint16_t code, const std::string& argument = {});
// Returns 0 for code 0 and for codes without a table row.
uint16_t compilerHelpContext(uint16_t code);

// Status codes of the compiler.
enum CompilerCode : uint16_t {
  // compilerMessage gives an empty text for it, and isFatalCode reports it as not fatal.
  ecNone = 0,
  // 100 to 104 carry the numbers the stream error comments of FileErrors.h and CopyFailure give:
  // 100 read, 101 create, 103 write.
  ecStream = 100,
  ecCreateStream = 101,
  ecFindStream = 102,
  ecDiskFull = 103,
  ecInternal = 104,
  ecTooManyIncludes = 105,
  // No code 106 is defined; the numbering jumps from 105 to 107.
  ecIndexColon = 107,
  // compilerMessage appends its argument to this code's text, which ends with ": ".
  ecRedefinition = 108,
  ecKeywordExpected = 109,
  ecNumericExpected = 110,
  ecPageTooLarge = 111,
  ecUnterminatedLink = 112,
  ecEmptyTopic = 113,
  ecTopicNumberTooLarge = 114,
  ecTopicMissing = 115,
  ecTopicNotAtLineBegin = 116,
  ecDuplicateNumber = 117,
  ecOutOfNumbers = 118,
  ecSelfNotPossible = 119,
  ecReservedConstant = 120,
  // compilerMessage also appends the argument for this code.
  ecContextBeyondFraming = 121,  // a context the C++ port's help file cannot hold
  // Codes from 1001 on have table texts but are not fatal for isFatalCode.
  wcUnresolvedForward = 1001,
  wcPositionFound = 1002,
  wcIncludeNotFound = 1003,
  wcNoLinkAtCursor = 1004,
};

// 100 and 1000 are fatal; 0 and 1001 are not.
inline bool isFatalCode(uint16_t code) { return code >= 1 && code <= 1000; }

}  // namespace quillon

// Project and topic store: project.ini, topic files, building the help
// source and error positions.
namespace quillon::msg {
// This pair surrounds an inserted text: the leading part ends with a blank, and the trailing part
// starts with one.
inline constexpr const char* kProjectExistsBefore = "Project ";
inline constexpr const char* kProjectExistsAfter = " already exists.";
inline constexpr const char* kNoProjectsFound = "No projects found.\rCreate project?";
inline constexpr const char* kProjectTypeNotSupported = "This projecttype is currently\rnot supported.";
inline constexpr const char* kOpenProjectTitle = "Open Project";
inline constexpr const char* kOpenProjectLabel = " ~N~ame     Type        Description";

inline constexpr const char* kCombinedHeader = "; %COMBINED%  -> Do not REMOVE or MODIFY this line!!";
inline constexpr const char* kTopicCreated = "; topic created ";
inline constexpr const char* kLoadingTopicFiles = "Loading topicfiles...";
inline constexpr const char* kLoadingTopics = "Loading topics...";
inline constexpr const char* kTopicsTooBig = "One or more topics are\rtoo big to load!";
inline constexpr const char* kSavingTopicFile = "Saving topicfile...";
// Starts a new message-box line and ends with "#", so the text that follows comes right after the
// mark.
inline constexpr const char* kSavingCount = "\rSaving #";
inline constexpr const char* kUnloadingTopicFile = "Unloading topicfile...";
inline constexpr const char* kUnloadingTopics = "Unloading topics...";
inline constexpr const char* kTopicsInEditorNoSave =
    "One or more belonging topics\rhave an open editor and\rcan not be saved.";
// Texts the environment takes from its resource string list (keys in brackets).
inline constexpr const char* kDeleteTopicInEditor = "This topic is open in an editor\rand can not be deleted.";  // 21
inline constexpr const char* kNewTopicExists = "A topic with this name\ralready exists.";                        // 22
inline constexpr const char* kTopicNotLoadable = "The text of this topic\rcan not be loaded.";                   // 23
inline constexpr const char* kDeleteTopicConfirm = "Delete the topic?";                                          // 24
// Like kSavingCount, starts on a new box line and ends in a blank for the text that follows.
inline constexpr const char* kLoadingCount = "\rTopics read: ";                                                  // 26
inline constexpr const char* kLoadingTopicFile = "Loading topicfile";                                            // 27
inline constexpr const char* kNewTopicProposal = "NewTopic";                                                     // 29

inline constexpr const char* kBuildingTopicFile = "Building topicfile ...";
inline constexpr const char* kTopicProgress = "\rTopic ";
inline constexpr const char* kBuildingHelpText = "Building helptext...";
inline constexpr const char* kAppendingTopicFile = "\rAppending topicfile ";
inline constexpr const char* kExportWithEditor =
    "One or more belonging topics\rhave an open editor.\rExport impossible!";
inline constexpr const char* kMapFileFor = "Mapfile for ";
inline constexpr const char* kMapCreated = "Created: ";

inline constexpr const char* kUnableToFindError1 = "Unable to find error adress (1).";
inline constexpr const char* kUnableToFindError2 = "Unable to find error adress (2).";
inline constexpr const char* kNoMapFile = "No mapfile available!\r(Projevt has been changed and must be recompiled.)";
inline constexpr const char* kSearchPositionTitle = "Search position";
inline constexpr const char* kSearchPositionLabel = "Position:";
inline constexpr const char* kIllegalInput = "Illegale input";
inline constexpr const char* kPositionNotFound = "Position not found!";
inline constexpr const char* kUndetectablePosition = "undetectable error position";
// The three labels are each 11 characters long ("in file:" plus three blanks, "at offset:" plus
// one, "Errormsg:" plus two), so the values after them line up.
inline constexpr const char* kUndetectableInFile = "in file:   ";
inline constexpr const char* kUndetectableAtOffset = "at offset: ";
inline constexpr const char* kUndetectableMessage = "Errormsg:  ";
inline constexpr const char* kNoWarningsFor = "No warnings available\rfor project ";

// Batch verbs of the project store.
inline constexpr const char* kNoProjectIni = "project.ini cannot be opened";
// Another Before/After pair around an inserted text.
inline constexpr const char* kProjectNotFoundBefore = "Project ";
inline constexpr const char* kProjectNotFoundAfter = " not found.";
inline constexpr const char* kTopicNotFound = "No topic with this name line: ";
inline constexpr const char* kNoTopicsToCompile = "The project has no topics to compile.";
}  // namespace quillon::msg

// Keeping the author's files safe: names, locks and the causes of failed
// reads and writes, shown by the project dialogs and the batch verbs.
namespace quillon::msg {
// Only the wording of the rule is held here; the check itself is made elsewhere.
inline constexpr const char* kProjectNameRule =
    "A project name has 1 to 8 characters:\rletters A to Z, digits, \"+\" and \"-\",\rbeginning with a letter or a "
    "digit.";
inline constexpr const char* kNameLineRule =
    "A topic's name line has at most 255 characters\rand no control characters.";
inline constexpr const char* kProjectNameInvalidAfter = " is no valid project name";
// These fragments start in lower case, so they read after a name placed before them.
inline constexpr const char* kProjectCannotBeWritten = "project.ini could not be written";
inline constexpr const char* kProjectIniCannotBeRead = "project.ini cannot be read";
inline constexpr const char* kSettingsStay = "the settings stay as they were.";
inline constexpr const char* kProjectBusy = "The project is in use by another program.\rTry again in a moment.";
inline constexpr const char* kProjectListBusy = "project.ini is in use by another program.\rTry again in a moment.";
inline constexpr const char* kNewTopicNotWritten = "The new topic could not be written.";
inline constexpr const char* kBackupNotWritten = "The backup file could not be written:\rthe topic stays.";
// Bare predicates, completed by the name of the file they concern.
inline constexpr const char* kCannotBeRead = "cannot be read";
inline constexpr const char* kCannotBeWritten = "cannot be written";
inline constexpr const char* kProjectDirMissing = "The directory of the project does not exist";
inline constexpr const char* kProjectDirNotDirectory = "The directory of the project is not a directory";
inline constexpr const char* kProjectDirUnreadable = "The directory of the project cannot be read";
inline constexpr const char* kTopicLeftOut = "too big to load (over 64512 bytes): left out of the project";
inline constexpr const char* kTopicFileSkipped = "topic file skipped";
inline constexpr const char* kSettingsFileIgnored = "quillon.ini ignored, the defaults are used";
inline constexpr const char* kCreatedProject = "Created help project ";
inline constexpr const char* kAddedTopic = "Added topic ";
inline constexpr const char* kDeletedTopic = "Deleted topic ";
inline constexpr const char* kWrote = "Wrote ";
}  // namespace quillon::msg
