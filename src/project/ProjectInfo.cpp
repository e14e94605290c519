#include "project/ProjectInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/CaseConversion.h"
#include "common/IniReader.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

const char* const kTypeNames[kProjectTypeCount] = {"Helpfile", "Stringtable", "Ressource", "Menu", "Dialog"};

bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// "[" + text + "]"; built by appending, which also spares GCC 12 a false
// -Wrestrict alarm on the operator+ form.
std::string bracketed(const std::string& text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '[';
  s += text;
  s += ']';
  return s;
}

// What follows the first "=", leading blanks removed.
std::string valueOf(const std::string& line) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return {};
  size_t b = line.find_first_not_of(' ', eq + 1);
  return b == std::string::npos ? std::string() : line.substr(b);
}

// One line of a section into the record; other lines are ignored.
void readKey(const std::string& line, TProjectInfo& r) {
  std::string up = upperCase(line);
  if (startsWith(up, "TYPUS")) {
    for (int t = 0; t < kProjectTypeCount; ++t)
      if (up.find(upperCase(kTypeNames[t])) != std::string::npos) r.type = static_cast<uint16_t>(t);
  } else if (startsWith(up, "DESCRIPTION")) {
    r.description = cut(valueOf(line), 100);
  } else if (startsWith(up, "COPYHELPDIR")) {
    r.copyHelpDir = cut(valueOf(line), 200);
  } else if (startsWith(up, "COPYSYMBDIR")) {
    r.copySymbDir = cut(valueOf(line), 200);
  } else if (startsWith(up, "SEARCHPASFILES")) {
    r.searchPasFiles = cut(valueOf(line), 200);
  } else if (startsWith(up, "LINKREZFILES")) {
    r.linkRezFiles = cut(valueOf(line), 200);
  }
}

std::string rewriteForm(const TProjectInfo& r) {
  std::string s;
  s += "[" + r.name + "]\r\n";
  s += "Typus = " + projectTypeName(r.type) + "\r\n";
  s += "Description = " + r.description + "\r\n";
  s += "CopyHelpDir = " + r.copyHelpDir + "\r\n";
  s += "CopySymbDir = " + r.copySymbDir + "\r\n";
  s += "SearchPasFiles = " + r.searchPasFiles + "\r\n";
  s += "LinkRezFiles = " + r.linkRezFiles + "\r\n";
  s += "\r\n";
  return s;
}

struct RawLine {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\r", "\n" or empty at the end of the file
};

std::vector<RawLine> rawLines(const std::string& data) {
  std::vector<RawLine> out;
  size_t i = 0;
  while (i < data.size()) {
    size_t j = data.find_first_of("\r\n", i);
    if (j == std::string::npos) {
      out.push_back({data.substr(i), {}});
      break;
    }
    size_t endLen = (data[j] == '\r' && j + 1 < data.size() && data[j + 1] == '\n') ? 2 : 1;
    out.push_back({data.substr(i, j - i), data.substr(j, endLen)});
    i = j + endLen;
  }
  return out;
}

int openErrorCode() { return errno == ENOENT ? 2 : (errno == ENOTDIR ? 3 : 5); }

// project.ini's text; false (and the DOS-style code) when it cannot be read.
bool readIni(const std::string& workDir, std::string& text, int& error) {
  std::string path = resolvePath(projectIniPath(workDir));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = openErrorCode();
    return false;
  }
  std::fclose(f);
  if (!readFile(path, text)) {
    error = 5;
    return false;
  }
  return true;
}

// Writes the new content to "$$_$$.$_$" in the working directory and renames
// it over project.ini; the old file stays whole when anything fails.
int replaceIni(const std::string& workDir, const std::string& content) {
  std::string tmp = joinPath(workDir, kRewriteTempName);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return openErrorCode();
  bool good = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  if (std::fclose(f) != 0) good = false;
  if (!good) {
    std::remove(tmp.c_str());
    return 101;
  }
  std::string target = resolvePath(projectIniPath(workDir));
  if (std::rename(tmp.c_str(), target.c_str()) != 0) {
    int code = openErrorCode();
    std::remove(tmp.c_str());
    return code;
  }
  return 0;
}

}  // namespace

std::string projectTypeName(uint16_t type) { return type < kProjectTypeCount ? kTypeNames[type] : std::string(); }

std::string projectTitlePrefix(uint16_t type) {
  return type < kProjectTypeCount ? std::string(kTypeNames[type]) + ": " : std::string();
}

std::string defaultHeaderBlock() {
  return "[Quillon 1.2a (1.7)]\r\n"
         "; Projects of the help authoring environment Quillon.\r\n"
         "; One section per project; the program rewrites this file.\r\n"
         "; The first five lines are kept as they are.\r\n"
         "\r\n";
}

std::string projectIniPath(const std::string& workDir) { return joinPath(workDir, kProjectIniName); }

std::string removeBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

int readProject(const std::string& workDir, const std::string& name, uint16_t type, TProjectInfo& info) {
  std::string text;
  int error = 0;
  if (!readIni(workDir, text, error)) return error;
  info = TProjectInfo{};
  std::string key = cut(bracketed(upperCase(name)), 12);
  std::vector<std::string> lines = splitLines(text);
  size_t i = 0;
  while (i < lines.size()) {
    if (upperCase(lines[i]).find(key) == std::string::npos) {
      ++i;
      continue;
    }
    ++i;
    TProjectInfo r;
    while (i < lines.size() && !lines[i].empty()) readKey(lines[i++], r);
    if (r.type == type) {
      std::string n = key.substr(1);
      if (!n.empty() && n.back() == ']') n.pop_back();
      r.name = cut(n, 8);
      info = r;
      return 0;
    }
  }
  return 0;
}

int writeProject(const std::string& workDir, const TProjectInfo& info) {
  std::string text;
  int error = 0;
  if (!readIni(workDir, text, error)) return error;
  std::vector<RawLine> lines = rawLines(text);
  std::string out;

  // The header block, byte for byte. A file too short to hold one gets the
  // missing lines, so that no section ever falls into the header.
  size_t i = 0;
  if (lines.empty()) {
    out = defaultHeaderBlock();
  } else {
    for (; i < lines.size() && i < 5; ++i) out += lines[i].text + lines[i].end;
    if (lines[i - 1].end.empty()) out += "\r\n";
    for (size_t k = i; k < 5; ++k) out += "\r\n";
  }
  bool lastEmpty = i == 0 || i < 5 || lines[i - 1].text.empty();

  std::string recordKey = bracketed(upperCase(info.name));
  bool written = false;
  while (i < lines.size()) {
    while (i < lines.size() && lines[i].text.find('[') == std::string::npos) ++i;  // stray lines vanish
    if (i >= lines.size()) break;
    if (upperCase(lines[i].text).find(recordKey) == std::string::npos) {
      // Another project's section: copied up to and including its empty line.
      out += lines[i].text + "\r\n";
      lastEmpty = false;
      ++i;
      while (i < lines.size()) {
        out += lines[i].text + "\r\n";
        lastEmpty = lines[i].text.empty();
        ++i;
        if (lastEmpty) break;
      }
      continue;
    }
    const std::string& head = lines[i].text;
    size_t open = head.find('[');
    size_t close = head.find(']', open + 1);
    TProjectInfo other;
    other.name = head.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    ++i;
    while (i < lines.size() && !lines[i].text.empty()) readKey(lines[i++].text, other);
    if (i < lines.size()) ++i;  // its empty line
    if (other.type == info.type && upperCase(other.name) == upperCase(info.name)) {
      out += rewriteForm(info);
      written = true;
    } else {
      out += rewriteForm(other);
    }
    lastEmpty = true;
  }
  if (!written) {
    // A section must be preceded by an empty line, or a reader would take
    // it as part of the one before.
    if (!lastEmpty) out += "\r\n";
    out += rewriteForm(info);
  }
  return replaceIni(workDir, out);
}

bool projectExists(const std::string& workDir, const std::string& name) {
  std::string text;
  int error = 0;
  if (!readIni(workDir, text, error)) return false;
  std::string key = bracketed(upperCase(removeBlanks(cut(name, 20))));
  bool inSection = false;
  for (const std::string& line : splitLines(text)) {
    std::string up = upperCase(line);
    if (up == key) {
      inSection = true;
      continue;
    }
    if (line.empty()) {
      inSection = false;
      continue;
    }
    if (inSection && startsWith(up, "TYPUS"))
      for (const char* t : kTypeNames)
        if (up.find(upperCase(t)) != std::string::npos) return true;
  }
  return false;
}

std::string projectExistsText(const std::string& name) {
  return std::string("Project \"") + name + "\" already exists.";
}

CreateProjectResult createProject(const std::string& workDir, const std::string& name,
                                  const std::string& description, uint16_t type) {
  if (projectExists(workDir, name)) return CreateProjectResult::alreadyExists;
  std::string dir = joinPath(workDir, cut(name, 8));
  makeDirectory(dir);  // an existing directory is fine

  std::string text;
  int error = 0;
  if (!readIni(workDir, text, error)) text.clear();
  if (text.empty()) {
    text = defaultHeaderBlock();
  } else if (text.back() != '\n' && text.back() != '\r') {
    text += "\r\n";  // the section must not run into the last line
  }
  text += "[" + name + "]\r\n";
  text += "Description = " + description + "\r\n";
  text += "Typus = " + projectTypeName(type) + "\r\n";
  text += "HelpFileDir = \r\n";
  text += "SymbFileDir = \r\n";
  text += "\r\n";
  if (replaceIni(workDir, text) != 0) return CreateProjectResult::writeFailed;

  // An existing list file is kept: the directory may hold an earlier project.
  const char* listFile = type == ptStringtable ? "string.lst" : type == ptMenu ? "menu.lst" : nullptr;
  if (listFile && !fileExists(joinPath(dir, listFile))) {
    if (FILE* f = std::fopen(joinPath(resolvePath(dir), listFile).c_str(), "wb")) std::fclose(f);
  }
  return CreateProjectResult::created;
}

std::vector<std::string> projectList(const std::string& workDir, const std::set<std::string>& openHelpProjects) {
  std::vector<std::string> out;
  std::string text;
  int error = 0;
  if (!readIni(workDir, text, error)) return out;
  std::string name, entry;
  uint16_t type = 0;
  for (const std::string& raw : splitLines(text)) {
    size_t b = raw.find_first_not_of(' ');
    std::string line = b == std::string::npos ? std::string() : raw.substr(b);
    std::string up = upperCase(line);
    if (line.empty()) {
      if (!name.empty() && projectExists(workDir, name) &&
          !(type == ptHelpfile && openHelpProjects.count(name)))
        out.push_back(entry);
      name.clear();
      entry.clear();
      type = 0;
    } else if (line[0] == '[') {
      size_t close = up.find(']');
      name = removeBlanks(cut(up.substr(1, close == std::string::npos ? std::string::npos : close - 1), 8));
      std::string n = name;
      n.resize(9, ' ');
      std::string t = "Helpfile";
      t.resize(11, ' ');
      entry = n + t + " ";
      type = 0;
    } else if (startsWith(up, "DESCRIPTION")) {
      entry += valueOf(line);
    } else if (startsWith(up, "TYPUS")) {
      std::string value = upperCase(valueOf(line));
      for (int t = 0; t < kProjectTypeCount; ++t) {
        if (startsWith(value, upperCase(kTypeNames[t]).c_str())) {
          type = static_cast<uint16_t>(t);
          std::string padded = kTypeNames[t];
          padded.resize(11, ' ');
          if (entry.size() < 20) entry.resize(20, ' ');
          entry.replace(9, 11, padded);
          break;
        }
      }
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace quillon
