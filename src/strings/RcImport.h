#pragma once
// STRINGTABLE blocks of a Windows resource script become entries of a
// string list: one entry per string, its id as written (decimal, "$" or
// "0x" hexadecimal, wrapping at 16 bits) with the constant "sr" + id, or a
// symbolic id as the constant with id 0 (the compiler numbers it). Blocks
// open with BEGIN or "{" and close with END or "}"; comments, preprocessor
// lines and everything outside the blocks (menus, dialogs) are passed over.
// Escapes of the script's strings become the bytes they stand for, written
// in caret notation; a string may stand on the line after its id.

#include <string>
#include <vector>

#include "strings/StringEntry.h"

namespace quillon {

struct RcProblem {
  int line = 0;  // 1-based
  std::string text;
  bool error = false;  // the script is damaged here (else a note)
};

struct RcImportResult {
  size_t added = 0;
  size_t blocks = 0;
  std::vector<RcProblem> problems;
  bool damaged() const {
    for (const RcProblem& p : problems)
      if (p.error) return true;
    return false;
  }
};

// Adds the strings of the script's text to the list; entries whose key is
// there already are left out.
RcImportResult importRcStrings(const std::string& script, TStringEntryList& list);

// The bytes of a string literal's content with its escapes and doubled
// quotes resolved (text between the quotes).
std::string rcUnescape(const std::string& content);

}  // namespace quillon
