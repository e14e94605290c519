// The exported Pascal source byte for byte, the MENU resources of resource
// scripts read into the list, and the menu compiler's warnings section.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "common/Progress.h"
#include "menus/MenuSource.h"

namespace {

using namespace quillon;
using namespace menus_test;
using namespace std::string_literals;

// Every export starts with these bytes, even one for an empty list.
const std::string kHeader =
    "(*\r\nThis code has been created by\r\n\r\n[Quillon 1.2a (1.7)]\r\n\r\n*)\r\n\r\n"
    "(* uses objects,drivers,menus,views; *)\r\n\r\n";

// Each line gets CRLF, the last one too. A trailing "" therefore ends the text with an empty line.
std::string lines(std::initializer_list<const char*> ls) {
  std::string out;
  for (const char* l : ls) out += std::string(l) + "\r\n";
  return out;
}

// Each NewItem, NewSubMenu and newline opens a parenthesis that stays open until its enclosing
// menu ends. An end then writes nil, one closing parenthesis for each entry opened directly inside
// it, and one for its NewMenu. Traced for File: New, Recent, the line and Exit give 4, plus
// NewMenu makes "nil)))))". Recent holds one item: "nil))". The last line closes the File head,
// newmenu, init and new: "nil))))".
TEST(MenuExport, TheWorkedExampleByteForByte) {
  TMenuList list = listOf({{mkSubmenu, "~F~ile"},
                           {mkItem, "~N~ew", "cmNew"},
                           {mkSubmenu, "~R~ecent", "", "hcRecent"},
                           {mkItem, "~1~ first", "cmOpen1"},
                           {mkSubmenuEnd},
                           {mkLine},
                           {mkItem, "E~x~it", "cmQuit", "", "Alt-X", "kbAltX"},
                           {mkSubmenuEnd}});
  const std::string expected =
      kHeader +
      lines({"function createmainmenu(Var R : Trect):pmenubar;", "begin",
             "  createmainmenu:=new(pmenubar,init(r,newmenu(", "    NewSubMenu('~F~ile',hcNoContext,    NewMenu(",
             "      NewItem('~N~ew','',kbNoKey,cmNew,hcNoContext,",
             "      NewSubMenu('~R~ecent',hcRecent,      NewMenu(",
             "        NewItem('~1~ first','',kbNoKey,cmOpen1,hcNoContext,", "      nil)),",
             "      newline({\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
             "\xC4\xC4\xC4\xC4}",
             "      NewItem('E~x~it','Alt-X',kbAltX,cmQuit,hcNoContext,", "    nil))))),", "  nil))));", "end;", ""});
  EXPECT_EQ(menuSourceText(list), expected);
}

// The cases cover item fields, placeholder values and popups. A command or help context that is
// only its prefix, as "CM" or "hc", counts as none and becomes cmError or hcNoContext. Absent
// texts become 'Dummy', and every apostrophe is doubled. A head whose text starts with POPUP, in
// either case, becomes its own function after the menu bar. The function is named createmenu_ plus
// the word that follows POPUP. When the list holds only popups, the menu bar function is left out.
// A lone head with no end, like an empty list, gives the header only.
TEST(MenuExport, ItemFieldsPlaceholdersAndPopups) {
  struct Case {
    const char* name;
    TMenuList list;
    std::string body;
  };
  const Case cases[] = {
      {"one submenu with one item",
       listOf({{mkSubmenu, "~F~ile"}, {mkItem, "~O~pen", "cmOpen", "", "F3", "kbF3"}, {mkSubmenuEnd}}),
       lines({"function createmainmenu(Var R : Trect):pmenubar;", "begin",
              "  createmainmenu:=new(pmenubar,init(r,newmenu(", "    NewSubMenu('~F~ile',hcNoContext,    NewMenu(",
              "      NewItem('~O~pen','F3',kbF3,cmOpen,hcNoContext,", "    nil)),", "  nil))));", "end;", ""})},
      {"placeholders: cm and hc alone, absent texts, apostrophes doubled",
       listOf({{mkSubmenu}, {mkItem, "", "CM", "hc"}, {mkItem, "Don't", "", "", "Alt-'"}, {mkSubmenuEnd}}),
       lines({"function createmainmenu(Var R : Trect):pmenubar;", "begin",
              "  createmainmenu:=new(pmenubar,init(r,newmenu(", "    NewSubMenu('Dummy',hcNoContext,    NewMenu(",
              "      NewItem('Dummy','',kbNoKey,cmError,hcNoContext,",
              "      NewItem('Don''t','Alt-''',kbNoKey,cmError,hcNoContext,", "    nil))),", "  nil))));", "end;",
              ""})},
      {"a popup after the menu bar",
       listOf({{mkSubmenu, "~F~ile"},
               {mkItem, "~O~pen", "cmOpen"},
               {mkSubmenuEnd},
               {mkSubmenu, "POPUP edit"},
               {mkItem, "~C~ut", "cmCut", "hcCut"},
               {mkSubmenuEnd}}),
       lines({"function createmainmenu(Var R : Trect):pmenubar;", "begin",
              "  createmainmenu:=new(pmenubar,init(r,newmenu(", "    NewSubMenu('~F~ile',hcNoContext,    NewMenu(",
              "      NewItem('~O~pen','',kbNoKey,cmOpen,hcNoContext,", "    nil)),", "  nil))));", "end;", "", "",
              "function createmenu_edit:pmenu;", "begin", "  createmenu_edit:=newmenu(",
              "      NewItem('~C~ut','',kbNoKey,cmCut,hcCut,", "    nil));", "end;", ""})},
      {"a popup holding a line and a nested submenu",
       listOf({{mkSubmenu, "popup local"},
               {mkItem, "a"},
               {mkLine},
               {mkSubmenu, "More"},
               {mkItem, "b"},
               {mkSubmenuEnd},
               {mkSubmenuEnd}}),
       lines({"", "function createmenu_local:pmenu;", "begin", "  createmenu_local:=newmenu(",
              "      NewItem('a','',kbNoKey,cmError,hcNoContext,",
              "      newline({\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
              "\xC4\xC4}",
              "      NewSubMenu('More',hcNoContext,      NewMenu(",
              "        NewItem('b','',kbNoKey,cmError,hcNoContext,", "      nil)),", "    nil))));", "end;", ""})},
      {"a single entry: the header only", listOf({{mkSubmenu, "Alone"}}), ""},
      {"an empty list: the header only", listOf({}), ""},
  };
  // Each case is compared on its whole text after the shared header.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(menuSourceText(c.list), kHeader + c.body);
  }
}

// "My POPUP x" does not start with POPUP, so it stays an ordinary submenu.
TEST(MenuExport, BrokenListsStillEndAndTheFileIsWritten) {
  // An item at the top level, an unclosed submenu, POPUP not at the start.
  TMenuList list =
      listOf({{mkItem, "stray"}, {mkSubmenu, "My POPUP x"}, {mkItem, "a"}, {mkSubmenu, "Open"}, {mkItem, "b"}});
  const std::string text = menuSourceText(list);
  // rfind(kHeader, 0) == 0 checks that the text begins with the header.
  EXPECT_EQ(text.rfind(kHeader, 0), 0u);
  const fs::path dir = scratchDir("export");
  // The file written holds exactly the bytes of menuSourceText.
  ASSERT_TRUE(exportMenuSource(list, (dir / "MENU.PAS").string()));
  EXPECT_EQ(readBytes(dir / "MENU.PAS"), text);
  std::string why;
  // The directory "no" does not exist, so opening the file fails and why is filled.
  EXPECT_FALSE(exportMenuSource(list, (dir / "no" / "MENU.PAS").string(), &why));
  EXPECT_FALSE(why.empty());
  fs::remove_all(dir);
}

// One resource script and the tree shape() must print once it is imported into an empty list.
struct RcCase {
  const char* name;
  std::string script;
  std::string shape;
};

// Only MENU blocks make entries. Dialogs, accelerators and string tables are passed over,
// BEGIN/END blocks and braces alike. A POPUP gives a head, its block's END gives the end, and the
// MENU's own END adds nothing. & marks the next character with tildes, text after \t is not part
// of the shown text, and flags such as GRAYED are ignored. In &Append the letters "end" make the
// popup line close at once. The item x then lands at the top level, and the ENDs that follow, with
// no submenu open, add nothing.
TEST(MenuRcImport, ResourceScriptForms) {
  const RcCase cases[] = {
      {"popup, item with key text, separator; the block's END adds nothing",
       "IDR_MAIN MENU\r\nBEGIN\r\n  POPUP \"&File\"\r\n  BEGIN\r\n    MENUITEM \"&Open\\tF3\", IDM_OPEN\r\n"
       "    MENUITEM SEPARATOR\r\n  END\r\nEND\r\n",
       "sub ~F~ile\n  item ~O~pen\n  line\n  end\n"},
      {"nested popups, tabs, flags after the tokens",
       "1 MENU DISCARDABLE\nBEGIN\n\tPOPUP \"&Edit\"\n\tBEGIN\n\t\tMENUITEM \"&Undo\\tCtrl+Z\",\t101, GRAYED\n"
       "\t\tPOPUP \"&Insert\"\n\t\tBEGIN\n\t\t\tMENUITEM \"&Row\", 102, CHECKED\n\t\tEND\n\tEND\nEND\n",
       "sub ~E~dit\n  item ~U~ndo\n  sub ~I~nsert\n    item ~R~ow\n    end\n  end\n"},
      {"menus among dialogs, string tables, accelerators and comments",
       "// Microsoft Visual C++ generated resource script.\r\n#include \"resource.h\"\r\n"
       "IDD_ABOUT DIALOGEX 0, 0, 170, 62\r\nSTYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\r\nCAPTION \"About\"\r\n"
       "BEGIN\r\n    DEFPUSHBUTTON \"OK\",IDOK,113,41,50,14\r\nEND\r\n"
       "IDR_ACCEL ACCELERATORS\r\nBEGIN\r\n    \"^O\", IDM_OPEN, ASCII\r\nEND\r\n"
       "STRINGTABLE\r\nBEGIN\r\n    IDS_APP \"App\"\r\nEND\r\n"
       "IDR_POP MENU\r\nBEGIN\r\n    POPUP \"Context\"\r\n    BEGIN\r\n        MENUITEM \"&Copy\", 201\r\n"
       "    END\r\nEND\r\nIDD_TWO DIALOG 0,0,10,10\r\nSTYLE WS_POPUP\r\nBEGIN\r\nEND\r\n",
       "sub Context\n  item ~C~opy\n  end\n"},
      {"braces instead of BEGIN and END",
       "IDR_M MENU\n{\n  POPUP \"&View\"\n  {\n    MENUITEM \"&Zoom\", 1\n  }\n}\nIDD_X DIALOG 0,0,1,1\n"
       "STYLE WS_POPUP\n{\n}\n",
       "sub ~V~iew\n  item ~Z~oom\n  end\n"},
      {"a popup whose text holds END closes at once",
       "M MENU\nBEGIN\n  POPUP \"&Append\"\n  BEGIN\n    MENUITEM \"x\", 1\n  END\nEND\n",
       "sub ~A~ppend\n  end\nitem x\n"},
      {"no menu at all", "STRINGTABLE\nBEGIN\n  1 \"a\"\nEND\n", ""},
  };
  for (const RcCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuList list;
    MenuRcImportResult r = importRcText(list, c.script);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(shape(list), c.shape);
    // added counts only the entries this import appended.
    EXPECT_EQ(r.added, static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list.at(i)->key, 10 + 200 * i);
  }
}

// The import appends after Old and its end, so File is index 2, Open 3, Save 4, A&&B 5, the
// separator 6 and the end 7. After \t or \T comes the hotkey text. Of the words after the comma,
// those starting with cm, kb and hc fill command, keycode and help context, and a word like
// "extra" is ignored.
TEST(MenuRcImport, FieldsOfTheEntries) {
  TMenuList list = listOf({{mkSubmenu, "Old"}, {mkSubmenuEnd}});
  importRcText(list,
               "IDR_MAIN MENU\r\nBEGIN\r\n  POPUP \"&File\"\r\n  BEGIN\r\n    MENUITEM \"&Open\\tF3\", IDM_OPEN\r\n"
               "    MENUITEM \"&Save\\TCtrl+S\", cmSave kbCtrlS,hcSave extra\r\n    MENUITEM \"A&&B\", 5\r\n"
               "    MENUITEM SEPARATOR\r\n  END\r\nEND\r\n");
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.at(0)->text, "Old");  // appended after what was there
  const TMenuEntry& open = *list.at(3);
  EXPECT_EQ(open.text, "~O~pen");
  EXPECT_EQ(open.hotkeyText, "F3");
  EXPECT_EQ(open.command, "IDM");  // cut at the underscore; the rest is no token
  EXPECT_FALSE(open.keycode);
  EXPECT_FALSE(open.helpContext);
  const TMenuEntry& save = *list.at(4);
  EXPECT_EQ(save.hotkeyText, "Ctrl+S");
  EXPECT_EQ(save.command, "cmSave");
  EXPECT_EQ(save.keycode, "kbCtrlS");
  EXPECT_EQ(save.helpContext, "hcSave");
  // In A&&B the first & marks the character after it, which is the second &.
  EXPECT_EQ(list.at(5)->text, "A~&~B");
  EXPECT_EQ(list.at(6)->kind, mkLine);
  // A separator becomes a line with no text.
  EXPECT_FALSE(list.at(6)->text);
}

TEST(MenuRcImport, LongLinesBinaryFilesAndFilesThatAreNoFiles) {
  TMenuList list;
  // A line far beyond 255 characters is read whole; fields are cut.
  const std::string longText(400, 'x');
  // The 400 x's are cut to 100. The command is still found after 300 spaces.
  importRcText(list, "M MENU\nBEGIN\nPOPUP \"P\"\nBEGIN\nMENUITEM \"" + longText + "\", " + std::string(300, ' ') +
                         "cmLong\nEND\nEND\n");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.at(1)->text->size(), 100u);
  EXPECT_EQ(list.at(1)->command, "cmLong");

  std::string binary;
  // (i * 7919) % 256 runs through every byte value, NUL, CR and LF included.
  for (int i = 0; i < 200000; ++i) binary += static_cast<char>((i * 7919) % 256);
  // The s suffix keeps the embedded NULs in the appended text. Appending a plain literal would
  // stop at the first \0.
  binary += " MENU\0POPUP \"\"\0END"s;
  TMenuList other;
  importRcText(other, binary);  // whatever it makes of it, it ends

  const fs::path dir = scratchDir("rcfile");
  MenuRcImportResult r = importRcFile(other, (dir / "missing.rc").string());
  EXPECT_FALSE(r.opened);
  EXPECT_FALSE(r.reason.empty());
  // A directory cannot be read as a script either.
  r = importRcFile(other, dir.string());  // a directory
  EXPECT_FALSE(r.opened);
  writeBytes(dir / "a.rc", "M MENU\nBEGIN\nPOPUP \"P\"\nBEGIN\nMENUITEM \"i\", 1\nEND\nEND\n");
  TMenuList fromFile;
  r = importRcFile(fromFile, (dir / "a.rc").string());
  EXPECT_TRUE(r.opened);
  // One popup with one item gives three entries: head, item and end.
  EXPECT_EQ(r.added, 3);
  fs::remove_all(dir);
}

// A new warning.map gets only an empty menu compiler section. Compiling again drops the old menu
// section's lines but keeps the help compiler section before it, and running twice gives the same
// bytes. An empty line before the section is added when it is missing. A project directory that
// does not exist makes compileMenu return false with a reason.
TEST(MenuCompiler, LeavesExactlyOneMenuSectionAndKeepsTheHelpCompilers) {
  const fs::path dir = scratchDir("compile");
  const fs::path map = dir / "MNU" / "warning.map";
  // compileMenu takes a progress object.
  NoProgress progress;
  // No warnings file yet: it is made.
  fs::create_directories(dir / "MNU");
  ASSERT_TRUE(compileMenu(dir.string(), "MNU", progress));
  EXPECT_EQ(readBytes(map), "\r\n[**MENUCOMPILER**]\r\n\r\n");
  writeBytes(map, "[**HELPCOMPILER**]\r\n\r\nwarning one\r\n\r\n[**MENUCOMPILER**]\r\n\r\nold\r\n");
  ASSERT_TRUE(compileMenu(dir.string(), "MNU", progress));
  ASSERT_TRUE(compileMenu(dir.string(), "MNU", progress));
  EXPECT_EQ(readBytes(map), "[**HELPCOMPILER**]\r\n\r\nwarning one\r\n\r\n[**MENUCOMPILER**]\r\n\r\n");
  // Without the empty line before it, the section gets one.
  writeBytes(map, "[**HELPCOMPILER**]\r\n\r\nwarning one\r\n[**MENUCOMPILER**]\r\n\r\n");
  ASSERT_TRUE(compileMenu(dir.string(), "MNU", progress));
  EXPECT_EQ(readBytes(map), "[**HELPCOMPILER**]\r\n\r\nwarning one\r\n\r\n[**MENUCOMPILER**]\r\n\r\n");
  std::string why;
  EXPECT_FALSE(compileMenu(dir.string(), "NONE", progress, &why));  // no project directory
  EXPECT_FALSE(why.empty());
  fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(MenuExport, AChainOfHeadsDeeperThanLevelsGoEnds) {
  // 50,000 heads inside each other: the 8-bit levels wrap, and the writer
  // stops descending where no level can tell the depth any more.
  TMenuList list;
  for (uint32_t i = 0; i < 50000; ++i) {
    TMenuEntry e;
    e.key = i;
    e.kind = mkSubmenu;
    e.text = "S";
    list.insert(e);
  }
  // With no end anywhere, head i sits at depth i, which the 8-bit level stores as i % 256.
  list.renumber();
  const std::string text = menuSourceText(list);
  // The text still starts with the comment block and still reaches end;.
  EXPECT_EQ(text.rfind("(*\r\n", 0), 0u);
  EXPECT_NE(text.find("end;\r\n"), std::string::npos);
}

}  // namespace
