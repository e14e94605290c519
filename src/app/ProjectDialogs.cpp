/*
 * Runs the Project menu's "Open Project" and "New project" flows. runOpenProject reads project.ini
 * and stops with an error box when the file exists but cannot be read. It builds the list lines
 * from projectList, shows them in TOpenProjectDialog, and turns the chosen line into a name and a
 * type. After checking both, it hands them to the caller's open callback. With no lines it offers
 * runNewProject, which repeats its dialog until the name passes, calls createProject and turns
 * each failing result into its own error box.
 */
#include "app/ProjectDialogs.h"

#include <set>

#include "common/Messages.h"
#include "project/ProjectInfo.h"
#include "project/ProjectNames.h"
#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/DialogHelpers.h"
#include "ui/SettingsDialogs.h"

namespace quillon {

using namespace tv;

namespace {

// Modal list of project lines; list stays public so the caller reads the focused line after
// execView has returned.
class TOpenProjectDialog : public TDialog {
 public:
  explicit TOpenProjectDialog(std::vector<std::string> lines) : TDialog(TRect(0, 0, 74, 13), msg::kOpenProjectTitle) {
    options |= ofCentered;
    helpCtx = hcOpenProjectDialog;
    const DialogTexts texts = defaultDialogTexts();
    auto* bar = new TScrollBar(TRect(59, 2, 60, 12));
    insert(bar);
    list = new TListBox(TRect(2, 2, 59, 12), 1, bar);
    list->newList(std::move(lines));
    insert(list);
    insert(new TLabel(TRect(1, 1, 65, 2), msg::kOpenProjectLabel, list));
    insert(new TButton(TRect(60, 4, 72, 6), texts.ok, cmOK, bfDefault));
    insert(new TButton(TRect(60, 6, 72, 8), texts.cancel, cmCancel, bfNormal));
    insert(new TButton(TRect(60, 8, 72, 10), texts.help, cmHelp, bfNormal));
    list->select();
  }
  void handleEvent(TEvent& e) override {
    // The list's item-selected broadcast ends the dialog as if OK were pressed, so choosing an
    // item needs no extra button press.
    if (e.what == evBroadcast && e.message.command == cmListItemSelected && e.message.infoPtr == list) {
      endModal(cmOK);
      clearEvent(e);
      return;
    }
    TDialog::handleEvent(e);
  }
  TListBox* list;
};

// Names of the help projects whose windows are open ("Helpfile: NAME").
std::set<std::string> openHelpProjects() {
  std::set<std::string> names;
  if (!TProgram::deskTop) return names;
  const std::string prefix = projectTitlePrefix(ptHelpfile);
  for (TWindow* w : TProgram::deskTop->windows()) {
    // The title is read to at most 80 characters, and only titles with the help-file prefix count,
    // stripped of that prefix.
    const std::string t = w->getTitle(80);
    if (t.starts_with(prefix)) names.insert(t.substr(prefix.size()));
  }
  return names;
}

void errorBox(const std::string& text) { messageBox(centredLines(text), mfError | mfOKButton); }

// "project.ini could not be written:\rCAUSE" and the like.
std::string withCause(const char* what, const std::string& why) { return std::string(what) + ":\r" + why; }

}  // namespace

void runOpenProject(const std::string& workDir, const OpenProjectWindow& open) {
  std::string text, why;
  int code = readProjectIni(workDir, text, &why);
  // A missing project.ini (kIoFileNotFound) falls through and is handled like an empty list.
  if (code != 0 && code != kIoFileNotFound) {
    // A project.ini that is there but cannot be read is no empty list:
    // offering to create a project would replace it.
    errorBox(withCause(msg::kProjectIniCannotBeRead, why));
    return;
  }
  std::vector<std::string> lines = projectList(workDir, openHelpProjects());
  if (lines.empty()) {
    if (messageBox(centredLines(msg::kNoProjectsFound), mfInformation | mfYesNoCancel) == cmYes)
      runNewProject(workDir, open);
    return;
  }
  TOpenProjectDialog d(std::move(lines));
  // Cancel, Help or any other end than cmOK leaves without opening anything.
  if (TProgram::deskTop->execView(&d) != cmOK) return;
  const std::string line = d.list->getText(d.list->focused, 255);
  const std::string name = projectListName(line);
  // Help projects, string tables and menus have their windows.
  auto isType = [&line](uint16_t type) {
    const std::string t = projectTypeName(type);
    return line.size() >= 9 + t.size() && line.compare(9, t.size(), t) == 0;
  };
  constexpr uint16_t kNoWindow = 0xFFFF;
  uint16_t type = kNoWindow;
  // Each of the three types is tested; should several match, the last one tested wins, and none
  // leaves the kNoWindow marker.
  for (uint16_t t : {uint16_t{ptHelpfile}, uint16_t{ptStringtable}, uint16_t{ptMenu}})
    if (isType(t)) type = t;
  if (type == kNoWindow) {
    errorBox(msg::kProjectTypeNotSupported);
  } else if (checkProjectName(name) != NameCheck::ok) {
    // Shown in the list so that the author finds it, never used as a path.
    errorBox("\"" + name + "\"" + msg::kProjectNameInvalidAfter + ".\r" + projectNameRuleText());
  } else if (open) {
    open(name, type);
  }
}

void runNewProject(const std::string& workDir, const OpenProjectWindow& open) {
  NewProjectData data;
  for (;;) {
    // Cancelling or leaving the name empty ends the whole flow; data keeps the fields between
    // passes.
    if (runNewProjectDialog(data) != cmOK || data.name.empty()) return;
    if (checkProjectName(data.name) == NameCheck::ok) break;
    // Asked again with what was typed, so that nothing has to be typed anew.
    errorBox(projectNameRuleText());
  }
  std::string why;
  // why is passed along only in the read and write failure boxes.
  switch (createProject(workDir, data.name, data.description, data.type, &why)) {
    case CreateProjectResult::created: break;
    case CreateProjectResult::alreadyExists: errorBox(projectExistsText(data.name)); return;
    case CreateProjectResult::invalidName: errorBox(projectNameRuleText()); return;
    case CreateProjectResult::busy: errorBox(msg::kProjectListBusy); return;
    case CreateProjectResult::readFailed: errorBox(withCause(msg::kProjectIniCannotBeRead, why)); return;
    case CreateProjectResult::writeFailed: errorBox(withCause(msg::kProjectCannotBeWritten, why)); return;
  }
  // Projects of other types are created but get no window.
  if (open && (data.type == ptHelpfile || data.type == ptStringtable || data.type == ptMenu))
    open(data.name, data.type);
}

}  // namespace quillon
