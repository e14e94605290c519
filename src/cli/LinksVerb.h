#pragma once
#include <string>
#include <vector>

namespace quillon {

// `links`: the topic list of a help file as the Topics window builds it, or
// the pages that link to or from one page.
int runLinksVerb(const std::vector<std::string>& args);

}  // namespace quillon
