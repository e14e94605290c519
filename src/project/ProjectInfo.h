#pragma once
// project.ini: one section per project in the working directory, after a
// five-line header block that every rewrite copies unchanged.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "compiler/HelpTarget.h"

namespace quillon {

enum ProjectType : uint16_t {
  ptHelpfile = 0,
  ptStringtable = 1,
  ptRessource = 2,
  ptMenu = 3,
  ptDialog = 4,
};
inline constexpr int kProjectTypeCount = 5;

// "Helpfile", "Stringtable", ... as written in project.ini; empty for others.
std::string projectTypeName(uint16_t type);
// "Helpfile: " and so on.
std::string projectTitlePrefix(uint16_t type);

struct TProjectInfo {
  std::string description;     // at most 100
  std::string copyHelpDir;     // at most 200, ";"-separated targets
  std::string copySymbDir;     // at most 200
  std::string searchPasFiles;  // at most 200
  std::string linkRezFiles;    // at most 200
  std::string name;            // at most 8
  uint16_t type = ptHelpfile;
  // Written as "Target = C++" only for the C++ port, so sections of Pascal
  // projects stay as they were.
  HelpTarget target = HelpTarget::pascal;
};

inline constexpr const char* kProjectIniName = "project.ini";
// A section is a few hundred bytes: this is room for a hundred thousand projects,
// and keeps a link to a device or a runaway file from filling the memory.
inline constexpr int64_t kMaxProjectIniSize = int64_t{64} << 20;

// The 16-bit results of reading and writing project.ini, as the run-time
// library's I/O result codes.
inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoPathNotFound = 3;
inline constexpr int kIoAccessDenied = 5;    // also: not a regular file, read-only, too large
inline constexpr int kIoLockViolation = 33;  // another program holds project.ini
inline constexpr int kIoReadFault = 100;
inline constexpr int kIoWriteFault = 101;   // disk full or write error
inline constexpr int kIoInvalidName = 123;  // the record's name is no valid project name

// The header block written when the system creates project.ini (five lines, CR LF).
std::string defaultHeaderBlock();

// Paths are relative to workDir ("" is the current directory).
std::string projectIniPath(const std::string& workDir);

// Reads project.ini, a regular file of at most kMaxProjectIniSize bytes.
// Returns 0 or the I/O result code; *why (when given) tells the cause.
int readProjectIni(const std::string& workDir, std::string& text, std::string* why = nullptr);

// Fills info from the first section with the name and the type. Returns the
// error code of opening project.ini, else 0; with no such section the
// record stays cleared (its name empty).
int readProject(const std::string& workDir, const std::string& name, uint16_t type, TProjectInfo& info);

// Replaces the section with the record's name and type, or appends it.
// Another program's rewrite of project.ini waits for this one (a lock on
// its directory), and the file is replaced through a temporary file, so a
// failure leaves the old project.ini whole. Returns the I/O result code
// (0 on success); *why (when given) tells the cause.
[[nodiscard]] int writeProject(const std::string& workDir, const TProjectInfo& info, std::string* why = nullptr);

// A section of that name whose "Typus" line names one of the five types.
bool projectExists(const std::string& workDir, const std::string& name);

enum class [[nodiscard]] CreateProjectResult{
    created,     alreadyExists,
    invalidName,  // see checkProjectName (project/ProjectNames.h)
    busy,         // another program is rewriting project.ini
    readFailed,   // project.ini exists but cannot be read: it is not replaced
    writeFailed,  // project.ini or the directory could not be written
};
// New project without its dialog: the name check, the duplicate test, the
// directory, the section in creation form (project.ini with its header
// block when missing), and the empty list file of string-table and menu
// projects. A failure leaves project.ini as it was and removes a directory
// made for it; *why (when given) tells the cause.
CreateProjectResult createProject(const std::string& workDir, const std::string& name, const std::string& description,
                                  uint16_t type, std::string* why = nullptr);
// The error text for a name that exists: Project "NAME" already exists.
std::string projectExistsText(const std::string& name);

// The lines of the "Open Project" list: sorted, without duplicates, leaving
// out help projects whose window is open (names in upper case). Sections
// whose name is no valid project name are listed all the same (so that the
// author sees them) and, when asked, their names are given in *invalid.
std::vector<std::string> projectList(const std::string& workDir, const std::set<std::string>& openHelpProjects = {},
                                     std::vector<std::string>* invalid = nullptr);
// The name part of a line of that list: blanks removed.
std::string projectListName(const std::string& line);

// The directory whose lock guards project.ini (the one its target lies in).
std::string projectIniLockDir(const std::string& workDir);

// Removes every blank of a name.
std::string removeBlanks(const std::string& s);

}  // namespace quillon
