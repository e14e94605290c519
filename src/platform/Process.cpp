/*
 * Runs an external program and turns failures into DOS error codes and texts. runProcess opens the
 * input file and creates the pipes before forking, so any failure there is reported before
 * anything runs. The child then wires stdin, stdout and stderr and calls exec. The parent learns
 * of a failed exec through a close-on-exec pipe, reads captured output under an optional deadline,
 * and reaps the child. This process ignores SIGINT and SIGQUIT while the child runs; tokenize
 * splits a shell-like command line for splitCommandWords and parseCommandLine, and findProgram
 * searches PATH.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace quillon {

namespace {

// SIGINT and SIGQUIT belong to the program while it shares the terminal:
// Ctrl+C must stop it, not this program.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~IgnoreInterrupts() { restore(); }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;
  // Called in the child before exec, because ignored signals stay ignored across exec; in the
  // parent the destructor restores them when runProcess returns.
  void restore() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// Owns one descriptor: reset() and the destructor close it, and -1 means none.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

using Clock = std::chrono::steady_clock;

// Retries on EINTR; any other waitpid failure returns 0.
int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return status;
}

}  // namespace

// ENOENT gives deFileNotFound; any errno not listed gives deGeneralFailure.
int dosErrorOfErrno(int err) {
  switch (err) {
    case 0: return deNone;
    case ENOENT: return deFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return dePathNotFound;
    case EMFILE:
    case ENFILE: return deTooManyFiles;
    case EACCES:
    case EPERM:
    case ETXTBSY: return deAccessDenied;
    case EBADF: return deInvalidHandle;
    case ENOMEM:
    case EAGAIN: return deNotEnoughMemory;
    case E2BIG: return deInvalidEnvironment;
    case ENOEXEC: return deInvalidFormat;
    default: return deGeneralFailure;
  }
}

// Codes without a text here, such as deNone or deGeneralFailure, give an empty string.
std::string dosErrorText(int code) {
  switch (code) {
    case deFileNotFound: return "File not found.";
    case dePathNotFound: return "Path not found.";
    case deAccessDenied: return "Access denyed.";
    case deInvalidHandle: return "Illegal handle.";
    case deNotEnoughMemory: return "Not enough memory.";
    case deInvalidEnvironment: return "Invalid environment.";
    case deInvalidFormat: return "Invalid format.";
    case deNoMoreFiles: return "No more files.";
    default: return {};
  }
}

// "\r" separates the lines, giving "DOS reports:", the text, and "(Errorcode N)".
std::string dosReportLines(int code) {
  return "DOS reports:\r" + dosErrorText(code) + "\r(Errorcode " + std::to_string(code) + ")";
}

ProcessResult runProcess(const ProcessRun& run) {
  ProcessResult result;
  // An empty argv or program name reports file not found without forking.
  if (run.argv.empty() || run.argv[0].empty()) {
    result.startError = deFileNotFound;
    return result;
  }
  // execvp needs mutable char pointers, so they point into this copy, which lives until return.
  std::vector<std::string> args = run.argv;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Everything the child needs is opened here, so that a failure is
  // reported before anything runs.
  Fd input;
  if (!run.stdinFile.empty()) {
    input.reset(open(run.stdinFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) {
      result.startError = dosErrorOfErrno(errno);
      return result;
    }
  } else if (run.captureOutput) {
    input.reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
  }
  Fd nowhere;
  // If /dev/null cannot be opened, nowhere stays -1 and the child keeps this process's stdout and
  // stderr.
  if (run.discardOutput) nowhere.reset(open("/dev/null", O_WRONLY | O_CLOEXEC));
  int out[2] = {-1, -1};
  if (run.captureOutput && pipe2(out, O_CLOEXEC) != 0) {
    result.startError = dosErrorOfErrno(errno);
    return result;
  }
  Fd outRead(out[0]), outWrite(out[1]);
  // The child reports a failed exec through a pipe that closes on success.
  int report[2];
  // A successful exec closes the write end, so the parent's read sees end of file. A failed exec
  // writes errno there instead.
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.startError = dosErrorOfErrno(errno);
    return result;
  }
  Fd reportRead(report[0]), reportWrite(report[1]);

  // A program that does not share the terminal runs in a group of its own,
  // so that a stop takes what it started with it.
  const bool ownGroup = run.captureOutput || run.discardOutput;
  // Flushing before fork keeps stdio output buffered here from being written by both processes.
  std::fflush(nullptr);
  IgnoreInterrupts ignore;
  const pid_t pid = fork();
  if (pid < 0) {
    result.startError = dosErrorOfErrno(errno);
    return result;
  }
  if (pid == 0) {
    ignore.restore();
    // setpgid runs on both sides of the fork, so the group exists before kill(-pid) can target it.
    if (ownGroup) setpgid(0, 0);
    if (input.get() >= 0) dup2(input.get(), STDIN_FILENO);
    if (outWrite.get() >= 0) {
      dup2(outWrite.get(), STDOUT_FILENO);
      dup2(outWrite.get(), STDERR_FILENO);
    } else if (nowhere.get() >= 0) {
      dup2(nowhere.get(), STDOUT_FILENO);
      dup2(nowhere.get(), STDERR_FILENO);
    }
    execvp(argv[0], argv.data());
    const int err = errno;
    ssize_t written = write(reportWrite.get(), &err, sizeof err);
    (void)written;
    // The parent reports the failure from the errno in the pipe, not from this exit status.
    _exit(127);
  }
  if (ownGroup) setpgid(pid, pid);  // either side may come first
  // The parent must drop its write ends: otherwise the report read and the output pipe would never
  // reach end of file.
  reportWrite.reset();
  outWrite.reset();
  input.reset();
  nowhere.reset();

  int execErr = 0;
  ssize_t got;
  do {
    got = read(reportRead.get(), &execErr, sizeof execErr);
  } while (got < 0 && errno == EINTR);
  // Zero bytes, meaning end of file after a successful exec, leaves execErr at 0.
  if (got != static_cast<ssize_t>(sizeof execErr)) execErr = 0;

  // A negative timeout means no limit; 0 sets the deadline to the current time.
  const bool limited = run.timeoutMs >= 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? run.timeoutMs : 0);
  auto stop = [&] {
    result.timedOut = true;
    // The group kill reaches programs the child started; the second kill covers the child itself.
    if (ownGroup) kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
  };
  if (run.captureOutput && !execErr) {
    char buf[4096];
    for (;;) {
      int wait = -1;
      if (limited) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
          stop();
          break;
        }
        wait = static_cast<int>(left);
      }
      struct pollfd p {
        outRead.get(), POLLIN, 0
      };
      const int n = poll(&p, 1, wait);
      // A poll timeout loops back to the deadline check above, which stops the program.
      if (n <= 0) continue;  // interrupted, or the deadline (checked above)
      const ssize_t r = read(outRead.get(), buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      // Output past outputLimit is still read but dropped, so the child never blocks on a full
      // pipe. With a limit of 10 and 8 bytes kept, a 4096-byte read appends 2.
      const size_t room = run.outputLimit > result.output.size() ? run.outputLimit - result.output.size() : 0;
      result.output.append(buf, std::min(room, static_cast<size_t>(r)));
    }
  }
  // The rest of the time is polled with WNOHANG every 2 ms; a reaped child returns here, so
  // waitFor never waits on it twice.
  if (limited && !execErr && !result.timedOut) {
    // The program gets what is left of the time to end.
    for (;;) {
      int status = 0;
      const pid_t w = waitpid(pid, &status, WNOHANG);
      if (w == pid) {
        if (WIFEXITED(status)) {
          result.exited = true;
          result.exitStatus = WEXITSTATUS(status);
        }
        return result;
      }
      if (w < 0 && errno != EINTR) return result;
      if (Clock::now() >= deadline) {
        stop();
        break;
      }
      usleep(2000);
    }
  }
  // This blocks when there is no limit, and otherwise reaps a stopped or exec-failed child.
  const int status = waitFor(pid);
  if (execErr) {
    result.startError = dosErrorOfErrno(execErr);
    return result;
  }
  // A stopped program reports exited false even if it ended on its own meanwhile.
  if (!result.timedOut && WIFEXITED(status)) {
    result.exited = true;
    result.exitStatus = WEXITSTATUS(status);
  }
  return result;
}

namespace {

// One word of a command line and whether an unquoted "<" began it.
struct Token {
  std::string text;
  bool redirect = false;      // an unquoted "<" stood before it
  bool redirectOnly = false;  // the word was nothing but that "<"
};

// Returns false on an unclosed quote; the tokens are then incomplete.
bool tokenize(const std::string& line, std::vector<Token>& tokens) {
  tokens.clear();
  Token cur;
  bool inWord = false;
  size_t i = 0;
  // Only a started word is pushed, so runs of blanks give nothing, while '' gives an empty word.
  auto finish = [&] {
    if (inWord) tokens.push_back(cur);
    cur = Token{};
    inWord = false;
  };
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      finish();
      ++i;
    } else if (c == '<' && !inWord) {
      // "<" starts a redirection; the file name may follow at once or
      // after blanks.
      finish();
      // Only a "<" at the start of a word redirects; "a<b" stays one plain word.
      tokens.push_back(Token{"", true, true});
      ++i;
    } else if (c == '\'') {
      // Single quotes take everything up to the next quote literally.
      const size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) return false;
      cur.text += line.substr(i + 1, end - i - 1);
      inWord = true;
      i = end + 1;
    } else if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i];
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        // Inside double quotes a backslash escapes only ", \, $ and a backquote; before any other
        // character it stays.
        if (d == '\\' && i + 1 < line.size() &&
            (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == '$' || line[i + 1] == '`')) {
          cur.text += line[i + 1];
          i += 2;
          continue;
        }
        cur.text += d;
        ++i;
      }
      if (!closed) return false;
      inWord = true;
    } else if (c == '\\') {
      // A trailing backslash adds nothing and ends the loop.
      if (i + 1 < line.size()) cur.text += line[i + 1];
      inWord = true;
      i += 2;
    } else {
      cur.text += c;
      inWord = true;
      ++i;
    }
  }
  finish();
  return true;
}

}  // namespace

bool splitCommandWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::vector<Token> tokens;
  if (!tokenize(line, tokens)) return false;
  // A redirection and a quoted "<" both come back as the word "<".
  for (const Token& t : tokens) words.push_back(t.redirectOnly ? std::string("<") : t.text);
  return true;
}

bool parseCommandLine(const std::string& line, CommandLine& out) {
  out = CommandLine{};
  std::vector<Token> tokens;
  if (!tokenize(line, tokens)) return false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].redirectOnly) {
      // A "<" must be followed by a word. "sort < in -r" gives argv {sort, -r} and stdinFile "in",
      // and with several redirections the last one wins.
      if (i + 1 >= tokens.size() || tokens[i + 1].redirectOnly) return false;
      out.stdinFile = tokens[++i].text;
    } else {
      out.argv.push_back(tokens[i].text);
    }
  }
  return true;
}

std::string findProgram(const std::string& name) {
  if (name.empty()) return {};
  auto runnable = [](const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  // A name containing "/" is only checked as given, without a PATH search.
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // An empty PATH entry, as in "a::b" or a trailing ":", means the current directory.
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (runnable(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace quillon
