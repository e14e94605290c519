/*
 * Maps compiler status codes to message texts and help contexts through a fixed table searched
 * linearly.
 */
#include "common/Messages.h"

namespace quillon {

namespace {

// One table row: a status code, its text and its help context.
struct Entry {
  uint16_t code;
  const char* text;
  uint16_t helpContext;
};

// Code 106 has no row, so it gets the unknown-code text and help context 0.
const Entry kCompilerTable[] = {
    {100, "Error encountered in stream", 60104},
    {101, "Could not create stream", 60102},
    {102, "Could not find stream", 60105},
    {103, "Disk full encountered writting stream", 60103},
    {104, "Internal error", 60106},
    {105, "too many includefiles", 60109},
    {107, "Index with \":\" expected", 60099},
    {108, "Redefinition of topic: ", 60111},
    {109, "Keyword expected", 60110},
    {110, "Numeric expected", 60098},
    {111, "Page too large", 60112},
    {112, "Unterminated link reference", 60113},
    {113, "Empty topics not allowed", 60097},
    {114, "Topicnumber too large", 60100},
    {115, "Keyword .TOPIC missing", 60107},
    {116, "Keyword .TOPIC must start at linebegin", 60108},
    {117, "Duplicate topicnumber", 60096},
    {118, "Out of topicnumbers. Please report!!", 60101},
    {119, "Self not possible at this position.", 60004},
    {120, "This Constant is reserved by Borland.", 60003},
    {121, "Context number too large for a C++ help file: ", 60174},
    {1001, "Unresolved forward", 60117},
    {1002, "Position found!", 60115},
    {1003, "Includefile not found", 60114},
    {1004, "No link at curosrposition found", 60116},
};

// Returns a pointer into the static table, or null; row order does not matter to the search.
const Entry* find(uint16_t code) {
  for (const auto& e : kCompilerTable)
    if (e.code == code) return &e;
  return nullptr;
}

}  // namespace

std::string compilerMessage(uint16_t code, const std::string& argument) {
  // Code 0 returns before any lookup, so it yields an empty text.
  if (code == 0) return {};
  const Entry* e = find(code);
  if (!e) return msg::kUnknownErrorCode;
  std::string text = e->text;
  // The argument is appended for codes 108 and 121 alone, directly after the text, whose trailing
  // ": " or blank separates it. For every other code the argument is ignored.
  if (code == ecRedefinition || code == ecContextBeyondFraming) text += argument;
  return text;
}

uint16_t compilerHelpContext(uint16_t code) {
  const Entry* e = find(code);
  // Unknown codes and code 0 give help context 0.
  return e ? e->helpContext : 0;
}

}  // namespace quillon
