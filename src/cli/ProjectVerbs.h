#pragma once
// The batch verbs of help projects: new, projects, project, topics,
// add-topic, delete-topic, compile, build-text, position. They work in the
// current directory, which holds project.ini and quillon.ini.

#include <string>
#include <vector>

namespace quillon {

// Returns -1 when args[0] is not one of these verbs; else the exit code.
int runProjectVerb(const std::vector<std::string>& args);
// Usage lines for `quillon --help`, one per verb.
std::vector<std::string> projectVerbUsage();

}  // namespace quillon
