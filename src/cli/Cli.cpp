/*
 * Entry point of the command-line tool. runCli picks the verb from the first argument and passes
 * the whole argument list to the matching runner; usage prints the help text, built from each verb
 * group's own usage lines. The grouped dispatchers return -1 for verbs they do not own, so they
 * are asked in turn until one answers with an exit code.
 */
#include "cli/Cli.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/ExportVerbs.h"
#include "cli/HelpVerbs.h"
#include "cli/ImportVerbs.h"
#include "cli/LinksVerb.h"
#include "cli/ProjectVerbs.h"
#include "cli/MenuVerbs.h"
#include "cli/ScanVerbs.h"
#include "cli/StringVerbs.h"

namespace quillon {

namespace {

void usage(FILE* out) {
  std::fputs(
      "Quillon - help authoring for text-mode applications\n"
      "\n"
      "usage: quillon VERB ARGS...\n"
      "\n"
      "  hc SOURCE.TXT [--compress] [--include-file] [--twice]\n"
      "     [--copy-help LIST] [--copy-symbols LIST] [--target cpp|pascal]\n"
      "                      compile a help source into SOURCE.HLP and SOURCE.PAS (C++: SOURCE.h)\n"
      "  dump FILE.HLP [--width N] [--raw]\n"
      "                      print the index and topics of a help file\n"
      "  links FILE.HLP [--names FILE.PAS] [--to N | --from N] [--sort name|number]\n"
      "                      list the topics of a help file, or the pages linking to or from page N\n"
      "  --help              this list\n"
      "\n"
      "Help projects (in the working directory, which holds project.ini):\n",
      out);
  // Each group supplies its lines already formatted; they are printed one per line.
  for (const std::string& line : projectVerbUsage()) std::fprintf(out, "%s\n", line.c_str());
  for (const std::string& line : exportVerbUsage()) std::fprintf(out, "%s\n", line.c_str());
  for (const std::string& line : importVerbUsage()) std::fprintf(out, "%s\n", line.c_str());
  std::fputs("\nString-table projects:\n", out);
  for (const std::string& line : stringVerbUsage()) std::fprintf(out, "%s\n", line.c_str());
  std::fputs("\nMenu projects:\n", out);
  for (const std::string& line : menuVerbUsage()) std::fprintf(out, "%s\n", line.c_str());
  for (const std::string& line : scanVerbUsage()) std::fprintf(out, "%s\n", line.c_str());
  std::fputs(
      "\n"
      "Results go to standard output, diagnostics to standard error.\n"
      "Exit codes: 0 success (warnings included), 1 the work failed, 2 bad usage.\n"
      "A project changed by another Quillon is waited for a few seconds\n"
      "(QUILLON_LOCK_WAIT=SECONDS sets how long), then the verb fails.\n",
      out);
}

}  // namespace

int runCli(int argc, char** argv) {
  // argv[0] is dropped, so args[0] is the verb.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // No verb is bad usage: the help text goes to standard error and the exit code is 2.
    usage(stderr);
    return 2;
  }
  const std::string& verb = args[0];
  if (verb == "--help" || verb == "-h" || verb == "help") {
    // Help that was asked for goes to standard output with exit code 0.
    usage(stdout);
    return 0;
  }
  if (verb == "hc") return runHcVerb(args);
  if (verb == "dump") return runDumpVerb(args);
  if (verb == "links") return runLinksVerb(args);
  // `new --type` is answered with the string verbs; without a type, `new`
  // makes a help project.
  int code = runMenuVerb(args);
  if (code >= 0) return code;
  if ((code = runScanVerb(args)) >= 0) return code;
  code = runStringVerb(args);
  if (code >= 0) return code;
  code = runProjectVerb(args);
  if (code >= 0) return code;
  if ((code = runExportVerb(args)) >= 0) return code;
  if ((code = runImportVerb(args)) >= 0) return code;
  // No group claimed the verb, which counts as bad usage.
  std::fprintf(stderr, "quillon: unknown verb '%s'\n", verb.c_str());
  usage(stderr);
  return 2;
}

}  // namespace quillon
