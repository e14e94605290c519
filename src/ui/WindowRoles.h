#pragma once
// What a desktop window is to the rest of the program, so that windows of
// one subsystem can find those of another without knowing their classes:
// a project window routes the project commands and closes the topic editors
// and link analysis windows before a compile; the shell sends the project
// commands to the frontmost project window.

#include <string>

#include "tv/Event.h"

namespace quillon {

enum class WindowRole {
  projectWindow,  // help project, string table or menu project
  topicEditor,
  linkAnalysis,
  warnings,
};

class RoleWindow {
 public:
  virtual ~RoleWindow() = default;
  virtual WindowRole windowRole() const = 0;
  // The project the window belongs to (empty for none).
  virtual std::string boundProject() const = 0;
};

// A window that takes the commands of the project command set.
class ProjectCommandTarget {
 public:
  virtual ~ProjectCommandTarget() = default;
  virtual void projectCommand(tv::TEvent& event) = 0;
};

}  // namespace quillon
