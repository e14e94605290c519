// The editors' own dialogs: message boxes for errors and questions, and
// small find and replace dialogs.

#include <memory>

#include "tv/Controls.h"
#include "tv/Editor.h"
#include "tv/History.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"

namespace tv {

namespace {

// History list ids. Both dialogs give their find line hlFindText, so a text searched in one can be
// recalled in the other.
constexpr int hlFindText = 101;
constexpr int hlReplaceText = 102;

// Reads info as a pointer to a std::string file name. Null gives an empty name, so the message is
// still shown.
std::string fileNameOf(void* info) { return info ? *static_cast<const std::string*>(info) : std::string(); }

// Loads the record into the controls, runs the dialog modally and writes back only when the result
// is not cmCancel. Only the case and whole-word bits pass through the check boxes. Every other bit
// of rec.options is kept, so efPromptOnReplace set for a replace survives a Find.
uint16_t findDialog(TFindDialogRec& rec) {
    auto d = std::make_unique<TDialog>(TRect(0, 0, 38, 12), "Find");
    d->options |= ofCentered;
    auto* in = new TInputLine(TRect(3, 3, 32, 4), 80);
    d->insert(in);
    d->insert(new TLabel(TRect(2, 2, 16, 3), "~T~ext to find", in));
    d->insert(new THistory(TRect(32, 3, 35, 4), in, hlFindText));
    auto* opts = new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"});
    d->insert(opts);
    d->insert(new TButton(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(26, 9, 36, 11), "Cancel", cmCancel, bfNormal));
    in->setData(rec.find);
    in->selectAll(true);
    opts->value = rec.options & (efCaseSensitive | efWholeWordsOnly);
    in->select();
    uint16_t r = TProgram::deskTop->execView(d.get());
    if (r != cmCancel) {
        rec.find = in->getData();
        rec.options = static_cast<uint16_t>((rec.options & ~(efCaseSensitive | efWholeWordsOnly)) |
                                            (opts->value & (efCaseSensitive | efWholeWordsOnly)));
    }
    return r;
}

// Same flow as findDialog with four options. The bits in shown are replaced by the check box
// value, and every other bit of rec.options keeps its value.
uint16_t replaceDialog(TReplaceDialogRec& rec) {
    constexpr uint16_t shown = efCaseSensitive | efWholeWordsOnly | efPromptOnReplace | efReplaceAll;
    auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 16), "Replace");
    d->options |= ofCentered;
    auto* in = new TInputLine(TRect(3, 3, 34, 4), 80);
    d->insert(in);
    d->insert(new TLabel(TRect(2, 2, 16, 3), "~T~ext to find", in));
    d->insert(new THistory(TRect(34, 3, 37, 4), in, hlFindText));
    auto* with = new TInputLine(TRect(3, 6, 34, 7), 80);
    d->insert(with);
    d->insert(new TLabel(TRect(2, 5, 13, 6), "~N~ew text", with));
    d->insert(new THistory(TRect(34, 6, 37, 7), with, hlReplaceText));
    auto* opts = new TCheckBoxes(TRect(3, 8, 37, 12),
                                 {"~C~ase sensitive", "~W~hole words only", "~P~rompt on replace", "~R~eplace all"});
    d->insert(opts);
    d->insert(new TButton(TRect(17, 13, 27, 15), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(28, 13, 38, 15), "Cancel", cmCancel, bfNormal));
    in->setData(rec.find);
    in->selectAll(true);
    with->setData(rec.replace);
    opts->value = rec.options & shown;
    in->select();
    uint16_t r = TProgram::deskTop->execView(d.get());
    if (r != cmCancel) {
        rec.find = in->getData();
        rec.replace = with->getData();
        rec.options = static_cast<uint16_t>((rec.options & ~shown) | (opts->value & shown));
    }
    return r;
}

// Asked with the match selected: the box stays clear of the cursor line.
uint16_t replacePrompt(TPoint cursor) {
    TDeskTop* desk = TProgram::deskTop;
    TRect r(0, 1, 40, 8);
    // Centres the box horizontally near the top. On an 80 by 25 desktop it moves by (80 - 40) / 2
    // = 20, to columns 20 to 60 and rows 1 to 8.
    r.move((desk->size.x - r.b.x) / 2, 0);
    int rowUnder = desk->makeGlobal(TPoint(0, r.b.y)).y;
    // When the cursor is at or above the global row just under the box, the box moves to the
    // bottom with two rows spare. On 25 rows it moves by 25 - 8 - 2 = 15, to rows 16 to 23.
    if (cursor.y <= rowUnder) r.move(0, desk->size.y - r.b.y - 2);
    auto d = std::make_unique<TDialog>(r, "Information");
    d->insert(new TStaticText(TRect(3, 2, 37, 3), "\x03Replace this occurence?"));
    d->insert(new TButton(TRect(3, 4, 13, 6), "~Y~es", cmYes, bfDefault));
    d->insert(new TButton(TRect(15, 4, 25, 6), "~N~o", cmNo, bfNormal));
    d->insert(new TButton(TRect(27, 4, 37, 6), "Cancel", cmCancel, bfNormal));
    return desk->execView(d.get());
}

}  // namespace

// Answers every request with cmCancel and shows nothing.
uint16_t defEditorDialog(int, void*) { return cmCancel; }

// info is read by kind: a file name string for the file messages and edSaveModify, the name to
// edit for edSaveAs, a find or replace record, or a cursor point. Without an application and a
// desktop, nothing is shown and the result is cmCancel.
uint16_t stdEditorDialog(int kind, void* info) {
    if (!TProgram::application || !TProgram::deskTop) return cmCancel;
    switch (kind) {
    case edOutOfMemory: return messageBox("\x03Not enough memory for this operation.", mfError | mfOKButton);
    case edReadError:
        return messageBox(
            "\x03"
            "Error reading file " +
                fileNameOf(info) + ".",
            mfError | mfOKButton);
    case edWriteError:
        return messageBox(
            "\x03"
            "Error writing file " +
                fileNameOf(info) + ".",
            mfError | mfOKButton);
    case edCreateError:
        return messageBox(
            "\x03"
            "Error creating file " +
                fileNameOf(info) + ".",
            mfError | mfOKButton);
    case edSaveModify:
        return messageBox("\x03" + fileNameOf(info) + " has been modified. Save?", mfInformation | mfYesNoCancel);
    case edSaveUntitled: return messageBox("\x03Save untitled file?", mfInformation | mfYesNoCancel);
    case edSaveAs: {
        if (!info) return cmCancel;
        auto& name = *static_cast<std::string*>(info);
        std::string s = name;
        // The name is edited in a copy and written back only when the box ends with cmOK and the
        // text is not empty. A cancel or a blank name leaves the caller's string unchanged.
        if (inputBox("Save file as", "~N~ame", s, 79) != cmOK || s.empty()) return cmCancel;
        name = s;
        return cmOK;
    }
    case edFind: return info ? findDialog(*static_cast<TFindDialogRec*>(info)) : static_cast<uint16_t>(cmCancel);
    case edSearchFailed: return messageBox("\x03Search string not found.", mfError | mfOKButton);
    case edReplace:
        return info ? replaceDialog(*static_cast<TReplaceDialogRec*>(info)) : static_cast<uint16_t>(cmCancel);
    // Null info counts as a cursor on row 0, which puts the prompt near the bottom of the desktop.
    case edReplacePrompt: return replacePrompt(info ? *static_cast<const TPoint*>(info) : TPoint{0, 0});
    default: return cmCancel;
    }
}

}  // namespace tv
