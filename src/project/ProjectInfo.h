#pragma once
// project.ini: one section per project in the working directory, after a
// five-line header block that every rewrite copies unchanged.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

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
};

inline constexpr const char* kProjectIniName = "project.ini";
inline constexpr const char* kRewriteTempName = "$$_$$.$_$";

// The header block written when the system creates project.ini (five lines, CR LF).
std::string defaultHeaderBlock();

// Paths are relative to workDir ("" is the current directory).
std::string projectIniPath(const std::string& workDir);

// Fills info from the first section with the name and the type. Returns the
// error code of opening project.ini, else 0; with no such section the
// record stays cleared (its name empty).
int readProject(const std::string& workDir, const std::string& name, uint16_t type, TProjectInfo& info);

// Replaces the section with the record's name and type, or appends it. The
// file is rewritten through "$$_$$.$_$" and a rename, so a failure leaves
// the old project.ini whole. Returns the error code (0 on success).
int writeProject(const std::string& workDir, const TProjectInfo& info);

// A section of that name whose "Typus" line names one of the five types.
bool projectExists(const std::string& workDir, const std::string& name);

enum class CreateProjectResult { created, alreadyExists, writeFailed };
// New project without its dialog: the duplicate test, the directory, the
// section in creation form (project.ini with its header block when missing),
// and the empty list file of string-table and menu projects.
CreateProjectResult createProject(const std::string& workDir, const std::string& name,
                                  const std::string& description, uint16_t type);
// The error text for a name that exists: Project "NAME" already exists.
std::string projectExistsText(const std::string& name);

// The lines of the "Open Project" list: sorted, without duplicates, leaving
// out help projects whose window is open (names in upper case).
std::vector<std::string> projectList(const std::string& workDir,
                                     const std::set<std::string>& openHelpProjects = {});

// Removes every blank of a name.
std::string removeBlanks(const std::string& s);

}  // namespace quillon
