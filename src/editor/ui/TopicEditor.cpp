/*
 * Hosts a topic's text in a framework TEditor inside a window bound to its project window, and
 * adds the topic commands on top. handleEvent catches F7, Alt+F10, Ctrl+Enter, the Ctrl+K and
 * Ctrl+Q chords and the topic commands, and sends them to the link, colour, file, clipboard, print
 * and external-editor functions; everything else, unclaimed chords included, goes on to TEditor.
 * The window hands its text back only while the TProjectLink inside the project window says that
 * window still exists. Errors from the .TOPIC check or an EditorPlace show as a selected character
 * plus a TErrorLine.
 */
#include "editor/ui/TopicEditor.h"

#include <algorithm>

#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "editor/EditorMessages.h"
#include "editor/SystemClipboard.h"
#include "editor/TempFile.h"
#include "editor/TopicText.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "project/ErrorPosition.h"
#include "tv/FileDialog.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "ui/Commands.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceStrings.h"
#include "ui/Settings.h"
#include "ui/SettingsDialogs.h"

namespace quillon {

using namespace tv;

namespace {

constexpr int kNoticeWidth = 35, kNoticeHeight = 5;
constexpr int kTransferWidth = 70, kTransferHeight = 6;
constexpr int kUndetectableWidth = 55, kUndetectableHeight = 14;
constexpr size_t kReportedOutputLines = 3;

// A message box with its help context pending for F1.
uint16_t box(const std::string& text, uint16_t options, uint16_t context = 0) {
  // The global help context is restored after the box, so later message boxes keep their own.
  const uint16_t saved = messageBoxHelpCtx;
  messageBoxHelpCtx = context;
  const uint16_t r = messageBox(centredLines(text), options);
  messageBoxHelpCtx = saved;
  return r;
}

// Keeps a project window's lifetime visible to its editors: a view of no
// size inside the project window, gone with it.
class TProjectLink : public TView {
 public:
  // The view is hidden, takes no events and has no options, so it only marks the project window's
  // life. Its destructor sets the shared flag to false, and every editor holding the pointer then
  // sees the window as gone.
  TProjectLink() : TView(TRect(0, 0, 0, 0)), alive(std::make_shared<bool>(true)) {
    state &= ~sfVisible;
    options = 0;
    eventMask = 0;
  }
  ~TProjectLink() override { *alive = false; }
  std::shared_ptr<bool> alive;
};

std::shared_ptr<bool> projectLifetime(TProjectWindow& window) {
  // Each project window gets one link: an existing link is reused; otherwise a new one is inserted
  // in front of the first subview.
  for (TView* v : window.subviews())
    if (auto* link = dynamic_cast<TProjectLink*>(v)) return link->alive;
  auto* link = new TProjectLink;
  window.insertBefore(link, window.subviews().empty() ? nullptr : window.subviews().front());
  return link->alive;
}

// The error line under the cursor: it stays until a key, a mouse press or
// a command arrives, which then takes effect as usual. Meanwhile F1 shows
// the help of the error.
class TErrorLine : public TView {
 public:
  TErrorLine(const TRect& bounds, std::string text, uint16_t context) : TView(bounds), text_(std::move(text)) {
    helpCtx = context;
  }
  const TPalette& getPalette() const override {
    static const TPalette p("\x04", 1);
    return p;
  }
  void draw() override {
    TDrawBuffer b;
    const uint8_t attr = static_cast<uint8_t>(getColor(1) & 0xFF);
    b.moveChar(0, ' ', attr, size.x);
    b.moveStr(1, text_, attr, size.x - 1);
    writeLine(0, 0, size.x, 1, b);
  }
  uint16_t execute() override {
    for (;;) {
      TEvent e;
      getEvent(e);
      // The event that ends the line is put back, so the key, click or command still takes effect
      // once execView returns. Other events are read and dropped.
      if (e.what & (evKeyDown | evMouseDown | evCommand)) {
        putEvent(e);
        return cmCancel;
      }
    }
  }

 private:
  std::string text_;
};

// Checks only the lead and continuation bytes; the overlong and surrogate checks of
// textFromOutside are not made here.
bool validUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80                          ? 1
              : (b & 0xE0) == 0xC0 && b >= 0xC2 ? 2
              : (b & 0xF0) == 0xE0              ? 3
              : (b & 0xF8) == 0xF0 && b <= 0xF4 ? 4
                                                : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

// A text file from the disk in the code page of topics: a file that is
// UTF-8 through and through is converted, any other is taken byte for byte.
std::string textOfFile(const std::string& content) {
  // Pure ASCII is taken byte for byte. UTF-8 decides only when some byte is at 0x80 or above, and
  // a file with one bad sequence is kept as code page 437 bytes throughout.
  bool ascii = std::all_of(content.begin(), content.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii && validUtf8(content)) return textFromOutside(content);
  return withCrLf(content);
}

// A text in the form Linux programs take it: UTF-8, lines ended by LF.
std::string linuxTextForm(const std::string& text) {
  std::string lf;
  lf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // CR LF and a lone CR become LF, and a last line without a line end gets one before the text
    // is turned into UTF-8. Example: "a\r\nb" gives "a\nb\n".
    if (text[i] == '\r') {
      lf += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lf += text[i];
    }
  }
  if (!lf.empty() && lf.back() != '\n') lf += '\n';
  return textForOutside(lf);
}

// The first lines of a program's output, for a message.
std::string firstLines(const std::string& output) {
  std::string out;
  size_t lines = 0, i = 0;
  // Each line is converted like clipboard text and cut to 60 characters. Empty lines are skipped
  // and do not count toward kReportedOutputLines. Each line kept is led by a CR, the line break
  // the message texts use.
  while (i < output.size() && lines < kReportedOutputLines) {
    size_t end = output.find('\n', i);
    if (end == std::string::npos) end = output.size();
    std::string line = textFromOutside(output.substr(i, end - i));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.size() > 60) line.resize(60);
    if (!line.empty()) {
      out += "\r" + line;
      ++lines;
    }
    i = end + 1;
  }
  return out;
}

std::string shownCommand(const std::vector<std::string>& argv) {
  std::string s;
  for (const std::string& a : argv) s += (s.empty() ? "" : " ") + a;
  // Cut to 66 characters, within the 70 columns of the transfer notice.
  return s.size() > 66 ? s.substr(0, 66) : s;
}

}  // namespace

// ------------------------------------------------------------- the editor

TTopicEditor::TTopicEditor(const TRect& bounds, TScrollBar* h, TScrollBar* v, TIndicator* indicator,
                           const std::string& text, bool changed)
    : TEditor(bounds, h, v, indicator,
              std::clamp<uint32_t>(static_cast<uint32_t>(std::min<size_t>(text.size(), kMaxEditorBuffer)),
                                   kMinEditorBuffer, kMaxEditorBuffer)) {
  helpCtx = hcTopicEditor;
  // A topic may not grow past what the topic store loads again.
  maxBufSize = std::max<uint32_t>(kMaxTopicSize, static_cast<uint32_t>(text.size()));
  // The buffer was sized to the text, clamped between kMinEditorBuffer and kMaxEditorBuffer. While
  // the view is locked, the text is loaded, undo is emptied and modified takes the caller's
  // changed flag, all before the cursor is placed.
  lock();
  setText(text);
  clearUndo();
  modified = changed;
  const Settings& s = programSettings();
  autoIndent = s.editAutoIndent;
  overwrite = s.editOverwrite;
  editorDialog = topicEditorDialog;
  // The cursor starts on the first line of the topic's own text.
  const uint32_t first = firstTextLine(text, bufSize > 5 ? bufSize - 5 : 0);
  setCurPtr(first, 0);
  unlock();
}

TTopicWindow* TTopicEditor::topicWindow() const { return dynamic_cast<TTopicWindow*>(owner); }

TProjectWindow* TTopicEditor::projectWindow() const {
  TTopicWindow* w = topicWindow();
  return w ? w->projectWindow() : nullptr;
}

// Closing or quitting is refused while the text declares no topic at a line start, but only while
// the project window lives; without it, handBack has nowhere to send the text.
bool TTopicEditor::valid(uint16_t command) {
  if ((command == cmClose || command == cmQuit) && projectWindow()) {
    if (!checkTopic()) return false;
  }
  return TEditor::valid(command);
}

void TTopicEditor::handleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    // A Ctrl+K or Ctrl+Q is held in chordPrefix_, and the next key completes the chord in
    // takeChordKey.
    if (chordPrefix_) {
      if (takeChordKey(event)) return;
    } else {
      const uint16_t code = event.keyDown.keyCode;
      switch (code) {
        case kbF7:
          clearEvent(event);
          externalEditor();
          return;
        case kbAltF10:
          clearEvent(event);
          localMenu();
          return;
        case kbCtrlEnter:
          clearEvent(event);
          openTopic();
          return;
        case kbCtrlK:
        case kbCtrlQ:
          chordPrefix_ = event;
          clearEvent(event);
          return;
        default: break;
      }
      // Lines break before column 57 as the author types.
      if (event.keyDown.charCode() == ' ' && !(event.keyDown.controlKeyState & (kbCtrlShift | kbAltShift)) &&
          curPos.x >= kLineBreakColumn) {
        // The space is replaced by an Enter once the cursor is at kLineBreakColumn or beyond,
        // unless Ctrl or Alt is held, and the space itself is not typed.
        TEvent enter = TEvent::key(kbEnter);
        TEditor::handleEvent(enter);
        clearEvent(event);
        return;
      }
    }
  } else if (event.what == evMouseDown) {
    // A click ends a chord that waits for its second key.
    chordPrefix_.reset();
  } else if (event.what == evCommand) {
    if (handleOwnCommand(event)) return;
  }
  // The selection is read before TEditor handles the event, because a cut removes it. The system
  // copy is made only when TEditor consumed the event, which leaves evNothing afterwards.
  const bool copying =
      (event.what == evKeyDown && (event.keyDown.keyCode == kbCtrlIns || event.keyDown.keyCode == kbShiftDel)) ||
      (event.what == evCommand && (event.message.command == cmCopy || event.message.command == cmCut));
  const std::string copied = copying && hasSelection() ? selectedText() : std::string();
  TEditor::handleEvent(event);
  // What goes to the editors' clipboard goes to the system's too.
  if (!copied.empty() && event.what == evNothing) writeSystemClipboard(linuxTextForm(copied));
}

bool TTopicEditor::takeChordKey(TEvent& event) {
  const TEvent prefix = *chordPrefix_;
  chordPrefix_.reset();
  const uint8_t ch = event.keyDown.charCode();
  char k = 0;
  // A Ctrl+letter arrives as a code from 1 to 26 and is mapped to its letter, and lower case to
  // upper, so ^K^J and ^K J both give 'J'.
  if (ch >= 1 && ch <= 26)
    k = static_cast<char>('A' + ch - 1);
  else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
    k = static_cast<char>(ch & ~0x20);
  const bool ctrlK = prefix.keyDown.keyCode == kbCtrlK;
  bool taken = true;
  // ^Q^W shows the recorded error again; any other ^Q key goes to TEditor.
  if (!ctrlK && k == 'W') {
    showError();
  } else if (ctrlK) {
    switch (k) {
      case 'J': insertClipboard(); break;
      case 'O': colorTool(); break;
      case 'P': printBlock(); break;
      case 'R': insertFile(); break;
      case 'T': insertLink(); break;
      case 'W': writeBlock(); break;
      default: taken = false; break;
    }
  } else {
    taken = false;
  }
  if (!taken) {
    // The framework's editor gets the whole chord: block marks, find and
    // the like keep working.
    TEvent p = prefix;
    TEditor::handleEvent(p);
    TEditor::handleEvent(event);
  }
  clearEvent(event);
  return true;
}

bool TTopicEditor::handleOwnCommand(TEvent& event) {
  switch (event.message.command) {
    case cmColorTool:
      clearEvent(event);
      colorTool();
      return true;
    case cmInsertColor: {
      // The colour character is read from infoPtr before the event is cleared; a null pointer
      // inserts nothing.
      const char* c = static_cast<const char*>(event.message.infoPtr);
      clearEvent(event);
      if (c) insertColor(*c);
      return true;
    }
    case cmInsertLink:
      clearEvent(event);
      insertLink();
      return true;
    case cmInsertClipboard:
      clearEvent(event);
      insertClipboard();
      return true;
    case cmPrintBlock:
      clearEvent(event);
      printBlock();
      return true;
    case cmInsertFile:
      clearEvent(event);
      insertFile();
      return true;
    case cmOpenTopic:
      clearEvent(event);
      openTopic();
      return true;
    case cmWriteBlock:
      clearEvent(event);
      writeBlock();
      return true;
    case cmExternalEditor:
      clearEvent(event);
      externalEditor();
      return true;
    default: return false;
  }
}

// ------------------------------------------------------------- local menu

TMenu TTopicEditor::localMenuItems() const {
  // The menu is built each time it opens, so the Print and Write items say "block" only while a
  // block is marked.
  const bool block = blockMarked();
  const bool external = !effectiveExternalEditor(programSettings().externalEditor).empty();
  return TMenu{
      TMenuItem::item(msg::kMenuSearch, cmFind, kbNoKey, 60051, "^Q^F"),
      TMenuItem::item(msg::kMenuReplace, cmReplace, kbNoKey, 60050, "^Q^A"),
      TMenuItem::item(msg::kMenuAgain, cmSearchAgain, kbNoKey, 60041, "^L"),
      TMenuItem::item(block ? msg::kMenuPrintBlock : msg::kMenuPrint, cmPrintBlock, kbNoKey, 60049, "^K^P"),
      TMenuItem::separator(),
      TMenuItem::item(msg::kMenuInsertFile, cmInsertFile, kbNoKey, 60045, "^K^R"),
      TMenuItem::item(msg::kMenuInsertLink, cmInsertLink, kbNoKey, 60046, "^K^T"),
      TMenuItem::item(msg::kMenuInsertClipboard, cmInsertClipboard, kbNoKey, 60044, "^K^J"),
      TMenuItem::separator(),
      TMenuItem::item(block ? msg::kMenuWriteBlock : msg::kMenuWrite, cmWriteBlock, kbNoKey, 60052, "^K^W"),
      TMenuItem::item(msg::kMenuOpenTopic, cmOpenTopic, kbNoKey, 60048, "^Enter"),
      // Without an external editor the item stands as one that is not available.
      TMenuItem::item(msg::kMenuExternalEditor, external ? uint16_t{cmExternalEditor} : uint16_t{cmNotAvailable},
                      kbNoKey, 60043, "F7"),
      TMenuItem::separator(),
      TMenuItem::item(msg::kMenuColorTool, cmColorTool, kbNoKey, 60042, "^K^O"),
  };
}

void TTopicEditor::localMenu() {
  TWindow* w = topicWindow();
  if (!w || !w->owner) return;
  const TPoint corner = w->owner->makeGlobal(w->origin);
  // The menu opens 3 columns right of the window's corner, and 2 rows plus the cursor row below
  // it, in desktop coordinates.
  popupMenu(TPoint{corner.x + 3, corner.y + 2 + cursor.y}, localMenuItems(), this);
}

// ------------------------------------------------------------- links

void TTopicEditor::insertLink() {
  TProjectWindow* pw = projectWindow();
  if (!pw || !TProgram::deskTop) return;
  // The names come sorted by linkNameLess, which the lower_bound below relies on.
  std::vector<std::string> names = linkTargetNames(pw->project().topics());
  std::optional<std::string> block;
  // The whole block goes into the link: cutting it to a string's length
  // would drop the rest of the author's text.
  if (blockMarked()) block = selectedText();

  // Near the cursor, kept on the screen.
  TDeskTop* desk = TProgram::deskTop;
  TPoint at = desk->makeLocal(makeGlobal(cursor));
  TRect r(at.x + 2, at.y + 2, at.x + 2 + kSelectWidth, at.y + 2 + kSelectHeight);
  // The dialog is first shifted left or up where it passes the desktop's right or bottom edge,
  // then right or down where it passes the left or top edge.
  if (r.b.x > desk->size.x) r.move(desk->size.x - r.b.x, 0);
  if (r.b.y > desk->size.y) r.move(0, desk->size.y - r.b.y);
  if (r.a.x < 0) r.move(-r.a.x, 0);
  if (r.a.y < 0) r.move(0, -r.a.y);

  auto d = std::make_unique<SelectDialog>(r, names, linkNameLess);
  // A block that is a link's tail starts the list on the name it has.
  if (block && block->size() > 2 && block->front() == ':' && block->back() == '}') {
    // Example: a block ":intro}" looks up "intro" and focuses that name when the list holds it in
    // any case.
    const std::string current = block->substr(1, block->size() - 2);
    auto it = std::lower_bound(names.begin(), names.end(), current, linkNameLess);
    if (it != names.end() && equalNoCase(*it, current)) d->list->focusItemNum(static_cast<int>(it - names.begin()));
  }
  const uint16_t result = dialog::execute(d.get());
  const int chosen = d->selected();
  if (result != cmOK || chosen < 0) return;
  insertText(linkInsertion(block, names[static_cast<size_t>(chosen)]), true);
}

void TTopicEditor::insertColor(char c) {
  // With a block, the colour wraps it and its old marks are removed; without one, only the
  // two-character mark "#c" is typed.
  if (blockMarked())
    insertText(colourWrapped(selectedText(), c), true);
  else
    insertText(std::string("#") + c, false);
}

void TTopicEditor::openTopic() {
  TProjectWindow* pw = projectWindow();
  if (!pw) return;
  // Only the cursor's line is read, and the link taken is the last one on it.
  const std::string line = getText(lineStart(curPtr), lineEnd(curPtr));
  const std::string name = linkTargetOfLine(line);
  if (name.empty()) {
    box(resourceText(20, msg::kNoLinkOnLine), mfInformation | mfOKButton, hcNoLinkOnLine);
    return;
  }
  // The first topic whose name line names the target is opened through the project window.
  TTopicEntry* entry = findNamedTopic(pw->project().topics(), name);
  if (!entry) {
    box(resourceText(17, msg::kLinkTopicMissing), mfInformation | mfOKButton, hcLinkTopicMissing);
    return;
  }
  pw->editTopic(entry);
}

// ------------------------------------------------------------- files

void TTopicEditor::insertFile() {
  if (!TProgram::deskTop) return;
  std::string path;
  {
    TFileDialog d("*.*", msg::kInsertFileTitle, msg::kFileNameLabel, fdOpenButton, hlEditorFiles);
    if (TProgram::deskTop->execView(&d) == cmCancel) return;
    path = d.getFileName();
  }
  if (!path.empty()) insertFileNamed(path);
}

bool TTopicEditor::insertFileNamed(const std::string& path) {
  // The size is checked twice: first by the file's size on disk before it is read, then after
  // conversion, since line ends and UTF-8 decoding change the length. A marked block is replaced,
  // so its length is not counted. Example: bufLen 15000, a block of 1000 and a 2000-byte file give
  // 16000, which must not pass maxBufSize.
  const int64_t size = fileSize(path);
  const uint32_t replaced = blockMarked() ? selEnd - selStart : 0;
  if (size >= 0 && static_cast<uint64_t>(size) + bufLen - replaced > maxBufSize) {
    box(resourceText(16, msg::kFileTooLarge), mfError | mfOKButton, hcFileTooLarge);
    return false;
  }
  std::string content;
  // A negative size means the file could not be measured; it is reported as a read error through
  // editorDialog.
  if (size < 0 || !readFile(path, content)) {
    std::string name = path;
    editorDialog(edReadError, &name);
    return false;
  }
  const std::string text = textOfFile(content);
  if (static_cast<uint64_t>(text.size()) + bufLen - replaced > maxBufSize) {
    box(resourceText(16, msg::kFileTooLarge), mfError | mfOKButton, hcFileTooLarge);
    return false;
  }
  return insertText(text, true);
}

void TTopicEditor::insertClipboard() {
  ClipboardRead r = readSystemClipboard();
  if (r.status == ClipboardStatus::unavailable) {
    box(resourceText(18, msg::kClipboardUnavailable), mfError | mfOKButton, hcClipboardUnavailable);
    return;
  }
  // An empty clipboard and a text that converts to nothing get the same message.
  const std::string text = r.status == ClipboardStatus::ok ? textFromOutside(r.text) : std::string();
  if (text.empty()) {
    box(resourceText(15, msg::kClipboardEmpty), mfInformation | mfOKButton, hcClipboardEmpty);
    return;
  }
  insertText(text, true);
}

void TTopicEditor::writeBlock() {
  if (!TProgram::deskTop) return;
  std::string path;
  {
    TFileDialog d("*.*", msg::kWriteFileTitle, msg::kFileNameLabel, fdOKButton | fdReplaceButton | fdNewFile,
                  hlEditorFiles);
    if (TProgram::deskTop->execView(&d) == cmCancel) return;
    path = d.getFileName();
  }
  if (!path.empty()) writeBlockTo(path);
}

bool TTopicEditor::writeBlockTo(const std::string& path) {
  std::unique_ptr<TProgressBox> notice;
  if (TProgram::deskTop) {
    // The notice shows only the file's name and extension, and is taken down before any error box
    // comes up.
    notice = std::make_unique<TProgressBox>(kNoticeWidth, kNoticeHeight, msg::kCreatingFile,
                                            centredLines(splitPath(path).name + splitPath(path).ext));
    notice->showNow();
  }
  // Whether the file existed is read before writing; it chooses between the write error and the
  // create error.
  const bool existed = fileExists(path);
  // The text goes to the file in fileFormOfText's CR LF form, with one more line break at its end.
  const ReplaceStatus status = replaceFileContent(path, fileFormOfText(blockOrText()));
  notice.reset();
  if (status == ReplaceStatus::ok) return true;
  std::string name = path;
  editorDialog(existed ? edWriteError : edCreateError, &name);
  return false;
}

void TTopicEditor::printBlock() {
  TempFile file(".txt");
  // The print filter gets UTF-8 with LF line ends, not the CR LF code page 437 form that Write to
  // file uses.
  if (!file.write(linuxTextForm(blockOrText()))) {
    box(msg::kTempFileFailed, mfError | mfOKButton);
    return;
  }
  CommandLine command;
  const std::string setting = programSettings().printFilter;
  if (!printFilterCommand(setting, file.path(), command)) {
    std::vector<std::string> words;
    // A failure is told apart: a setting that cannot be split into words gets its own message, and
    // every other case is reported as no print filter.
    const bool unreadable = !setting.empty() && !splitCommandWords(setting, words);
    box(unreadable ? msg::kSettingUnreadable : msg::kNoPrintFilter, mfError | mfOKButton);
    return;
  }
  ProcessRun run;
  run.argv = command.argv;
  run.stdinFile = command.stdinFile;
  run.captureOutput = true;
  run.timeoutMs = kPrintTimeoutMs;
  ProcessResult r;
  {
    // The transfer notice lives only while runProcess runs; the whole screen is redrawn
    // afterwards.
    std::unique_ptr<TProgressBox> transfer;
    if (TProgram::deskTop) {
      transfer = std::make_unique<TProgressBox>(kTransferWidth, kTransferHeight, "Transfer",
                                                centredLines("Executing\r" + shownCommand(run.argv)));
      transfer->showNow();
    }
    r = runProcess(run);
  }
  if (TProgram::application) TProgram::application->redrawAll();
  // The program is checked for failing to start first, then for being stopped after
  // kPrintTimeoutMs, then for a failed exit, which is reported with up to three lines of its
  // output. Success shows nothing.
  if (r.startError != deNone) {
    box(dosReportLines(r.startError), mfInformation | mfOKButton);
  } else if (r.timedOut) {
    box(msg::kPrintFilterTimedOut, mfError | mfOKButton);
  } else if (!r.succeeded()) {
    box(std::string(msg::kPrintFilterFailed) + firstLines(r.output), mfError | mfOKButton);
  }
}

bool TTopicEditor::replaceAll(const std::string& newText) {
  // Too large a text leaves the buffer as it was; otherwise the whole buffer is selected and
  // replaced by one insert.
  if (newText.size() > maxBufSize) return false;
  setSelect(0, bufLen, false);
  return insertText(newText, true);
}

void TTopicEditor::externalEditor() {
  const std::string setting = effectiveExternalEditor(programSettings().externalEditor);
  if (setting.empty()) return;
  TempFile file(".txt");
  // The text goes out as UTF-8 with CR LF line ends, and its last line is ended when it was not.
  std::string handed = withCrLf(text());
  if (!handed.empty() && handed.back() != '\n') handed += "\r\n";
  const std::string written = textForOutside(handed);
  if (!file.write(written)) {
    box(msg::kTempFileFailed, mfError | mfOKButton);
    return;
  }
  const std::vector<std::string> argv = externalEditorArguments(setting, file.path());
  if (argv.empty()) {
    box(msg::kSettingUnreadable, mfError | mfOKButton);
    return;
  }
  ProcessRun run;
  run.argv = argv;
  TProgram* app = TProgram::application;
  // The editor gets the terminal as a normal one.
  if (app) app->suspend();
  const ProcessResult r = runProcess(run);
  // The application is resumed and redrawn before any message, so boxes appear on the restored
  // screen.
  if (app) {
    app->resume();
    app->redrawAll();
  }
  if (r.startError != deNone) {
    box(dosReportLines(r.startError), mfInformation | mfOKButton);
    return;
  }
  if (!r.succeeded()) {
    box(msg::kExternalEditorFailed, mfError | mfOKButton);
    return;
  }
  std::string content;
  if (!fileExists(file.path()) || !readFile(file.path(), content)) {
    box(msg::kExternalFileGone, mfError | mfOKButton);
    return;
  }
  // The comparison is on raw bytes, so an editor that only rewrote line ends or encoding counts as
  // a change.
  if (content == written) return;  // nothing was changed
  // The edited file is decoded like clipboard text, so LF line ends written by the editor come
  // back as CR LF.
  const std::string changed = textFromOutside(content);
  if (!replaceAll(changed)) box(msg::kExternalTextTooLarge, mfError | mfOKButton);
}

void TTopicEditor::colorTool() {
  // The shell brings the colour tool to the front, or opens it.
  if (TProgram::application) message(TProgram::application, evCommand, cmColourTool, nullptr);
}

// ------------------------------------------------------------- errors

std::string TTopicEditor::errorText(uint16_t code) {
  std::string message;
  if (code == ecTopicMissing)
    message = std::string(msg::kKeyword) + msg::kTopicKeyword + msg::kMissing;
  else if (code == ecTopicNotAtLineBegin)
    message = std::string(msg::kKeyword) + msg::kTopicKeyword + msg::kMustStartAtLineBegin;
  else
    message = compilerMessage(code);
  // Codes above 999 are shown without the "Error n: " prefix. Example: code 42 gives "Error 42: "
  // followed by compilerMessage(42).
  if (code > 999) return message;
  return msg::kErrorPrefix + std::to_string(code) + ": " + message;
}

bool TTopicEditor::checkTopic() {
  const TopicCheck check = checkTopicText(text());
  if (check.passed()) return true;
  // The position is the one checkTopicText gave: 0 when there is no .TOPIC, else the first one
  // inside a line. The view is drawn before the error line comes up.
  setError(check.position, check.code);
  drawView();
  showError();
  return false;
}

void TTopicEditor::setError(int64_t position, uint16_t code) {
  errorPosition_ = position;
  errorCode_ = code;
}

void TTopicEditor::showError() {
  // Nothing is shown without a recorded error: kNoErrorPosition, a negative offset or code 0.
  if (errorPosition_ == kNoErrorPosition || errorPosition_ < 0 || errorCode_ == 0) return;
  TTopicWindow* w = topicWindow();
  // An offset past the text's end cannot be marked in the buffer. A box reports it instead, with
  // the topic's file and the offset moved by the entry's start.
  if (errorPosition_ > static_cast<int64_t>(bufLen)) {
    const TTopicEntry* e = w ? w->entry() : nullptr;
    const std::string file = e ? e->file : std::string();
    const int64_t offset = errorPosition_ + (e ? e->start : 0);
    const uint16_t saved = messageBoxHelpCtx;
    messageBoxHelpCtx = compilerHelpContext(errorCode_);
    messageBoxRect(TRect(0, 0, kUndetectableWidth, kUndetectableHeight),
                   undetectableErrorText(file, offset, errorCode_, compilerMessage(errorCode_)), mfError | mfOKButton);
    messageBoxHelpCtx = saved;
    return;
  }
  const auto p = static_cast<uint32_t>(errorPosition_);
  // The character at the offset is selected and scrolled into view, and the screen is updated
  // before the error line is laid over it.
  setSelect(p, nextChar(p), true);
  trackCursor(false);
  doUpdate();
  if (!TProgram::deskTop || !owner) return;

  TDeskTop* desk = TProgram::deskTop;
  const TPoint c = desk->makeLocal(makeGlobal(cursor));
  const TPoint left = desk->makeLocal(makeGlobal(TPoint{0, 0}));
  // Below the cursor, or above it on the window's last line.
  const int row = cursor.y >= size.y - 1 ? c.y - 1 : c.y + 1;
  const int width = std::min(kErrorLineWidth, desk->size.x);
  // The line starts at the editor's left edge, moved left where it would run past the desktop, and
  // is at most kErrorLineWidth wide.
  const int x = std::max(0, std::min(left.x, desk->size.x - width));
  TErrorLine line(TRect(x, row, x + width, row + 1), errorText(errorCode_), compilerHelpContext(errorCode_));
  desk->execView(&line);
}

// ------------------------------------------------------------- the window

std::string TTopicWindow::titleFor(const std::string& projectName, const std::string& nameLine) {
  std::string t = projectName + ": " + nameLine;
  if (t.size() > 80) t.resize(80);
  return t;
}

TTopicWindow::TTopicWindow(const TRect& bounds, TProjectWindow& pw, TTopicEntry& entry, const EditorPlace& place)
    : TWindow(bounds, titleFor(pw.projectName(), entry.name), wnNoNumber),
      projectWindow_(&pw),
      projectAlive_(projectLifetime(pw)),
      projectName_(pw.projectName()),
      entry_(&entry) {
  options |= ofTileable;
  helpCtx = hcTopicEditor;
  // The editor shows its bars and indicator while it is active.
  hScrollBar_ = new TScrollBar(TRect(15, size.y - 1, size.x - 2, size.y));
  hScrollBar_->hide();
  insert(hScrollBar_);
  vScrollBar_ = new TScrollBar(TRect(size.x - 1, 1, size.x, size.y - 1));
  vScrollBar_->hide();
  insert(vScrollBar_);
  indicator_ = new TIndicator(TRect(2, size.y - 1, 14, size.y));
  indicator_->hide();
  insert(indicator_);
  // The editor fills the window inside its frame.
  TRect r = getExtent();
  r.grow(-1, -1);
  editor_ = new TTopicEditor(r, hScrollBar_, vScrollBar_, indicator_, entry.text, place.changed);
  insert(editor_);
  editor_->select();
}

TTopicWindow::~TTopicWindow() { handBack(); }

void TTopicWindow::shutDown() {
  // Handing back here, while the editor still exists, and then clearing editor_ makes the
  // destructor's handBack do nothing.
  handBack();
  editor_ = nullptr;
  TWindow::shutDown();
}

TProjectWindow* TTopicWindow::projectWindow() const {
  // The pointer is given out only while the flag shared with the project window's TProjectLink is
  // true.
  return projectAlive_ && *projectAlive_ ? projectWindow_ : nullptr;
}

void TTopicWindow::handBack() {
  // entry_ is cleared first, so the text is handed back at most once. An entry no longer in the
  // project's topic collection gets nothing.
  if (!entry_ || !editor_) return;
  TTopicEntry* entry = entry_;
  entry_ = nullptr;
  TProjectWindow* pw = projectWindow();
  if (!pw) return;
  TTopicCollection& topics = pw->project().topics();
  if (topics.indexOf(entry) >= topics.size()) return;
  // The bounds on the desktop are what the next editor opens with.
  pw->takeBack(entry, editor_->text(), editor_->modified, getBounds());
}

void TTopicWindow::sizeLimits(TPoint& min, TPoint& max) {
  TWindow::sizeLimits(min, max);
  // Whatever the framework allows, a topic window is never smaller than 24 by 6.
  min = {24, 6};
}

void TTopicWindow::place(const EditorPlace& where) {
  // Only an EditorPlace with an error changes an open window; the error is marked and shown at
  // once.
  if (!where.withError || !editor_) return;
  editor_->setError(where.offset, where.code);
  editor_->showError();
}

// ------------------------------------------------------------- finding

TTopicWindow* findTopicWindow(const TTopicEntry* entry) {
  if (!TProgram::deskTop || !entry) return nullptr;
  for (TWindow* w : TProgram::deskTop->windows())
    if (auto* t = dynamic_cast<TTopicWindow*>(w); t && t->entry() == entry) return t;
  return nullptr;
}

TTopicEditor* topmostTopicEditor() {
  if (!TProgram::deskTop) return nullptr;
  for (TWindow* w : TProgram::deskTop->windows())
    if (auto* t = dynamic_cast<TTopicWindow*>(w); t && t->editor()) return t->editor();
  return nullptr;
}

TTopicWindow* openTopicWindow(TProjectWindow& pw, TTopicEntry& entry, const EditorPlace& place) {
  if (!TProgram::deskTop || !TProgram::application) return nullptr;
  // One editor per topic: a second would hand back a second text.
  if (TTopicWindow* open = findTopicWindow(&entry)) {
    open->select();
    open->place(place);
    return open;
  }
  TDeskTop* desk = TProgram::deskTop;
  TRect bounds = desk->getExtent();
  auto* w = new TTopicWindow(bounds, pw, entry, place);
  // A remembered editor rectangle, fitted to the desktop and kept at least the window's minimum
  // size, replaces the full-desktop bounds.
  if (const auto& remembered = programSettings().rect(RememberedRect::editor)) {
    TPoint minSize, maxSize;
    w->sizeLimits(minSize, maxSize);
    w->locate(desk->fitted(*remembered, minSize));
  }
  if (!TProgram::application->insertWindow(w)) return nullptr;
  if (place.withError) {
    w->editor()->setError(place.offset, place.code);
    // The window is on the screen before the error line comes.
    TProgram::application->paint();
    w->editor()->showError();
  }
  return w;
}

void installTopicEditor() {
  // The project window reaches the editor only through these hooks; placeTopicEditor passes over
  // windows that are not topic windows.
  projectWindowHooks().openTopicEditor = [](TProjectWindow& pw, TTopicEntry& entry,
                                            const EditorPlace& place) -> TWindow* {
    return openTopicWindow(pw, entry, place);
  };
  projectWindowHooks().placeTopicEditor = [](TWindow& window, const EditorPlace& place) {
    if (auto* t = dynamic_cast<TTopicWindow*>(&window)) t->place(place);
  };
}

uint16_t topicEditorDialog(int kind, void* info) {
  // Saving under another name is not a topic editor's business: the
  // text goes back to its topic.
  if (kind == edSaveAs || kind > edReplacePrompt || kind < 0) return cmCancel;
  // Every other kind from 0 to edReplacePrompt gets the framework's standard dialog.
  return stdEditorDialog(kind, info);
}

}  // namespace quillon
