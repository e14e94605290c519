/*
 * Turns the import, export and Build helptext commands into file dialogs and converter calls, and
 * answers the transfer broadcast between project windows. Each command's dialog settings come from
 * the kFrames table through frameOf. runImport and runExport then pick the converter by command
 * and show its result in a message box. transferFromHere gathers the wanted topics of its own
 * project into one help text, deletes the target topics it replaces, and feeds the text to the
 * target through a temporary file and the help text importer.
 */
#include "project/ui/ProjectCommandFrames.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "export/ProjectExport.h"
#include "import/Import.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "project/ui/ProjectWindow.h"
#include "transfer/ui/TransferTool.h"
#include "tv/FileDialog.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

namespace quillon {

using namespace tv;

namespace {

constexpr int kHistoryFiles = 103;
constexpr const char* kUnableToExportTopic = "Unable to export topic.";

struct CommandFrame {
  uint16_t command;
  const char* mask;
  const char* title;
  uint16_t buttons;
};

// The imports open an existing file, while Build helptext and the exports carry fdNewFile so they
// may name a new one. A command missing from this table gets no dialog.
constexpr CommandFrame kFrames[] = {
    {cmImportHelpText, "*.txt", "Open helptext", fdOpenButton},
    {cmImportHelpFile, "*.hlp", "Open helpfile", fdOpenButton},
    {cmImportBorland, "*.tph", "Open Borland help", fdOpenButton},
    {cmImportTurboPower, "*.hlp", "Import OP-Help", fdOKButton},
    {cmBuildHelpText, "*.txt", "Save helptext", fdOKButton | fdReplaceButton | fdNewFile},
    {cmExportBorlandHL, "*.txt", "Export Borland HL", fdOKButton | fdNewFile},
    {cmExportRtf, "*.rtf", "Export RTF", fdOKButton | fdNewFile},
    {cmExportObjectPro, "*.txt", "Export OP-Help", fdOKButton | fdReplaceButton | fdNewFile},
};

// A linear search that returns the first matching frame, or null; chooseCommandFile treats null as
// a cancel.
const CommandFrame* frameOf(uint16_t command) {
  for (const CommandFrame& f : kFrames)
    if (f.command == command) return &f;
  return nullptr;
}

// sourceName is whatever file is being read; for a transfer it is the temporary file's path.
ImportOptions importOptions(const std::string& sourceName) {
  const Settings& s = programSettings();
  ImportOptions o;
  o.splitByTopic = s.splitByTopic;
  o.insertOldNumbers = s.insertOldTopic;
  o.sourceName = sourceName;
  return o;
}

// Stays silent when the import is done, when environmentShowsMessage declines, or when
// importMessage yields no text.
void showImportResult(ImportKind kind, const ImportResult& r, const std::string& file) {
  if (r.done() || !environmentShowsMessage(kind, r)) return;
  const std::string text = importMessage(kind, r, file);
  if (!text.empty()) messageBox(text, mfError | mfOKButton);
}

}  // namespace

// Returns false when the command has no frame, when there is no desktop, on Cancel, or when the
// dialog returns an empty name. file is only written after the dialog was not cancelled.
bool chooseCommandFile(uint16_t command, std::string& file) {
  const CommandFrame* f = frameOf(command);
  if (!f || !TProgram::deskTop) return false;
  TFileDialog d(f->mask, f->title, "~N~ame", f->buttons, kHistoryFiles);
  if (TProgram::deskTop->execView(&d) == cmCancel) return false;
  file = d.getFileName();
  return !file.empty();
}

// Commands that are not imports return at the default case without reading the file or showing a
// box; each import case sets kind so the message matches the importer.
void runImport(TProjectWindow& window, uint16_t command, const std::string& file, Progress& progress) {
  const std::string dir = window.project().projectDir();
  const ImportOptions options = importOptions(file);
  ImportKind kind = ImportKind::helpText;
  ImportResult r;
  switch (command) {
    case cmImportHelpText:
      kind = ImportKind::helpText;
      r = importHelpText(dir, file, options, progress);
      break;
    case cmImportHelpFile:
      kind = ImportKind::helpFile;
      r = importHelpFile(dir, file, options, progress);
      break;
    case cmImportBorland:
      kind = ImportKind::borland;
      r = importBorlandHelp(dir, file, options, progress);
      break;
    case cmImportTurboPower:
      kind = ImportKind::turboPower;
      r = importTurboPowerHelp(dir, file, options, progress);
      break;
    default: return;
  }
  showImportResult(kind, r, file);
}

// An editorOpen status gets the fixed notice instead of exportMessage; every other result is shown
// with an information or an error icon, depending on r.ok().
void runExport(TProjectWindow& window, uint16_t command, const std::string& file, Progress& progress) {
  ExportKind kind = ExportKind::rtf;
  switch (command) {
    case cmExportBorlandHL: kind = ExportKind::borlandHL; break;
    case cmExportRtf: kind = ExportKind::rtf; break;
    case cmExportObjectPro: kind = ExportKind::objectPro; break;
    default: return;
  }
  HelpProject& project = window.project();
  const ExportOptions options = projectExportOptions(project, programSettings().compiler.indexTopic);
  ExportResult r = exportProject(project, kind, file, options, progress);
  if (r.status == ExportStatus::editorOpen) {
    messageBox(msg::kExportWithEditor, mfInformation | mfOKButton);
    return;
  }
  messageBox(exportMessage(r, window.projectName()), (r.ok() ? mfInformation : mfError) | mfOKButton);
}

bool transferFromHere(TProjectWindow& window, void* info) {
  auto* request = static_cast<TTransferRequest*>(info);
  // Every project window receives the broadcast, so a window that is not the pending request's
  // source returns false and leaves the event to the others.
  if (!request || !request->pending || request->source != &window) return false;
  auto* target = dynamic_cast<TProjectWindow*>(request->target);
  // Only a project window target and the two modes below are carried out; anything else is not
  // taken as handled.
  if (!target || (request->mode != tmReplaceExisting && request->mode != tmCopyMissing)) return false;
  HelpProject& from = window.project();
  HelpProject& to = target->project();
  (void)from.saveAll();
  // From here the request counts as handled and returns true, even when nothing gets copied.
  request->pending = false;

  // The copied topics travel as one help text through a file of their own
  // in the target's directory, gone afterwards.
  std::string text;
  std::vector<TTopicEntry*> replaced;
  std::vector<std::string> names;
  // The loop walks a copy of the names and looks each entry up again, rather than iterating the
  // collection while it reloads files.
  for (const auto& e : from.topics()) names.push_back(e->name);
  for (const std::string& name : names) {
    TTopicEntry* source = from.topics().search(name);
    if (!source) continue;
    TTopicEntry* existing = to.topics().search(name);
    // In replace mode only topics the target already has are taken; in copy-missing mode only
    // those it lacks. Example: source A,B and target B gives B in replace mode and A in
    // copy-missing mode.
    const bool wanted = request->mode == tmReplaceExisting ? existing != nullptr : existing == nullptr;
    if (!wanted) continue;
    // Topics in an editor, changed in memory, or not loadable are skipped without a message.
    if (source->state == tsInEditor || source->state == tsChanged || source->state == tsNotLoadable) continue;
    if (!source->hasText) {
      source = from.reloadFileOf(source);
      if (!source || !source->hasText) {
        messageBox(kUnableToExportTopic, mfError | mfOKButton);
        continue;
      }
    }
    text += source->text;
    if (existing) replaced.push_back(existing);
  }
  window.refresh();
  // With nothing gathered the target is left untouched.
  if (text.empty()) return true;
  // The replaced topics go together: a combined file is rewritten once.
  (void)target->deleteTopics(replaced);
  (void)to.saveAll();

  std::string temp = joinPath(to.projectDir(), ".transfer.XXXXXX");
  // mkstemp fills in the XXXXXX in place and creates the file; only its name is needed, so the
  // descriptor is closed at once.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    messageBox("The topics could not be handed over:\rno file can be made in " + to.projectDir(), mfError | mfOKButton);
    return true;
  }
  ::close(fd);
  // The import runs only when the text was written; the temporary file is removed either way.
  if (replaceFileContent(temp, text) == ReplaceStatus::ok) {
    TProgressWindow progress;
    ImportResult r = importHelpText(to.projectDir(), temp, importOptions(temp), progress);
    showImportResult(ImportKind::helpText, r, temp);
  }
  removeFile(temp);
  // infoPtr is the target itself, which is what the target's cmRescan broadcast check accepts.
  message(target, evBroadcast, cmRescan, target);
  return true;
}

}  // namespace quillon
