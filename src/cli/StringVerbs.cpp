/*
 * Handles the string-table verbs and the typed form of new. runStringVerb dispatches on the first
 * argument and claims new only when a --type argument is present. Each string verb first finds
 * NAME as a string-table project (findStringProject). It then loads the project's list through
 * loadList, which names each damaged line. strings prints the list. strings-compile takes its
 * options from quillon.ini and hands writeResource to compileStringTable. strings-import-rc merges
 * a script's strings into the list and saves it only when something was added.
 */
#include "cli/StringVerbs.h"

#include <cstdio>
#include <map>

#include "cli/VerbSupport.h"
#include "common/CaseConversion.h"
#include "common/Cp437.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "compiler/CompilerOptions.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ProjectInfo.h"
#include "project/ProjectNames.h"
#include "strings/RcImport.h"
#include "strings/StringCompiler.h"
#include "strings/StringListFile.h"
#include "strings/StringsMessages.h"
#include "tv/ResourceFile.h"

namespace quillon {

namespace {

using namespace cli;

// A resource script larger than this is no script.
constexpr int64_t kMaxScriptSize = int64_t{64} << 20;

// The string-table project NAME of project.ini, or a diagnostic and false.
bool findStringProject(const std::string& name, TProjectInfo& info) {
  if (!projectIniAndNameUsable(name)) return false;
  // On failure only the helpfile type is probed, to choose between the "not a string table" and
  // "not found" messages.
  if (readProject("", name, ptStringtable, info) != 0 || info.name.empty()) {
    TProjectInfo other;
    const bool otherType = readProject("", name, ptHelpfile, other) == 0 && !other.name.empty();
    fail(otherType ? "\"" + name + "\" " + msg::kNotAStringTable
                   : std::string(msg::kProjectNotFoundBefore) + "\"" + name + "\"" + msg::kProjectNotFoundAfter);
    return false;
  }
  return true;
}

// The list file lies in the project's directory, which is named by info.name.
std::string listPath(const TProjectInfo& info) { return joinPath(info.name, kStringListName); }

// The project's list; a damaged one is named line by line and refused, so
// that nothing is written over what could not be read.
bool loadList(const TProjectInfo& info, StringListLoad& load) {
  const std::string path = listPath(info);
  load = loadStringList(path);
  // Only an unreadable list returns here; a list read with problems still fills load.list.
  if (load.status == StringListStatus::unreadable) {
    fail(std::string(msg::kCannotBeRead) + ": " + load.reason, path);
    return false;
  }
  // Each problem is printed as "PATH:LINE: error: TEXT"; the result is false when there was any,
  // so callers that write can refuse.
  for (const StringListProblem& p : load.problems) diagnose("error", path + ":" + std::to_string(p.line), p.text);
  return load.problems.empty();
}

int verbNewTyped(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {"--description", "--type"}, a, error)) return usage(error);
  if (a.positional.size() != 1) return usage("usage: quillon new NAME [--type TYPE] [--description TEXT]");
  const std::string& name = a.positional[0];
  // The name is checked before the type, so a bad name gives the usage text even when the type is
  // bad too.
  if (checkProjectName(name) != NameCheck::ok) return usage(oneLine(projectNameRuleText()));
  int type = -1;
  // A type matches by name in any case or by its decimal number, e.g. "--type 1" matches t == 1;
  // when several match, the last one wins.
  for (uint16_t t = 0; t < kProjectTypeCount; ++t)
    if (equalNoCase(a.options["--type"], projectTypeName(t)) || a.options["--type"] == std::to_string(t)) type = t;
  if (type < 0)
    return usage("the type is one of helpfile, stringtable, ressource, menu, dialog (or its number 0 to 4)");
  // Keeps the first 64 bytes of the code page 437 text that parseArgs produced.
  const std::string description = a.options["--description"].substr(0, 64);
  std::string why;
  // Each result becomes an exit code: usage gives 2 and fail gives 1.
  switch (createProject("", name, description, static_cast<uint16_t>(type), &why)) {
    case CreateProjectResult::created: break;
    case CreateProjectResult::alreadyExists: return fail(projectExistsText(name));
    case CreateProjectResult::invalidName: return usage(oneLine(projectNameRuleText()));
    case CreateProjectResult::busy: return fail(msg::kProjectListBusy, kProjectIniName);
    case CreateProjectResult::readFailed: return fail(std::string(msg::kCannotBeRead) + ": " + why, kProjectIniName);
    case CreateProjectResult::writeFailed:
      return fail(std::string(msg::kCannotBeWritten) + ": " + why, kProjectIniName);
  }
  say("Created " + lowerCase(projectTypeName(static_cast<uint16_t>(type))) + " project " + name);
  // Creating these two types also writes a list file, which is reported here.
  if (type == ptStringtable) say("Wrote " + joinPath(name, kStringListName));
  if (type == ptMenu) say("Wrote " + joinPath(name, "menu.lst"));
  return 0;
}

int verbStrings(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {}, a, error)) return usage(error);
  if (a.positional.size() != 1) return usage("usage: quillon strings NAME");
  TProjectInfo info;
  if (!findStringProject(removeBlanks(a.positional[0]), info)) return 1;
  StringListLoad load;
  // A list with problems is still printed, but it makes the exit code 1.
  const bool whole = loadList(info, load);
  if (load.status == StringListStatus::unreadable) return 1;
  // Lines as they stand: control characters show as their glyphs.
  for (const TStringEntry& e : load.list.entries()) std::printf("%s\n", cp437ToUtf8(stringEntryLine(e)).c_str());
  // One entry prints "1 entry", any other count "N entries".
  say(std::to_string(load.list.size()) + (load.list.size() == 1 ? " entry" : " entries"));
  return whole ? 0 : 1;
}

// Writer handed to compileStringTable: each text goes into the maker under its id, and the first
// failing put stops the write and copies the maker's error when `error` is given.
bool writeResource(const std::string& path, const std::vector<StringResourceText>& texts, std::string* error) {
  tv::TStrListMaker maker;
  for (const StringResourceText& t : texts)
    if (!maker.put(t.id, t.bytes)) {
      if (error) *error = maker.error();
      return false;
    }
  return tv::writeStringsResource(path, maker, error);
}

int verbStringsCompile(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {}, a, error)) return usage(error);
  if (a.positional.size() != 1) return usage("usage: quillon strings-compile NAME");
  TProjectInfo info;
  if (!findStringProject(removeBlanks(a.positional[0]), info)) return 1;
  StringListLoad load;
  // Unlike strings, compile refuses a list with any problem.
  if (!loadList(info, load)) return 1;
  CompilerOptions compiler;
  std::string ini;
  // A missing or unreadable quillon.ini leaves the CompilerOptions defaults in place without a
  // warning, unlike iniText.
  if (readRegularFile("quillon.ini", kMaxSettingsFileSize, ini) == ReadStatus::ok) readCompilerSettings(ini, compiler);
  StringCompileOptions options;
  options.createInclude = compiler.createInclude;
  // The compiler's topicTab setting gives the width of the constants.
  options.constantWidth = compiler.topicTab;
  const StringCompileResult r = compileStringTable(info.name, info.name, load.list, info, options, writeResource);
  for (const std::string& w : r.warnings) warn(w, listPath(info));
  for (const std::string& e : r.errors) diagnose("error", "", e);
  if (r.resWritten) say("Wrote " + r.resPath);
  if (r.pasWritten) say("Wrote " + r.pasPath);
  for (const std::string& t : r.copied) say("Copied to " + t);
  say(std::to_string(r.entries) + msg::kStringsCompiled);
  // The counts are printed even on failure; the exit code follows r.ok.
  return r.ok ? 0 : 1;
}

int verbImportRc(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {}, a, error)) return usage(error);
  if (a.positional.size() != 2) return usage("usage: quillon strings-import-rc NAME FILE.RC");
  TProjectInfo info;
  if (!findStringProject(removeBlanks(a.positional[0]), info)) return 1;
  const std::string& script = a.positional[1];
  std::string text;
  // The script is read before the list, so an unreadable script fails before any list diagnostics
  // appear.
  if (ReadStatus s = readRegularFile(script, kMaxScriptSize, text); s != ReadStatus::ok)
    return fail(std::string(msg::kCannotBeRead) + ": " + readStatusText(s), script);
  StringListLoad load;
  if (!loadList(info, load)) return 1;
  // The strings are added to the list in memory only; saving follows below.
  const RcImportResult r = importRcStrings(text, load.list);
  for (const RcProblem& p : r.problems)
    diagnose(p.error ? "error" : "warning", script + ":" + std::to_string(p.line), p.text);
  // A damaged script is fixed and read again: nothing half is written.
  if (r.damaged()) return fail("nothing was imported");
  // An import that adds nothing does not rewrite the list file.
  if (r.added > 0) {
    const StringListSave saved = saveStringList(listPath(info), load.list);
    if (!saved.ok) return fail(std::string(msg::kCannotBeWritten) + ": " + saved.reason, saved.file);
    say("Wrote " + listPath(info));
  }
  say(std::to_string(r.added) + msg::kRcImported);
  return 0;
}

bool hasOption(const std::vector<std::string>& args, const std::string& name) {
  // Starts at 1 to skip the verb, and matches exact words only.
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == name) return true;
  return false;
}

}  // namespace

int runStringVerb(const std::vector<std::string>& args) {
  if (args.empty()) return -1;
  const std::string& verb = args[0];
  // Without --type, new returns -1 so that another verb group handles it.
  if (verb == "new" && hasOption(args, "--type")) return verbNewTyped(args);
  if (verb == "strings") return verbStrings(args);
  if (verb == "strings-compile") return verbStringsCompile(args);
  if (verb == "strings-import-rc") return verbImportRc(args);
  return -1;
}

std::vector<std::string> stringVerbUsage() {
  return {
      "  new NAME --type TYPE [--description TEXT]",
      "                      create a project of a type: helpfile, stringtable, ...",
      "  strings NAME        list the entries of a string-table project",
      "  strings-compile NAME",
      "                      compile NAME/string.lst into string.res and string.pas",
      "  strings-import-rc NAME FILE.RC",
      "                      add the STRINGTABLE strings of a resource script",
  };
}

}  // namespace quillon
