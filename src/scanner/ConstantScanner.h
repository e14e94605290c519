#pragma once
// Collects the command (CM...) and help-context (HC...) constants of the
// program a menu project belongs to, from the `const` sections of its
// Pascal sources: names for pick lists, names with their value texts for
// the table the menu try and the menu compiler use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Progress.h"

namespace quillon {

enum class ScanMode : int {
  commandNames = 0,      // "CM", names only, into a pick list
  helpContextNames = 1,  // "HC", names only
  commandTable = 2,      // "CM", names with value texts, into a table
  helpContextTable = 3,  // "HC", names with value texts
};

// Sorted byte-wise ascending, without duplicates.
class PickList {
 public:
  // False when the string was already present.
  bool insert(const std::string& item);
  const std::vector<std::string>& items() const { return items_; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<std::string> items_;
};

struct TConstantEntry {
  std::string name;
  std::optional<std::string> value;  // absent when empty
  bool generated = false;            // made while building a menu to try
};

// Sorted by name (byte-wise, case-sensitive, an empty name last); the first
// definition of a name wins.
class TConstantTable {
 public:
  // Adds an entry; the value only when not empty. False when the name was
  // already present.
  bool registerConstant(const std::string& name, const std::string& value, bool generated);
  size_t size() const;
  // Nullptr for an index outside the table.
  const TConstantEntry* at(size_t index) const;
  // The value of the first entry (in table order) whose name equals `name`
  // in upper case: decimal, or hexadecimal after "$", leading blanks
  // skipped, 0 when not a number; -1 when no entry matches or it has no value.
  int32_t lookup(const std::string& name) const;
  // The first of start (raised to 100), start + 1, ..., 254, 1000, 1001, ...
  // that no entry's value equals.
  int32_t nextFreeNumber(int32_t start) const;

 private:
  std::vector<TConstantEntry> entries_;
};

// The elements of the project's search list ("SearchPasFiles" of the
// project read as a Menu project), or the default NAME/*.pas;NAME/*.inc.
std::vector<std::string> searchList(const std::string& workDir, const std::string& projectName);

// Scans cmdcode.pas of workDir (when present), then every file of the
// search list. Files that cannot be read add nothing. The progress window
// is titled "Parsing pascalfiles..." and names each file as it is read.
void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, PickList& names,
                   Progress& progress);
void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, TConstantTable& table,
                   Progress& progress);
// A command-table scan followed by a help-context-table scan.
TConstantTable constantTable(const std::string& workDir, const std::string& projectName, Progress& progress);

}  // namespace quillon
