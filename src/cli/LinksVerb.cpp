/*
 * Runs the links verb. runLinksVerb parses a help file path and its options, opens the file
 * through LinkAnalysis, and then prints either the whole topic list in the chosen order or the
 * topics that link to or from one context number. Problems with the help file, the names file or
 * single pages go to standard error as "FILE: text" lines. Topic names go to standard output, one
 * per line. The exit code is 2 for a command-line error, 1 for a file or page that could not be
 * read, and 0 otherwise, including queries that find no links.
 */
#include "cli/LinksVerb.h"

#include <cstdio>

#include "analysis/AnalysisMessages.h"
#include "analysis/LinkAnalysis.h"
#include "cli/TerminalProgress.h"
#include "common/CaseConversion.h"
#include "common/Cp437.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

namespace {

constexpr const char* kUsage =
    "usage: quillon links FILE.HLP [--names FILE.PAS] [--to N | --from N] [--sort name|number]";

// Prints the problem and kUsage to standard error and returns 2.
int usageError(const std::string& text) {
  std::fprintf(stderr, "quillon: %s\n%s\n", text.c_str(), kUsage);
  return 2;
}

void fileDiagnostic(const std::string& file, const std::string& what) {
  // what passes through cp437TextToUtf8 before printing, so message texts and topic names print in
  // UTF-8.
  std::fprintf(stderr, "%s: %s\n", file.c_str(), cp437TextToUtf8(what).c_str());
}

// A context number as typed: decimal or "$" hexadecimal, 0 to 65535.
bool pageNumber(const std::string& text, uint16_t& number) {
  const ParsedNumber n = parseNumber(text);
  // The whole text must be the number, so any trailing character makes it invalid. Values below 0
  // or above 0xFFFF are refused too.
  if (!n.valid || n.length != text.size() || n.value < 0 || n.value > 0xFFFF) return false;
  number = static_cast<uint16_t>(n.value);
  return true;
}

void print(const TopicList& list) {
  for (size_t i = 0; i < list.size(); ++i) std::printf("%s\n", cp437TextToUtf8(list.at(i).name).c_str());
}

// A message box text as one line.
std::string oneLine(std::string text) {
  // Carriage returns become spaces. Other characters, '\n' among them, stay as they are.
  for (char& c : text)
    if (c == '\r') c = ' ';
  return text;
}

}  // namespace

int runLinksVerb(const std::vector<std::string>& args) {
  std::string file, names;
  // Without --to or --from, the verb lists every topic.
  enum class Query { list, to, from } query = Query::list;
  uint16_t page = 0;
  TopicOrder order = TopicOrder::byName;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // hasValue tells whether a next argument exists that the option can take as its value.
    const bool hasValue = i + 1 < args.size();
    if (a == "--names") {
      if (!hasValue) return usageError("--names needs a file");
      names = args[++i];
    } else if (a == "--to" || a == "--from") {
      // A second --to or --from is refused, whichever of the two came first.
      if (query != Query::list) return usageError("--to and --from ask for one page at a time");
      // The value is checked before i moves past it, so a missing value and a bad one get the same
      // message.
      if (!hasValue || !pageNumber(args[i + 1], page)) return usageError(a + " needs a page number from 0 to 65535");
      query = a == "--to" ? Query::to : Query::from;
      ++i;
    } else if (a == "--sort") {
      if (!hasValue) return usageError("--sort needs name or number");
      const std::string how = args[++i];
      if (how == "name")
        order = TopicOrder::byName;
      else if (how == "number")
        order = TopicOrder::byNumber;
      else
        return usageError("--sort takes name or number, not '" + how + "'");
    } else if (!a.empty() && a[0] == '-') {
      return usageError("unknown option '" + a + "'");
    } else if (file.empty()) {
      file = a;
    } else {
      return usageError("links takes one help file");
    }
  }
  if (file.empty()) return usageError("links needs a help file");

  const PathParts parts = splitPath(file);
  TerminalProgress progress;
  // The first argument joins the dir and name parts from splitPath. The full path and the names
  // file are passed along too.
  LinkAnalysis analysis(parts.dir + parts.name, upperCase(parts.name), progress, names, file);
  // Only ok goes on to the queries; both failure states exit 1 with their own text.
  switch (analysis.state()) {
    case HelpFileState::ok: break;
    case HelpFileState::cannotOpen:
      fileDiagnostic(file, std::string("cannot be read: ") + readStatusText(analysis.readStatus()));
      return 1;
    case HelpFileState::damaged:
      fileDiagnostic(file, std::string(msg::kNotAHelpFile) + " (or its index is damaged)");
      return 1;
  }
  // A names file that was given but could not be read is an error, even when the help file itself
  // is fine.
  if (!names.empty() && !analysis.constantsRead()) {
    fileDiagnostic(names, std::string("cannot be read: ") + readStatusText(analysis.constantsStatus()));
    return 1;
  }
  if (query == Query::list) {
    // The list is a separate object, so resort does not change the order inside the analysis.
    TopicList list = analysis.topics();
    list.resort(order);
    print(list);
    return 0;
  }
  // A page number the help file does not have is reported before any link search starts.
  if (!analysis.entry(page)) {
    fileDiagnostic(file, "has no page " + std::to_string(page));
    return 1;
  }
  // The link searches run without progress output.
  NoProgress quiet;
  if (query == Query::from) {
    LinkListResult r = analysis.linksFrom(page, order, quiet);
    // An unreadable source page is an error. A readable page without links only gets a note and
    // still exits 0 with an empty list.
    if (!r.pageReadable) {
      fileDiagnostic(file, "page " + std::to_string(page) + ": " + oneLine(msg::kPageUnreadable));
      return 1;
    }
    if (!r.pageHasLinks) fileDiagnostic(file, msg::kPageHasNoLinks);
    print(r.list);
    return 0;
  }
  LinkListResult r = analysis.linksTo(page, order, quiet);
  print(r.list);
  // Pages found are printed first; any unreadable pages still make the exit code 1.
  if (r.unreadable > 0) {
    // For 3 unreadable pages, the text is "3" followed by kPagesUnreadable. Exactly 1 uses the
    // singular message.
    fileDiagnostic(file, oneLine(r.unreadable == 1 ? std::string(msg::kOnePageUnreadable)
                                                   : std::to_string(r.unreadable) + msg::kPagesUnreadable));
    return 1;
  }
  // An empty result with no unreadable pages is only a note, and the exit code is 0.
  if (r.list.empty()) fileDiagnostic(file, msg::kNoLinksToPage);
  return 0;
}

}  // namespace quillon
