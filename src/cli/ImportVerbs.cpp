/*
 * Runs the import verbs from the kVerbs table. runImportVerb picks the row whose verb matches
 * args[0], and runVerb parses the remaining arguments, merges them with the settings from
 * quillon.ini, checks that NAME is a help project of this directory, and calls the importer for
 * that row's kind. Command-line flags override the ini values. The files named by the result are
 * printed even when the import then fails. importVerbUsage builds its help lines from the same
 * table.
 */
#include "cli/ImportVerbs.h"

#include <cstdio>

#include "cli/TerminalProgress.h"
#include "cli/VerbSupport.h"
#include "common/Cp437.h"
#include "common/IniReader.h"
#include "common/Progress.h"
#include "import/Import.h"
#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "project/TopicStore.h"

namespace quillon {

namespace {

using cli::fail;

// One row per verb: numbers decides whether --old-numbers is accepted and shown in the usage line,
// and what is the text importVerbUsage prints under the verb.
struct VerbSpec {
  const char* verb;
  ImportKind kind;
  bool numbers;  // takes --old-numbers
  const char* what;
};

const VerbSpec kVerbs[] = {
    {"import-text", ImportKind::helpText, false, "import a help text into topic files"},
    {"import-hlp", ImportKind::helpFile, true, "import a help file (versions 60 and 70)"},
    {"import-tph", ImportKind::borland, true, "import a Borland IDE help file"},
    {"import-tp", ImportKind::turboPower, true, "import a TurboPower help file"},
};

// Returns 2 after printing the optional reason and the verb's usage line to standard error.
int usage(const VerbSpec& v, const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "quillon: %s\n", why.c_str());
  std::fprintf(stderr, "usage: quillon %s NAME FILE [--split-by-topics | --split-by-size]%s\n", v.verb,
               v.numbers ? " [--old-numbers]" : "");
  return 2;
}

// For example, plural(1, "topic", "topics") gives "1 topic" and plural(0, "topic", "topics") gives
// "0 topics".
std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

int runVerb(const VerbSpec& v, const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  // -1 means no split flag was given; otherwise the last split flag wins and replaces the ini
  // setting further down.
  int split = -1;  // from quillon.ini unless a flag says
  bool oldNumbers = false;
  // Starts at 1 because args[0] is the verb itself.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" counts as a positional argument, because only words longer than one character
    // that begin with '-' are options. --old-numbers on a row whose numbers is false is an unknown
    // option.
    if (a == "--split-by-topics")
      split = 1;
    else if (a == "--split-by-size")
      split = 0;
    else if (a == "--old-numbers" && v.numbers)
      oldNumbers = true;
    else if (a.size() > 1 && a[0] == '-')
      return usage(v, "unknown option " + a);
    else
      positional.push_back(a);
  }
  // Zero, one or three positional arguments print the usage without a reason.
  if (positional.size() != 2) return usage(v, "");
  const std::string& name = positional[0];
  const std::string& file = positional[1];

  std::string ini;
  // The status returned by readFile is not checked; the settings are taken from whatever text ini
  // holds.
  readFile("quillon.ini", ini);
  ImportOptions options;
  options.splitByTopic = readStoreSettings(ini).splitByTopic;
  // Every line of the Quillon section whose upper-cased text starts with INSERTOLDTOPIC sets the
  // option, so when several lines match, the last one decides.
  for (const IniLine& line : iniSectionLines(ini, "Quillon"))
    if (line.upper.starts_with("INSERTOLDTOPIC")) options.insertOldNumbers = iniQuillonFlag(line);
  // Flags are applied after the ini values. --old-numbers can only turn insertOldNumbers on, never
  // off.
  if (split >= 0) options.splitByTopic = split == 1;
  if (oldNumbers) options.insertOldNumbers = true;
  // sourceName is the form of the file name that importMessage uses in a failure text.
  options.sourceName = utf8ToCp437(file);

  if (!fileExists(kProjectIniName)) return fail("project.ini cannot be opened");
  TProjectInfo info;
  // The existence check uses NAME as typed, but the project record is read with blanks removed.
  if (!projectExists("", name) || readProject("", removeBlanks(name), ptHelpfile, info) != 0 || info.name.empty())
    return fail("Project \"" + name + "\" is no help project of this directory.");
  NoProgress none;
  // This HelpProject is built with default StoreSettings and no progress only to learn the project
  // directory. The import itself reports through TerminalProgress.
  const std::string dir = HelpProject("", name, StoreSettings{}, none).projectDir();

  TerminalProgress progress;
  ImportResult r;
  // Each of the four kinds in kVerbs has its own importer here.
  switch (v.kind) {
    case ImportKind::helpText: r = importHelpText(dir, file, options, progress); break;
    case ImportKind::helpFile: r = importHelpFile(dir, file, options, progress); break;
    case ImportKind::borland: r = importBorlandHelp(dir, file, options, progress); break;
    case ImportKind::turboPower: r = importTurboPowerHelp(dir, file, options, progress); break;
  }
  for (const ImportedFile& f : r.files)
    std::printf("Wrote %s (%s)\n", f.path.c_str(), plural(f.topics, "topic", "topics").c_str());
  if (r.preTopicLines > 0)
    std::printf("Added %s to %s\n", plural(r.preTopicLines, "line", "lines").c_str(), r.preTopicFile.c_str());
  // On failure, the importer's message goes out through fail after the partial lines above.
  if (!r.done()) return fail(importMessage(v.kind, r, options.sourceName));
  std::printf("Imported %s into %s\n", plural(r.topics, "topic", "topics").c_str(),
              plural(static_cast<int>(r.files.size()), "file", "files").c_str());
  return 0;
}

}  // namespace

int runImportVerb(const std::vector<std::string>& args) {
  // An empty argument list is treated like a verb of another group.
  if (args.empty()) return -1;
  for (const VerbSpec& v : kVerbs)
    if (args[0] == v.verb) return runVerb(v, args);
  return -1;
}

// Produces two lines per verb: the synopsis, then the row's what text indented beneath it.
std::vector<std::string> importVerbUsage() {
  std::vector<std::string> lines;
  for (const VerbSpec& v : kVerbs) {
    std::string line = std::string("  ") + v.verb + " NAME FILE [--split-by-topics | --split-by-size]" +
                       (v.numbers ? " [--old-numbers]" : "");
    lines.push_back(line);
    lines.push_back(std::string("                                      ") + v.what);
  }
  return lines;
}

}  // namespace quillon
