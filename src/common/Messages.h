#pragma once
// The system's message texts, in one place for the environment and the
// batch verbs. A "\r" in a text is a line break of a message box.

#include <cstdint>
#include <string>

namespace quillon {

namespace msg {
// Help file topics made up by the reader.
inline constexpr const char* kNoHelpForLink = "\r No help for this topic link.";
inline constexpr const char* kNoHelpInContext = "\r No help available in this context.";
inline constexpr const char* kEmptyHelpPage = "\r This helppage is empty.";

// Compiler status and statistics.
inline constexpr const char* kCompilingTitle = "Compiling helptext...";
inline constexpr const char* kCompiledTitle = "Done: Compiling helptext...";
inline constexpr const char* kPressAnyKey = "Press any key to continue...";
inline constexpr const char* kOneWarning = "One warning found during compilation!";
inline constexpr const char* kWarningsFound = " warnings found during compilation!";
inline constexpr const char* kUnknownErrorCode = "this is an unknown errorcode. please report!";

// Warnings file.
inline constexpr const char* kHelpCompilerSection = "[**HELPCOMPILER**]";
inline constexpr const char* kMenuCompilerSection = "[**MENUCOMPILER**]";
inline constexpr const char* kUnresolvedTopicLine = "topic refered without existence: ";

// Batch verbs.
inline constexpr const char* kNotAHelpFile = "is not a help file";
}  // namespace msg

// The compiler's message table: text and help context of a status code.
// Code 0 gives an empty text; unknown codes the unknown-code text and help
// context 0. The argument completes message 108.
std::string compilerMessage(uint16_t code, const std::string& argument = {});
uint16_t compilerHelpContext(uint16_t code);

// Status codes of the compiler.
enum CompilerCode : uint16_t {
  ecNone = 0,
  ecStream = 100,
  ecCreateStream = 101,
  ecFindStream = 102,
  ecDiskFull = 103,
  ecInternal = 104,
  ecTooManyIncludes = 105,
  ecIndexColon = 107,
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
  wcUnresolvedForward = 1001,
  wcPositionFound = 1002,
  wcIncludeNotFound = 1003,
  wcNoLinkAtCursor = 1004,
};

inline bool isFatalCode(uint16_t code) { return code >= 1 && code <= 1000; }

}  // namespace quillon
