#include "cli/ProjectVerbs.h"

#include <cstdio>
#include <map>

#include "project/ProjectCompile.h"
#include "common/CaseConversion.h"
#include "common/Cp437.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/TextPosition.h"
#include "platform/Paths.h"
#include "project/ErrorPosition.h"
#include "project/ProjectBuild.h"
#include "project/ProjectInfo.h"
#include "project/TopicStore.h"

namespace quillon {

namespace {

// A message text as people read it: line breaks as newlines, UTF-8.
std::string forPeople(const std::string& cp437) { return cp437TextToUtf8(plainStatusText(cp437)); }

// Arguments arrive as UTF-8; project files hold code page 437. Bytes that
// are not UTF-8 pass unchanged, characters without a CP437 code become "?".
std::string fromPeople(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (c < 0x80 || extra == 0 || i + extra >= utf8.size()) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t u = c & (0x3F >> extra);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(utf8[i + k]);
      if ((d & 0xC0) != 0x80) good = false;
      u = (u << 6) | (d & 0x3F);
    }
    if (!good) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    int b = unicodeToCp437(u);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

void say(const std::string& cp437) { std::printf("%s\n", forPeople(cp437).c_str()); }
int fail(const std::string& cp437) {
  std::printf("error: %s\n", forPeople(cp437).c_str());
  return 1;
}
int usage(const std::string& text) {
  std::fprintf(stderr, "quillon: %s\n", text.c_str());
  return 2;
}

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
};

// Splits arguments into positional ones and the allowed "--name VALUE" pairs.
bool parseArgs(const std::vector<std::string>& args, const std::vector<std::string>& allowed, Args& out,
               std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      bool known = false;
      for (const std::string& o : allowed) known |= o == a;
      if (!known) {
        error = "unknown option " + a;
        return false;
      }
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out.options[a] = fromPeople(args[++i]);
    } else {
      out.positional.push_back(fromPeople(a));
    }
  }
  return true;
}

std::string iniText() {
  std::string text;
  readFile("quillon.ini", text);
  return text;
}

// The help project NAME of project.ini, or the reason why there is none.
bool findHelpProject(const std::string& name, TProjectInfo& info, std::string& why) {
  if (!fileExists(kProjectIniName)) {
    why = msg::kNoProjectIni;
    return false;
  }
  if (!projectExists("", name) || readProject("", removeBlanks(name), ptHelpfile, info) != 0 || info.name.empty()) {
    TProjectInfo other;
    bool otherType = false;
    for (uint16_t t = 1; t < kProjectTypeCount && !otherType; ++t)
      otherType = readProject("", removeBlanks(name), t, other) == 0 && !other.name.empty();
    why = otherType && projectExists("", name)
              ? std::string(msg::kProjectTypeNotSupported)
              : std::string(msg::kProjectNotFoundBefore) + "\"" + name + "\"" + msg::kProjectNotFoundAfter;
    return false;
  }
  return true;
}

// Opens the project as its window does: record and all topic files.
struct OpenProject {
  NoProgress progress;
  std::unique_ptr<HelpProject> project;
  LoadResult load;
};

int openProject(const std::string& name, OpenProject& open) {
  TProjectInfo info;
  std::string why;
  if (!findHelpProject(name, info, why)) return fail(why);
  open.project = std::make_unique<HelpProject>("", name, readStoreSettings(iniText()), open.progress);
  open.load = open.project->open();
  if (open.load.tooBig) std::printf("warning: %s\n", forPeople(msg::kTopicsTooBig).c_str());
  return 0;
}

bool validNewName(const std::string& name) {
  if (name.empty() || name.size() > 8 || name[0] == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ' ' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

int verbNew(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {"--description"}, a, error)) return usage(error);
  if (a.positional.size() != 1) return usage("usage: quillon new NAME [--description TEXT]");
  const std::string& name = a.positional[0];
  if (!validNewName(name)) return usage("a project name has 1 to 8 characters, no blanks and no separators");
  std::string description = a.options["--description"].substr(0, 64);
  switch (createProject("", name, description, ptHelpfile)) {
    case CreateProjectResult::alreadyExists: return fail(projectExistsText(name));
    case CreateProjectResult::writeFailed: return fail(std::string(kProjectIniName) + ": cannot be written");
    case CreateProjectResult::created: break;
  }
  say("Created help project " + name);
  return 0;
}

int verbProjects(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage("usage: quillon projects");
  std::vector<std::string> list = projectList("");
  if (list.empty()) say("No projects found.");
  for (const std::string& line : list) say(line);
  return 0;
}

int verbProject(const std::vector<std::string>& args) {
  Args a;
  std::string error;
  if (!parseArgs(args, {"--description", "--copy-help", "--copy-symbols", "--pascal-files", "--resource-files"}, a,
                 error))
    return usage(error);
  if (a.positional.size() != 1)
    return usage("usage: quillon project NAME [--description T] [--copy-help LIST] [--copy-symbols LIST] "
                 "[--pascal-files LIST] [--resource-files LIST]");
  const std::string name = removeBlanks(a.positional[0]);
  TProjectInfo info;
  std::string why;
  if (!findHelpProject(name, info, why)) return fail(why);
  if (!a.options.empty()) {
    auto set = [&](const char* option, std::string& field, size_t limit) {
      auto it = a.options.find(option);
      if (it != a.options.end()) field = it->second.substr(0, limit);
    };
    set("--description", info.description, 100);
    set("--copy-help", info.copyHelpDir, 200);
    set("--copy-symbols", info.copySymbDir, 200);
    set("--pascal-files", info.searchPasFiles, 200);
    set("--resource-files", info.linkRezFiles, 200);
    info.name = name;
    if (int code = writeProject("", info); code != 0)
      return fail(std::string(kProjectIniName) + ": cannot be written (error " + std::to_string(code) + ")");
  }
  say("Name:            " + info.name);
  say("Type:            " + projectTypeName(info.type));
  say("Description:     " + info.description);
  say("Copy help to:    " + info.copyHelpDir);
  say("Copy symbols to: " + info.copySymbDir);
  say("Pascal files:    " + info.searchPasFiles);
  say("Resource files:  " + info.linkRezFiles);
  return 0;
}

int verbTopics(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage("usage: quillon topics NAME");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  for (const auto& e : open.project->topics()) say(HelpProject::listLine(*e));
  return open.load.tooBig ? 1 : 0;
}

// The window's closing step: changed topics reach their files.
int closeProject(OpenProject& open) {
  if (open.project->saveAll() != 0) return fail(msg::kTopicsInEditorNoSave);
  return 0;
}

int verbAddTopic(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon add-topic NAME \"NAME LINE\"");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  const std::string line = fromPeople(args[2]);
  switch (open.project->newTopic(line, now())) {
    case NewTopicResult::emptyName: return usage("the name line is empty");
    case NewTopicResult::nameExists: return fail(msg::kNewTopicExists);
    case NewTopicResult::writeFailed: return fail("the topic file cannot be written");
    case NewTopicResult::created: break;
  }
  if (int r = closeProject(open)) return r;
  TTopicEntry* e = open.project->find(line);
  say("Added topic " + line + (e ? " to " + e->file : std::string()));
  return 0;
}

int verbDeleteTopic(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon delete-topic NAME \"NAME LINE\"");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  const std::string line = fromPeople(args[2]);
  TTopicEntry* e = open.project->find(line);
  if (!e) return fail(msg::kTopicNotFound + line);
  std::string file = e->file;
  switch (open.project->deleteTopic(e)) {
    case DeleteTopicResult::inEditor: return fail(msg::kDeleteTopicInEditor);
    case DeleteTopicResult::notLoadable: return fail(msg::kTopicNotLoadable);
    case DeleteTopicResult::backupFailed: return fail("the backup file cannot be written");
    case DeleteTopicResult::deleted: break;
  }
  if (int r = closeProject(open)) return r;
  PathParts parts = splitPath(file);
  say("Deleted topic " + line + " from " + file + " (kept in " + parts.dir + parts.name + ".bak)");
  return 0;
}

void printAt(const std::string& file, int64_t position, const std::string& what) {
  LineColumn lc = lineColumnInFile(file, position);
  std::printf("%s:%ld:%ld: %s\n", file.c_str(), lc.line, lc.column, forPeople(what).c_str());
}

int verbCompile(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage("usage: quillon compile NAME");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  HelpProject& p = *open.project;
  if (p.topics().empty()) return fail(msg::kNoTopicsToCompile);
  CompilerOptions options;
  readCompilerSettings(iniText(), options);
  ProjectCompileReport report = compileProject(p, options, open.progress, now());
  const CompileResult& r = report.result;

  for (const UnresolvedReference& u : r.unresolved)
    printAt(u.file, u.filePosition,
            "warning " + std::to_string(wcUnresolvedForward) + ": " + compilerMessage(wcUnresolvedForward) + ": " +
                u.name);
  if (r.status == wcIncludeNotFound && !r.errorFile.empty())
    printAt(r.errorFile, r.errorPosition, "warning " + std::to_string(r.status) + ": " + r.message());

  if (r.fatal()) {
    if (TTopicEntry* e = report.located.entry) {
      int64_t position = e->start + report.located.offsetInTopic;
      printAt(e->file, position, "error " + std::to_string(r.status) + ": " + r.message());
      printAt(e->file, e->start, "note: in topic " + e->name);
    } else {
      std::string why = locateMessage(report.located.status);
      if (!why.empty()) say(why);
      say(report.undetectableText);
    }
    return 1;
  }
  if (!report.built) return fail(report.undetectableText);
  // The statistics window's lines, without the prompt for a key.
  std::string stats = plainStatusText(statisticsText(r));
  size_t last = stats.rfind('\n');
  if (last != std::string::npos) stats.erase(last);
  while (!stats.empty() && stats.back() == '\n') stats.pop_back();
  std::printf("%s\n", cp437TextToUtf8(stats).c_str());
  return 0;
}

int verbBuildText(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon build-text NAME OUT.TXT");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  if (open.project->anyChanged()) open.project->saveAll();
  if (!buildHelpText(*open.project, args[2], open.progress)) return fail(args[2] + ": cannot be written");
  say("Wrote " + args[2]);
  return 0;
}

int verbPosition(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage("usage: quillon position NAME POS");
  OpenProject open;
  if (int r = openProject(args[1], open)) return r;
  HelpProject& p = *open.project;
  SearchPositionResult s = searchPosition(p, args[2], 0);
  if (s.status != SearchStatus::found) {
    std::string why = locateMessage(s.located.status);
    if (s.status == SearchStatus::notFound && !s.file.empty() && !why.empty()) say(why);
    return fail(searchPositionMessage(s));
  }
  TTopicEntry* e = s.located.entry;
  LineColumn inTopic = lineColumnAt(e->text, s.located.offsetInTopic);
  say(searchPositionMessage(s));
  printAt(e->file, e->start + s.located.offsetInTopic, "topic " + e->name);
  say("offset in topic: " + std::to_string(s.located.offsetInTopic) + " (line " + std::to_string(inTopic.line) +
      ", column " + std::to_string(inTopic.column) + ")");
  return 0;
}

}  // namespace

int runProjectVerb(const std::vector<std::string>& args) {
  if (args.empty()) return -1;
  const std::string& verb = args[0];
  if (verb == "new") return verbNew(args);
  if (verb == "projects") return verbProjects(args);
  if (verb == "project") return verbProject(args);
  if (verb == "topics") return verbTopics(args);
  if (verb == "add-topic") return verbAddTopic(args);
  if (verb == "delete-topic") return verbDeleteTopic(args);
  if (verb == "compile") return verbCompile(args);
  if (verb == "build-text") return verbBuildText(args);
  if (verb == "position") return verbPosition(args);
  return -1;
}

std::vector<std::string> projectVerbUsage() {
  return {
      "  new NAME [--description TEXT]       create a help project",
      "  projects                            list the projects of project.ini",
      "  project NAME [--description T] [--copy-help L] [--copy-symbols L] [--pascal-files L] "
      "[--resource-files L]  show or change a project's settings",
      "  topics NAME                         list a project's topics",
      "  add-topic NAME \"NAME LINE\"          add a topic",
      "  delete-topic NAME \"NAME LINE\"       delete a topic (kept in the .bak file)",
      "  compile NAME                        compile a help project",
      "  build-text NAME OUT.TXT             write all topic files into one help text",
      "  position NAME POS                   find the topic of a position in the help source",
  };
}

}  // namespace quillon
