// The file dialog: the chooser without a screen, then the dialog on the
// headless screen.

#include "Fixture.h"
#include "platform/Directory.h"
#include "platform/Paths.h"
#include "support/TempDir.h"
#include "tv/FileDialog.h"

using namespace tvtest;
using quillon::testing::TempDir;
using quillon::testing::writeText;

namespace {

std::vector<std::string> shown(const FileChooser& c) {
    std::vector<std::string> out;
    for (const auto& e : c.entries()) out.push_back(FileChooser::displayName(e));
    return out;
}

// A working directory with help files in mixed case, other files, hidden
// ones and subdirectories.
struct Tree {
    TempDir tmp;
    std::string root = quillon::currentDirectory();
    Tree() {
        writeText("beta.hlp", "bb");
        writeText("ALPHA.HLP", "a");
        writeText("Gamma.Hlp", "ggg");
        writeText("notes.txt", "n");
        writeText("hlp", "no extension");
        writeText(".hidden.hlp", "h");
        writeText("sub/inner.txt", "i");
        writeText("sub/Inner2.HLP", "i2");
        quillon::makeDirectory("Docs");
        quillon::makeDirectory(".git");
    }
};

TEST(FileChooser, ListsMatchingFilesThenDirectoriesThenParent) {
    Tree t;
    FileChooser c("*.hlp");
    EXPECT_EQ(c.directory(), t.root);
    // Mask without regard to case, sorted without regard to case; hidden
    // names are left out; directories are listed whatever the mask.
    EXPECT_EQ(shown(c), (std::vector<std::string>{"ALPHA.HLP", "beta.hlp", "Gamma.Hlp", "Docs/", "sub/", "../"}));
    EXPECT_EQ(c.location(), t.root + "*.hlp");

    FileChooser all("*.*");
    EXPECT_EQ(shown(all), (std::vector<std::string>{"ALPHA.HLP", "beta.hlp", "Gamma.Hlp", "hlp", "notes.txt", "Docs/",
                                                    "sub/", "../"}));
    FileChooser hidden(".*");  // a mask that asks for hidden names gets them
    EXPECT_EQ(shown(hidden), (std::vector<std::string>{".hidden.hlp", ".git/", "Docs/", "sub/", "../"}));

    // A mask with a directory starts there; the directory is found in any case.
    FileChooser inSub("SUB\\*.TXT");
    EXPECT_EQ(inSub.directory(), t.root + "sub/");
    EXPECT_EQ(inSub.mask(), "*.TXT");
    EXPECT_EQ(shown(inSub), (std::vector<std::string>{"inner.txt", "../"}));

    FileChooser top("*", "/");
    EXPECT_EQ(top.directory(), "/");
    EXPECT_EQ(top.indexOf(".."), -1);  // nothing above the root
    FileChooser bad("*", "no/such/dir");
    EXPECT_EQ(bad.directory(), t.root);  // falls back to the working directory
}

TEST(FileChooser, ResolvesTypedText) {
    Tree t;
    using R = FileChooser::Result;
    struct Case {
        std::string typed;
        R::Kind kind;
        std::string path;  // Chosen: the path; Listed: the directory after
        std::string mask = "*.hlp";
    };
    std::string r = t.root;
    const Case cases[] = {
        {"", R::Nothing, ""},
        {"   ", R::Nothing, ""},
        {"beta.hlp", R::Chosen, r + "beta.hlp"},
        {"  BETA.HLP ", R::Chosen, r + "beta.hlp"},  // the name on disk, found without regard to case
        {"alpha", R::Chosen, r + "ALPHA.HLP"},       // the mask's extension completes a name
        {"hlp", R::Chosen, r + "hlp"},               // unless the name exists as typed
        {r + "notes.txt", R::Chosen, r + "notes.txt"},
        {"sub\\inner2.hlp", R::Chosen, r + "sub/Inner2.HLP"},
        {"missing.hlp", R::Invalid, ""},
        {"missing", R::Invalid, ""},
        {"nosuch/x.hlp", R::Invalid, ""},
        {"nosuch/", R::Invalid, ""},
        {"nosuch/*.txt", R::Invalid, ""},
        {"*/x.hlp", R::Invalid, ""},
        {"SUB", R::Listed, r + "sub/"},
        {"docs/", R::Listed, r + "Docs/"},
        {"*.TXT", R::Listed, r, "*.TXT"},
        {"sub/*.txt", R::Listed, r + "sub/", "*.txt"},
        {"..", R::Listed, quillon::parentDirectory(r)},
        {".", R::Listed, r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FileChooser ch("*.hlp");
        R got = ch.resolve(c.typed);
        EXPECT_EQ(got.kind, c.kind);
        if (c.kind == R::Chosen) {
            EXPECT_EQ(got.path, c.path);
        } else if (c.kind == R::Listed) {
            EXPECT_EQ(ch.directory(), c.path);
        } else if (c.kind == R::Invalid) {
            EXPECT_FALSE(got.message.empty());
        }
        // Anything but a listing leaves the place as it was.
        if (c.kind != R::Listed) {
            EXPECT_EQ(ch.directory(), r);
        }
        EXPECT_EQ(ch.mask(), c.mask);
    }

    FileChooser ch("*.hlp");
    // The message names the first directory that is missing.
    std::string m = ch.resolve("nosuch/deeper/x.hlp").message;
    EXPECT_NE(m.find("Directory not found:"), std::string::npos);
    EXPECT_NE(m.find(r + "nosuch/"), std::string::npos) << m;
    EXPECT_EQ(m.find("deeper"), std::string::npos) << m;
    EXPECT_NE(ch.resolve("gone.hlp").message.find("File not found"), std::string::npos);
    // Going up focuses the directory just left.
    ASSERT_EQ(ch.resolve("sub").kind, R::Listed);
    EXPECT_EQ(shown(ch), (std::vector<std::string>{"Inner2.HLP", "../"}));
    R up = ch.resolve("../");
    EXPECT_EQ(ch.directory(), r);
    EXPECT_EQ(up.focus, "sub");
}

TEST(FileChooser, NewNamesOnlyWhenAllowed) {
    Tree t;
    using R = FileChooser::Result;
    FileChooser c("*.rtf", {}, true);
    R got = c.resolve("manual");
    ASSERT_EQ(got.kind, R::Chosen);
    EXPECT_EQ(got.path, t.root + "manual.rtf");  // a new name takes the mask's extension
    got = c.resolve("SUB/out.txt");
    ASSERT_EQ(got.kind, R::Chosen);
    EXPECT_EQ(got.path, t.root + "sub/out.txt");  // the directory keeps its case on disk
    EXPECT_EQ(c.resolve("nosuch/out.rtf").kind, R::Invalid);  // but it must exist
    FileChooser any("*.*", {}, true);
    EXPECT_EQ(any.resolve("plain").path, t.root + "plain");  // no plain extension to take
}

TEST(FileChooser, InfoOfEntries) {
    Tree t;
    ASSERT_TRUE(quillon::testing::setModifiedLocal("beta.hlp", 2021, 3, 4, 5, 6));
    FileChooser c("*.hlp");
    auto i = FileChooser::info(c.entries()[c.indexOf("beta.hlp")]);
    EXPECT_EQ(i.name, "beta.hlp");
    EXPECT_EQ(i.size, "2");
    EXPECT_EQ(i.date, "04.03.2021");
    EXPECT_EQ(i.time, "05:06");
    auto d = FileChooser::info(c.entries()[c.indexOf("sub")]);
    EXPECT_EQ(d.name, "sub/");
    EXPECT_EQ(d.size, "Directory");
    EXPECT_FALSE(d.date.empty());
    EXPECT_EQ(c.inputText(c.entries()[c.indexOf("sub")]), "sub/*.hlp");
    EXPECT_EQ(c.inputText(c.entries()[c.indexOf("beta.hlp")]), "beta.hlp");
}

// ---- the dialog ------------------------------------------------------------

struct FileDialogFixture : Fixture {
    Tree tree;
    TFileDialog* d = nullptr;
    uint16_t result = 0;
    std::string chosen;

    TFileDialog* make(uint16_t options = fdOpenButton, const std::string& mask = "*.hlp") {
        d = new TFileDialog(mask, "Open helpfile", "Help~f~ile", options, 105);
        return d;
    }
    // Runs the dialog through the script; the outcome stays readable after.
    void execute() {
        try {
            result = app->deskTop->execView(d);
        } catch (const ScriptExhausted&) {
            ADD_FAILURE() << "script ran out in the file dialog";
            result = 0xFFFF;
        }
        chosen = d->getFileName();
        delete d;
        d = nullptr;
    }
    // Looks at the dialog from inside the running script.
    void check(std::function<void()> f) {
        drv.call([this, f] {
            app->paint();
            f();
        });
    }
    // Types a text into the focused view and presses Enter.
    void type(const std::string& text) {
        drv.keys(text);
        drv.key(kbEnter);
    }
    std::vector<TButton*> buttons() const {
        std::vector<TButton*> out;
        for (TView* v : d->subviews())
            if (auto* b = dynamic_cast<TButton*>(v)) out.push_back(b);
        std::sort(out.begin(), out.end(), [](TButton* a, TButton* b) { return a->origin.y < b->origin.y; });
        return out;
    }
    // Where the list shows an entry of its first column once the dialog runs
    // (centred on the desktop).
    TPoint listItem(int index) const {
        TPoint dlg{(app->deskTop->size.x - TFileDialog::width) / 2, (app->deskTop->size.y - TFileDialog::height) / 2};
        return app->deskTop->origin + dlg + d->fileList()->origin + TPoint{1, index};
    }
    void doubleClick(TPoint p) {
        drv.advance(20);
        drv.click(p);
        drv.click(p);
    }
    // The information line under the list.
    std::string infoLine(int row) {
        TPoint g = d->infoPane()->makeGlobal({0, row});
        return drv.text(g.x, g.y, d->infoPane()->size.x);
    }
};

TEST_F(FileDialogFixture, ShowsListInfoAndEscCancels) {
    ASSERT_TRUE(quillon::testing::setModifiedLocal("ALPHA.HLP", 2021, 3, 4, 5, 6));
    make(fdOpenButton | fdHelpButton);
    check([&] {
        for (const char* s : {"Open helpfile", "Helpfile", "Files", "ALPHA.HLP", "beta.hlp", "Gamma.Hlp", "Docs/", "sub/",
                              "../", "Open", "Cancel", "Help"})
            EXPECT_TRUE(drv.find(s)) << s;
        EXPECT_FALSE(drv.find("notes.txt"));
        EXPECT_EQ(d->fileName()->getData(), "*.hlp");
        EXPECT_TRUE(d->fileName()->state & sfFocused);
        // The directory with the mask, then the focused (first) entry.
        EXPECT_EQ(infoLine(0), " " + tree.root + "*.hlp" + std::string(TFileDialog::width - 3 - tree.root.size() - 5, ' '));
        std::string l = infoLine(1);
        EXPECT_EQ(l.substr(0, 11), " ALPHA.HLP ");
        EXPECT_NE(l.find(" 1  04.03.2021  05:06 "), std::string::npos) << l;
        TPoint g = d->infoPane()->makeGlobal({1, 0});
        EXPECT_EQ(drv.attr(g.x, g.y), 0x13);
    });
    drv.key(kbEsc);
    execute();
    EXPECT_EQ(result, cmCancel);
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(historyCount(105), 0);
}

TEST_F(FileDialogFixture, ButtonsTheCallerChooses) {
    struct Case {
        uint16_t options;
        std::vector<std::string> captions;
        uint16_t byDefault;
    };
    const Case cases[] = {
        {fdOpenButton, {"~O~pen", "Cancel"}, cmFileOpen},
        {fdOKButton, {"O~K~", "Cancel"}, cmOK},
        {fdOKButton | fdReplaceButton, {"O~K~", "~R~eplace", "Cancel"}, cmOK},
        {fdReplaceButton, {"~R~eplace", "Cancel"}, cmFileReplace},
        {fdOpenButton | fdOKButton | fdReplaceButton | fdHelpButton, {"~O~pen", "O~K~", "~R~eplace", "Cancel", "Help"},
         cmFileOpen},
        {fdHelpButton, {"O~K~", "Cancel", "Help"}, cmOK},  // a dialog always has a way to accept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captions.front() + " " + std::to_string(c.options));
        make(c.options);
        std::vector<std::string> got;
        std::vector<uint16_t> defaults;
        for (TButton* b : buttons()) {
            got.push_back(b->title);
            if (b->flags & bfDefault) defaults.push_back(b->command);
        }
        EXPECT_EQ(got, c.captions);
        EXPECT_EQ(defaults, std::vector<uint16_t>{c.byDefault});
        // Enter presses the default button.
        type("beta.hlp");
        execute();
        EXPECT_EQ(result, c.byDefault);
        EXPECT_EQ(chosen, tree.root + "beta.hlp");
    }
    // Any accepting button checks the name the same way.
    make(fdOKButton | fdReplaceButton);
    drv.keys("gamma.hlp");
    drv.key(kbAltR);
    execute();
    EXPECT_EQ(result, cmFileReplace);
    EXPECT_EQ(chosen, tree.root + "Gamma.Hlp");
}

TEST_F(FileDialogFixture, EnterOnAFileInTheListReturnsItsFullPath) {
    ASSERT_TRUE(quillon::testing::setModifiedLocal("beta.hlp", 2021, 3, 4, 5, 6));
    make();
    drv.key(kbTab);
    drv.key(kbDown);
    check([&] {
        EXPECT_TRUE(d->fileList()->state & sfFocused);
        EXPECT_EQ(d->fileName()->getData(), "beta.hlp");  // the input line follows the list
        std::string l = infoLine(1);
        EXPECT_EQ(l.substr(0, 10), " beta.hlp ");
        EXPECT_NE(l.find(" 2  04.03.2021  05:06 "), std::string::npos) << l;
    });
    drv.key(kbEnter);
    execute();
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(chosen, tree.root + "beta.hlp");
    // The history keeps the full path, which means the same file from anywhere.
    ASSERT_EQ(historyCount(105), 1);
    EXPECT_EQ(historyStr(105, 0), chosen);
}

TEST_F(FileDialogFixture, NavigatesDirectoriesFromTheList) {
    make();
    drv.key(kbTab);
    drv.keys("s");  // a letter moves to the next entry starting with it
    check([&] {
        EXPECT_EQ(d->fileName()->getData(), "sub/*.hlp");
        EXPECT_EQ(infoLine(1).substr(0, 6), " sub/ ");
        EXPECT_NE(infoLine(1).find("Directory"), std::string::npos);
    });
    drv.key(kbEnter);  // enters the directory; the dialog stays
    check([&] {
        EXPECT_EQ(d->chooser().directory(), tree.root + "sub/");
        EXPECT_TRUE(drv.find("Inner2.HLP"));
        EXPECT_FALSE(drv.find("ALPHA.HLP"));
        EXPECT_EQ(infoLine(0).substr(0, tree.root.size() + 10), " " + tree.root + "sub/*.hlp");
        EXPECT_TRUE(d->fileList()->state & sfFocused);
        EXPECT_EQ(d->fileName()->getData(), "Inner2.HLP");
    });
    drv.key(kbDown);  // "../"
    drv.key(kbEnter);
    check([&] {
        EXPECT_EQ(d->chooser().directory(), tree.root);
        // The directory just left keeps the focus.
        ASSERT_NE(d->fileList()->focusedEntry(), nullptr);
        EXPECT_EQ(d->fileList()->focusedEntry()->name, "sub");
    });
    // A double click enters a directory too, and picks a file.
    doubleClick(listItem(3));  // Docs/
    check([&] {
        EXPECT_EQ(d->chooser().directory(), tree.root + "Docs/");
        EXPECT_EQ(d->chooser().entries().size(), 1u);  // "../" only
    });
    doubleClick(listItem(0));
    doubleClick(listItem(2));  // Gamma.Hlp
    execute();
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(chosen, tree.root + "Gamma.Hlp");
}

TEST_F(FileDialogFixture, TypingDirectoriesMasksAndNames) {
    make();
    type("SUB");
    check([&] {
        EXPECT_EQ(d->chooser().directory(), tree.root + "sub/");
        EXPECT_EQ(d->fileName()->getData(), "*.hlp");  // the input line shows the mask in force
        EXPECT_TRUE(d->fileName()->state & sfFocused);
    });
    type("*.TXT");
    check([&] {
        EXPECT_TRUE(drv.find("inner.txt"));
        EXPECT_FALSE(drv.find("Inner2.HLP"));
        EXPECT_NE(infoLine(0).find("sub/*.TXT"), std::string::npos);
    });
    type("..\\notes");  // both separators; the mask's extension completes the name
    execute();
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(chosen, tree.root + "notes.txt");
}

TEST_F(FileDialogFixture, BadNamesShowAnErrorAndKeepTheDialog) {
    struct Case {
        std::string typed;
        std::string message;
    };
    const Case cases[] = {
        {"nosuch/", "Directory not found:"},
        {"nosuch/a.hlp", "Directory not found:"},
        {"nosuch/*.hlp", "Directory not found:"},
        {"gone.hlp", "File not found:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        make();
        type(c.typed);
        check([&] {
            EXPECT_TRUE(drv.find(c.message));
            EXPECT_TRUE(drv.find("Error"));
        });
        drv.key(kbEnter);  // closes the box
        check([&] {
            EXPECT_FALSE(drv.find(c.message));
            EXPECT_EQ(d->fileName()->getData(), c.typed);  // nothing typed is lost
            EXPECT_EQ(d->chooser().directory(), tree.root);
            EXPECT_EQ(d->chooser().mask(), "*.hlp");
        });
        drv.key(kbEsc);
        execute();
        EXPECT_EQ(result, cmCancel);
        EXPECT_EQ(chosen, "");
    }
}

TEST_F(FileDialogFixture, NewFileOptionAcceptsANameThatDoesNotExist) {
    d = new TFileDialog("*.rtf", "Export RTF", "~N~ame", fdOKButton | fdNewFile, 103);
    type("manual");
    execute();
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(chosen, tree.root + "manual.rtf");
    EXPECT_EQ(historyStr(103, 0), chosen);
}

}  // namespace
