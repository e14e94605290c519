/*
 * The export verbs, driven by the kVerbs table. runExportVerb matches args[0] against the table.
 * runVerb then checks the arguments, loads the named help project from the working directory,
 * exports it in the verb's kind, and prints diagnostics and the closing message. The same table
 * feeds exportVerbUsage, so one new row adds both the verb and its usage line.
 */
#include "cli/ExportVerbs.h"

#include <cstdio>

#include "cli/TerminalProgress.h"
#include "common/Cp437.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "compiler/CompilerOptions.h"
#include "export/ProjectExport.h"
#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "project/TopicStore.h"

namespace quillon {

namespace {

// Messages are kept in code page 437 text; they pass through plainStatusText and are converted to
// UTF-8 for the terminal.
std::string forPeople(const std::string& cp437) { return cp437TextToUtf8(plainStatusText(cp437)); }

int failure(const std::string& cp437) {
  std::fprintf(stderr, "quillon: %s\n", forPeople(cp437).c_str());
  return 1;
}

struct Verb {
  const char* name;
  ExportKind kind;
  const char* output;
  const char* what;
};

const Verb kVerbs[] = {
    {"export-rtf", ExportKind::rtf, "OUT.RTF", "export as RTF with a Windows help project file (.hpj)"},
    {"export-hl", ExportKind::borlandHL, "OUT.TXT",
     "export as IDE help compiler source (include.txt, context.h, stamp.txt beside OUT.TXT)"},
    {"export-op", ExportKind::objectPro, "OUT.TXT", "export as Object Professional help source"},
};

std::string iniText() {
  std::string text;
  readFile("quillon.ini", text);
  return text;
}

void printDiagnostic(const ExportDiagnostic& d) {
  std::string kind = d.error ? "error" : "warning";
  if (d.code != 0) kind += " " + std::to_string(d.code);
  // Written in compiler style as "file:line:1: error N: text". The column is always 1, and the
  // code is omitted when it is zero.
  std::fprintf(stderr, "%s:%u:1: %s: %s\n", forPeople(d.file).c_str(), d.line, kind.c_str(), forPeople(d.text).c_str());
}

int runVerb(const Verb& verb, const std::vector<std::string>& args) {
  // Exactly the verb, a name and an output are required; more or fewer is bad usage with exit code
  // 2.
  if (args.size() != 3) {
    std::fprintf(stderr, "quillon: usage: quillon %s NAME %s\n", verb.name, verb.output);
    return 2;
  }
  // Blanks are removed before the emptiness check, so a name made only of blanks is refused.
  const std::string name = removeBlanks(args[1]);
  const std::string& output = args[2];
  if (name.empty() || output.empty()) {
    std::fprintf(stderr, "quillon: usage: quillon %s NAME %s\n", verb.name, verb.output);
    return 2;
  }
  if (!fileExists(kProjectIniName)) return failure(msg::kNoProjectIni);
  TProjectInfo info;
  if (!projectExists("", name) || readProject("", name, ptHelpfile, info) != 0 || info.name.empty())
    return failure(std::string(msg::kProjectNotFoundBefore) + "\"" + name + "\"" + msg::kProjectNotFoundAfter);

  TerminalProgress progress;
  HelpProject project("", name, readStoreSettings(iniText()), progress);
  LoadResult load = project.open();
  // Topics that are too big only produce a warning; the export goes on.
  if (load.tooBig) std::fprintf(stderr, "quillon: warning: %s\n", forPeople(msg::kTopicsTooBig).c_str());
  CompilerOptions compiler;
  readCompilerSettings(iniText(), compiler);
  ExportOptions options = projectExportOptions(project, compiler.indexTopic);
  ExportResult result = exportProject(project, verb.kind, output, options, progress);
  // Diagnostics are printed before the closing message. On failure, that message goes to standard
  // error with exit code 1.
  for (const ExportDiagnostic& d : result.diagnostics) printDiagnostic(d);
  std::string message = exportMessage(result, project.name());
  if (!result.ok()) return failure(message);
  std::printf("%s\n", forPeople(message).c_str());
  return 0;
}

}  // namespace

int runExportVerb(const std::vector<std::string>& args) {
  if (args.empty()) return -1;
  for (const Verb& v : kVerbs)
    if (args[0] == v.name) return runVerb(v, args);
  return -1;
}

std::vector<std::string> exportVerbUsage() {
  std::vector<std::string> lines;
  for (const Verb& v : kVerbs) {
    std::string head = std::string("  ") + v.name + " NAME " + v.output;
    // Pads the head to 38 columns so the descriptions line up; a longer head gets two spaces
    // instead.
    if (head.size() < 38)
      head.resize(38, ' ');
    else
      head += "  ";
    lines.push_back(head + v.what);
  }
  return lines;
}

}  // namespace quillon
