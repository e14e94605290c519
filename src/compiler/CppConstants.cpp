#include "compiler/CppConstants.h"

namespace quillon {

namespace {

// "  hcName<padding> = N" without its comma or semicolon.
std::string declarator(const std::string& name, uint16_t number, int tab) {
  std::string line = "  hc" + name;
  if (static_cast<int>(name.size()) < tab) line.append(tab - name.size(), ' ');
  line += " = " + std::to_string(number);
  return line;
}

struct Constant {
  const std::string* name;
  uint16_t number;
};

// One "const int" declaration: a comma after every line but the last.
void declaration(std::string& text, const std::vector<Constant>& constants, int tab) {
  text += "const int\r\n";
  for (size_t i = 0; i < constants.size(); ++i) {
    text += declarator(*constants[i].name, constants[i].number, tab);
    text += i + 1 < constants.size() ? ",\r\n" : ";\r\n";
  }
}

}  // namespace

std::string cppConstantsText(const std::vector<const Reference*>& refs, const CompileState& state,
                             const std::string& helpFileName) {
  const int tab = state.options.topicTab > 999 ? 999 : state.options.topicTab;
  std::string text;
  text.reserve(64 + refs.size() * (static_cast<size_t>(tab) + 16));
  text += "// Help contexts of " + helpFileName + "\r\n#pragma once\r\n\r\n// Helpcompiler Topiccounter\r\n";
  const std::string counters[4] = {"0firstcounterbegin", "0firstcounterend", "0secondcounterbegin",
                                   "0secondcounterend"};
  declaration(text,
              {{&counters[0], state.firstStart},
               {&counters[1], state.firstCounter},
               {&counters[2], state.secondStart},
               {&counters[3], state.secondCounter}},
              tab);

  std::vector<Constant> topics;
  topics.reserve(refs.size());
  for (const Reference* r : refs)
    if (r->resolved) topics.push_back({&r->name, r->number});
  if (topics.empty()) return text;
  text += "\r\n";
  // The framework defines its own contexts: those names are left as
  // comments where they sort, and the last real line takes the ";".
  size_t last = topics.size();
  uint16_t reserved = 0;
  for (size_t i = topics.size(); i-- > 0;) {
    if (!reservedNumber(*topics[i].name, reserved)) {
      last = i;
      break;
    }
  }
  if (last < topics.size()) text += "const int\r\n";
  for (size_t i = 0; i < topics.size(); ++i) {
    const std::string line = declarator(*topics[i].name, topics[i].number, tab);
    if (reservedNumber(*topics[i].name, reserved))
      text += "  //" + line.substr(1) + "\r\n";
    else
      text += line + (i == last ? ";\r\n" : ",\r\n");
  }
  return text;
}

}  // namespace quillon
