#pragma once
// The program a help project is compiled for: one on the framework's Pascal
// edition (the help file with type ids and compression, constants as a
// Pascal unit) or one on its C++ port (the port's object framing, constants
// as a C++ header).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

enum class HelpTarget : uint8_t { pascal, cpp };

// "Pascal" and "C++", as project.ini and the verbs show them.
const char* helpTargetName(HelpTarget target);
// "cpp", "c++" or "pascal" in any case; none for anything else.
std::optional<HelpTarget> parseHelpTarget(std::string_view text);

// The symbol targets of a C++ project split by what they receive: items
// whose file name ends in ".pas" or ".inc" ask for the Pascal constants,
// every other item (directories included) for the C++ header. Both lists
// keep the ";" form of the project's setting.
struct SymbolTargets {
  std::string pascal;
  std::string header;
};
SymbolTargets splitSymbolTargets(const std::string& list);

}  // namespace quillon
