#include "menus/MenuSource.h"

#include "common/CaseConversion.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "common/WarningsFile.h"
#include "menus/MenuMessages.h"
#include "platform/DirectoryLock.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ProjectInfo.h"
#include "scanner/ConstantScanner.h"
#include "scanner/KeyTables.h"

namespace quillon {

namespace {

// ---------------------------------------------------------------- export

bool isPopupHead(const TMenuEntry& e) {
  return e.kind == mkSubmenu && e.text && upperCase(*e.text).find("POPUP ") != std::string::npos;
}

bool beginsWithPopup(const TMenuEntry& e) { return e.text && upperCase(*e.text).rfind("POPUP ", 0) == 0; }

// The identification line: the one project.ini is created with.
std::string identificationLine() {
  const std::string header = defaultHeaderBlock();
  return header.substr(0, header.find("\r\n"));
}

// A Pascal string literal's content: an apostrophe is written twice, or the
// text would end the literal and the rest would be read as code.
std::string quoted(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  for (char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

class SourceWriter {
 public:
  explicit SourceWriter(const TMenuList& list) : list_(list), n_(list.size()) {}

  std::string run() {
    line("(*");
    line("This code has been created by");
    line("");
    line(identificationLine());
    line("");
    line("*)");
    line("");
    line("(* uses objects,drivers,menus,views; *)");
    line("");
    size_t i = 0;
    while (n_ > 0 && i < n_ - 1) {
      const TMenuEntry& e = entry(i);
      if (e.kind == mkSubmenu && !isPopupHead(e)) {
        i = mainMenu(i);
      } else if (e.kind == mkSubmenu) {
        i = popupMenu(i);
      } else {
        ++i;  // an entry outside any menu has no place in the source
        continue;
      }
      line("");
    }
    return std::move(out_);
  }

 private:
  const TMenuEntry& entry(size_t i) const { return list_.entries()[i]; }

  void line(const std::string& s) {
    out_ += s;
    out_ += "\r\n";
  }

  static std::string spaces(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), ' '); }

  // Returns the index where the next function starts.
  size_t mainMenu(size_t i) {
    line("function createmainmenu(Var R : Trect):pmenubar;");
    line("begin");
    line("  createmainmenu:=new(pmenubar,init(r,newmenu(");
    int counter = 1;
    int level = 0;
    while (i < n_) {
      const TMenuEntry& e = entry(i);
      level = e.level;
      if (beginsWithPopup(e)) break;  // the popups follow the menu bar
      if (e.kind == mkSubmenu && !isPopupHead(e)) {
        i = submenu(i) + 1;
        ++counter;
      } else {
        ++i;
      }
    }
    line(spaces(2 * level + 2) + "nil" + std::string(static_cast<size_t>(counter), ')') + "));");
    line("end;");
    return i;
  }

  size_t popupMenu(size_t head) {
    const std::string name = entry(head).text->substr(std::min<size_t>(6, entry(head).text->size()));
    line("");
    line("function createmenu_" + name + ":pmenu;");
    line("begin");
    line("  createmenu_" + name + ":=newmenu(");
    const size_t end = inside(head, true);
    line("end;");
    return end + 1;
  }

  // Writes a head and its inside; returns the index of its end (or the
  // last entry when the list ends first).
  size_t submenu(size_t head) {
    // Levels are 8 bits: a deeper chain of heads is no tree the file can
    // hold, and would only deepen the recursion.
    if (depth_ >= kMaxDepth) return head;
    struct Deeper {
      int& d;
      explicit Deeper(int& depth) : d(++depth) {}
      ~Deeper() { --d; }
    } deeper(depth_);
    const TMenuEntry& h = entry(head);
    const int level = h.level;
    line(spaces(2 * level + 4) + "NewSubMenu(" + quoted(h.text ? *h.text : "Dummy") + "," +
         (h.helpContext ? *h.helpContext : "hcNoContext") + "," + spaces(2 * level + 4) + "NewMenu(");
    return inside(head, false);
  }

  // The entries one level below the head, each the last argument of the
  // one before; the end line closes them all.
  size_t inside(size_t head, bool popup) {
    const int level = entry(head).level;
    const uint8_t own = static_cast<uint8_t>(level + 1);
    const std::string indent = spaces(2 * (level + 1) + 4);
    int count = 1;
    size_t i = head + 1;
    for (; i < n_; ++i) {
      const TMenuEntry& e = entry(i);
      if (e.level != own) continue;
      switch (e.kind) {
        case mkItem: {
          const bool noCommand = !e.command || upperCase(*e.command) == "CM";
          const bool noContext = !e.helpContext || upperCase(*e.helpContext) == "HC";
          line(indent + "NewItem(" + quoted(e.text ? *e.text : "Dummy") + "," +
               quoted(e.hotkeyText ? *e.hotkeyText : "") + "," + (e.keycode ? *e.keycode : "kbNoKey") + "," +
               (noCommand ? "cmError" : *e.command) + "," + (noContext ? "hcNoContext" : *e.helpContext) + ",");
          ++count;
          break;
        }
        case mkLine:
          line(indent +
               "newline({\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
               "\xC4\xC4\xC4\xC4}");
          ++count;
          break;
        case mkSubmenu:
          i = submenu(i);
          ++count;
          break;
        case mkSubmenuEnd:
          line(spaces(2 * (level + 1) + 2) + "nil" + std::string(static_cast<size_t>(count), ')') +
               (popup ? ";" : ","));
          return i;
        default: break;
      }
    }
    return n_ - 1;
  }

  static constexpr int kMaxDepth = 256;
  const TMenuList& list_;
  const size_t n_;
  std::string out_;
  int depth_ = 0;
};

// ---------------------------------------------------------------- RC import

// "&X" becomes "~X~": the shortcut mark of the framework.
std::string shortcutMarks(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    out += '~';
    if (i + 1 < s.size()) out += s[++i];
    out += '~';
  }
  return out;
}

std::optional<std::string> field(const std::string& s, size_t limit) {
  if (s.empty()) return std::nullopt;
  return s.substr(0, limit);
}

class MenuScriptReader {
 public:
  explicit MenuScriptReader(TMenuList& list) : list_(list) { key_ = list.empty() ? 1 : list.entries().back().key + 1; }

  // Lines are taken whole, however long: a line cut at a fixed length
  // would lose the tokens at its end or start a false one with its rest.
  int run(const std::string& script) {
    for (std::string line : splitLines(script)) {
      for (char& c : line)
        if (c == '\t') c = ' ';
      const std::string upper = upperCase(line);
      if (depth_ == 0) {
        if (upper.find(" MENU") == std::string::npos || upper.find("MENUI") != std::string::npos) continue;
        depth_ = 1;  // this line is read as part of the block too
      }
      menuLine(line, upper);
    }
    list_.renumber();
    return added_;
  }

 private:
  void menuLine(const std::string& line, const std::string& upper) {
    if (upper.find("MENUITEM ") != std::string::npos) {
      add(mkItem, line, upper);
      return;
    }
    if (upper.find("POPUP ") != std::string::npos) {
      ++depth_;
      add(mkSubmenu, line, upper);
    }
    // Scripts may close blocks with "}" as well as END.
    const size_t first = upper.find_first_not_of(' ');
    if (upper.find("END") != std::string::npos || (first != std::string::npos && upper[first] == '}')) {
      --depth_;
      add(mkSubmenuEnd, line, upper);
    }
  }

  void add(uint8_t kind, const std::string& line, const std::string& upper) {
    TMenuEntry e;
    e.key = key_++;
    e.kind = upper.find(" SEPARATOR") != std::string::npos ? static_cast<uint8_t>(mkLine) : kind;
    if (e.kind == mkItem || e.kind == mkSubmenu) {
      std::string rest = line;
      if (size_t q = rest.find('"'); q != std::string::npos) rest.erase(0, q + 1);
      rest = shortcutMarks(rest);
      const size_t close = rest.find('"');
      std::string text = rest.substr(0, close);
      rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
      std::string hotkey;
      if (size_t t = upperCase(text).find("\\T"); t != std::string::npos) {
        hotkey = text.substr(t + 2);
        text.resize(t);
      }
      e.text = field(text, kMaxMenuText);
      e.hotkeyText = field(hotkey, kMaxMenuHotkeyText);
      std::string command, keycode, context;
      for (std::string* token : {&command, &keycode, &context}) {
        if (rest.empty()) break;
        *token = nextToken(rest);
      }
      e.command = field(command, kMaxMenuCommand);
      e.keycode = field(keycode, kMaxMenuKeycode);
      e.helpContext = field(context, kMaxMenuHelpContext);
    }
    // The END that closes the MENU block itself brings nothing.
    if (depth_ == 0) return;
    if (list_.insert(std::move(e))) ++added_;
  }

  TMenuList& list_;
  uint32_t key_ = 1;
  int depth_ = 0;
  int added_ = 0;
};

}  // namespace

std::string menuSourceText(const TMenuList& list) { return SourceWriter(list).run(); }

bool exportMenuSource(const TMenuList& list, const std::string& path, std::string* why) {
  if (ReplaceStatus s = replaceFileContent(path, menuSourceText(list)); s != ReplaceStatus::ok) {
    if (why) *why = replaceStatusText(s);
    return false;
  }
  return true;
}

MenuRcImportResult importRcText(TMenuList& list, const std::string& scriptText) {
  MenuRcImportResult r;
  r.opened = true;
  r.added = MenuScriptReader(list).run(scriptText);
  return r;
}

MenuRcImportResult importRcFile(TMenuList& list, const std::string& path) {
  std::string text;
  if (ReadStatus s = readRegularFile(path, kMaxMenuScriptSize, text); s != ReadStatus::ok) {
    MenuRcImportResult r;
    r.reason = readStatusText(s);
    return r;
  }
  return importRcText(list, text);
}

bool compileMenu(const std::string& workDir, const std::string& projectName, Progress& progress, std::string* why) {
  const std::string projectDir = joinPath(workDir, projectName);
  // Another program compiling or editing the project waits for this one.
  DirectoryLock lock;
  if (LockStatus s = lock.acquire(projectDir); s != LockStatus::ok) {
    if (why) *why = projectDir + ": " + lockStatusText(s);
    return false;
  }
  // The scan's findings stay in the table; the section it renews is the
  // menu compiler's own, empty of warnings.
  TConstantTable table = constantTable(workDir, projectName, progress);
  (void)table;
  // The section stands after one empty line. Where the rest of the file
  // ends with one already (the one written before the old section), no
  // second is added, so that the file does not grow with every compile.
  std::string old;
  bool blankBefore = true;
  if (readRegularFile(warningsFilePath(projectDir), kMaxWarningsFileSize, old) == ReadStatus::ok) {
    const std::string rest = withoutWarningsSection(old, msg::kMenuCompilerSection);
    blankBefore = !(rest == "\r\n" || (rest.size() >= 4 && rest.compare(rest.size() - 4, 4, "\r\n\r\n") == 0));
  }
  std::string detail;
  if (int code = renewWarningsSection(projectDir, msg::kMenuCompilerSection, blankBefore, "", &detail); code != 0) {
    if (why) *why = warningsFilePath(projectDir) + ": " + (detail.empty() ? compilerMessage(uint16_t(code)) : detail);
    return false;
  }
  return true;
}

}  // namespace quillon
