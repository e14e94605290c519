#pragma once
// The file dialog: an input line with its history list, the files that match
// the mask and the directories, an information line for the focused entry,
// and the buttons the caller asks for. FileChooser holds what the dialog
// knows (where it is, what it lists, what a typed text means) so that it can
// be used and tested without a screen; the views only show it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Directory.h"
#include "tv/Controls.h"
#include "tv/Lists.h"
#include "tv/Window.h"

namespace tv {

// Options of a file dialog. Cancel is always there; the first of Open, OK
// and Replace that is asked for is the default button (OK when none is).
constexpr uint16_t fdOKButton = 0x0001;
constexpr uint16_t fdOpenButton = 0x0002;
constexpr uint16_t fdReplaceButton = 0x0004;
constexpr uint16_t fdHelpButton = 0x0010;
// A name that does not exist may be chosen, for a file about to be created.
// Without it the dialog insists on an existing file.
constexpr uint16_t fdNewFile = 0x0200;

enum : uint16_t {
    cmFileOpen = 1001,           // the Open button
    cmFileReplace = 1002,        // the Replace button
    cmFileFocused = 1010,        // broadcast: the list focused an entry (infoPtr: const FileEntry*, or nullptr)
    cmFileDoubleClicked = 1011,  // broadcast: the list picked its focused entry
};

struct FileEntry {
    std::string name;  // as on disk; ".." for the parent
    bool directory = false;
    int64_t size = 0;
    quillon::FileTime modified;
};

class FileChooser {
public:
    // Starts in directory (the working directory when empty or unreadable);
    // a mask with a directory part ("sub/*.hlp") starts there.
    FileChooser(const std::string& mask, const std::string& directory = {}, bool allowNew = false);

    const std::string& directory() const { return dir_; }  // absolute, ends with "/"
    const std::string& mask() const { return mask_; }
    // Matching files, then the subdirectories, then "..", each group sorted
    // without regard to case. Names starting with "." are left out unless
    // the mask starts with one.
    const std::vector<FileEntry>& entries() const { return entries_; }
    int indexOf(const std::string& name) const;  // exact name; -1 when absent
    void reload();
    // False (and nothing changes) when dir is not a directory that can be read.
    bool changeDirectory(const std::string& dir);

    struct Result {
        enum Kind {
            Nothing,  // nothing typed
            Listed,   // the directory or the mask changed; the dialog stays
            Chosen,   // path is the file
            Invalid,  // message says why; the dialog stays
        } kind = Nothing;
        std::string path;     // Chosen: the full path
        std::string message;  // Invalid: the text of the error box
        std::string focus;    // Listed: the entry to focus (the directory just left), or empty
    };
    // What a typed text means. A name with "*" or "?" is a new mask (with an
    // optional directory before it); a directory is entered; anything else
    // names a file in the current directory (or in the directory it gives),
    // found without regard to case. A name without an extension that
    // matches no file takes the extension of the mask when the mask has a
    // plain one ("*.hlp").
    Result resolve(const std::string& typed);

    // The text of an entry in the list: directories end with "/".
    static std::string displayName(const FileEntry& e);
    // What the input line shows for a focused entry: the name of a file, or
    // the directory followed by the mask, so that accepting it enters it.
    std::string inputText(const FileEntry& e) const;
    // The first information line: the directory followed by the mask.
    std::string location() const { return dir_ + mask_; }
    struct Info {
        std::string name, size, date, time;  // size is "Directory" for one
    };
    static Info info(const FileEntry& e);

private:
    std::string dir_, mask_;
    bool allowNew_;
    std::vector<FileEntry> entries_;
};

class TFileList;
class TFileInfoPane;

class TFileDialog : public TDialog {
public:
    // wildCard is the mask ("*.hlp", also with a directory before it),
    // inputName the caption of the input line's label, options the fd* bits.
    TFileDialog(const std::string& wildCard, const std::string& title, const std::string& inputName, uint16_t options,
                int historyId);
    void handleEvent(TEvent& event) override;
    bool valid(uint16_t command) override;
    // The full path of the chosen file; empty until one is chosen.
    const std::string& getFileName() const { return fileName_; }

    FileChooser& chooser() { return chooser_; }
    TInputLine* fileName() const { return input_; }
    TFileList* fileList() const { return list_; }
    TFileInfoPane* infoPane() const { return info_; }

    // Button captions; the program may replace them with its own texts.
    struct Captions {
        std::string open = "~O~pen", ok = "O~K~", replace = "~R~eplace", cancel = "Cancel", help = "Help";
    };
    static Captions captions;

    static constexpr int width = 62;
    static constexpr int height = 20;

private:
    void listed(const std::string& focusName);
    FileChooser chooser_;
    int historyId_;
    uint16_t defaultCommand_ = cmOK;
    std::string fileName_;
    TInputLine* input_ = nullptr;
    TFileList* list_ = nullptr;
    TFileInfoPane* info_ = nullptr;
};

// The entries in two columns. Typing a character moves to the next entry
// that starts with it.
class TFileList : public TListViewer {
public:
    TFileList(const TRect& bounds, TScrollBar* vScrollBar, FileChooser& chooser);
    std::string getText(int item, int maxLen) override;
    void focusItem(int item) override;
    void selectItem(int item) override;
    void handleEvent(TEvent& event) override;
    // Shows the chooser's entries again, focusing the one named (or the first).
    void refresh(const std::string& focusName = {});
    const FileEntry* focusedEntry() const;

private:
    FileChooser& chooser_;
};

// Two lines: the directory with the mask, and name, size, date and time of
// the focused entry.
class TFileInfoPane : public TView {
public:
    TFileInfoPane(const TRect& bounds, FileChooser& chooser);
    void draw() override;
    const TPalette& getPalette() const override;
    void setEntry(const FileEntry* entry);
    bool hasEntry = false;
    FileChooser::Info info;

private:
    FileChooser& chooser_;
};

}  // namespace tv
