#pragma once
// Text editors: TEditor (a gap buffer of CP437 bytes shown in a view), TMemo
// (an editor inside a dialog), TFileEditor (an editor on a disk file) and
// the dialog hook through which the editors ask the user.
//
// The text is kept byte for byte: CR LF line ends stay CR LF, and every byte
// value is stored as it came. For display and cursor movement CR LF, a lone
// CR and a lone LF each end a line; a CR LF pair is one step.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/View.h"
#include "tv/Window.h"

namespace tv {

// Editor commands.
enum : uint16_t {
    cmSave = 80,
    cmSaveAs = 81,
    cmFind = 82,
    cmReplace = 83,
    cmSearchAgain = 84,
    // Broadcast to a window when its editor's file name changed.
    cmUpdateTitle = 63,
};

// Kinds of editor dialogs.
enum : int {
    edOutOfMemory = 0,
    edReadError = 1,
    edWriteError = 2,
    edCreateError = 3,
    edSaveModify = 4,
    edSaveUntitled = 5,
    edSaveAs = 6,
    edFind = 7,
    edSearchFailed = 8,
    edReplace = 9,
    edReplacePrompt = 10,
};

// Find and replace options; efDoReplace and efBackupFiles live in the same
// flag word (TEditor::editorFlags) but are not offered in the dialogs.
constexpr uint16_t efCaseSensitive = 0x0001;
constexpr uint16_t efWholeWordsOnly = 0x0002;
constexpr uint16_t efPromptOnReplace = 0x0004;
constexpr uint16_t efReplaceAll = 0x0008;
constexpr uint16_t efDoReplace = 0x0010;
constexpr uint16_t efBackupFiles = 0x0100;

// Records handed to the dialog hook.
struct TFindDialogRec {
    std::string find;
    uint16_t options = 0;
};
struct TReplaceDialogRec {
    std::string find;
    std::string replace;
    uint16_t options = 0;
};

// The hook: (kind, info) -> command (cmOK, cmYes, cmNo, cmCancel). info by kind:
//   read, write, create error, save modified: const std::string* file name;
//   save as: std::string* file name, filled in on cmOK;
//   find: TFindDialogRec*; replace: TReplaceDialogRec*;
//   replace prompt: const TPoint* cursor position on the screen;
//   others: nullptr.
using TEditorDialog = std::function<uint16_t(int kind, void* info)>;
// Message boxes and small find and replace dialogs for every kind; the
// editors use it until the application installs its own.
uint16_t stdEditorDialog(int kind, void* info);
// Answers every question with Cancel.
uint16_t defEditorDialog(int kind, void* info);

// Selection modes of setCurPtr.
constexpr uint8_t smExtend = 0x01;  // move the cursor end of the selection
constexpr uint8_t smDouble = 0x02;  // select whole words (mouse double click)

class TEditor : public TView {
public:
    TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, TIndicator* indicator,
            uint32_t bufSize);
    ~TEditor() override;

    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    void changeBounds(const TRect& bounds) override;
    bool valid(uint16_t command) override;
    void shutDown() override;

    // The text.
    char bufChar(uint32_t p) const { return p < gapPos_ ? buf_[p] : buf_[p + gapLen()]; }
    std::string text() const { return getText(0, bufLen); }
    std::string getText(uint32_t from, uint32_t to) const;
    std::string selectedText() const { return getText(selStart, selEnd); }
    // Replaces the whole text; the cursor goes to the start, undo is
    // cleared and the text counts as unmodified. False when it does not fit.
    bool setText(const std::string& s);

    // Line and character navigation over offsets.
    uint32_t lineStart(uint32_t p) const;
    uint32_t lineEnd(uint32_t p) const;  // offset of the line's end characters
    uint32_t nextLine(uint32_t p) const;
    uint32_t prevLine(uint32_t p) const;
    uint32_t nextChar(uint32_t p) const;
    uint32_t prevChar(uint32_t p) const;
    uint32_t nextWord(uint32_t p) const;
    uint32_t prevWord(uint32_t p) const;
    uint32_t lineMove(uint32_t p, int count) const;  // same column, count lines down (or up)
    int charPos(uint32_t p, uint32_t target) const;  // column of target in p's line
    uint32_t charPtr(uint32_t p, int target) const;  // offset of column target in p's line
    int lineEndLen(uint32_t p) const;                // at a line end: 2 for CR LF, 1 for CR or LF; else 0
    uint32_t lineOffset(int line) const;             // start of a line (0 = first), clamped to the last
    int lineNumber(uint32_t p) const;                // line (0 = first) holding p
    TPoint position(uint32_t p) const { return {charPos(lineStart(p), p), lineNumber(p)}; }
    uint32_t getMousePtr(TPoint globalWhere) const;

    // Cursor and selection.
    void setCurPtr(uint32_t p, uint8_t selectMode);
    // Selects [newStart, newEnd) as a plain selection; the cursor goes to
    // its start or its end.
    void setSelect(uint32_t newStart, uint32_t newEnd, bool curStart);
    bool hasSelection() const { return selStart < selEnd; }
    // A marked block in the sense of the editor commands that act on one:
    // a selection whose one end the cursor stands at.
    bool cursorAtSelection() const { return hasSelection() && (curPtr == selStart || curPtr == selEnd); }
    void hideSelect();
    void trackCursor(bool center);
    void scrollTo(int x, int y);

    // Editing. insertText replaces the selection when the cursor stands at
    // one of its ends, else inserts at the cursor; the text is selected when
    // selectText is set. False (after the out-of-memory dialog) when it
    // does not fit.
    bool insertText(const std::string& s, bool selectText);
    bool insertText(const char* text, uint32_t length, bool selectText) {
        return insertText(std::string(text, length), selectText);
    }
    // Inserts the selection of another editor (the clipboard).
    bool insertFrom(TEditor* editor);
    void deleteSelect();
    void deleteRange(uint32_t from, uint32_t to);
    void newLine();
    void undo();
    bool canUndoNow() const { return canUndo && !undoStack_.empty(); }
    void clearUndo();

    // Clipboard.
    bool isClipboard() const { return clipboard == this; }
    bool clipCopy();
    void clipCut();
    void clipPaste();

    // Blocks (WordStar style): ^K^B and ^K^K marks stay while the cursor
    // moves; the block is copied, moved or deleted where it is.
    void markBlockBegin();
    void markBlockEnd();
    void copyBlock();
    void moveBlock();
    void deleteBlock();

    // Find and replace with the shared strings and flags below.
    void find();
    void replace();
    void doSearchReplace();
    // Searches from the cursor; on a match selects it with the cursor at its end.
    bool search(const std::string& findStr, uint16_t opts);

    // Asked for room when the text would outgrow bufSize (newSize is the
    // size wanted). The default allows up to maxBufSize; overriders return
    // false to refuse and must raise bufSize when they allow.
    virtual bool setBufSize(uint32_t newSize);
    // Enables and disables the editor commands to match the editor's state
    // (while the editor is active).
    virtual void updateCommands();
    // Redraws, moves the scroll bars and the indicator after changes.
    void doUpdate();
    void lock() { ++lockCount; }
    void unlock();
    void toggleInsMode();
    void toggleAutoIndent() { autoIndent = !autoIndent; }

    // The commands an editor enables while it is active; the application
    // disables them at start, before any editor exists.
    static void disableEditorCommands();

    // Shared by all editors.
    static TEditor* clipboard;
    static TEditorDialog editorDialog;
    static uint16_t editorFlags;
    static std::string findStr;
    static std::string replaceStr;
    static constexpr int tabSize = 8;
    static constexpr uint32_t defaultMaxBufSize = 0xFFF0;

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    TIndicator* indicator;
    uint32_t bufSize;
    uint32_t maxBufSize = defaultMaxBufSize;
    uint32_t bufLen = 0;
    uint32_t curPtr = 0;
    uint32_t selStart = 0;
    uint32_t selEnd = 0;
    TPoint curPos;  // column, line of the cursor
    TPoint delta;   // column, line shown at the top left
    TPoint limit;   // columns, lines
    bool isValid = true;
    bool canUndo = true;
    bool modified = false;
    bool overwrite = false;
    bool autoIndent = true;
    bool blockMarked = false;  // the selection is a ^K block that stays put
    int lockCount = 0;

protected:
    // Replaces [from, to) with s; keeps undo, selection and cursor in step.
    // False when it would not fit (nothing changes then).
    bool replaceRange(uint32_t from, uint32_t to, const std::string& s, bool recordUndo);
    // Room for a text of newLen bytes, asking setBufSize; shows the
    // out-of-memory dialog when refused.
    bool ensureCapacity(uint32_t newLen);
    void insertChar(char c);
    void deleteLeft(bool word);
    void deleteRight(bool word);
    void deleteLine();
    void deleteToLineEnd();
    void deleteToLineStart();
    bool handleKey(TEvent& event);
    bool handleChord(int prefix, uint8_t key);
    bool handleCommand(uint16_t command);
    void mouseTrack(TEvent& event);
    void closeUndoGroup() { groupOpen_ = false; }
    void updateBars();
    uint32_t gapLen() const { return static_cast<uint32_t>(buf_.size()) - bufLen; }
    void moveGap(uint32_t p);
    uint32_t normalize(uint32_t p) const;  // never between CR and LF, never past the end

    int keyState_ = 0;  // 0, or the ^K / ^Q prefix waiting for its second key
    bool textChanged_ = true;
    bool cursorMoved_ = true;
    bool centerCursor_ = false;
    bool updatingBars_ = false;

private:
    struct UndoGroup {
        uint32_t start = 0;     // where the group's inserted text begins
        uint32_t insCount = 0;  // bytes inserted there
        std::string deleted;    // bytes the group removed from that place
    };
    void recordEdit(uint32_t from, uint32_t to, const std::string& removed, uint32_t inserted);
    std::vector<char> buf_;
    uint32_t gapPos_ = 0;
    std::vector<UndoGroup> undoStack_;
    bool groupOpen_ = false;
    size_t undoBytes_ = 0;
};

// An editor in a dialog; its data is the text. Tab moves to the next
// control as everywhere in a dialog.
class TMemo : public TEditor {
public:
    TMemo(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, TIndicator* indicator, uint32_t bufSize);
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setData(const std::string& s) { setText(s); }
    std::string getData() const { return text(); }
};

// An editor on a file: loads it (a missing file is a new, empty text) and
// saves it through a temporary file, keeping the old one as NAME.bak when
// efBackupFiles is set.
class TFileEditor : public TEditor {
public:
    // Files of this size and more are refused.
    static constexpr uint32_t maxFileSize = 63000;

    TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar, TIndicator* indicator,
                const std::string& fileName);
    void handleEvent(TEvent& event) override;
    bool valid(uint16_t command) override;
    void updateCommands() override;
    void shutDown() override;
    bool loadFile();
    bool save();
    bool saveAs();
    bool saveFile();
    std::string fileName;
};

// The backup name of a file: its extension replaced by ".bak".
std::string backupName(const std::string& fileName);

// A window holding a file editor with its scroll bars and indicator on the
// frame. Its title is the file name, "Untitled" without one, and
// "Clipboard" for the application's clipboard.
class TEditWindow : public TWindow {
public:
    // An empty file name gives an untitled editor, saved through "save as".
    TEditWindow(const TRect& bounds, const std::string& fileName, int number);
    // The clipboard window only hides; every other one closes.
    void close() override;
    std::string getTitle(int maxSize) const override;
    void handleEvent(TEvent& event) override;
    void sizeLimits(TPoint& min, TPoint& max) override;

    TFileEditor* editor;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    TIndicator* indicator;
};

// Makes a hidden editor window without a file and installs its editor as
// TEditor::clipboard; the caller inserts it into the desktop.
TEditWindow* newClipboardWindow(const TRect& bounds);

}  // namespace tv
