#pragma once
// Finding and opening the one window a string-table or menu project has:
// a second open brings the first forward; a new one opens at the place
// remembered for its kind, always at its own width.

#include <string>

#include "common/CaseConversion.h"
#include "project/ProjectNames.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Settings.h"

namespace quillon {

// A project name as typed, without its blanks.
std::string projectNameWithoutBlanks(const std::string& typed);

// True when a window other than `self` takes the project commands; the
// last one to close disables them.
bool anyProjectWindowBut(const tv::TWindow* self);

// W: a window with projectName(), kWidth, kMinHeight, W(TRect, name), open().
template <class W>
W* findWindowOfProject(const std::string& name) {
  if (!tv::TProgram::deskTop) return nullptr;
  const std::string clean = projectNameWithoutBlanks(name);
  for (tv::TWindow* w : tv::TProgram::deskTop->windows())
    if (auto* found = dynamic_cast<W*>(w); found && equalNoCase(found->projectName(), clean)) return found;
  return nullptr;
}

template <class W>
W* openWindowOfProject(const std::string& name, RememberedRect place) {
  if (!tv::TProgram::deskTop || !tv::TProgram::application) return nullptr;
  const std::string clean = projectNameWithoutBlanks(name);
  if (clean.empty() || clean.size() > kMaxProjectName) {
    tv::messageBox("\"" + clean + "\" is no usable project name.", tv::mfError | tv::mfOKButton);
    return nullptr;
  }
  if (W* open = findWindowOfProject<W>(clean)) {
    open->select();
    return open;
  }
  auto* w = new W(tv::TRect(0, 0, W::kWidth, W::kMinHeight), clean);
  if (const auto& remembered = programSettings().rect(place)) {
    tv::TRect r = *remembered;
    r.b.x = r.a.x + W::kWidth;
    w->locate(tv::TProgram::deskTop->fitted(r, {W::kWidth, W::kMinHeight}));
  }
  if (!tv::TProgram::application->insertWindow(w)) return nullptr;
  w->open();
  return w;
}

}  // namespace quillon
