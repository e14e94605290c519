#pragma once
// Which topic of a project a name of the topic list belongs to: the name
// line of a topic (".TOPIC Intro, Start=10") names it as a whole word.

#include <string_view>

namespace quillon {

// True when the name stands in the name line as a whole word: at the line's
// start or after a blank, "+" or ",", and followed by a blank, "," or "="
// or the line's end. Case does not matter.
bool nameLineNames(std::string_view nameLine, std::string_view name);

}  // namespace quillon
