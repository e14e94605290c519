/*
 * Implements the scan verb. runScanVerb claims arguments whose first word is "scan". verbScan
 * removes the three output flags, parses what remains, and checks that NAME is a menu project of
 * project.ini. It then runs the constant scanner once or twice and prints one line per name, or
 * one NAME = VALUE line per entry, on standard output, while a TerminalProgress draws on standard
 * error. Only the first scan's skipped sources are kept and warned about, and any skipped source
 * turns the exit code to 1.
 */
#include "cli/ScanVerbs.h"

#include "cli/TerminalProgress.h"
#include "cli/VerbSupport.h"
#include "common/Messages.h"
#include "project/ProjectInfo.h"
#include "scanner/ConstantScanner.h"
#include "scanner/ScannerMessages.h"

namespace quillon {

namespace {

using namespace cli;

// Which lists verbScan prints; `both` is used when no flag is given.
enum class ScanOutput { both, commands, helpContexts, table };

// The menu project NAME of project.ini, or a diagnostic and false. The
// scanner reads the search list of a menu project only.
bool findMenuProject(const std::string& name) {
  if (!projectIniAndNameUsable(name)) return false;
  TProjectInfo info;
  // A menu project is found only when readProject returns 0 and fills in a nonempty name.
  if (readProject("", name, ptMenu, info) == 0 && !info.name.empty()) return true;
  // projectExists decides the message: a name present under another type gets "not a menu
  // project", an absent one gets "not found".
  fail(projectExists("", name)
           ? "\"" + name + "\" " + msg::kNotAMenuProject
           : std::string(msg::kProjectNotFoundBefore) + "\"" + name + "\"" + msg::kProjectNotFoundAfter);
  return false;
}

// Unreadable sources are named once each; true when there were none.
bool reportSkipped(const std::vector<SkippedFile>& skipped) {
  // Each skipped source gets one warning with its path as the place.
  for (const SkippedFile& s : skipped) warn(std::string(msg::kSourceSkipped) + ": " + s.reason, s.path);
  return skipped.empty();
}

int verbScan(const std::vector<std::string>& args) {
  // The flags take no value: take them out before the common parser.
  ScanOutput output = ScanOutput::both;
  // Counts every flag, repeats included, so "--commands --commands" is refused as well; the last
  // flag seen sets `output`.
  int flags = 0;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a == "--commands")
      output = ScanOutput::commands, ++flags;
    else if (a == "--help-contexts")
      output = ScanOutput::helpContexts, ++flags;
    else if (a == "--table")
      output = ScanOutput::table, ++flags;
    else
      rest.push_back(a);
  }
  Args a;
  std::string error;
  // No options are allowed here, so any "--name" left after the flags is an unknown option and
  // gives exit code 2.
  if (!parseArgs(rest, {}, a, error)) return usage(error);
  if (a.positional.size() != 1 || flags > 1)
    return usage("usage: quillon scan NAME [--commands | --help-contexts | --table]");
  const std::string name = removeBlanks(a.positional[0]);
  if (!findMenuProject(name)) return 1;

  TerminalProgress progress;
  std::vector<SkippedFile> skipped;
  // Only the run called with `report` true keeps its skipped files, so skipped sources are warned
  // about from one scan, not twice.
  auto names = [&](ScanMode mode, bool report) {
    PickList list;
    std::vector<SkippedFile> files;
    scanConstants("", name, mode, list, progress, &files);
    for (const std::string& n : list.items()) say(n);
    if (report) skipped = std::move(files);
  };
  auto table = [&](ScanMode mode, bool report) {
    TConstantTable t;
    std::vector<SkippedFile> files;
    scanConstants("", name, mode, t, progress, &files);
    for (size_t i = 0; i < t.size(); ++i) {
      const TConstantEntry* e = t.at(i);
      // A constant without a value prints as "NAME =", with no trailing blank.
      say(e->name + " =" + (e->value ? " " + *e->value : std::string()));
    }
    if (report) skipped = std::move(files);
  };
  switch (output) {
    case ScanOutput::both:
      // Command names come first, then help-context names; skipped files come from the command
      // scan.
      names(ScanMode::commandNames, true);
      names(ScanMode::helpContextNames, false);
      break;
    case ScanOutput::commands: names(ScanMode::commandNames, true); break;
    case ScanOutput::helpContexts: names(ScanMode::helpContextNames, true); break;
    case ScanOutput::table:
      // The table output always holds both tables, commands first.
      table(ScanMode::commandTable, true);
      table(ScanMode::helpContextTable, false);
      break;
  }
  // A source left out may hold constants: the lists are then incomplete.
  return reportSkipped(skipped) ? 0 : 1;
}

}  // namespace

int runScanVerb(const std::vector<std::string>& args) {
  // -1 tells the caller that these arguments belong to another verb group.
  if (args.empty() || args[0] != "scan") return -1;
  return verbScan(args);
}

std::vector<std::string> scanVerbUsage() {
  return {
      "  scan NAME [--commands | --help-contexts | --table]",
      "                      the cm and hc constants of a menu project's Pascal sources:",
      "                      names (both lists by default), or NAME = VALUE lines",
  };
}

}  // namespace quillon
