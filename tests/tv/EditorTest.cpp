// The framework's editors on a headless screen: typing, keys, blocks, the
// clipboard, undo, find and replace, files and their windows.

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "Fixture.h"
#include "tv/Editor.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

struct EditorFixture : Fixture {
    fs::path dir;
    TEditWindow* clipWin = nullptr;
    TEditWindow* win = nullptr;
    TFileEditor* ed = nullptr;
    // Dialog requests the editors made, and scripted answers to them.
    std::vector<int> asked;
    std::deque<std::function<uint16_t(int, void*)>> answers;

    void SetUp() override {
        Fixture::SetUp();
        char tmpl[] = "/tmp/quillon-editor-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        TEditor::editorDialog = [this](int kind, void* info) -> uint16_t {
            asked.push_back(kind);
            if (answers.empty()) return cmCancel;
            auto f = std::move(answers.front());
            answers.pop_front();
            return f(kind, info);
        };
        TEditor::editorFlags = efBackupFiles | efPromptOnReplace;
        TEditor::findStr.clear();
        TEditor::replaceStr.clear();
        clipWin = newClipboardWindow(TRect(0, 0, 60, 12));
        app->deskTop->insert(clipWin);
    }
    void TearDown() override {
        Fixture::TearDown();
        TEditor::editorDialog = stdEditorDialog;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // An editor window on a file of the scratch directory (or untitled).
    TFileEditor* open(const std::string& name = "", TRect r = TRect(0, 0, 40, 12)) {
        std::string path = name.empty() ? name : (dir / name).string();
        win = static_cast<TEditWindow*>(app->insertWindow(new TEditWindow(r, path, 1)));
        ed = win ? win->editor : nullptr;
        run();
        app->paint();
        return ed;
    }
    void type(const std::string& s) { drv.keys(s); }
    void key(uint16_t k, uint16_t shift = 0) { drv.key(k, shift); }
    void chord(uint16_t prefix, uint16_t second) { drv.key(prefix); drv.key(second); }
    void settle() { run(); app->paint(); }
    // Answer kinds: a fixed command.
    void answer(uint16_t cmd) { answers.push_back([cmd](int, void*) { return cmd; }); }
};

TEST_F(EditorFixture, TypingOverwriteAndTheIndicator) {
    open();
    type("hello");
    key(kbLeft);
    key(kbLeft);
    key(kbIns);
    type("XYZ");  // overwrites "lo", then appends at the line end
    settle();
    EXPECT_EQ(ed->text(), "helXYZ");
    EXPECT_TRUE(ed->overwrite);
    key(kbIns);
    key(kbHome);
    type("<");
    settle();
    EXPECT_EQ(ed->text(), "<helXYZ");
    EXPECT_TRUE(ed->modified);
    // Window at desktop (0,0): the text starts at screen (1,2); the
    // indicator on the bottom frame shows the modified mark and line:column.
    EXPECT_EQ(drv.text(1, 2, 8), "<helXYZ ");
    EXPECT_EQ(drv.cell(2, 12).ch, 0x0F);
    EXPECT_NE(drv.line(12).find(" 1:2 "), std::string::npos) << drv.line(12);
    EXPECT_EQ(drv.cursor(), TPoint(2, 2));
    EXPECT_TRUE(drv.cursorVisible());
}

TEST_F(EditorFixture, EnterKeepsIndentUntilAutoIndentIsOff) {
    open();
    type("  \tabc");
    key(kbEnter);
    type("d");
    key(kbCtrlO);
    key(kbEnter);
    type("e");
    settle();
    EXPECT_EQ(ed->text(), "  \tabc\r\n  \td\r\ne");
    EXPECT_FALSE(ed->autoIndent);
    EXPECT_EQ(ed->curPos, TPoint(1, 2));
    // A tab shows as blanks up to the next multiple of 8.
    EXPECT_EQ(drv.text(1, 2, 12), "        abc ");
    EXPECT_EQ(drv.text(1, 3, 10), "        d ");
}

TEST_F(EditorFixture, CursorKeysOverLinesTabsAndWords) {
    open();
    ed->setText("alpha beta\r\n\tx\r\nlast line here");
    struct Case {
        const char* what;
        uint32_t from;
        uint16_t key;
        uint32_t to;
    };
    const Case cases[] = {
        {"right steps over CR LF at once", 10, kbRight, 12},
        {"left steps back over CR LF", 12, kbLeft, 10},
        {"down keeps the column, not past a short line", 3, kbDown, 12},
        {"down from a tab's column lands after the tab", 8, kbDown, 13},
        {"up to the same column", 24, kbUp, 13},
        {"end of line stops before CR", 2, kbEnd, 10},
        {"home", 20, kbHome, 16},
        {"word right", 0, kbCtrlRight, 6},
        {"word right over the line end", 6, kbCtrlRight, 13},
        {"word left", 9, kbCtrlLeft, 6},
        {"^Q^R-like text start", 20, kbCtrlPgUp, 0},
        {"text end", 3, kbCtrlPgDn, 30},
        {"WordStar ^D", 0, kbCtrlD, 1},
        {"WordStar ^X", 0, kbCtrlX, 12},
    };
    for (const auto& c : cases) {
        ed->setCurPtr(c.from, 0);
        key(c.key);
        run();
        EXPECT_EQ(ed->curPtr, c.to) << c.what;
    }
    // ^Q chords: line end, line start.
    ed->setCurPtr(17, 0);
    chord(kbCtrlQ, kbCtrlD);
    run();
    EXPECT_EQ(ed->curPtr, 30u);
    chord(kbCtrlQ, 's');  // the second key may be the plain letter
    run();
    EXPECT_EQ(ed->curPtr, 16u);
}

TEST_F(EditorFixture, DeletingCharactersLinesAndLineEnds) {
    open();
    ed->setText("one\r\ntwo\r\nthree");
    ed->setCurPtr(5, 0);  // start of "two"
    key(kbBack);          // joins the lines: CR LF goes as one
    settle();
    EXPECT_EQ(ed->text(), "onetwo\r\nthree");
    key(kbEnd);
    key(kbDel);
    settle();
    EXPECT_EQ(ed->text(), "onetwothree");
    ed->setText("one\r\ntwo\r\nthree");
    ed->setCurPtr(6, 0);
    key(kbCtrlY);  // the whole line with its end
    settle();
    EXPECT_EQ(ed->text(), "one\r\nthree");
    EXPECT_EQ(ed->curPtr, 5u);
    ed->setCurPtr(7, 0);
    chord(kbCtrlQ, kbCtrlY);  // to the line end
    settle();
    EXPECT_EQ(ed->text(), "one\r\nth");
}

TEST_F(EditorFixture, WordStarBlocks) {
    open();
    ed->setText("one two three");
    ed->setCurPtr(4, 0);
    chord(kbCtrlK, kbCtrlB);
    key(kbCtrlRight);
    chord(kbCtrlK, kbCtrlK);
    settle();
    EXPECT_EQ(ed->selectedText(), "two ");
    // The block stays while the cursor moves, and typing elsewhere keeps it.
    key(kbCtrlPgDn);
    type("!");
    settle();
    EXPECT_EQ(ed->text(), "one two three!");
    EXPECT_EQ(ed->selectedText(), "two ");
    // It shows in the selected colour.
    EXPECT_NE(drv.attr(5, 2), drv.attr(4, 2));
    EXPECT_EQ(drv.attr(5, 2), drv.attr(8, 2));

    chord(kbCtrlK, kbCtrlC);  // copy to the cursor; the copy becomes the block
    settle();
    EXPECT_EQ(ed->text(), "one two three!two ");
    EXPECT_EQ(ed->selStart, 14u);
    key(kbHome);
    chord(kbCtrlK, kbCtrlV);  // move it to the line start
    settle();
    EXPECT_EQ(ed->text(), "two one two three!");
    EXPECT_EQ(ed->selectedText(), "two ");
    chord(kbCtrlK, kbCtrlY);  // delete it
    settle();
    EXPECT_EQ(ed->text(), "one two three!");
    EXPECT_FALSE(ed->hasSelection());

    ed->setCurPtr(0, 0);
    chord(kbCtrlK, 'b');
    key(kbEnd);
    chord(kbCtrlK, 'k');
    chord(kbCtrlK, kbCtrlH);  // hide
    settle();
    EXPECT_FALSE(ed->hasSelection());
    // ^K and a key it does not know: the chord ends, the text is untouched;
    // a key without a letter acts as itself.
    chord(kbCtrlK, 'z');
    chord(kbCtrlK, kbHome);
    settle();
    EXPECT_EQ(ed->text(), "one two three!");
    EXPECT_EQ(ed->curPtr, 0u);
}

TEST_F(EditorFixture, ShiftSelectsAndTypingReplacesTheSelection) {
    open();
    ed->setText("abc def\r\nghi");
    key(kbRight, kbShift);
    key(kbRight, kbShift);
    key(kbDown, kbShift);
    settle();
    EXPECT_EQ(ed->selectedText(), "abc def\r\ngh");
    key(kbLeft, kbShift);
    settle();
    EXPECT_EQ(ed->selectedText(), "abc def\r\ng");
    type("X");
    settle();
    EXPECT_EQ(ed->text(), "Xhi");
    key(kbHome, kbShift);
    key(kbRight);  // a plain move drops the selection
    settle();
    EXPECT_FALSE(ed->hasSelection());
    EXPECT_EQ(ed->curPtr, 1u);
}

TEST_F(EditorFixture, CutCopyAndPasteGoThroughTheClipboardEditor) {
    open();
    ed->setText("red green blue");
    run();
    EXPECT_FALSE(TView::commandEnabled(cmPaste));  // nothing to paste yet
    EXPECT_FALSE(TView::commandEnabled(cmCopy));
    ed->setSelect(4, 10, false);  // "green "
    key(kbCtrlIns);
    settle();
    EXPECT_EQ(TEditor::clipboard, clipWin->editor);
    EXPECT_EQ(TEditor::clipboard->selectedText(), "green ");
    EXPECT_TRUE(TView::commandEnabled(cmPaste));
    key(kbCtrlPgDn);
    key(kbShiftIns);
    settle();
    EXPECT_EQ(ed->text(), "red green bluegreen ");
    // Cut through the menu command, then paste at the start.
    ed->setSelect(0, 4, false);
    drv.command(cmCut);
    key(kbCtrlPgUp);
    settle();
    EXPECT_EQ(ed->text(), "green bluegreen ");
    EXPECT_EQ(TEditor::clipboard->text(), "red ");  // the new clip replaces the old
    drv.command(cmPaste);
    settle();
    EXPECT_EQ(ed->text(), "red green bluegreen ");
    // Shift+Del cuts, Ctrl+Del clears without touching the clipboard.
    ed->setSelect(0, 4, false);
    key(kbShiftDel);
    run();
    ed->setSelect(0, 6, false);
    key(kbCtrlDel);
    settle();
    EXPECT_EQ(ed->text(), "bluegreen ");
    EXPECT_EQ(TEditor::clipboard->selectedText(), "red ");
    // Pasting with a ^K block marked inserts at the cursor and keeps the block.
    ed->setCurPtr(0, 0);
    chord(kbCtrlK, kbCtrlB);
    for (int i = 0; i < 4; ++i) key(kbRight);
    chord(kbCtrlK, kbCtrlK);
    key(kbShiftIns);
    settle();
    EXPECT_EQ(ed->text(), "bluered green ");
    EXPECT_EQ(ed->selectedText(), "blue");
}

TEST_F(EditorFixture, UndoTakesBackOneStepAtATime) {
    open();
    type("one two");
    key(kbHome);
    type("X");
    key(kbEnd);
    key(kbBack);
    key(kbBack);
    settle();
    EXPECT_EQ(ed->text(), "Xone t");
    key(kbCtrlU);  // the two backspaces
    settle();
    EXPECT_EQ(ed->text(), "Xone two");
    key(kbCtrlU);  // the X
    settle();
    EXPECT_EQ(ed->text(), "one two");
    // A block move is one step.
    ed->setCurPtr(0, 0);
    chord(kbCtrlK, kbCtrlB);
    key(kbCtrlRight);
    chord(kbCtrlK, kbCtrlK);
    key(kbCtrlPgDn);
    chord(kbCtrlK, kbCtrlV);
    settle();
    EXPECT_EQ(ed->text(), "twoone ");
    drv.command(cmUndo);
    settle();
    EXPECT_EQ(ed->text(), "one two");
    key(kbCtrlU);  // the typing of "one two"
    settle();
    EXPECT_EQ(ed->text(), "");
    EXPECT_FALSE(TView::commandEnabled(cmUndo));
}

TEST_F(EditorFixture, FindOptionsAndSearchAgain) {
    open();
    ed->setText("Cat catalog cat\r\ncat");
    auto find = [&](const std::string& s, uint16_t opts) {
        answers.push_back([s, opts](int kind, void* info) {
            EXPECT_EQ(kind, edFind);
            auto* rec = static_cast<TFindDialogRec*>(info);
            rec->find = s;
            rec->options = opts;
            return static_cast<uint16_t>(cmOK);
        });
    };
    find("cat", efCaseSensitive);
    chord(kbCtrlQ, kbCtrlF);
    run();
    EXPECT_EQ(ed->selStart, 4u);
    key(kbCtrlL);
    run();
    EXPECT_EQ(ed->selStart, 12u);
    ed->setCurPtr(0, 0);
    find("CAT", efWholeWordsOnly);
    drv.command(cmFind);
    run();
    EXPECT_EQ(ed->selStart, 0u);
    key(kbCtrlL);
    run();
    EXPECT_EQ(ed->selStart, 12u);  // not inside "catalog"
    key(kbCtrlL);
    key(kbCtrlL);
    run();
    EXPECT_EQ(ed->selStart, 17u);
    ASSERT_EQ(asked.back(), edSearchFailed);
}

TEST_F(EditorFixture, ReplaceWithPromptAsksNearTheCursor) {
    open("", TRect(0, 0, 40, 18));
    ed->setText("a x b x c x d x");
    std::vector<TPoint> where;
    answers.push_back([](int kind, void* info) {
        EXPECT_EQ(kind, edReplace);
        auto* rec = static_cast<TReplaceDialogRec*>(info);
        rec->find = "x";
        rec->replace = "yy";
        rec->options = efPromptOnReplace | efReplaceAll;
        return static_cast<uint16_t>(cmOK);
    });
    for (uint16_t a : {cmYes, cmNo, cmYes, cmCancel}) {
        answers.push_back([a, &where, this](int kind, void* info) {
            EXPECT_EQ(kind, edReplacePrompt);
            where.push_back(*static_cast<TPoint*>(info));
            EXPECT_TRUE(ed->hasSelection());
            EXPECT_EQ(ed->selectedText(), "x");
            return a;
        });
    }
    chord(kbCtrlQ, kbCtrlA);
    settle();
    EXPECT_EQ(ed->text(), "a yy b x c yy d x");
    ASSERT_EQ(where.size(), 4u);
    // The cursor stands after the match, on the editor's first line.
    EXPECT_EQ(where[0], TPoint(4, 2));
    EXPECT_EQ(where[1], TPoint(9, 2));

    // Replace all without a prompt reports nothing at the end.
    ed->setCurPtr(0, 0);
    asked.clear();
    answers.push_back([](int, void* info) {
        auto* rec = static_cast<TReplaceDialogRec*>(info);
        rec->find = "YY";
        rec->replace = "yyy";  // holds the text searched for
        rec->options = efReplaceAll;
        return static_cast<uint16_t>(cmOK);
    });
    drv.command(cmReplace);
    settle();
    EXPECT_EQ(ed->text(), "a yyy b x c yyy d x");
    EXPECT_EQ(asked, std::vector<int>{edReplace});
}

TEST_F(EditorFixture, DefaultDialogsFindAndPromptOnTheScreen) {
    TEditor::editorDialog = stdEditorDialog;
    open("", TRect(0, 0, 60, 22));
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + (i == 25 ? " target" : "") + "\r\n";
    ed->setText(text);
    // The find dialog: typed text, OK.
    chord(kbCtrlQ, kbCtrlF);
    drv.call([&] {
        app->paint();
        EXPECT_TRUE(drv.find("Text to find"));
        EXPECT_TRUE(drv.find("Whole words only"));
    });
    type("target");
    key(kbEnter);
    settle();
    EXPECT_EQ(ed->selectedText(), "target");
    EXPECT_EQ(ed->curPos.y, 25);
    // A match out of sight comes to the middle of the view.
    EXPECT_GT(ed->delta.y, 0);

    // The replace prompt: a 40 x 7 box at rows 1-8 of the desktop, moved
    // down when the cursor line is not below it.
    auto promptTop = [&](TPoint cursor) {
        int top = -1;
        drv.call([&] {
            app->paint();
            TPoint p;
            if (drv.find("Replace this occurence?", &p)) top = p.y - 2;
        });
        drv.key(kbEsc);
        EXPECT_EQ(stdEditorDialog(edReplacePrompt, &cursor), cmCancel);
        return top;
    };
    // Desktop row 1 is screen row 2; the row under the box is screen row 9.
    EXPECT_EQ(promptTop(TPoint(5, 15)), 2);
    EXPECT_EQ(promptTop(TPoint(5, 10)), 2);
    // Moved down: bottom 2 rows above the desktop's (23 rows), top at
    // desktop row 14 = screen row 15.
    EXPECT_EQ(promptTop(TPoint(5, 9)), 15);
    EXPECT_EQ(promptTop(TPoint(5, 3)), 15);
}

TEST_F(EditorFixture, MouseClickDragAndWheel) {
    open();
    std::string text;
    for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + "\r\n";
    ed->setText(text);
    settle();
    drv.click({3, 4});  // text row 2, column 2
    settle();
    EXPECT_EQ(ed->curPos, TPoint(2, 2));
    drv.mouseDown({2, 3});
    drv.mouseMove({4, 5});
    drv.mouseUp({4, 5});
    settle();
    EXPECT_EQ(ed->selectedText(), "ow 1\r\nrow 2\r\nrow");
    EXPECT_EQ(ed->curPos, TPoint(3, 3));
    // A double click selects the word under the mouse.
    drv.click({6, 3});
    drv.click({6, 3});
    settle();
    EXPECT_EQ(ed->selectedText(), "1");
    drv.wheel({5, 5}, mwDown);
    settle();
    EXPECT_EQ(ed->delta.y, 3);
    EXPECT_EQ(drv.text(1, 2, 5), "row 3");
    // The vertical scroll bar follows, and moving it scrolls the text.
    EXPECT_EQ(win->vScrollBar->value, 3);
    win->vScrollBar->setValue(10);
    settle();
    EXPECT_EQ(drv.text(1, 2, 6), "row 10");
}

TEST_F(EditorFixture, ScrollingFollowsTheCursor) {
    open();
    std::string text;
    for (int i = 0; i < 50; ++i) text += std::string(static_cast<size_t>(i), '-') + std::to_string(i) + "\r\n";
    ed->setText(text);
    key(kbCtrlPgDn);
    key(kbUp);
    key(kbEnd);
    settle();
    EXPECT_EQ(ed->curPos, TPoint(51, 49));
    EXPECT_EQ(ed->delta.y, 50 - 10 + 1);  // 10 text rows, 51 lines
    EXPECT_EQ(win->vScrollBar->value, ed->delta.y);
    EXPECT_EQ(win->hScrollBar->value, ed->delta.x);
    EXPECT_EQ(drv.cursor(), TPoint(ed->curPos.x - ed->delta.x + 1, ed->curPos.y - ed->delta.y + 2));
    EXPECT_NE(drv.line(12).find("50:52"), std::string::npos) << drv.line(12);
    key(kbPgUp);
    settle();
    EXPECT_EQ(ed->curPos.y, 40);
}

// A caller that decides on growth itself, as a topic editor does.
class Limited : public TEditor {
public:
    using TEditor::TEditor;
    bool setBufSize(uint32_t n) override {
        asked.push_back(n);
        if (n > 20) return false;
        bufSize = n;
        return true;
    }
    std::vector<uint32_t> asked;
};

TEST_F(EditorFixture, BufferGrowsOnlyWhenTheHookAllows) {
    auto* w = new TWindow(TRect(0, 0, 40, 10), "Limited", 2);
    auto* e = new Limited(TRect(1, 1, 39, 9), nullptr, nullptr, nullptr, 8);
    w->insert(e);
    app->insertWindow(w);
    type("12345678");
    run();
    EXPECT_EQ(e->bufSize, 8u);
    EXPECT_TRUE(e->asked.empty());
    type("9");
    run();
    EXPECT_EQ(e->text(), "123456789");
    EXPECT_EQ(e->bufSize, 9u);  // the roomy request was refused, the exact one allowed
    EXPECT_TRUE(e->insertText(std::string(11, 'a'), false));
    EXPECT_FALSE(e->insertText("b", false));
    EXPECT_EQ(e->text().size(), 20u);
    EXPECT_EQ(asked.back(), edOutOfMemory);
    // The plain editor grows up to its maximum.
    TEditor plain(TRect(0, 0, 10, 5), nullptr, nullptr, nullptr, 4);
    plain.maxBufSize = 100;
    EXPECT_TRUE(plain.insertText(std::string(100, 'x'), false));
    EXPECT_FALSE(plain.insertText("y", false));
    EXPECT_EQ(plain.bufLen, 100u);
}

TEST_F(EditorFixture, FileOfAllByteValuesLoadsAndSavesUnchanged) {
    std::string content;
    for (int i = 0; content.size() < 62997; ++i) {
        content += static_cast<char>(i % 256);
        if (i % 70 == 69) content += "\r\n";
    }
    content.resize(62997);
    content += "\r\n";
    ASSERT_EQ(content.size(), 62999u);
    writeAll(dir / "big.txt", content);
    ASSERT_NE(open("big.txt"), nullptr);
    EXPECT_TRUE(ed->isValid);
    EXPECT_EQ(ed->text(), content);
    EXPECT_FALSE(ed->modified);
    TEditor::editorFlags = 0;  // no backup
    EXPECT_TRUE(ed->saveFile());
    EXPECT_EQ(readAll(dir / "big.txt"), content);
    EXPECT_FALSE(fs::exists(dir / "big.bak"));
    // Typing and taking it back leaves the same bytes.
    key(kbCtrlPgDn);
    type("end");
    key(kbCtrlU);
    drv.command(cmSave);
    settle();
    EXPECT_EQ(readAll(dir / "big.txt"), content);
    EXPECT_TRUE(asked.empty());
}

TEST_F(EditorFixture, FilesTooLargeOrMissing) {
    writeAll(dir / "huge.txt", std::string(63000, 'x'));
    EXPECT_EQ(open("huge.txt"), nullptr);  // the window is discarded
    EXPECT_EQ(asked, std::vector<int>{edReadError});
    // A missing file is a new, empty text, created on save.
    ASSERT_NE(open("new.txt"), nullptr);
    EXPECT_EQ(ed->text(), "");
    type("x");
    key(kbEnter);
    drv.command(cmSave);
    settle();
    EXPECT_EQ(readAll(dir / "new.txt"), "x\r\n");
    EXPECT_FALSE(fs::exists(dir / "new.bak"));
}

TEST_F(EditorFixture, ClosingAModifiedFileAsksAndBacksUp) {
    writeAll(dir / "notes.txt", "old\r\n");
    open("notes.txt");
    EXPECT_EQ(win->getTitle(80), (dir / "notes.txt").string());
    type("new ");
    // Cancel keeps the window; Yes saves with a backup of the old text.
    answer(cmCancel);
    drv.command(cmClose);
    settle();
    EXPECT_EQ(asked, std::vector<int>{edSaveModify});
    EXPECT_TRUE(app->deskTop->contains(win));
    answers.push_back([](int kind, void* info) {
        EXPECT_EQ(kind, edSaveModify);
        EXPECT_NE(static_cast<std::string*>(info)->find("notes.txt"), std::string::npos);
        return static_cast<uint16_t>(cmYes);
    });
    drv.command(cmClose);
    settle();
    EXPECT_FALSE(app->deskTop->contains(win));
    EXPECT_EQ(readAll(dir / "notes.txt"), "new old\r\n");
    EXPECT_EQ(readAll(dir / "notes.bak"), "old\r\n");

    // No closes without saving.
    open("notes.txt");
    type("lost ");
    answer(cmNo);
    drv.command(cmClose);
    settle();
    EXPECT_FALSE(app->deskTop->contains(win));
    EXPECT_EQ(readAll(dir / "notes.txt"), "new old\r\n");

    // An untitled text asks "save untitled", then for a name.
    open();
    EXPECT_EQ(win->getTitle(80), "Untitled");
    type("fresh");
    asked.clear();
    answer(cmYes);
    answers.push_back([this](int kind, void* info) {
        EXPECT_EQ(kind, edSaveAs);
        *static_cast<std::string*>(info) = (dir / "fresh.txt").string();
        return static_cast<uint16_t>(cmOK);
    });
    drv.command(cmClose);
    settle();
    EXPECT_EQ((std::vector<int>{edSaveUntitled, edSaveAs}), asked);
    EXPECT_EQ(readAll(dir / "fresh.txt"), "fresh");
}

TEST_F(EditorFixture, SaveFailureKeepsTheTextModified) {
    writeAll(dir / "f.txt", "keep");
    open("f.txt", TRect(0, 0, 80, 12));
    type("x");
    run();
    // Save as into a directory that does not exist.
    answers.push_back([this](int, void* info) {
        *static_cast<std::string*>(info) = (dir / "missing" / "f.txt").string();
        return static_cast<uint16_t>(cmOK);
    });
    answer(cmOK);
    drv.command(cmSaveAs);
    settle();
    EXPECT_EQ((std::vector<int>{edSaveAs, edCreateError}), asked);
    EXPECT_TRUE(ed->modified);
    EXPECT_EQ(readAll(dir / "f.txt"), "keep");
    EXPECT_NE(drv.line(1).find("missing"), std::string::npos) << "the title follows the new name";
    if (geteuid() != 0) {
        // An existing file in a directory that cannot be written.
        fs::create_directory(dir / "ro");
        writeAll(dir / "ro" / "g.txt", "keep");
        ed->fileName = (dir / "ro" / "g.txt").string();
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        TEditor::editorFlags = 0;
        asked.clear();
        EXPECT_FALSE(ed->save());
        fs::permissions(dir / "ro", fs::perms::owner_all);
        EXPECT_EQ(asked, std::vector<int>{edWriteError});
        EXPECT_EQ(readAll(dir / "ro" / "g.txt"), "keep");
    }
}

TEST_F(EditorFixture, ClipboardWindowHidesInsteadOfClosing) {
    EXPECT_EQ(clipWin->getTitle(80), "Clipboard");
    EXPECT_FALSE(clipWin->getState(sfVisible));
    clipWin->show();
    clipWin->select();
    settle();
    EXPECT_TRUE(drv.find("Clipboard"));
    drv.command(cmClose);
    settle();
    EXPECT_TRUE(app->deskTop->contains(clipWin));
    EXPECT_FALSE(clipWin->getState(sfVisible));
    EXPECT_FALSE(drv.find("Clipboard"));
}

TEST_F(EditorFixture, MemoLeavesTabToTheDialog) {
    auto* d = new TDialog(TRect(0, 0, 40, 10), "Memo");
    auto* memo = new TMemo(TRect(2, 2, 30, 6), nullptr, nullptr, nullptr, 100);
    d->insert(memo);
    auto* ok = new TButton(TRect(2, 7, 12, 9), "O~K~", cmOK, bfDefault);
    d->insert(ok);
    memo->select();
    memo->setData("first");
    type("a");
    key(kbTab);
    drv.call([&] { EXPECT_TRUE(ok->getState(sfFocused)); });
    key(kbEnter);
    EXPECT_EQ(app->deskTop->execView(d), cmOK);
    EXPECT_EQ(memo->getData(), "afirst");
    delete d;
}

TEST(EditorNames, BackupNameReplacesTheExtension) {
    EXPECT_EQ(backupName("notes.txt"), "notes.bak");
    EXPECT_EQ(backupName("dir.x/README"), "dir.x/README.bak");
    EXPECT_EQ(backupName("A\\B.C\\FILE.IC"), "A\\B.C\\FILE.bak");
}

}  // namespace
}  // namespace tvtest
