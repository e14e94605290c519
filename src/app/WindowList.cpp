/*
 * Builds the Window menu's list dialog and the window picker from the desktop's windows.
 * windowListEntries turns the non-modal windows into lines of text. TWindowListDialog keeps those
 * entries parallel to the list box items, so the focused index maps straight back to a window. The
 * Delete key and the Delete button both post cmCloseChosen; the dialog handles it by closing the
 * focused window and rebuilding the list. runWindowList brings the chosen window to the front,
 * while pickWindow only returns it.
 */
#include "app/WindowList.h"

#include "tv/Tv.h"
#include "ui/Commands.h"
#include "ui/ResourceStrings.h"

namespace quillon {

using namespace tv;

namespace {

// A private command that only TWindowListDialog handles. The Delete key and the Delete button
// share it, so both take one path.
constexpr uint16_t cmCloseChosen = 1200;

// Keeps the order of entries, so item i of the list box is entries[i].
std::vector<std::string> texts(const std::vector<WindowListEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.text);
  return out;
}

// The list box of both dialogs: Delete asks the dialog to close the
// focused window.
class TWindowListBox : public TListBox {
 public:
  TWindowListBox(const TRect& r, TScrollBar* bar, bool deleteCloses)
      : TListBox(r, 1, bar), deleteCloses_(deleteCloses) {}
  void handleEvent(TEvent& e) override {
    // deleteCloses_ is true only in the dialog with buttons. In the picker, Delete goes on to
    // TListBox as usual.
    if (deleteCloses_ && e.what == evKeyDown && e.keyDown.keyCode == kbDel) {
      // The command is queued rather than handled here, so the dialog receives it in its own
      // handleEvent, just as it would from the button.
      TEvent c = TEvent::command(cmCloseChosen);
      putEvent(c);
      clearEvent(e);
      return;
    }
    TListBox::handleEvent(e);
  }

 private:
  bool deleteCloses_;
};

class TWindowListDialog : public TDialog {
 public:
  TWindowListDialog(const TRect& r, const std::string& title, bool withButtons, const TWindow* clipboard)
      : TDialog(r, title), clipboard_(clipboard) {
    options |= ofCentered;
    helpCtx = hcWindowList;
    const int w = r.width();
    const int h = r.height();
    auto* bar = new TScrollBar(TRect(w - 3, 2, w - 2, h - 4));
    insert(bar);
    list = new TWindowListBox(TRect(2, 2, w - 3, h - 4), bar, withButtons);
    insert(new TLabel(TRect(2, 1, w - 3, 2), resourceText(skWindowListLabel, "~W~indows"), list));
    insert(list);
    if (withButtons) {
      // Four equal buttons fill the width less the two-column margins. With w = 55, bw = 12, so
      // the buttons start at columns 2, 14, 26 and 38.
      const int bw = (w - 4) / 4;
      insert(new TButton(TRect(2, h - 3, 2 + bw, h - 1), resourceText(skButtonOK, "O~K~"), cmOK, bfDefault));
      insert(new TButton(TRect(2 + bw, h - 3, 2 + 2 * bw, h - 1), resourceText(skButtonDelete, "~D~elete"),
                         cmCloseChosen, bfNormal));
      insert(new TButton(TRect(2 + 2 * bw, h - 3, 2 + 3 * bw, h - 1), resourceText(skButtonCancel, "Cancel"), cmCancel,
                         bfNormal));
      insert(new TButton(TRect(2 + 3 * bw, h - 3, 2 + 4 * bw, h - 1), resourceText(skButtonHelp, "~H~elp"), cmHelp,
                         bfNormal));
    } else {
      // The picker's default button stands outside the dialog: Enter still
      // presses it, but it is never seen.
      insert(new TButton(TRect(w + 10, h - 3, w + 22, h - 1), resourceText(skButtonOK, "O~K~"), cmOK, bfDefault));
    }
    // The entries must exist before the list takes focus, because chosen() reads them.
    reload();
    list->select();
  }

  void reload() {
    entries = windowListEntries(TProgram::deskTop, clipboard_);
    // Keeps the old focus, clamped to the last remaining entry. For example, if item 4 of 5 is
    // focused and that window closes, the focus moves to item 3. An empty list gets no focus call.
    int keep = list->focused;
    list->newList(texts(entries));
    if (!entries.empty()) list->focusItemNum(std::min(keep, static_cast<int>(entries.size()) - 1));
    list->drawView();
  }

  TWindow* chosen() const {
    // Returns nullptr for an empty list or a focus outside the entries.
    if (list->focused < 0 || list->focused >= static_cast<int>(entries.size())) return nullptr;
    return entries[list->focused].window;
  }

  void handleEvent(TEvent& e) override {
    // A double click or Enter on an item ends the dialog as OK would, in both the list and the
    // picker.
    if (e.what == evBroadcast && e.message.command == cmListItemSelected && e.message.infoPtr == list) {
      endModal(cmOK);
      clearEvent(e);
      return;
    }
    if (e.what == evCommand && e.message.command == cmCloseChosen) {
      // The window gets cmClose directly and may refuse it. The reload that follows shows whatever
      // windows remain and replaces any pointer to the closed one.
      if (TWindow* w = chosen()) {
        TEvent c = TEvent::command(cmClose);
        w->handleEvent(c);
      }
      reload();
      clearEvent(e);
      return;
    }
    TDialog::handleEvent(e);
  }

  TWindowListBox* list = nullptr;
  std::vector<WindowListEntry> entries;

 private:
  // Passed on every reload so the clipboard window keeps its empty line.
  const TWindow* clipboard_;
};

}  // namespace

std::vector<WindowListEntry> windowListEntries(TDeskTop* desk, const TWindow* clipboard) {
  std::vector<WindowListEntry> out;
  // With no desktop the list is empty. The order is the one desk->windows() gives.
  if (!desk) return out;
  std::vector<TWindow*> ws = desk->windows();
  for (TWindow* w : ws) {
    // A dialog running modally (the one that asks) is no window to choose.
    if (w->state & sfModal) continue;
    WindowListEntry e;
    e.window = w;
    // The clipboard window's text stays empty. Other windows show their getTitle(50) text, or the
    // untitled resource text when the title is empty.
    if (w != clipboard) {
      e.text = w->getTitle(50);
      if (e.text.empty()) e.text = resourceText(skUntitledWindow, "(untitled)");
    }
    out.push_back(std::move(e));
  }
  return out;
}

void runWindowList(const TWindow* clipboard) {
  if (!TProgram::deskTop) return;
  TWindowListDialog d(TRect(0, 0, 55, 15), resourceText(skWindowListTitle, "Window list"), true, clipboard);
  // The dialog lives on the stack, so chosen() still reads its focus after execView returns.
  if (TProgram::deskTop->execView(&d) == cmOK) {
    if (TWindow* w = d.chosen()) {
      // A hidden window is shown before it is selected, so it actually appears.
      if (!(w->state & sfVisible)) w->show();
      w->select();
    }
  }
}

TWindow* pickWindow(const TWindow* clipboard) {
  if (!TProgram::deskTop) return nullptr;
  TWindowListDialog d(TRect(0, 0, 43, 15), resourceText(skWindowPickerTitle, "Pick a window"), false, clipboard);
  // Ends other than OK, such as Esc, give nullptr.
  return TProgram::deskTop->execView(&d) == cmOK ? d.chosen() : nullptr;
}

}  // namespace quillon
