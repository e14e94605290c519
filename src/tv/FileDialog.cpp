/*
 * Implements a file dialog. FileChooser keeps the current directory, the mask and a sorted list of
 * entries, and turns the typed text into a chosen path, a new listing or an error. TFileList and
 * TFileInfoPane each hold a reference to the dialog's chooser. The list broadcasts cmFileFocused
 * and cmFileDoubleClicked to its owner, and the dialog reacts by updating the pane and the input
 * line. For OK, Open or Replace, TFileDialog::valid resolves the input and returns true only for a
 * chosen file. A new listing refreshes the list and keeps the dialog open.
 */
#include "tv/FileDialog.h"

#include <algorithm>

#include "common/CaseConversion.h"
#include "common/DateTime.h"
#include "platform/Paths.h"
#include "tv/History.h"
#include "tv/MsgBox.h"

namespace tv {

namespace {

bool hasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Case decides only between names that are equal without it, so the order
// does not depend on the order of the directory on disk.
bool lessNoCase(const std::string& a, const std::string& b) {
    // Compares without case first. Names equal that way fall back to byte order, so "README" sorts
    // before "readme".
    int c = quillon::compareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
}

std::string trimBlanks(const std::string& s) {
    // Only spaces are trimmed, not tabs. A string that is all spaces gives an empty result.
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

std::string withSlash(std::string dir) {
    // An empty string becomes "/".
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Long paths keep their end, where the names that matter are.
std::string leftCut(const std::string& s, int width) {
    if (width <= 0) return {};
    if (static_cast<int>(s.size()) <= width) return s;
    // With 3 or fewer columns there is no room for the dots, so only the tail is kept. Otherwise
    // "/home/user/file.txt" cut to 10 gives "...ile.txt".
    if (width <= 3) return s.substr(s.size() - width);
    return "..." + s.substr(s.size() - (width - 3));
}

// Message box lines are centred.
std::string centred(const std::string& a, const std::string& b) { return "\x03" + a + "\r\x03" + leftCut(b, 60); }

// The first directory of an absolute path that does not exist, so the
// message names what is wrong rather than everything after it.
std::string firstMissing(const std::string& path) {
    // Expects an absolute path and adds one component at a time, with a trailing slash. For
    // "/a/b/c" where /a exists but /a/b does not, it returns "/a/b/". If every prefix exists, the
    // path comes back unchanged.
    std::string prefix = "/";
    size_t i = 1;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        prefix += path.substr(i, j - i) + "/";
        if (!quillon::directoryExists(prefix)) return prefix;
        i = j + 1;
    }
    return path;
}

// The extension a new name takes from the mask: only a plain one.
std::string maskExtension(const std::string& mask) {
    std::string ext = quillon::splitPath(mask).ext;
    // A mask whose extension holds '*' or '?' gives no extension to append.
    return hasWildcards(ext) ? std::string() : ext;
}

// The history of a file dialog holds the full paths of chosen files (the
// dialog adds them), not every mask or half-typed name the input line held
// when it lost the focus or a button was pressed.
class TFileHistory : public THistory {
public:
    using THistory::THistory;
    void handleEvent(TEvent& event) override {
        // Dropping these broadcasts before THistory sees them keeps the input line's text out of
        // the history.
        if (event.what == evBroadcast &&
            (event.message.command == cmReleasedFocus || event.message.command == cmRecordHistory))
            return;
        THistory::handleEvent(event);
    }
};

}  // namespace

// ---- FileChooser -----------------------------------------------------------

FileChooser::FileChooser(const std::string& mask, const std::string& directory, bool allowNew) : allowNew_(allowNew) {
    // Starts in the current directory. A given directory replaces it only if it can be listed.
    std::string start = quillon::currentDirectory();
    if (!directory.empty()) {
        std::string d = withSlash(quillon::resolvePath(quillon::absolutePath(directory, start)));
        if (quillon::canListDirectory(d)) start = d;
    }
    dir_ = start;
    std::string m = quillon::toSlashes(trimBlanks(mask));
    size_t slash = m.rfind('/');
    if (slash != std::string::npos) {
        std::string d = withSlash(quillon::resolvePath(quillon::absolutePath(m.substr(0, slash + 1), dir_)));
        if (quillon::canListDirectory(d)) dir_ = d;
        m = m.substr(slash + 1);
    }
    // An empty mask, for example one ending in a slash, becomes "*".
    mask_ = m.empty() ? "*" : m;
    reload();
}

int FileChooser::indexOf(const std::string& name) const {
    // Linear search by exact name. -1 means absent, which refresh turns into the first entry.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

void FileChooser::reload() {
    std::vector<quillon::DirectoryEntry> all;
    quillon::readDirectory(dir_, all);
    // Hidden names clutter a home directory; a mask that asks for them gets them.
    bool showHidden = !mask_.empty() && mask_[0] == '.';
    // The result holds files that match the mask first, then every directory whatever the mask,
    // each group sorted by lessNoCase, and finally ".." unless dir_ is the root.
    std::vector<FileEntry> files, dirs;
    for (auto& e : all) {
        // The hidden filter applies to directories as well as files.
        if (!showHidden && !e.name.empty() && e.name[0] == '.') continue;
        if (e.directory)
            dirs.push_back({std::move(e.name), true, 0, e.modified});
        else if (quillon::matchMask(mask_, e.name))
            files.push_back({std::move(e.name), false, e.size, e.modified});
    }
    auto byName = [](const FileEntry& a, const FileEntry& b) { return lessNoCase(a.name, b.name); };
    std::sort(files.begin(), files.end(), byName);
    std::sort(dirs.begin(), dirs.end(), byName);
    entries_ = std::move(files);
    entries_.insert(entries_.end(), std::make_move_iterator(dirs.begin()), std::make_move_iterator(dirs.end()));
    if (dir_ != "/") {
        FileEntry up{"..", true, 0, {}};
        // ".." shows the parent's time. If reading it fails, modified stays value-initialised, and
        // info() shows no date for a zero year.
        quillon::fileModified(quillon::parentDirectory(dir_), up.modified);
        entries_.push_back(up);
    }
}

bool FileChooser::changeDirectory(const std::string& dir) {
    // A relative dir is taken from dir_. On failure dir_ and the entries stay as they were.
    std::string d = withSlash(quillon::resolvePath(quillon::absolutePath(dir, dir_)));
    if (!quillon::directoryExists(d) || !quillon::canListDirectory(d)) return false;
    dir_ = d;
    reload();
    return true;
}

FileChooser::Result FileChooser::resolve(const std::string& typed) {
    Result r;
    std::string t = quillon::toSlashes(trimBlanks(typed));
    // Blank input returns the default-constructed Result, which valid() meets as Nothing.
    if (t.empty()) return r;

    auto invalid = [&](const std::string& a, const std::string& b) {
        r.kind = Result::Invalid;
        r.message = centred(a, b);
        return r;
    };
    // Enters target; the directory just left is focused when going up.
    auto enter = [&](const std::string& target) {
        std::string old = dir_;
        if (!quillon::directoryExists(target)) return invalid("Directory not found:", firstMissing(target));
        if (!changeDirectory(target)) return invalid("Cannot read the directory", target);
        r.kind = Result::Listed;
        // Going up from "/home/u/src/" to "/home/u/" leaves rest "src/", so focus is "src". The
        // list then keeps the directory just left under the cursor.
        if (old.size() > dir_.size() && old.compare(0, dir_.size(), dir_) == 0) {
            std::string rest = old.substr(dir_.size());
            r.focus = rest.substr(0, rest.find('/'));
        }
        return r;
    };

    size_t slash = t.rfind('/');
    std::string dirPart = slash == std::string::npos ? std::string() : t.substr(0, slash + 1);
    std::string namePart = slash == std::string::npos ? t : t.substr(slash + 1);
    if (hasWildcards(dirPart)) return invalid("Invalid file name:", t);

    if (hasWildcards(namePart)) {
        std::string target = dirPart.empty() ? dir_ : quillon::absolutePath(dirPart, dir_);
        std::string oldMask = mask_;
        // mask_ is set before entering because reload filters with it. It is restored if entering
        // fails, so an error leaves the old listing and mask in force.
        mask_ = namePart;
        Result listed = enter(target);
        if (listed.kind != Result::Listed) mask_ = oldMask;
        return listed;
    }

    std::string full = quillon::absolutePath(t, dir_);
    // A typed name that is an existing directory is entered. Otherwise a trailing slash, ".", ".."
    // or "~" can only have meant a directory, so the error names the first missing one.
    if (quillon::directoryExists(full)) return enter(full);
    if (namePart.empty() || namePart == "." || namePart == ".." || t == "~")
        return invalid("Directory not found:", firstMissing(full));

    std::string parent = quillon::splitPath(full).dir;
    if (!quillon::directoryExists(parent)) return invalid("Directory not found:", firstMissing(parent));

    auto chosen = [&](const std::string& path) {
        r.kind = Result::Chosen;
        r.path = quillon::resolvePath(path);
        return r;
    };
    std::string real = quillon::resolvePath(full);
    if (quillon::fileExists(real)) return chosen(real);
    // Something exists at the path but is not a regular file.
    if (quillon::fileSize(real) >= 0) return invalid("Not a file:", real);  // a pipe, a device

    std::string candidate = full;
    std::string ext = maskExtension(mask_);
    // The mask's extension is tried only when the typed name has none. With mask "*.txt", typing
    // "notes" selects notes.txt when that file exists. An existing "notes" was already chosen
    // above.
    if (!ext.empty() && quillon::splitPath(namePart).ext.empty()) {
        candidate = full + ext;
        if (quillon::fileExists(candidate)) return chosen(candidate);
    }
    // A new name is accepted only when the dialog allows new files, and it keeps the appended
    // extension.
    if (allowNew_) return chosen(candidate);
    return invalid("File not found:", candidate);
}

std::string FileChooser::displayName(const FileEntry& e) { return e.directory ? e.name + "/" : e.name; }

std::string FileChooser::inputText(const FileEntry& e) const { return e.directory ? e.name + "/" + mask_ : e.name; }

FileChooser::Info FileChooser::info(const FileEntry& e) {
    Info i;
    i.name = displayName(e);
    i.size = e.directory ? "Directory" : std::to_string(e.size);
    // A zero year marks an unknown time, and date and time then stay empty.
    if (e.modified.year != 0) {
        quillon::DateTimeValue v{e.modified.year, e.modified.month,  e.modified.day,
                                 e.modified.hour, e.modified.minute, e.modified.second};
        i.date = quillon::formatDate("dd.mm.yyyy", v);
        i.time = quillon::formatTime("hh:mm", v);
    }
    return i;
}

// ---- TFileList -------------------------------------------------------------

TFileList::TFileList(const TRect& bounds, TScrollBar* vScrollBar, FileChooser& chooser)
    : TListViewer(bounds, 2, nullptr, vScrollBar), chooser_(chooser) {}

std::string TFileList::getText(int item, int maxLen) {
    const auto& list = chooser_.entries();
    // An index outside the entries draws as blank, and the text is cut to maxLen.
    if (item < 0 || item >= static_cast<int>(list.size())) return {};
    std::string s = FileChooser::displayName(list[item]);
    return static_cast<int>(s.size()) > maxLen ? s.substr(0, maxLen) : s;
}

const FileEntry* TFileList::focusedEntry() const {
    const auto& list = chooser_.entries();
    // The pointer leads into the chooser's entries and is valid only until the next reload
    // replaces them. An empty list gives null.
    if (range <= 0 || focused < 0 || focused >= static_cast<int>(list.size())) return nullptr;
    return &list[focused];
}

void TFileList::focusItem(int item) {
    TListViewer::focusItem(item);
    // Broadcasting on every focus change lets the dialog keep the info pane and the input line in
    // step with the list.
    message(owner, evBroadcast, cmFileFocused, const_cast<FileEntry*>(focusedEntry()));
}

// The item is ignored, because the dialog reads the focused entry instead.
void TFileList::selectItem(int) { message(owner, evBroadcast, cmFileDoubleClicked, this); }

void TFileList::refresh(const std::string& focusName) {
    // Resets scrolling before the range changes, so a shorter listing never starts past its end.
    focused = 0;
    topItem = 0;
    setRange(static_cast<int>(chooser_.entries().size()));
    if (range > 0)
        focusItem(std::max(0, chooser_.indexOf(focusName)));
    else
        message(owner, evBroadcast, cmFileFocused, nullptr);
    drawView();
}

void TFileList::handleEvent(TEvent& event) {
    if (event.what == evKeyDown && (state & sfSelected)) {
        uint8_t ch = event.keyDown.charCode();
        bool plain = !(event.keyDown.controlKeyState & (kbCtrlShift | kbAltShift));
        // Only while the list is selected, for a printable character without Ctrl or Alt.
        if (plain && ch > ' ' && range > 0) {
            // Typing a character moves to the next entry that starts with it.
            const auto& list = chooser_.entries();
            int n = static_cast<int>(list.size());
            unsigned char want = quillon::upCase(ch);
            // The search starts after the focused entry, wraps, and checks the focused entry last.
            // With 5 entries and focus on 3, it tries 4, 0, 1, 2, 3.
            for (int k = 1; k <= n; ++k) {
                int i = (focused + k) % n;
                if (!list[i].name.empty() && quillon::upCase(static_cast<unsigned char>(list[i].name[0])) == want) {
                    focusItemNum(i);
                    break;
                }
            }
            // Consumed even without a match, so a letter never presses a button.
            clearEvent(event);
            return;
        }
    }
    TListViewer::handleEvent(event);
}

// ---- TFileInfoPane ---------------------------------------------------------

TFileInfoPane::TFileInfoPane(const TRect& bounds, FileChooser& chooser) : TView(bounds), chooser_(chooser) {
    eventMask |= evBroadcast;
}

const TPalette& TFileInfoPane::getPalette() const {
    static const TPalette p("\x1E", 1);
    return p;
}

void TFileInfoPane::setEntry(const FileEntry* entry) {
    hasEntry = entry != nullptr;
    // Copies the entry's display fields, so the pane keeps no pointer into the chooser's list.
    info = entry ? FileChooser::info(*entry) : FileChooser::Info{};
    drawView();
}

void TFileInfoPane::draw() {
    uint8_t c = mapColor(1);
    int w = size.x;
    TDrawBuffer b;
    b.moveChar(0, ' ', c, w);
    // Row 0 shows the location, cut from the left to fit between one-column margins.
    b.moveStr(1, leftCut(chooser_.location(), w - 2), c);
    writeLine(0, 0, w, 1, b);
    if (size.y < 2) return;
    TDrawBuffer l;
    l.moveChar(0, ' ', c, w);
    if (hasEntry) {
        // From the right: time, date, size right-aligned; the name takes the rest.
        int timeX = w - 1 - static_cast<int>(info.time.size());
        int dateX = timeX - 2 - static_cast<int>(info.date.size());
        int sizeX = dateX - 2 - static_cast<int>(info.size.size());
        l.moveStr(timeX, info.time, c);
        l.moveStr(dateX, info.date, c);
        l.moveStr(sizeX, info.size, c);
        int room = sizeX - 2;
        std::string name = info.name;
        if (static_cast<int>(name.size()) > room && room > 0) name = name.substr(0, room - 1) + "\x10";
        l.moveStr(1, name, c, std::max(0, room));
    }
    writeLine(0, 1, w, 1, l);
    if (size.y > 2) {
        TDrawBuffer e;
        e.moveChar(0, ' ', c, w);
        // Any rows below the second are blanked.
        writeLine(0, 2, w, size.y - 2, e);
    }
}

// ---- TFileDialog -----------------------------------------------------------

TFileDialog::Captions TFileDialog::captions;

TFileDialog::TFileDialog(const std::string& wildCard, const std::string& aTitle, const std::string& inputName,
                         uint16_t aOptions, int historyId)
    : TDialog(TRect(0, 0, width, height), aTitle),
      chooser_(wildCard, {}, (aOptions & fdNewFile) != 0),
      historyId_(historyId) {
    options |= ofCentered;
    // The input line, the list and the history button are laid out against this column, so they
    // share one right edge.
    const int listRight = width - 16;  // the list's scroll bar and the history button end here
    input_ = new TInputLine(TRect(3, 3, listRight - 2, 4), 79);
    insert(input_);
    insert(new TLabel(TRect(2, 2, 3 + cstrlen(inputName), 3), inputName, input_));
    // A zero historyId means no history button and no history entries.
    if (historyId != 0) insert(new TFileHistory(TRect(listRight - 2, 3, listRight + 1, 4), input_, historyId));

    auto* bar = new TScrollBar(TRect(listRight, 6, listRight + 1, 16));
    insert(bar);
    list_ = new TFileList(TRect(3, 6, listRight, 16), bar, chooser_);
    insert(list_);
    // The caller's label may already use F.
    std::string filesCaption = hotKey(inputName) == 'F' ? "F~i~les" : "~F~iles";
    insert(new TLabel(TRect(2, 5, 3 + cstrlen(filesCaption), 6), filesCaption, list_));

    struct Choice {
        uint16_t flag;
        const std::string* caption;
        uint16_t command;
    };
    // The buttons appear in this fixed order. The first one requested is the default, and its
    // command is kept so that a double-click can reuse it. With none requested, OK stands alone.
    // Each button sits 3 rows below the last, then come Cancel and an optional Help.
    const Choice choices[] = {
        {fdOpenButton, &captions.open, cmFileOpen},
        {fdOKButton, &captions.ok, cmOK},
        {fdReplaceButton, &captions.replace, cmFileReplace},
    };
    uint16_t wanted = aOptions & (fdOpenButton | fdOKButton | fdReplaceButton);
    if (wanted == 0) wanted = fdOKButton;
    const int bx = width - 13;
    int y = 3;
    bool first = true;
    for (const auto& c : choices) {
        if (!(wanted & c.flag)) continue;
        insert(new TButton(TRect(bx, y, bx + 10, y + 2), *c.caption, c.command, first ? bfDefault : bfNormal));
        if (first) defaultCommand_ = c.command;
        first = false;
        y += 3;
    }
    insert(new TButton(TRect(bx, y, bx + 10, y + 2), captions.cancel, cmCancel, bfNormal));
    y += 3;
    if (aOptions & fdHelpButton) insert(new TButton(TRect(bx, y, bx + 10, y + 2), captions.help, cmHelp, bfNormal));

    info_ = new TFileInfoPane(TRect(1, height - 3, width - 1, height - 1), chooser_);
    insert(info_);

    // The input line starts with the mask, and refresh focuses the first entry.
    input_->setData(chooser_.mask());
    list_->refresh();
    input_->select();
}

void TFileDialog::listed(const std::string& focusName) {
    // Read before refresh, because which control has the focus decides whether the input line is
    // rewritten.
    bool fromList = (list_->state & sfSelected) != 0;
    list_->refresh(focusName);
    // Typed in the input line: it shows the mask now in force.
    if (!fromList) input_->setData(chooser_.mask());
    info_->drawView();
}

bool TFileDialog::valid(uint16_t command) {
    // Commands other than these three get only the base check. These three must also resolve to a
    // chosen file before the dialog may close.
    if (command != cmOK && command != cmFileOpen && command != cmFileReplace) return TDialog::valid(command);
    if (!TDialog::valid(command)) return false;
    FileChooser::Result r = chooser_.resolve(input_->getData());
    switch (r.kind) {
    case FileChooser::Result::Chosen:
        fileName_ = r.path;
        // The full path, so the entry means the same file from any directory;
        // one too long for the input line could not be recalled whole.
        if (historyId_ != 0 && static_cast<int>(r.path.size()) <= input_->maxLen) historyAdd(historyId_, r.path);
        return true;
    // A new listing keeps the dialog open and focuses the directory just left, when there is one.
    case FileChooser::Result::Listed: listed(r.focus); return false;
    case FileChooser::Result::Invalid:
        messageBox(r.message, mfError | mfOKButton);
        input_->select();
        return false;
    case FileChooser::Result::Nothing: input_->select(); return false;
    }
    return false;
}

void TFileDialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what == evCommand) {
        if (event.message.command == cmFileOpen || event.message.command == cmFileReplace) {
            // Ends the modal loop with the button's own command, so the caller can tell Open from
            // Replace.
            endModal(event.message.command);
            clearEvent(event);
        }
    } else if (event.what == evBroadcast) {
        switch (event.message.command) {
        case cmFileFocused: {
            auto* entry = static_cast<const FileEntry*>(event.message.infoPtr);
            if (info_) info_->setEntry(entry);
            // The input line follows the focus only while the list is selected. A refresh after a
            // mask was typed therefore leaves the typed mask visible.
            if (entry && input_ && list_ && (list_->state & sfSelected)) input_->setData(chooser_.inputText(*entry));
            break;
        }
        case cmReceivedFocus:
            if (list_ && event.message.infoPtr == list_) {
                // Moving the focus into the list copies the focused entry's text into the input
                // line at once.
                if (const FileEntry* e = list_->focusedEntry()) input_->setData(chooser_.inputText(*e));
            }
            break;
        case cmFileDoubleClicked:
            if (const FileEntry* e = list_->focusedEntry()) {
                input_->setData(chooser_.inputText(*e));
                // Fills the input line with the entry's text and ends with the default button's
                // command, as pressing that button would.
                endModal(defaultCommand_);
            }
            clearEvent(event);
            break;
        default: break;
        }
    }
}

}  // namespace tv
