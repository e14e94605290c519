/*
 * Converts help targets to and from their shown names, and sorts a project's ";"-separated symbol
 * targets into a Pascal list and a header list by file extension.
 */
#include "compiler/HelpTarget.h"

#include "common/CaseConversion.h"

namespace quillon {

const char* helpTargetName(HelpTarget target) { return target == HelpTarget::cpp ? "C++" : "Pascal"; }

std::optional<HelpTarget> parseHelpTarget(std::string_view text) {
  const std::string up = upperCase(std::string(text));
  if (up == "CPP" || up == "C++") return HelpTarget::cpp;
  if (up == "PASCAL") return HelpTarget::pascal;
  return std::nullopt;
}

SymbolTargets splitSymbolTargets(const std::string& list) {
  SymbolTargets out;
  size_t at = 0;
  // "<=" still reads the item after the last ";". Empty items from ";;" or a trailing ";" are
  // skipped.
  while (at <= list.size()) {
    size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(at, end - at);
    at = end + 1;
    if (item.empty()) continue;
    const size_t slash = item.find_last_of("/\\");
    // Only the part after the last "/" or "\" is tested, in upper case, so "src\Help.Pas" counts
    // as Pascal.
    const std::string name = upperCase(slash == std::string::npos ? item : item.substr(slash + 1));
    const bool pascal = name.ends_with(".PAS") || name.ends_with(".INC");
    std::string& into = pascal ? out.pascal : out.header;
    if (!into.empty()) into += ';';
    into += item;
  }
  return out;
}

}  // namespace quillon
