/*
 * A tileable window around a file editor. It creates hidden scroll bars and an indicator, which
 * the editor shows while it is active, and it takes its title from the editor's file name. The
 * clipboard window is built by newClipboardWindow. That function registers its editor as
 * TEditor::clipboard and keeps the window hidden, and closing the window only hides it again.
 */
#include "tv/Editor.h"

namespace tv {

TEditWindow::TEditWindow(const TRect& bounds, const std::string& fileName, int number)
    : TWindow(bounds, std::string(), number) {
    options |= ofTileable;
    // The editor shows its bars and indicator while it is active.
    hScrollBar = new TScrollBar(TRect(15, size.y - 1, size.x - 2, size.y));
    hScrollBar->hide();
    insert(hScrollBar);
    vScrollBar = new TScrollBar(TRect(size.x - 1, 1, size.x, size.y - 1));
    vScrollBar->hide();
    insert(vScrollBar);
    indicator = new TIndicator(TRect(2, size.y - 1, 14, size.y));
    indicator->hide();
    insert(indicator);
    TRect r = getExtent();
    // Shrunk by one cell on each side so the editor sits inside the frame.
    r.grow(-1, -1);
    editor = new TFileEditor(r, hScrollBar, vScrollBar, indicator, fileName);
    insert(editor);
}

void TEditWindow::close() {
    // Hiding the clipboard window instead of closing it keeps TEditor::clipboard pointing at a
    // live editor.
    if (editor && editor->isClipboard())
        hide();
    else
        TWindow::close();
}

std::string TEditWindow::getTitle(int maxSize) const {
    std::string t;
    if (editor && editor->isClipboard())
        t = "Clipboard";
    else if (!editor || editor->fileName.empty())
        t = "Untitled";
    else
        t = editor->fileName;
    // A negative maxSize means no limit; otherwise the name is cut to maxSize characters.
    if (maxSize >= 0 && static_cast<int>(t.size()) > maxSize) t = t.substr(0, maxSize);
    return t;
}

void TEditWindow::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    // TFileEditor::saveAs broadcasts cmUpdateTitle to its owner. Redrawing the frame shows the new
    // name.
    if (event.what == evBroadcast && event.message.command == cmUpdateTitle) {
        if (frame) frame->drawView();
        clearEvent(event);
    }
}

void TEditWindow::sizeLimits(TPoint& min, TPoint& max) {
    TWindow::sizeLimits(min, max);
    // Overrides only the minimum after the base call; the maximum stays as the base class set it.
    min = {24, 6};
}

TEditWindow* newClipboardWindow(const TRect& bounds) {
    auto* w = new TEditWindow(bounds, std::string(), wnNoNumber);
    TEditor::clipboard = w->editor;
    // The clipboard keeps no undo history.
    w->editor->canUndo = false;
    w->hide();
    return w;
}

}  // namespace tv
