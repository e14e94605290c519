// What the verbs share: how they print results and diagnostics, read their
// arguments and settings, and find a project of project.ini.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quillon::cli {

// A message text as people read it: line breaks as newlines, UTF-8.
std::string forPeople(const std::string& cp437);

// A message text on one diagnostic line: its line breaks become blanks.
std::string oneLine(const std::string& cp437);

// Arguments arrive as UTF-8; project files hold code page 437. Bytes that
// are not UTF-8 pass unchanged, characters without a CP437 code become "?".
std::string fromPeople(const std::string& utf8);

// Results go to standard output, diagnostics to standard error.
void say(const std::string& cp437);

// "WHERE: KIND: TEXT", or "quillon: KIND: TEXT" without a place.
void diagnose(const char* kind, const std::string& where, const std::string& cp437);
int fail(const std::string& cp437, const std::string& where = {});
void warn(const std::string& cp437, const std::string& where = {});
int usage(const std::string& text);

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
};

// Splits arguments into positional ones and the allowed "--name VALUE" pairs.
bool parseArgs(const std::vector<std::string>& args, const std::vector<std::string>& allowed, Args& out,
               std::string& error);

// quillon.ini's text; a file that is there but cannot be read is reported
// and the defaults are used.
std::string iniText();

// Whether project.ini can be read and NAME is a project name at all; if
// not, a diagnostic says why.
bool projectIniAndNameUsable(const std::string& name);

}  // namespace quillon::cli
