/*
 * Holds the helpers shared by the verbs. Texts are held in code page 437: forPeople converts them
 * to UTF-8 for output, and fromPeople converts arguments back. say writes results to standard
 * output. diagnose, fail and warn write "PLACE: KIND: TEXT" to standard error, and usage writes
 * its text unchanged. fail returns exit code 1 and usage returns 2, which the verbs pass on.
 */
#include "cli/VerbSupport.h"

#include <cstdio>

#include "common/Cp437.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "platform/RegularFile.h"
#include "project/ProjectInfo.h"
#include "project/ProjectNames.h"

namespace quillon::cli {

std::string forPeople(const std::string& cp437) { return cp437TextToUtf8(plainStatusText(cp437)); }

std::string oneLine(const std::string& cp437) {
  std::string s = forPeople(cp437);
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

std::string fromPeople(const std::string& utf8) { return utf8ToCp437(utf8); }

void say(const std::string& cp437) { std::printf("%s\n", forPeople(cp437).c_str()); }

void diagnose(const char* kind, const std::string& where, const std::string& cp437) {
  // Flushing first keeps results printed earlier ahead of the diagnostic when both streams go to
  // one place.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s: %s\n", where.empty() ? "quillon" : forPeople(where).c_str(), kind,
               oneLine(cp437).c_str());
}

int fail(const std::string& cp437, const std::string& where) {
  diagnose("error", where, cp437);
  return 1;
}

void warn(const std::string& cp437, const std::string& where) { diagnose("warning", where, cp437); }

int usage(const std::string& text) {
  std::fprintf(stderr, "quillon: %s\n", text.c_str());
  return 2;
}

bool parseArgs(const std::vector<std::string>& args, const std::vector<std::string>& allowed, Args& out,
               std::string& error) {
  // Starts at 1 to skip the verb.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--" alone and single-dash words count as positional; an option takes the next argument as
    // its value whatever it is, and when an option repeats, its last value wins.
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
      // The value is converted to code page 437 like the positional arguments.
      out.options[a] = fromPeople(args[++i]);
    } else {
      out.positional.push_back(fromPeople(a));
    }
  }
  return true;
}

std::string iniText() {
  std::string text;
  ReadStatus status = readRegularFile("quillon.ini", kMaxSettingsFileSize, text);
  // A missing file is silent; other failures warn, and the text may then be empty, which leaves
  // the defaults.
  if (status != ReadStatus::ok && status != ReadStatus::missing)
    warn(std::string(readStatusText(status)) + "; " + msg::kSettingsFileIgnored, "quillon.ini");
  return text;
}

bool projectIniAndNameUsable(const std::string& name) {
  std::string text, why;
  int code = readProjectIni("", text, &why);
  // A missing project.ini gets its own message instead of the generic read error.
  if (code == kIoFileNotFound) {
    fail(msg::kNoProjectIni);
    return false;
  }
  if (code != 0) {
    fail(std::string(msg::kCannotBeRead) + ": " + why, kProjectIniName);
    return false;
  }
  if (checkProjectName(name) != NameCheck::ok) {
    fail("\"" + name + "\"" + msg::kProjectNameInvalidAfter + ": " + projectNameRuleText());
    return false;
  }
  return true;
}

}  // namespace quillon::cli
