/*
 * Runs the menu verbs (menu, menu-export, menu-import-rc and menu-compile); runMenuVerb chooses
 * one by args[0]. Each verb parses its arguments with parseArgs and resolves NAME to a menu
 * project of project.ini through findMenuProject. All of them except menu-compile then read the
 * project's menu list through loadList. Lines of the list that could not be taken are reported one
 * by one. Showing the menu still prints the rest of the list but exits 1, while export and import
 * refuse to go on. menu-import-rc acquires a DirectoryLock on the project before the list is read,
 * and keeps it in scope through the write-back.
 */
#include "cli/MenuVerbs.h"

#include <cstdio>

#include "cli/TerminalProgress.h"
#include "cli/VerbSupport.h"
#include "common/Cp437.h"
#include "common/Messages.h"
#include "common/WarningsFile.h"
#include "menus/MenuList.h"
#include "menus/MenuMessages.h"
#include "menus/MenuSource.h"
#include "platform/DirectoryLock.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ProjectInfo.h"

namespace quillon {

namespace {

using namespace cli;

// The width the menu window's list box asks its texts for.
constexpr int kListWidth = 38;

// The menu project NAME of project.ini, or a diagnostic and false.
bool findMenuProject(const std::string& name, TProjectInfo& info) {
  if (!projectIniAndNameUsable(name)) return false;
  // A name that does not read as ptMenu, or reads with an empty name, is tried under the other
  // types. This lets the message tell a project of the wrong type apart from one that does not
  // exist.
  if (readProject("", name, ptMenu, info) != 0 || info.name.empty()) {
    bool otherType = false;
    // The loop skips ptMenu and stops at the first type under which NAME reads with a non-empty
    // name.
    for (uint16_t t = 0; t < kProjectTypeCount && !otherType; ++t) {
      TProjectInfo other;
      otherType = t != ptMenu && readProject("", name, t, other) == 0 && !other.name.empty();
    }
    fail(otherType ? "\"" + name + "\" " + msg::kNotAMenuProject
                   : std::string(msg::kProjectNotFoundBefore) + "\"" + name + "\"" + msg::kProjectNotFoundAfter);
    return false;
  }
  return true;
}

// The name of the list in messages: the project name joined with kMenuListFile.
std::string listPath(const TProjectInfo& info) { return joinPath(info.name, kMenuListFile); }

// The project's list; every line that could not be taken is named, and a
// damaged list is refused for writing, so that nothing is lost over it.
bool loadList(const TProjectInfo& info, MenuListLoad& load) {
  // A non-empty reason means the list could not be read at all. notes are problems with single
  // lines of a list that was read.
  load = loadMenuList(info.name);
  if (!load.reason.empty()) {
    fail(std::string(msg::kCannotBeRead) + ": " + load.reason, listPath(info));
    return false;
  }
  // Notes read "menu.lst:LINE: text"; the verbs name the file by its path.
  for (const std::string& n : load.notes)
    diagnose("error", info.name + "/" + n.substr(0, n.find(": ")), n.substr(n.find(": ") + 2));
  // True only when every line was taken.
  return load.notes.empty();
}

int verbMenu(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {}, a, error)) return usage(error);
  if (a.positional.size() != 1) return usage("usage: quillon menu NAME");
  TProjectInfo info;
  if (!findMenuProject(removeBlanks(a.positional[0]), info)) return 1;
  MenuListLoad load;
  // whole is kept for the exit code; only an unreadable list stops the listing here.
  const bool whole = loadList(info, load);
  if (!load.reason.empty()) return 1;
  for (const TMenuEntry& e : load.list.entries())
    std::printf("%s\n", cp437ToUtf8(menuEntryDisplayText(e, kListWidth)).c_str());
  // One entry prints "1 entry"; any other count, 0 included, prints "N entries".
  say(std::to_string(load.list.size()) + (load.list.size() == 1 ? " entry" : " entries"));
  return whole ? 0 : 1;
}

int verbMenuExport(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {}, a, error)) return usage(error);
  if (a.positional.size() != 2) return usage("usage: quillon menu-export NAME OUT.PAS");
  TProjectInfo info;
  if (!findMenuProject(removeBlanks(a.positional[0]), info)) return 1;
  MenuListLoad load;
  // A list with any line that could not be taken is not exported.
  if (!loadList(info, load)) return fail("nothing was exported");
  const std::string& out = a.positional[1];
  std::string why;
  // exportMenuSource fills why on failure, and the message names OUT.PAS.
  if (!exportMenuSource(load.list, out, &why)) return fail(std::string(msg::kCannotBeWritten) + ": " + why, out);
  say("Wrote " + out);
  return 0;
}

int verbMenuImportRc(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {}, a, error)) return usage(error);
  if (a.positional.size() != 2) return usage("usage: quillon menu-import-rc NAME FILE.RC");
  TProjectInfo info;
  if (!findMenuProject(removeBlanks(a.positional[0]), info)) return 1;
  const std::string& script = a.positional[1];
  std::string text;
  // The script is read before the lock is taken, with kMaxMenuScriptSize as the size limit.
  if (ReadStatus s = readRegularFile(script, kMaxMenuScriptSize, text); s != ReadStatus::ok)
    return fail(std::string(msg::kCannotBeRead) + ": " + readStatusText(s), script);
  // The list is read and written back whole: no other program's save may
  // come in between.
  DirectoryLock lock;
  // Any status other than ok stops the verb before the list is read, with the status text and the
  // project name.
  if (LockStatus l = lock.acquire(info.name); l != LockStatus::ok) return fail(lockStatusText(l), info.name);
  MenuListLoad load;
  // The list is loaded under the lock, so what is saved below starts from the list as it stood
  // when the lock was taken.
  if (!loadList(info, load)) return fail("nothing was imported");
  // importRcText adds entries to the list in memory only; the file changes only through
  // saveMenuList.
  const MenuRcImportResult r = importRcText(load.list, text);
  // When nothing was added, the list file is left untouched, yet the count line still reports 0.
  if (r.added > 0) {
    std::string why;
    if (!saveMenuList(info.name, load.list, &why))
      return fail(std::string(msg::kCannotBeWritten) + ": " + why, listPath(info));
    say("Wrote " + listPath(info));
  }
  say(std::to_string(r.added) + msg::kMenuEntriesImported);
  return 0;
}

int verbMenuCompile(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {}, a, error)) return usage(error);
  if (a.positional.size() != 1) return usage("usage: quillon menu-compile NAME");
  TProjectInfo info;
  if (!findMenuProject(removeBlanks(a.positional[0]), info)) return 1;
  TerminalProgress progress;
  std::string why;
  // compileMenu works from the working directory on the project name and returns its failure text
  // through why.
  if (!compileMenu("", info.name, progress, &why)) return fail(why);
  // On success, the path printed is the project's warnings file.
  say("Wrote " + warningsFilePath(info.name));
  return 0;
}

}  // namespace

int runMenuVerb(const std::vector<std::string>& args) {
  // Matches args[0] exactly. An empty list or any other verb gives -1.
  if (args.empty()) return -1;
  const std::string& verb = args[0];
  if (verb == "menu") return verbMenu(args);
  if (verb == "menu-export") return verbMenuExport(args);
  if (verb == "menu-import-rc") return verbMenuImportRc(args);
  if (verb == "menu-compile") return verbMenuCompile(args);
  return -1;
}

std::vector<std::string> menuVerbUsage() {
  // runMenuVerb does not handle new; these first two lines only describe it with --type menu.
  return {
      "  new NAME --type menu [--description TEXT]",
      "                      create a menu project with an empty menu.lst",
      "  menu NAME           show the menu tree of a menu project",
      "  menu-export NAME OUT.PAS",
      "                      write the Pascal functions that build the menus",
      "  menu-import-rc NAME FILE.RC",
      "                      add the MENU resources of a resource script",
      "  menu-compile NAME   scan the constants, renew the menu section of warning.map",
  };
}

}  // namespace quillon
