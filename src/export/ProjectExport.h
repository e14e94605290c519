#pragma once
// An export of an open help project as the project window runs it: the
// changed topics are saved, the help text is built from the topic files
// into <dir>/<dir>.TXT, and the export reads that text.

#include <string>

#include "export/Export.h"
#include "project/TopicStore.h"

namespace quillon {

// The options of the project: its name, description and the working
// directory; the index topic comes from the caller's compiler settings.
ExportOptions projectExportOptions(HelpProject& project, const std::string& indexTopic);

// editorOpen while a topic is held by an editor, saveFailed or buildFailed
// before anything is exported; else the export's result.
ExportResult exportProject(HelpProject& project, ExportKind kind, const std::string& output,
                           const ExportOptions& options, Progress& progress);

}  // namespace quillon
