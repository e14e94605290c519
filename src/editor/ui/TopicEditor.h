#pragma once
// The topic editor: a topic's text in the framework's editor inside a
// window, with the commands of help authoring (links to the project's
// topics, colour marks, opening the topic a link names, inserting a file or
// the system clipboard, writing, printing, an external editor), the check
// on closing that the text still declares a topic, and a compiler error
// shown at its place. The text belongs to the project window's entry: the
// editor holds it until it closes and hands it back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "project/ui/ProjectWindow.h"
#include "tv/Editor.h"
#include "tv/Menus.h"
#include "ui/WindowRoles.h"

namespace quillon {

// Commands of the topic editor (cmInsertColor, 136, is in ui/Commands.h).
enum TopicEditorCommand : uint16_t {
  cmColorTool = 134,
  cmInsertLink = 140,
  cmInsertClipboard = 141,
  cmPrintBlock = 142,
  cmInsertFile = 143,
  cmOpenTopic = 144,
  cmWriteBlock = 146,
  cmExternalEditor = 147,
};

inline constexpr uint16_t hcTopicEditor = 134;
inline constexpr int hlEditorFiles = 107;  // Insert file and Write file
inline constexpr uint16_t kNoErrorPosition = 65535;
inline constexpr uint32_t kMinEditorBuffer = 7936;
inline constexpr uint32_t kMaxEditorBuffer = 65280;
// A space typed at this column or further right starts a new line.
inline constexpr int kLineBreakColumn = 56;
inline constexpr int kSelectWidth = 30, kSelectHeight = 15;
inline constexpr int kErrorLineWidth = 79;
inline constexpr int kPrintTimeoutMs = 60000;

// Help contexts of the editor's messages.
enum TopicEditorHelp : uint16_t {
  hcClipboardEmpty = 60126,
  hcClipboardUnavailable = 60127,
  hcFileTooLarge = 60135,
  hcLinkTopicMissing = 60138,
  hcNoLinkOnLine = 60139,
};

class TTopicWindow;

class TTopicEditor : public tv::TEditor {
 public:
  TTopicEditor(const tv::TRect& bounds, tv::TScrollBar* hScrollBar, tv::TScrollBar* vScrollBar,
               tv::TIndicator* indicator, const std::string& text, bool changed);

  void handleEvent(tv::TEvent& event) override;
  // Closing (and quitting) passes the topic check first.
  bool valid(uint16_t command) override;

  // A marked block in the sense of the editor's commands.
  bool blockMarked() const { return cursorAtSelection(); }
  // The marked block, or the whole text.
  std::string blockOrText() const { return blockMarked() ? selectedText() : text(); }

  // The commands.
  void insertLink();
  void insertColor(char c);
  void openTopic();
  void insertFile();
  bool insertFileNamed(const std::string& path);
  void insertClipboard();
  void writeBlock();
  bool writeBlockTo(const std::string& path);
  void printBlock();
  void externalEditor();
  void colorTool();
  void localMenu();
  // The local menu as it stands now (its texts follow the block).
  tv::TMenu localMenuItems() const;

  // The check of closing: true when the text declares a topic; otherwise
  // the error is shown at its place.
  bool checkTopic();
  // The error to show (a compile's, or the check's) and showing it; an
  // offset past the text goes to the undetectable error box.
  void setError(int64_t position, uint16_t code);
  void showError();
  uint16_t errorCode() const { return errorCode_; }
  int64_t errorPosition() const { return errorPosition_; }
  // The text of the error line for a code.
  static std::string errorText(uint16_t code);

 private:
  TTopicWindow* topicWindow() const;
  TProjectWindow* projectWindow() const;
  bool takeChordKey(tv::TEvent& event);
  bool handleOwnCommand(tv::TEvent& event);
  // Replaces the whole text with a new one as one step that undo takes
  // back; false when it does not fit.
  bool replaceAll(const std::string& text);

  std::optional<tv::TEvent> chordPrefix_;
  int64_t errorPosition_ = kNoErrorPosition;
  uint16_t errorCode_ = 0;
};

class TTopicWindow : public tv::TWindow, public RoleWindow {
 public:
  // The entry holds the text (in the editor's state); `place` tells whether
  // the entry was changed before and where an error is to be shown.
  TTopicWindow(const tv::TRect& bounds, TProjectWindow& projectWindow, TTopicEntry& entry, const EditorPlace& place);
  ~TTopicWindow() override;

  void shutDown() override;
  void sizeLimits(tv::TPoint& min, tv::TPoint& max) override;
  WindowRole windowRole() const override { return WindowRole::topicEditor; }
  std::string boundProject() const override { return projectName_; }

  TTopicEditor* editor() const { return editor_; }
  TTopicEntry* entry() const { return entry_; }
  // The project window while it lives, else nullptr.
  TProjectWindow* projectWindow() const;
  // A new place: an error at an offset (a second compile, Search position).
  void place(const EditorPlace& place);

  // "<project>: <name line>", cut to 80 characters.
  static std::string titleFor(const std::string& projectName, const std::string& nameLine);

 private:
  // Gives the text back to the project window, once.
  void handBack();

  TProjectWindow* projectWindow_;
  std::shared_ptr<bool> projectAlive_;
  std::string projectName_;
  TTopicEntry* entry_;
  TTopicEditor* editor_ = nullptr;
  tv::TScrollBar* hScrollBar_ = nullptr;
  tv::TScrollBar* vScrollBar_ = nullptr;
  tv::TIndicator* indicator_ = nullptr;
};

// Opens the editor window of the entry (or brings its open one to the
// front) at the place; the remembered editor rectangle places a new one,
// else it covers the desktop. nullptr when no window could be opened.
TTopicWindow* openTopicWindow(TProjectWindow& projectWindow, TTopicEntry& entry, const EditorPlace& place);
// The open editor window of an entry, or nullptr.
TTopicWindow* findTopicWindow(const TTopicEntry* entry);
// The editor of the topmost topic editor window (where the colour tool
// sends its colours), or nullptr.
TTopicEditor* topmostTopicEditor();
// The project windows open their editors through this.
void installTopicEditor();

// The framework's editors ask the user through this (every editor of the
// program uses it once a topic editor exists).
uint16_t topicEditorDialog(int kind, void* info);

}  // namespace quillon
