#pragma once
// The program's string list "Strings" of QUILLON.RES: button captions,
// status line captions and several messages, by key.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "tv/StringList.h"

namespace quillon {

class ResourceStrings {
 public:
  // Loads the list from a resource file; false when the file or its
  // string list cannot be read.
  bool load(const std::string& path);
  void set(uint16_t key, std::string text) { strings_[key] = std::move(text); }
  // Empty when the key is absent.
  std::string get(uint16_t key) const;

  // The program's list, loaded at start.
  static ResourceStrings& program();

 private:
  std::optional<tv::TStringList> list_;
  std::map<uint16_t, std::string> strings_;  // set by hand, before the list
};

// Keys of the list.
enum StringKey : uint16_t {
  skStatusClose = 1,
  skStatusCompile = 2,
  skStatusEndEmulation = 3,
  skStatusExit = 4,
  skStatusHelpIndex = 6,
  skStatusHelpBack = 7,
  skStatusRun = 8,
  skStatusHelp = 9,
  skShellGreetingFirst = 11,  // three lines, 11 to 13
  skShellGreetingLast = 13,
  skFileMissing = 19,
  skRestartNotice = 25,
  skNoWindowChosen = 28,
  skIndexingProgress = 30,
  skWindowPickerTitle = 31,
  skButtonCancel = 32,
  skButtonDelete = 33,
  skButtonEdit = 34,
  skButtonHelp = 35,
  skButtonNew = 36,
  skButtonOK = 37,
  skButtonLocalMenu = 42,
  skWindowListTitle = 44,
  skWindowListLabel = 45,
  skUntitledWindow = 46,
};

// The resource text, or the fallback when the key is absent.
std::string resourceText(uint16_t key, const char* fallback);

}  // namespace quillon
