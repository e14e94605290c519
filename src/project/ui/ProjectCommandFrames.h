#pragma once
// The frames around the import and export commands of a help project:
// the file dialog of each command, the converter it calls, and the
// transfer of topics between two project windows.

#include <cstdint>
#include <string>

#include "common/Progress.h"

namespace quillon {

class TProjectWindow;

// Shows the command's file dialog; false on Cancel. Imports insist on an
// existing file, Build helptext and the exports may name a new one.
bool chooseCommandFile(uint16_t command, std::string& file);

// Runs the importer of the command on the file into the window's project.
void runImport(TProjectWindow& window, uint16_t command, const std::string& file, Progress& progress);
// Builds the help text and runs the exporter of the command into the file.
void runExport(TProjectWindow& window, uint16_t command, const std::string& file, Progress& progress);

// The answer to the transfer broadcast: true when this window was the
// request's source and carried it out.
bool transferFromHere(TProjectWindow& window, void* request);

}  // namespace quillon
