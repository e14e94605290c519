/*
 * Looks up the program's resource strings. Entries in strings_ take precedence over the loaded
 * list, and resourceText falls back to its built-in text for any key that yields an empty string.
 */
#include "ui/ResourceStrings.h"

#include "tv/ResourceFile.h"

namespace quillon {

bool ResourceStrings::load(const std::string& path) {
  auto list = tv::readStringsResource(path);
  // A failed load keeps whatever list was loaded before.
  if (!list) return false;
  list_ = std::move(list);
  return true;
}

std::string ResourceStrings::get(uint16_t key) const {
  auto it = strings_.find(key);
  if (it != strings_.end()) return it->second;
  return list_ ? list_->get(key) : std::string();
}

ResourceStrings& ResourceStrings::program() {
  static ResourceStrings strings;
  return strings;
}

std::string resourceText(uint16_t key, const char* fallback) {
  std::string s = ResourceStrings::program().get(key);
  return s.empty() ? std::string(fallback) : s;
}

}  // namespace quillon
