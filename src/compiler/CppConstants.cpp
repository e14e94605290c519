/*
 * Builds the text of the C++ constants header: a fixed head with the four topic-counter constants,
 * then one const int declaration over the resolved names, the reserved ones written as comments.
 */
#include "compiler/CppConstants.h"

namespace quillon {

namespace {

// "  hcName<padding> = N" without its comma or semicolon, appended in place.
void appendDeclarator(std::string& text, const char* lead, const std::string& name, uint16_t number, int tab) {
  text += lead;
  text += name;
  // A name shorter than tab is padded to it; a longer one gets no padding. E.g. "abc" with tab 5
  // gives "  hcabc   = 7".
  if (static_cast<int>(name.size()) < tab) text.append(tab - name.size(), ' ');
  text += " = ";
  text += std::to_string(number);
}

}  // namespace

std::string cppConstantsText(const std::vector<const Reference*>& refs, const CompileState& state,
                             const std::string& helpFileName) {
  // The cap keeps the padding and the reserve estimate bounded.
  const int tab = state.options.topicTab > 999 ? 999 : state.options.topicTab;
  std::string text;
  text.reserve(256 + refs.size() * (static_cast<size_t>(tab) + 20));
  text +=
      "// Help contexts of " + helpFileName + "\r\n#pragma once\r\n\r\n// Helpcompiler Topiccounter\r\nconst int\r\n";
  appendDeclarator(text, "  hc", "0firstcounterbegin", state.firstStart, tab);
  text += ",\r\n";
  appendDeclarator(text, "  hc", "0firstcounterend", state.firstCounter, tab);
  text += ",\r\n";
  appendDeclarator(text, "  hc", "0secondcounterbegin", state.secondStart, tab);
  text += ",\r\n";
  appendDeclarator(text, "  hc", "0secondcounterend", state.secondCounter, tab);
  text += ";\r\n";

  // The framework defines its own contexts: those names are left as
  // comments where they sort, and the last real line takes the ";".
  uint16_t reserved = 0;
  size_t last = refs.size();
  // From the end, the last resolved name that is not reserved takes the ";". When every resolved
  // name is reserved, last stays refs.size(): no "const int" line is written and only comments
  // follow.
  for (size_t i = refs.size(); i-- > 0;) {
    if (refs[i]->resolved && !reservedNumber(refs[i]->name, reserved)) {
      last = i;
      break;
    }
  }
  bool any = false;
  for (const Reference* r : refs) any |= r->resolved;
  // With no resolved name the text ends after the counters.
  if (!any) return text;
  text += "\r\n";
  if (last < refs.size()) text += "const int\r\n";
  for (size_t i = 0; i < refs.size(); ++i) {
    const Reference& r = *refs[i];
    if (!r.resolved) continue;
    if (reservedNumber(r.name, reserved)) {
      appendDeclarator(text, "  // hc", r.name, r.number, tab);
      text += "\r\n";
    } else {
      appendDeclarator(text, "  hc", r.name, r.number, tab);
      text += i == last ? ";\r\n" : ",\r\n";
    }
  }
  return text;
}

}  // namespace quillon
