#include "app/ProjectDialogs.h"

#include "uikit/ResourceStrings.h"
#include "uikit/SettingsDialogs.h"
#include <set>

#include "project/ProjectInfo.h"
#include "tv/Tv.h"

namespace quillon {

using namespace tv;

namespace {



class TOpenProjectDialog : public TDialog {
 public:
  explicit TOpenProjectDialog(std::vector<std::string> lines) : TDialog(TRect(0, 0, 74, 13), "Open Project") {
    options |= ofCentered;
    helpCtx = hcOpenProjectDialog;
    auto* bar = new TScrollBar(TRect(59, 2, 60, 12));
    insert(bar);
    list = new TListBox(TRect(2, 2, 59, 12), 1, bar);
    list->newList(std::move(lines));
    insert(list);
    insert(new TLabel(TRect(1, 1, 65, 2), " ~N~ame     Type        Description", list));
    insert(new TButton(TRect(60, 4, 72, 6), resourceText(skButtonOK, "O~K~"), cmOK, bfDefault));
    insert(new TButton(TRect(60, 6, 72, 8), resourceText(skButtonCancel, "Cancel"), cmCancel, bfNormal));
    insert(new TButton(TRect(60, 8, 72, 10), resourceText(skButtonHelp, "~H~elp"), cmHelp, bfNormal));
    list->select();
  }
  void handleEvent(TEvent& e) override {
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
    const std::string t = w->getTitle(80);
    if (t.rfind(prefix, 0) == 0) names.insert(t.substr(prefix.size()));
  }
  return names;
}

}  // namespace

void runOpenProject(const std::string& workDir, const OpenProjectWindow& open) {
  std::vector<std::string> lines = projectList(workDir, openHelpProjects());
  if (lines.empty()) {
    if (messageBox(centredLines("No projects found.\rCreate project?"), mfInformation | mfYesNoCancel) == cmYes)
      runNewProject(workDir, open);
    return;
  }
  TOpenProjectDialog d(std::move(lines));
  if (TProgram::deskTop->execView(&d) != cmOK) return;
  const std::string line = d.list->getText(d.list->focused, 255);
  if (line.size() >= 17 && line.compare(9, 8, "Helpfile") == 0) {
    if (open) open(removeBlanks(line.substr(0, 8)), ptHelpfile);
  } else {
    messageBox(centredLines("This projecttype is currently\rnot supported."), mfError | mfOKButton);
  }
}

void runNewProject(const std::string& workDir, const OpenProjectWindow& open) {
  NewProjectData data;
  if (runNewProjectDialog(data) != cmOK || data.name.empty()) return;
  switch (createProject(workDir, data.name, data.description, data.type)) {
    case CreateProjectResult::alreadyExists:
      messageBox(centredLines(projectExistsText(data.name)), mfError | mfOKButton);
      return;
    case CreateProjectResult::writeFailed:
      messageBox(centredLines("project.ini could not be written."), mfError | mfOKButton);
      return;
    case CreateProjectResult::created:
      break;
  }
  if (open && (data.type == ptHelpfile || data.type == ptStringtable || data.type == ptMenu))
    open(data.name, data.type);
}

}  // namespace quillon
