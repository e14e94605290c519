/*
 * Reads and rewrites project.ini, a text file with a five-line header block followed by one
 * section per project: a bracketed name line, key lines and a closing empty line. writeProject and
 * createProject take the lock of the file's directory through lockProjectIni, read the whole text,
 * build a new one and replace the file through replaceIni. readProject, projectExists and
 * projectList read without the lock. Failures come back as kIo codes from readCode and
 * replaceCode, with a reason through tell when the caller passes why.
 */
#include "project/ProjectInfo.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>

#include "common/CaseConversion.h"
#include "common/IniReader.h"
#include "common/Messages.h"
#include "platform/DirectoryLock.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ProjectNames.h"

namespace quillon {

namespace {

// The index of a name is the stored type number, so the order matters; readKey, existsIn,
// typedSections and projectList all search this table.
const char* const kTypeNames[kProjectTypeCount] = {"Helpfile", "Stringtable", "Ressource", "Menu", "Dialog"};

// Keeps at most n characters: cutting ABCDEFGHIJ to 8 gives ABCDEFGH.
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
  // Only blanks are skipped, so "Description =   Manual" gives Manual, and a line ending at "="
  // gives an empty value.
  size_t b = line.find_first_not_of(' ', eq + 1);
  return b == std::string::npos ? std::string() : line.substr(b);
}

// One line of a section into the record; other lines are ignored.
void readKey(const std::string& line, TProjectInfo& r) {
  // Keys are matched in upper case by prefix, so the case used in the file does not matter and
  // blanks before "=" are allowed.
  std::string up = upperCase(line);
  if (up.starts_with("TYPUS")) {
    // The type name may appear anywhere in the line; if several appear, the last one in table
    // order wins, and a line naming none leaves the type unchanged.
    for (int t = 0; t < kProjectTypeCount; ++t)
      if (up.find(upperCase(kTypeNames[t])) != std::string::npos) r.type = static_cast<uint16_t>(t);
  } else if (up.starts_with("DESCRIPTION")) {
    // Longer values are cut: to 100 characters for the description, to 200 for the directory and
    // file lists.
    r.description = cut(valueOf(line), 100);
  } else if (up.starts_with("COPYHELPDIR")) {
    r.copyHelpDir = cut(valueOf(line), 200);
  } else if (up.starts_with("COPYSYMBDIR")) {
    r.copySymbDir = cut(valueOf(line), 200);
  } else if (up.starts_with("SEARCHPASFILES")) {
    r.searchPasFiles = cut(valueOf(line), 200);
  } else if (up.starts_with("LINKREZFILES")) {
    r.linkRezFiles = cut(valueOf(line), 200);
  } else if (up.starts_with("TARGET")) {
    // A target that parseHelpTarget rejects becomes pascal.
    r.target = parseHelpTarget(valueOf(line)).value_or(HelpTarget::pascal);
  }
}

// The canonical section form: lines readKey does not know are not written, so a section rewritten
// through here loses them; a Target line appears only for C++, and the trailing empty line closes
// the section.
std::string rewriteForm(const TProjectInfo& r) {
  std::string s;
  s += bracketed(r.name) + "\r\n";
  s += "Typus = " + projectTypeName(r.type) + "\r\n";
  s += "Description = " + r.description + "\r\n";
  s += "CopyHelpDir = " + r.copyHelpDir + "\r\n";
  s += "CopySymbDir = " + r.copySymbDir + "\r\n";
  s += "SearchPasFiles = " + r.searchPasFiles + "\r\n";
  s += "LinkRezFiles = " + r.linkRezFiles + "\r\n";
  if (r.target == HelpTarget::cpp) s += "Target = C++\r\n";
  s += "\r\n";
  return s;
}

struct RawLine {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\r", "\n" or empty at the end of the file
};

// Splits the text but keeps each line's end: a, CR LF, b gives (a, CR LF) and (b, empty), which
// lets writeProject copy the header block byte for byte.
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

// Any read status other than ok, missing and readFailed maps to kIoAccessDenied, as does any
// replace status other than ok and writeFailed below.
int readCode(ReadStatus status) {
  switch (status) {
    case ReadStatus::ok: return 0;
    case ReadStatus::missing: return kIoFileNotFound;
    case ReadStatus::readFailed: return kIoReadFault;
    default: return kIoAccessDenied;
  }
}

int replaceCode(ReplaceStatus status) {
  switch (status) {
    case ReplaceStatus::ok: return 0;
    case ReplaceStatus::writeFailed: return kIoWriteFault;
    default: return kIoAccessDenied;
  }
}

// Writes the reason only when the caller asked for one.
void tell(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// Holds the lock of project.ini's directory for a read-modify-write, and
// clears what a killed rewrite left there.
int lockProjectIni(const std::string& workDir, DirectoryLock& lock, std::string* why) {
  std::string dir = projectIniLockDir(workDir);
  switch (lock.acquire(dir)) {
    case LockStatus::ok: break;
    case LockStatus::busy: tell(why, lockStatusText(LockStatus::busy)); return kIoLockViolation;
    case LockStatus::cannotOpen: tell(why, lockStatusText(LockStatus::cannotOpen)); return kIoPathNotFound;
  }
  // Stale temporaries are removed only after the lock is held.
  removeStaleTemporaries(dir);
  return 0;
}

// Replaces project.ini through a temporary file beside its target; the old
// file stays whole when anything fails.
int replaceIni(const std::string& workDir, const std::string& content, std::string* why) {
  ReplaceStatus status = replaceFileContent(projectIniPath(workDir), content);
  if (status != ReplaceStatus::ok) tell(why, replaceStatusText(status));
  return replaceCode(status);
}

// A section of the name whose "Typus" line names one of the five types.
bool existsIn(const std::string& text, const std::string& name) {
  // The name is cut to 20 characters, stripped of blanks and upper-cased, and the whole line must
  // equal the bracketed key: project doc matches the line [DOC] but not [DOC] followed by a blank.
  std::string key = bracketed(upperCase(removeBlanks(cut(name, 20))));
  bool inSection = false;
  for (const std::string& line : splitLines(text)) {
    std::string up = upperCase(line);
    if (up == key) {
      inSection = true;
      continue;
    }
    // Only an empty line ends the section.
    if (line.empty()) {
      inSection = false;
      continue;
    }
    if (inSection && up.starts_with("TYPUS"))
      for (const char* t : kTypeNames)
        if (up.find(upperCase(t)) != std::string::npos) return true;
  }
  return false;
}

// The section lines (upper case, as written) that are followed by a
// "Typus" line naming one of the five types before the next empty line: the
// sections existsIn finds, all found in one pass.
std::set<std::string> typedSections(const std::string& text) {
  std::set<std::string> found;
  std::vector<std::string> open;  // section lines since the last empty line
  for (const std::string& line : splitLines(text)) {
    if (line.empty()) {
      open.clear();
      continue;
    }
    std::string up = upperCase(line);
    // Several section lines with no empty line between them wait for the same Typus line: [A],
    // [B], Typus = Menu marks both.
    if (up.starts_with("[")) open.push_back(up);
    if (open.empty() || !up.starts_with("TYPUS")) continue;
    for (const char* t : kTypeNames)
      if (up.find(upperCase(t)) != std::string::npos) {
        // Clearing after a match means a later Typus line before the empty line only marks section
        // lines that come after it.
        found.insert(open.begin(), open.end());
        open.clear();
        break;
      }
  }
  return found;
}

}  // namespace

// Type numbers out of range give an empty name; with the table above, type 3 gives Menu, and
// projectTitlePrefix gives "Menu: ".
std::string projectTypeName(uint16_t type) { return type < kProjectTypeCount ? kTypeNames[type] : std::string(); }

std::string projectTitlePrefix(uint16_t type) {
  return type < kProjectTypeCount ? std::string(kTypeNames[type]) + ": " : std::string();
}

std::string defaultHeaderBlock() {
  // Five lines, the last one empty, matching the five header lines that writeProject copies, so
  // the first section of a new file follows an empty line.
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

int readProjectIni(const std::string& workDir, std::string& text, std::string* why) {
  ReadStatus status = readRegularFile(projectIniPath(workDir), kMaxProjectIniSize, text);
  if (status != ReadStatus::ok) {
    // On failure the text is cleared, so callers never work on part of a file.
    text.clear();
    tell(why, readStatusText(status));
  }
  return readCode(status);
}

std::string projectIniLockDir(const std::string& workDir) {
  std::string target = replacementTarget(projectIniPath(workDir));
  // The lock sits in the directory of the file a replacement would write; an empty target falls
  // back to workDir, and an empty directory to ".".
  if (target.empty()) return workDir.empty() ? std::string(".") : workDir;
  std::string dir = splitPath(target).dir;
  return dir.empty() ? std::string(".") : dir;
}

int readProject(const std::string& workDir, const std::string& name, uint16_t type, TProjectInfo& info) {
  std::string text;
  // A missing or unreadable file returns its code; a readable file without the project returns 0
  // with info reset to its defaults.
  if (int error = readProjectIni(workDir, text)) return error;
  info = TProjectInfo{};
  // The key is cut to 12 characters including the brackets, and a line matches when its upper-case
  // form contains the key anywhere: name doc gives [DOC].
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
    // A section of the right name but another type is passed over, and the search goes on after it
    // for one of the wanted type.
    if (r.type == type) {
      // The name comes from the key, not from the file: the brackets are stripped and the rest is
      // cut to 8 characters.
      std::string n = key.substr(1);
      if (!n.empty() && n.back() == ']') n.pop_back();
      r.name = cut(n, 8);
      info = r;
      return 0;
    }
  }
  return 0;
}

int writeProject(const std::string& workDir, const TProjectInfo& info, std::string* why) {
  // The record's name becomes a section that every later rewrite and the
  // project window use as a directory name.
  if (checkProjectName(info.name) != NameCheck::ok) {
    tell(why, projectNameRuleText());
    return kIoInvalidName;
  }
  DirectoryLock lock;
  // Reading only after locking means no other writer can change the file between this read and the
  // replacement.
  if (int error = lockProjectIni(workDir, lock, why)) return error;
  std::string text;
  if (int error = readProjectIni(workDir, text, why)) return error;
  std::vector<RawLine> lines = rawLines(text);
  std::string out;

  // The header block, byte for byte. A file too short to hold one gets the
  // missing lines, so that no section ever falls into the header.
  size_t i = 0;
  if (lines.empty()) {
    out = defaultHeaderBlock();
  } else {
    for (; i < lines.size() && i < 5; ++i) out += lines[i].text + lines[i].end;
    // A header whose last line has no line end gets CR LF, then empty lines up to five: a file
    // holding [X], CR LF, ;a becomes [X], ;a and three empty lines.
    if (lines[i - 1].end.empty()) out += "\r\n";
    for (size_t k = i; k < 5; ++k) out += "\r\n";
  }
  // lastEmpty tells whether the output so far ends in an empty line: true after the default header
  // or after padding, otherwise true only when the fifth line is empty.
  bool lastEmpty = i == 0 || i < 5 || lines[i - 1].text.empty();

  std::string recordKey = bracketed(upperCase(info.name));
  bool written = false;
  while (i < lines.size()) {
    while (i < lines.size() && lines[i].text.find('[') == std::string::npos) ++i;  // stray lines vanish
    if (i >= lines.size()) break;
    // A section line is any line containing [; the record's own section is found by its bracketed
    // upper-case name anywhere in the line.
    if (upperCase(lines[i].text).find(recordKey) == std::string::npos) {
      // Another project's section: copied up to and including its empty line.
      out += lines[i].text + "\r\n";
      lastEmpty = false;
      ++i;
      while (i < lines.size()) {
        // Copied lines are given CR LF, whatever their line end was before.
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
    // The name runs from the first [ to the next ], or to the end of the line when there is no ].
    other.name = head.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    ++i;
    while (i < lines.size() && !lines[i].text.empty()) readKey(lines[i++].text, other);
    if (i < lines.size()) ++i;  // its empty line
    // Only a section equal in both name and type is replaced; a same-named section of another type
    // is rewritten in canonical form, and each matching section gets the new record.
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
  return replaceIni(workDir, out, why);
}

bool projectExists(const std::string& workDir, const std::string& name) {
  std::string text;
  // A missing or unreadable file counts as no project.
  if (readProjectIni(workDir, text) != 0) return false;
  return existsIn(text, name);
}

std::string projectExistsText(const std::string& name) {
  return std::string(msg::kProjectExistsBefore) + "\"" + name + "\"" + msg::kProjectExistsAfter;
}

CreateProjectResult createProject(const std::string& workDir, const std::string& name, const std::string& description,
                                  uint16_t type, std::string* why) {
  if (checkProjectName(name) != NameCheck::ok) {
    tell(why, projectNameRuleText());
    return CreateProjectResult::invalidName;
  }
  DirectoryLock lock;
  // A busy lock is reported as busy; any other lock failure, such as a directory that cannot be
  // opened, is reported as a write failure.
  switch (lockProjectIni(workDir, lock, why)) {
    case 0: break;
    case kIoLockViolation: return CreateProjectResult::busy;
    default: return CreateProjectResult::writeFailed;
  }
  std::string text;
  int error = readProjectIni(workDir, text, why);
  if (error == kIoFileNotFound) {
    text.clear();
  } else if (error != 0) {
    // Taking an unreadable file for an empty one would replace every
    // other project's section.
    return CreateProjectResult::readFailed;
  }
  // The existence check runs under the lock, so two creations of the same name cannot both pass
  // it.
  if (existsIn(text, name)) return CreateProjectResult::alreadyExists;

  std::string dir = resolvePath(joinPath(workDir, name));
  bool madeDir = false;
  // An existing directory is reused; madeDir records whether this call made it.
  if (!directoryExists(dir)) {
    if (!makeDirectory(dir)) {
      tell(why, dir + ": " + (fileExists(dir) || fileSize(dir) >= 0 ? "not a directory" : "cannot be created"));
      return CreateProjectResult::writeFailed;
    }
    madeDir = true;
  }

  if (text.empty()) {
    // A file that did not exist starts with the default header.
    text = defaultHeaderBlock();
  } else if (text.back() != '\n' && text.back() != '\r') {
    text += "\r\n";  // the section must not run into the last line
  }
  // The new section keeps the name as given, puts Description before Typus and adds two empty
  // directory keys, which readKey ignores, so a later writeProject drops them.
  text += bracketed(name) + "\r\n";
  text += "Description = " + description + "\r\n";
  text += "Typus = " + projectTypeName(type) + "\r\n";
  text += "HelpFileDir = \r\n";
  text += "SymbFileDir = \r\n";
  text += "\r\n";
  if (replaceIni(workDir, text, why) != 0) {
    if (madeDir) ::rmdir(dir.c_str());  // nothing of the failed project stays behind
    return CreateProjectResult::writeFailed;
  }

  // An existing list file is kept: the directory may hold an earlier project.
  const char* listFile = type == ptStringtable ? "string.lst" : type == ptMenu ? "menu.lst" : nullptr;
  if (listFile) {
    // O_EXCL creates the file only when it is absent, and a failure here does not fail the
    // creation.
    int fd = ::open(joinPath(dir, listFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
  }
  return CreateProjectResult::created;
}

std::vector<std::string> projectList(const std::string& workDir, const std::set<std::string>& openHelpProjects,
                                     std::vector<std::string>* invalid) {
  std::vector<std::string> out;
  std::string text;
  if (readProjectIni(workDir, text) != 0) return out;
  // The sections with a Typus line naming a known type, found once for the whole file.
  const std::set<std::string> typed = typedSections(text);
  std::string name, entry;
  uint16_t type = 0;
  for (const std::string& raw : splitLines(text)) {
    size_t b = raw.find_first_not_of(' ');
    // Leading blanks are removed from each line before it is judged.
    std::string line = b == std::string::npos ? std::string() : raw.substr(b);
    std::string up = upperCase(line);
    if (line.empty()) {
      // An entry is added at the empty line that ends its section, provided the section is typed
      // and is not a help file project that is already open.
      if (!name.empty() && typed.count(bracketed(name)) && !(type == ptHelpfile && openHelpProjects.count(name))) {
        out.push_back(entry);
        if (invalid && checkProjectName(name) != NameCheck::ok) invalid->push_back(name);
      }
      name.clear();
      entry.clear();
      type = 0;
    } else if (line[0] == '[') {
      size_t close = up.find(']');
      // The name is the upper-case text between the brackets, cut to 8 characters, then stripped
      // of blanks.
      name = removeBlanks(cut(up.substr(1, close == std::string::npos ? std::string::npos : close - 1), 8));
      std::string n = name;
      n.resize(9, ' ');
      std::string t = "Helpfile";
      t.resize(11, ' ');
      // Entries are laid out in columns: the name in 0 to 8, the type in 9 to 19, a blank, then
      // the description. Helpfile holds the type's place until a Typus line replaces it. Example:
      // DOC with Description = Manual and then Typus = Menu gives DOC padded to 9, Menu padded to
      // 11, a blank and Manual.
      entry = n + t + " ";
      type = 0;
    } else if (up.starts_with("DESCRIPTION")) {
      entry += valueOf(line);
    } else if (up.starts_with("TYPUS")) {
      std::string value = upperCase(valueOf(line));
      for (int t = 0; t < kProjectTypeCount; ++t) {
        // Here the type name must begin the value, whereas readKey accepts it anywhere in the
        // line.
        if (value.starts_with(upperCase(kTypeNames[t]))) {
          type = static_cast<uint16_t>(t);
          std::string padded = kTypeNames[t];
          padded.resize(11, ' ');
          // Padding to 20 gives the replacement its columns even when no section line came before.
          if (entry.size() < 20) entry.resize(20, ' ');
          entry.replace(9, 11, padded);
          break;
        }
      }
    }
  }
  // The entries are sorted with duplicates removed; names reported in invalid stay in the result
  // as well.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  if (invalid) {
    std::sort(invalid->begin(), invalid->end());
    invalid->erase(std::unique(invalid->begin(), invalid->end()), invalid->end());
  }
  return out;
}

// Reverses the entry layout: the first 8 characters without blanks, so DOC padded to 9 gives DOC.
std::string projectListName(const std::string& line) { return removeBlanks(line.substr(0, 8)); }

}  // namespace quillon
