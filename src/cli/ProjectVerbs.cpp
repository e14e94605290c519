/*
 * Runs the help project verbs. runProjectVerb looks the verb up in a static table, applies
 * QUILLON_LOCK_WAIT and calls the verb. Verbs that work on topics go through openProject, which
 * finds the project in project.ini and builds a HelpProject with the ini's store settings. It
 * stops only if the lock is busy, then loads the topic files and reports the files and topics it
 * had to leave out. Verbs that change topics call closeProject to save every changed topic before
 * they print success. Exit code 1 also marks listings, compilations and text builds that left
 * topics out.
 */
#include "cli/ProjectVerbs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "cli/TerminalProgress.h"
#include "cli/VerbSupport.h"
#include "common/CaseConversion.h"
#include "common/Cp437.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/TextPosition.h"
#include "platform/DirectoryLock.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ErrorPosition.h"
#include "project/ProjectBuild.h"
#include "project/ProjectCompile.h"
#include "project/ProjectInfo.h"
#include "project/ProjectNames.h"
#include "project/TopicStore.h"

namespace quillon {

namespace {

using namespace cli;

// The help project NAME of project.ini, or a diagnostic and false.
bool findHelpProject(const std::string& name, TProjectInfo& info) {
  if (!projectIniAndNameUsable(name)) return false;
  // A name counts as a help project only if it exists and reads as ptHelpfile with a non-empty
  // name.
  if (!projectExists("", name) || readProject("", name, ptHelpfile, info) != 0 || info.name.empty()) {
    TProjectInfo other;
    bool otherType = false;
    // Types from 1 to kProjectTypeCount - 1 are tried, stopping at the first one under which NAME
    // reads with a name.
    for (uint16_t t = 1; t < kProjectTypeCount && !otherType; ++t)
      otherType = readProject("", name, t, other) == 0 && !other.name.empty();
    // The unsupported-type message needs both an entry of another type and an existing project.
    // Any other case is reported as not found.
    fail(otherType && projectExists("", name)
             ? std::string(msg::kProjectTypeNotSupported)
             : std::string(msg::kProjectNotFoundBefore) + "\"" + name + "\"" + msg::kProjectNotFoundAfter);
    return false;
  }
  return true;
}

// Opens the project as its window does: record and all topic files. The
// project stays locked until the verb ends, so that no other program
// changes its files in between.
struct OpenProject {
  // Progress is given stderr, which leaves standard output to the verb's own lines.
  TerminalProgress progress{stderr};
  // Declared after progress, which it is built with, so it is destroyed first.
  std::unique_ptr<HelpProject> project;
  LoadResult load;
  // Topics or files that have no entry: what works on all topics is
  // incomplete, and says so.
  bool incomplete = false;
};

int openProject(const std::string& argument, OpenProject& open) {
  const std::string name = removeBlanks(fromPeople(argument));
  TProjectInfo info;
  if (!findHelpProject(name, info)) return 1;
  open.project = std::make_unique<HelpProject>("", name, readStoreSettings(iniText()), open.progress);
  HelpProject& p = *open.project;
  // Only a busy lock stops the verb; any other lock status goes on to open.
  if (p.holdLock() == LockStatus::busy) return fail(msg::kProjectBusy, p.projectDirRelative());
  open.load = p.open();
  // A missing project directory is only a warning, and the verb goes on with what open loaded. The
  // other directory problems are fatal.
  switch (open.load.directory) {
    case ProjectDirStatus::ok: break;
    case ProjectDirStatus::missing: warn(msg::kProjectDirMissing, p.projectDirRelative()); break;
    case ProjectDirStatus::notDirectory: return fail(msg::kProjectDirNotDirectory, p.projectDirRelative());
    case ProjectDirStatus::unreadable: return fail(msg::kProjectDirUnreadable, p.projectDirRelative());
    case ProjectDirStatus::invalidName: return fail(projectNameRuleText());
  }
  // Skipped files and topics left out for size are each reported as an error line, but the verb
  // goes on with the rest.
  for (const FileProblem& f : open.load.skippedFiles)
    diagnose("error", f.file, std::string(msg::kTopicFileSkipped) + ": " + f.reason);
  for (const SkippedTopic& t : open.load.tooLargeTopics) {
    // t.start is a position in the topic file; lineColumnInFile turns it into the line and column
    // of the message.
    LineColumn lc = lineColumnInFile(t.file, t.start);
    diagnose("error", t.file + ":" + std::to_string(lc.line) + ":" + std::to_string(lc.column),
             "topic " + t.name + ": " + msg::kTopicLeftOut);
  }
  // incomplete later turns an otherwise successful listing, compile or build into exit code 1.
  open.incomplete = !open.load.complete();
  // The general too-big warning appears only when no single topic was named above.
  if (open.load.tooBig && open.load.tooLargeTopics.empty()) warn(msg::kTopicsTooBig);
  return 0;
}

// The window's closing step: changed topics reach their files.
int closeProject(OpenProject& open) {
  // Every case except srWriteFailed returns inside the switch. srWriteFailed, and any value not
  // listed, reaches the write-failure message built from the project's problem.
  switch (open.project->saveAll()) {
    case srSaved: return 0;
    case srInEditor: return fail(msg::kTopicsInEditorNoSave);
    case srBusy: return fail(msg::kProjectBusy, open.project->projectDirRelative());
    case srWriteFailed: break;
  }
  return fail(std::string(msg::kCannotBeWritten) + ": " + open.project->problem().reason, open.project->problem().file);
}

int verbNew(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {"--description"}, a, error)) return usage(error);
  if (a.positional.size() != 1) return usage("usage: quillon new NAME [--description TEXT]");
  const std::string& name = a.positional[0];
  // A bad name is refused before project.ini is touched, with the rule text on one line and the
  // usage exit code. createProject's invalidName gets the same answer.
  if (checkProjectName(name) != NameCheck::ok) return usage(oneLine(projectNameRuleText()));
  // An absent option reads as empty text. The description is cut to 64 characters.
  std::string description = a.options["--description"].substr(0, 64);
  std::string why;
  switch (createProject("", name, description, ptHelpfile, &why)) {
    case CreateProjectResult::created: break;
    case CreateProjectResult::alreadyExists: return fail(projectExistsText(name));
    case CreateProjectResult::invalidName: return usage(oneLine(projectNameRuleText()));
    case CreateProjectResult::busy: return fail(msg::kProjectListBusy, kProjectIniName);
    case CreateProjectResult::readFailed: return fail(std::string(msg::kCannotBeRead) + ": " + why, kProjectIniName);
    case CreateProjectResult::writeFailed:
      return fail(std::string(msg::kCannotBeWritten) + ": " + why, kProjectIniName);
  }
  say(msg::kCreatedProject + name);
  return 0;
}

int verbProjects(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage("usage: quillon projects");
  std::string text, why;
  int code = readProjectIni("", text, &why);
  // A project.ini that does not exist is let through to the listing; any other read failure stops
  // the verb.
  if (code != 0 && code != kIoFileNotFound) return fail(std::string(msg::kCannotBeRead) + ": " + why, kProjectIniName);
  std::vector<std::string> invalid;
  // Names that break the naming rule come back separately in invalid.
  std::vector<std::string> list = projectList("", {}, &invalid);
  if (list.empty()) say("No projects found.");
  for (const std::string& line : list) say(line);
  // Shown, so that the author finds them, but never opened as a directory.
  for (const std::string& name : invalid)
    warn("\"" + name + "\"" + msg::kProjectNameInvalidAfter + ": " + projectNameRuleText(), kProjectIniName);
  return 0;
}

int verbProject(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args,
                 {"--description", "--copy-help", "--copy-symbols", "--pascal-files", "--resource-files", "--target"},
                 a, error))
    return usage(error);
  if (a.positional.size() != 1)
    return usage(
        "usage: quillon project NAME [--description T] [--copy-help LIST] [--copy-symbols LIST] "
        "[--pascal-files LIST] [--resource-files LIST] [--target cpp|pascal]");
  std::optional<HelpTarget> target;
  // --target is checked before the project is looked up, so a bad value is a usage error even for
  // an unknown project.
  if (auto it = a.options.find("--target"); it != a.options.end()) {
    target = parseHelpTarget(it->second);
    if (!target) return usage("--target takes cpp or pascal");
  }
  const std::string name = removeBlanks(a.positional[0]);
  TProjectInfo info;
  if (!findHelpProject(name, info)) return 1;
  // Any option given rewrites the whole record; with none, the settings are only shown.
  if (!a.options.empty()) {
    // Each value is cut by substr: 100 characters for the description, 200 for each list.
    auto set = [&](const char* option, std::string& field, size_t limit) {
      auto it = a.options.find(option);
      if (it != a.options.end()) field = it->second.substr(0, limit);
    };
    set("--description", info.description, 100);
    set("--copy-help", info.copyHelpDir, 200);
    set("--copy-symbols", info.copySymbDir, 200);
    set("--pascal-files", info.searchPasFiles, 200);
    set("--resource-files", info.linkRezFiles, 200);
    if (target) info.target = *target;
    // The record is written under the blank-free name that the lookup used.
    info.name = name;
    std::string why;
    int code = writeProject("", info, &why);
    // A lock violation means project.ini is held elsewhere. Any other failure leaves the stored
    // settings as they were, which the message says.
    if (code == kIoLockViolation) return fail(msg::kProjectListBusy, kProjectIniName);
    if (code != 0) return fail(std::string(msg::kProjectCannotBeWritten) + ": " + why + "; " + msg::kSettingsStay);
  }
  say("Name:            " + info.name);
  say("Type:            " + projectTypeName(info.type));
  say("Description:     " + info.description);
  say("Copy help to:    " + info.copyHelpDir);
  say("Copy symbols to: " + info.copySymbDir);
  say("Pascal files:    " + info.searchPasFiles);
  say("Resource files:  " + info.linkRezFiles);
  say(std::string("Target:          ") + helpTargetName(info.target));
  return 0;
}

int verbTopics(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage("usage: quillon topics NAME");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  for (const auto& e : open.project->topics()) say(HelpProject::listLine(*e));
  // Only topics with entries are listed; exit 1 tells that some topics were left out.
  return open.incomplete ? 1 : 0;
}

int verbAddTopic(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon add-topic NAME \"NAME LINE\"");
  const std::string line = fromPeople(args[2]);
  // The name line is checked before the project is opened, so a bad line never reaches
  // openProject.
  switch (checkNameLine(line)) {
    case NameCheck::ok: break;
    case NameCheck::empty: return usage("the name line is empty");
    default: return usage(oneLine(nameLineRuleText()));
  }
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  HelpProject& p = *open.project;
  // newTopic's own name results map onto the same usage messages as the early check.
  switch (p.newTopic(line, now())) {
    case NewTopicResult::created: break;
    case NewTopicResult::emptyName: return usage("the name line is empty");
    case NewTopicResult::invalidName: return usage(oneLine(nameLineRuleText()));
    case NewTopicResult::nameExists: return fail(msg::kNewTopicExists);
    case NewTopicResult::busy: return fail(msg::kProjectBusy, p.projectDirRelative());
    case NewTopicResult::writeFailed:
      return fail(std::string(msg::kNewTopicNotWritten) + " " + p.problem().reason, p.problem().file);
  }
  // The success line is printed only after closeProject has saved the changed topics.
  if (int r = closeProject(open)) return r;
  // The entry is looked up again after the save to name its file. If it is not found, the file is
  // left out of the message.
  TTopicEntry* e = p.find(line);
  say(msg::kAddedTopic + line + (e ? " to " + p.relativePath(e->file) : std::string()));
  return 0;
}

int verbDeleteTopic(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon delete-topic NAME \"NAME LINE\"");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  HelpProject& p = *open.project;
  const std::string line = fromPeople(args[2]);
  TTopicEntry* e = p.find(line);
  if (!e) return fail(msg::kTopicNotFound + line);
  // The file is taken from e before deleteTopic, and the messages below use that copy.
  std::string file = p.relativePath(e->file);
  switch (p.deleteTopic(e)) {
    case DeleteTopicResult::deleted: break;
    case DeleteTopicResult::inEditor: return fail(msg::kDeleteTopicInEditor);
    case DeleteTopicResult::notLoadable: return fail(msg::kTopicNotLoadable, file);
    case DeleteTopicResult::busy: return fail(msg::kProjectBusy, p.projectDirRelative());
    case DeleteTopicResult::backupFailed:
      return fail(std::string(msg::kBackupNotWritten) + " " + p.problem().reason, p.problem().file);
    case DeleteTopicResult::writeFailed:
      return fail(std::string(msg::kCannotBeWritten) + ": " + p.problem().reason, p.problem().file);
  }
  if (int r = closeProject(open)) return r;
  PathParts parts = splitPath(file);
  // The backup name joins splitPath's dir and name parts with ".bak".
  say(msg::kDeletedTopic + line + " from " + file + " (kept in " + parts.dir + parts.name + ".bak)");
  return 0;
}

// "FILE:LINE:COLUMN: KIND: TEXT", KIND with the compiler's code ("error 112").
void diagnoseAt(const std::string& kind, const std::string& file, int64_t position, const std::string& what) {
  // position is a position in the file; lineColumnInFile gives its line and column.
  LineColumn lc = lineColumnInFile(file, position);
  diagnose(kind.c_str(), file + ":" + std::to_string(lc.line) + ":" + std::to_string(lc.column), what);
}

int verbCompile(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage("usage: quillon compile NAME");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  HelpProject& p = *open.project;
  // A project without topics is refused before anything is compiled.
  if (p.topics().empty()) return fail(msg::kNoTopicsToCompile);
  CompilerOptions options;
  readCompilerSettings(iniText(), options);
  ProjectCompileReport report = compileProject(p, options, open.progress, now());
  // report.saved is checked first. A busy project and a failed save both stop the verb before any
  // compiler result is looked at.
  if (report.saved == srBusy) return fail(msg::kProjectBusy, p.projectDirRelative());
  if (report.saved != srSaved)
    return fail(std::string(msg::kCannotBeWritten) + ": " + report.problem.reason, report.problem.file);
  // A build that did not complete uses the same write-failure message, taken from report.problem.
  if (!report.built)
    return fail(std::string(msg::kCannotBeWritten) + ": " + report.problem.reason, report.problem.file);
  const CompileResult& r = report.result;

  // Each unresolved forward reference becomes a warning carrying wcUnresolvedForward's code at its
  // place in its file.
  for (const UnresolvedReference& u : r.unresolved)
    diagnoseAt("warning " + std::to_string(wcUnresolvedForward), u.file, u.filePosition,
               compilerMessage(wcUnresolvedForward) + ": " + u.name);
  // A missing include file is reported as a warning only when the compiler named the file.
  if (r.status == wcIncludeNotFound && !r.errorFile.empty())
    diagnoseAt("warning " + std::to_string(r.status), r.errorFile, r.errorPosition, r.message());

  if (r.fatal()) {
    // When the error could be traced to a topic, it is placed at the topic's start plus the offset
    // inside it (start 1200 and offset 35 give 1235), with a note at the topic's start.
    if (TTopicEntry* e = report.located.entry) {
      std::string file = p.relativePath(e->file);
      diagnoseAt("error " + std::to_string(r.status), file, e->start + report.located.offsetInTopic, r.message());
      diagnoseAt("note", file, e->start, "in topic " + e->name);
    } else {
      // Otherwise the reason the place was not found becomes a note. stdout is flushed before
      // undetectableText goes to stderr, so the two streams come out in order.
      std::string why = locateMessage(report.located.status);
      if (!why.empty()) diagnose("note", {}, why);
      std::fflush(stdout);
      std::fprintf(stderr, "%s\n", forPeople(report.undetectableText).c_str());
    }
    return 1;
  }
  // The statistics window's lines, without the prompt for a key.
  std::string stats = plainStatusText(statisticsText(r));
  // Cuts the text at the last newline, which drops the key prompt, then trims trailing newlines.
  // For example, "A\nB\n\nPress a key" becomes "A\nB".
  size_t last = stats.rfind('\n');
  if (last != std::string::npos) stats.erase(last);
  while (!stats.empty() && stats.back() == '\n') stats.pop_back();
  std::printf("%s\n", cp437TextToUtf8(stats).c_str());
  // Topics without an entry are not in the help file.
  return open.incomplete ? 1 : 0;
}

int verbBuildText(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon build-text NAME OUT.TXT");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  // Unsaved changes are saved before the build. With no changes, nothing is written before
  // buildHelpText.
  if (open.project->anyChanged())
    if (int r = closeProject(open)) return r;
  BuildResult built = buildHelpText(*open.project, args[2], open.progress);
  if (!built) return fail(std::string(msg::kCannotBeWritten) + ": " + built.problem.reason, built.problem.file);
  say(msg::kWrote + args[2]);
  return open.incomplete ? 1 : 0;
}

int verbPosition(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon position NAME POS");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  HelpProject& p = *open.project;
  SearchPositionResult s = searchPosition(p, args[2], 0);
  if (s.status != SearchStatus::found) {
    // A map file problem is reported against the map file. Otherwise the locate reason appears as
    // a note only for notFound with a file and a non-empty reason.
    if (!s.mapProblem.empty())
      return fail(std::string(msg::kCannotBeRead) + ": " + s.mapProblem, p.relativePath(p.mapFilePath()));
    std::string why = locateMessage(s.located.status);
    if (s.status == SearchStatus::notFound && !s.file.empty() && !why.empty()) diagnose("note", {}, why);
    return fail(searchPositionMessage(s));
  }
  TTopicEntry* e = s.located.entry;
  // Two places are shown: the line and column in the topic file, from the topic's start plus the
  // offset, and the line and column inside the topic text.
  LineColumn inTopic = lineColumnAt(e->text, s.located.offsetInTopic);
  LineColumn inFile = lineColumnInFile(e->file, e->start + s.located.offsetInTopic);
  say(searchPositionMessage(s));
  say(p.relativePath(e->file) + ":" + std::to_string(inFile.line) + ":" + std::to_string(inFile.column) + ": topic " +
      e->name);
  say("offset in topic: " + std::to_string(s.located.offsetInTopic) + " (line " + std::to_string(inTopic.line) +
      ", column " + std::to_string(inTopic.column) + ")");
  return 0;
}

// How long a verb waits for another program that holds the project:
// QUILLON_LOCK_WAIT in seconds, else the default of a few seconds.
void takeLockWait() {
  const char* value = std::getenv("QUILLON_LOCK_WAIT");
  // An unset or empty variable keeps the default wait.
  if (!value || !*value) return;
  ParsedNumber n = parseNumber(value);
  // Only a value from 0 to 3600 that fills the whole text is taken. Anything else, such as -1 or
  // 4000, is ignored without a message.
  if (n.valid && n.length == std::char_traits<char>::length(value) && n.value >= 0 && n.value <= 3600)
    setDefaultLockWait(std::chrono::seconds(n.value));
}

}  // namespace

int runProjectVerb(const std::vector<std::string>& args) {
  if (args.empty()) return -1;
  const std::string& verb = args[0];
  using Verb = int (*)(const std::vector<std::string>&);
  // Built once on first use; verbs not in the table return -1 without touching the lock wait.
  static const std::map<std::string, Verb> verbs = {
      {"new", verbNew},         {"projects", verbProjects},    {"project", verbProject},
      {"topics", verbTopics},   {"add-topic", verbAddTopic},   {"delete-topic", verbDeleteTopic},
      {"compile", verbCompile}, {"build-text", verbBuildText}, {"position", verbPosition},
  };
  auto it = verbs.find(verb);
  if (it == verbs.end()) return -1;
  // The lock wait is set before every verb of this group, whether or not that verb takes a lock.
  takeLockWait();
  return it->second(args);
}

std::vector<std::string> projectVerbUsage() {
  // One line per verb, except project, whose synopsis is long enough to run on before its
  // description.
  return {
      "  new NAME [--description TEXT]       create a help project",
      "  projects                            list the projects of project.ini",
      "  project NAME [--description T] [--copy-help L] [--copy-symbols L] [--pascal-files L] "
      "[--resource-files L] [--target cpp|pascal]  show or change a project's settings",
      "  topics NAME                         list a project's topics",
      "  add-topic NAME \"NAME LINE\"          add a topic",
      "  delete-topic NAME \"NAME LINE\"       delete a topic (kept in the .bak file)",
      "  compile NAME                        compile a help project",
      "  build-text NAME OUT.TXT             write all topic files into one help text",
      "  position NAME POS                   find the topic of a position in the help source",
  };
}

}  // namespace quillon
