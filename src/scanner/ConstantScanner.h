#pragma once
// Collects the command (CM...) and help-context (HC...) constants of the
// program a menu project belongs to, from the `const` sections of its
// Pascal sources: names for pick lists, names with their value texts for
// the table the menu try and the menu compiler use.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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
  const std::vector<std::string>& items() const;
  size_t size() const { return set_.size(); }
  bool empty() const { return set_.empty(); }

 private:
  // A scan inserts thousands of names: the set keeps that cheap, the
  // vector is built when the list is looked at.
  std::set<std::string> set_;
  mutable std::vector<std::string> items_;
  mutable bool stale_ = false;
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
  TConstantTable() = default;
  // The lookup caches point into the table: a copy builds its own.
  TConstantTable(const TConstantTable& other) : entries_(other.entries_), stale_(true), upperStale_(true) {}
  TConstantTable& operator=(const TConstantTable& other) {
    entries_ = other.entries_;
    stale_ = upperStale_ = true;
    return *this;
  }
  TConstantTable(TConstantTable&&) noexcept = default;
  TConstantTable& operator=(TConstantTable&&) noexcept = default;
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
  struct NameOrder {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  // Keyed by name; the index of at() is built when first asked for.
  std::map<std::string, TConstantEntry, NameOrder> entries_;
  mutable std::vector<const TConstantEntry*> order_;
  mutable bool stale_ = false;
  const std::vector<const TConstantEntry*>& order() const;
  // Upper-case name -> the first entry in table order with it, for lookup().
  mutable std::unordered_map<std::string, const TConstantEntry*> byUpperName_;
  mutable bool upperStale_ = false;
};

// A value text read as a number: decimal (with a sign) or "$" and
// hexadecimal digits, after leading blanks; nullopt when it is not a
// number or does not fit 32 bits.
std::optional<int32_t> constantValue(std::string_view text);

// Reads the constant definitions of Pascal source text line by line; the
// const-section state carries over from one line to the next.
class ConstantLineScanner {
 public:
  // Either target may be null.
  ConstantLineScanner(ScanMode mode, PickList* names, TConstantTable* table);
  void line(std::string_view text);
  bool inConst() const { return inConst_; }

 private:
  char prefix_[2];
  PickList* names_;
  TConstantTable* table_;
  bool inConst_ = false;
};

// A source that could not be read, and why.
struct SkippedFile {
  std::string path;
  std::string reason;
};

// Lines longer than this are read by their first kMaxSourceLine bytes; a
// file larger than kMaxSourceFile is no Pascal source and is skipped.
inline constexpr size_t kMaxSourceLine = size_t{1} << 20;
inline constexpr int64_t kMaxSourceFile = int64_t{256} << 20;

// Scans one source file as a stream (lines end in LF or CR LF). False, with
// the reason, when it cannot be read.
bool scanPascalFile(const std::string& path, ConstantLineScanner& scanner, std::string* reason = nullptr);
// The same over text in memory.
void scanPascalText(std::string_view text, ConstantLineScanner& scanner);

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

// The same, telling which files of the search list could not be read. Files
// named by the list that do not exist are not reported.
void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, PickList& names,
                   Progress& progress, std::vector<SkippedFile>* skipped);
void scanConstants(const std::string& workDir, const std::string& projectName, ScanMode mode, TConstantTable& table,
                   Progress& progress, std::vector<SkippedFile>* skipped);
TConstantTable constantTable(const std::string& workDir, const std::string& projectName, Progress& progress,
                             std::vector<SkippedFile>* skipped);

}  // namespace quillon
