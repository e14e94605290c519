/*
 * Checks project names and topic name lines against fixed length and character rules, and supplies
 * the rule texts shown when a name is refused.
 */
#include "project/ProjectNames.h"

#include "common/Messages.h"

namespace quillon {

namespace {

bool letterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

NameCheck checkProjectName(std::string_view name) {
  if (name.empty()) return NameCheck::empty;
  if (name.size() > kMaxProjectName) return NameCheck::tooLong;
  // A name may not start with "+" or "-": "-AB" returns badCharacter even though its later
  // characters are allowed.
  if (!letterOrDigit(name[0])) return NameCheck::badCharacter;
  for (char c : name)
    if (!letterOrDigit(c) && c != '+' && c != '-') return NameCheck::badCharacter;
  return NameCheck::ok;
}

NameCheck checkNameLine(std::string_view nameLine) {
  if (nameLine.empty()) return NameCheck::empty;
  if (nameLine.size() > kMaxNameLine) return NameCheck::tooLong;
  for (char c : nameLine) {
    // Read as unsigned so that bytes above 127 pass, instead of becoming negative and failing the
    // test below 32.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return NameCheck::badCharacter;
  }
  return NameCheck::ok;
}

std::string projectNameRuleText() { return msg::kProjectNameRule; }
std::string nameLineRuleText() { return msg::kNameLineRule; }

}  // namespace quillon
