#pragma once
// "Open Project" and "New project" of the Project menu: the dialogs and
// the checks around them. The project window itself is opened through the
// function the caller gives.

#include <functional>
#include <string>

namespace quillon {

using OpenProjectWindow = std::function<void(const std::string& name, uint16_t type)>;

// Lists the projects of project.ini; on OK opens the chosen help project,
// refuses other kinds; with no project offers to create one.
void runOpenProject(const std::string& workDir, const OpenProjectWindow& open);
// Asks for name, description and type and creates the project.
void runNewProject(const std::string& workDir, const OpenProjectWindow& open);

}  // namespace quillon
