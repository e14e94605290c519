#pragma once
// Compiling a string table: ids for the entries that have none, the texts
// with their caret pairs turned into control characters as one string list
// "Strings" in string.res, the ids as "sr" constants in string.pas (a unit
// or an include file), and both copied to the project's targets.
//
// The resource file itself is written by the framework's resource writer,
// which the caller hands in: this core stays below the framework.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/CopyTargets.h"
#include "strings/StringEntry.h"

namespace quillon {

struct TProjectInfo;

struct StringCompileOptions {
  bool createInclude = false;   // include file instead of a unit
  uint16_t constantWidth = 20;  // the compiler's TopicTab
};

// One text of the string list: its id and its bytes.
struct StringResourceText {
  uint16_t id = 0;
  std::string bytes;
};
// Writes the resource file with one string list "Strings" of the texts
// (ids unique, in the order given); false and *error when it failed.
using StringResourceWriter =
    std::function<bool(const std::string& path, const std::vector<StringResourceText>& texts, std::string* error)>;

// Gives every entry with id 0 the smallest id from 1 on that no entry uses,
// in list order, and marks it; false when the ids ran out (the entries
// left keep id 0).
bool assignStringIds(TStringEntryList& list);
// Sets the ids given by assignStringIds back to 0.
void clearAutoIds(TStringEntryList& list);

// The texts of the string list, entries with a text in list order; a text
// whose id an earlier text has is left out (a reader would never find it)
// and its constant named in *shadowed.
std::vector<StringResourceText> stringResourceTexts(const TStringEntryList& list,
                                                    std::vector<std::string>* shadowed = nullptr);

// string.pas for the list as it stands (ids already assigned).
std::string stringPasText(const std::string& projectName, const TStringEntryList& list,
                          const StringCompileOptions& options);

struct StringCompileResult {
  bool ok = false;  // both files written and copied
  bool resWritten = false, pasWritten = false;
  size_t entries = 0;
  std::string resPath, pasPath;
  std::vector<std::string> errors;    // what failed, as sentences
  std::vector<std::string> warnings;  // texts a reader cannot reach
  std::vector<std::string> copied;    // targets written
  std::vector<CopyFailure> copyFailures;
};

// The whole compile in the project directory. The list's ids are given for
// the run and taken back afterwards: it leaves the list as it was.
StringCompileResult compileStringTable(const std::string& projectDir, const std::string& projectName,
                                       TStringEntryList& list, const TProjectInfo& info,
                                       const StringCompileOptions& options, const StringResourceWriter& writeRes);

}  // namespace quillon
