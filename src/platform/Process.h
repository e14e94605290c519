#pragma once
// Running other programs: an argument vector started without a shell, its
// standard input fed from a file, its output taken in with a time limit,
// and the error code of a start that failed, in the numbering the program
// reports runs with. Command lines typed into the settings are split into
// words as a shell splits them, but nothing in them is expanded or run by
// a shell.

#include <cstddef>
#include <string>
#include <vector>

namespace quillon {

// Error codes of a run, in the numbering the program reports them with.
enum DosError : int {
  deNone = 0,
  deFileNotFound = 2,
  dePathNotFound = 3,
  deTooManyFiles = 4,
  deAccessDenied = 5,
  deInvalidHandle = 6,
  deNotEnoughMemory = 8,
  deInvalidEnvironment = 10,
  deInvalidFormat = 11,
  deNoMoreFiles = 18,
  deGeneralFailure = 31,
};

// The code for an errno value of a failed start.
int dosErrorOfErrno(int err);
// The text of a code; empty for codes without one.
std::string dosErrorText(int code);
// The lines of the report of a refused run ("DOS reports:", the text, the
// code), separated by "\r", not yet centred.
std::string dosReportLines(int code);

struct ProcessRun {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH
  // Standard input from this file (empty: the program's own, or nothing
  // when the output is captured).
  std::string stdinFile;
  // Standard output and error are taken into ProcessResult::output; the
  // program runs in a process group of its own, away from the terminal.
  bool captureOutput = false;
  // The program is stopped after this many milliseconds (with
  // captureOutput or discardOutput also what it started); negative waits
  // without a limit.
  int timeoutMs = -1;
  // With captureOutput: output beyond this is dropped (the program still
  // runs to its end).
  size_t outputLimit = size_t{16} << 20;
  // Standard output and error go nowhere (a program that lingers in the
  // background, as clipboard owners do, must not hold a pipe); the program
  // runs in a process group of its own.
  bool discardOutput = false;
};

struct ProcessResult {
  int startError = deNone;  // the program could not be started
  bool exited = false;      // ended normally, with exitStatus
  int exitStatus = 0;
  bool timedOut = false;  // stopped after timeoutMs
  std::string output;
  bool succeeded() const { return startError == deNone && exited && exitStatus == 0 && !timedOut; }
};

// Starts the program, waits for it and tells how it went. While a program
// that shares the terminal runs, Ctrl+C and Ctrl+\ belong to it.
ProcessResult runProcess(const ProcessRun& run);

// The words of a command line as a POSIX shell splits them: blanks and
// tabs separate, single quotes keep everything, double quotes keep all but
// \" \\ \$ \` (which lose their backslash), a backslash outside quotes
// keeps the next character. Nothing is expanded. False for an unclosed
// quote.
bool splitCommandWords(const std::string& line, std::vector<std::string>& words);

// A command line of a setting: its words, with an unquoted "<FILE" (or
// "< FILE") taken out as the file for standard input.
struct CommandLine {
  std::vector<std::string> argv;
  std::string stdinFile;
};
bool parseCommandLine(const std::string& line, CommandLine& out);

// The path of a program found on PATH (a name with "/" is taken as it
// is); empty when there is none that can be run.
std::string findProgram(const std::string& name);

}  // namespace quillon
