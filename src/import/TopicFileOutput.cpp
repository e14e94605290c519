/*
 * Writes imported topics into a project directory. finishConversion drives it: it locks the
 * project, lists the taken names through TopicFileNames, and writes each PlannedFile of a
 * TopicFilePlan under a fresh random name with createNewFile. It deletes the map file only when
 * files were written. The remaining helpers build the header comment's time stamp and source
 * label, read a source whole, and rewrite PRETPC.IC with added text.
 */
#include "import/TopicFileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <random>

#include "common/Base36.h"
#include "common/CaseConversion.h"
#include "common/Messages.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

// A year of 0 in the options means "now"; any other value is used as given, which lets tests fix
// the stamp.
DateTimeValue importTime(const ImportOptions& options) { return options.when.year == 0 ? now() : options.when; }

std::string importTimeStamp(const DateTimeValue& when) {
  return formatDate("dd.mm.yy", when) + " " + formatTime("hh:mm:ss", when);
}

std::string importSourceLabel(const ImportOptions& options, const std::string& path) {
  std::string s = options.sourceName.empty() ? path : options.sourceName;
  // The label is cut to 64 bytes before control characters are replaced, so the result never grows
  // past that.
  if (s.size() > 64) s.resize(64);
  // A file name may hold line ends: in a comment line they would begin
  // lines of source.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return s;
}

std::string& TopicFilePlan::beginTopic() {
  // A combined file is closed only after a topic has pushed it past 32768 bytes. Example: at 30000
  // bytes it still takes a 5000-byte topic, reaching 35000, and the next topic starts a new file.
  if (files_.empty() || splitByTopic_ || files_.back().content.size() > kImportSplitSize) {
    files_.emplace_back();
    // Files of single topics get no combined-file header line.
    if (!splitByTopic_) files_.back().content = std::string(msg::kCombinedHeader) + "\r\n";
  }
  ++files_.back().topics;
  ++topics_;
  return files_.back().content;
}

TopicFileNames::TopicFileNames(std::string dir) : dir_(resolvePath(dir)) {
  // Every existing name is stored upper-cased, so "to1.ic" on disk blocks the name TO1.IC.
  for (const std::string& f : listFiles(dir_, "*")) taken_.insert(upperCase(f));
}

void TopicFileNames::take(const std::string& name) { taken_.insert(upperCase(name)); }

bool TopicFileNames::taken(const std::string& name) const { return taken_.count(upperCase(name)) != 0; }

std::string TopicFileNames::random(const std::function<uint32_t()>& draw) {
  // Seeded once per process and shared by every call that has no draw function.
  static std::mt19937 rng{std::random_device{}()};
  // Two thousand million names: a draw that keeps hitting taken ones is
  // broken, not unlucky.
  for (int tries = 0; tries < 100000; ++tries) {
    uint32_t n;
    if (draw) {
      n = draw();
    } else {
      std::uniform_int_distribution<uint32_t> low(0, 65534), high(0, 32766);
      // The high half is at most 32766, so n stays at or below 0x7FFEFFFE.
      n = (high(rng) << 16) | low(rng);
    }
    std::string name = topicFileName(n);
    if (!taken(name)) {
      take(name);
      return name;
    }
  }
  // An empty name after 100000 taken draws; writePlannedFiles turns it into noFreeName.
  return std::string();
}

std::string TopicFileNames::counted(uint32_t& counter) {
  while (counter <= kTextImportLastNumber) {
    // The counter passes every number it tries, taken ones included, so the next call continues
    // after the name just given.
    uint32_t n = counter++;
    // The value 0 has no digits: the first name is TO.IC.
    std::string name = "TO" + (n == 0 ? std::string() : toBase36(n)) + ".IC";
    if (!taken(name)) {
      take(name);
      return name;
    }
  }
  return std::string();
}

namespace {

mode_t newFileMode() {
  // umask can only be read by setting it, so it is set briefly and put back. Example: a mask of
  // 027 gives mode 0640.
  mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

CreateStatus createNewFile(const std::string& path, const std::string& content, std::string* why) {
  auto fail = [&](const char* what) {
    if (why) *why = what;
    return CreateStatus::failed;
  };
  // The name is new: looking for another case of it would read the whole
  // directory for every file an import writes.
  const std::string& target = path;
  PathParts parts = splitPath(target);
  // Named like the temporaries of file replacements, so that one left by a
  // killed program is found and removed the same way.
  std::string temp = parts.dir + "." + parts.name + parts.ext + "." + std::to_string(::getpid()) + ".XXXXXX";
  // mkostemp fills in the XXXXXX, creates the file exclusively with mode 0600, and sets
  // close-on-exec; the fchmod below widens the mode as the umask allows, and its failure is passed
  // over.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  (void)::fchmod(fd, newFileMode());
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 without an error is reported as a full disk.
      const int e = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(std::strerror(e));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // close can report a write error that showed up late, so its failure also discards the temporary
  // file.
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return fail(std::strerror(e));
  }
  // A link fails when the name exists, so nothing is ever replaced.
  if (::link(temp.c_str(), target.c_str()) == 0) {
    ::unlink(temp.c_str());
    return CreateStatus::ok;
  }
  const int e = errno;
  if (e == EEXIST) {
    ::unlink(temp.c_str());
    return CreateStatus::exists;
  }
  // These errors are treated as a file system without hard links; any other link error falls
  // through to the failure below.
  if (e == EPERM || e == EOPNOTSUPP || e == ENOSYS || e == EMLINK) {
    // A file system without hard links: a rename after a last look.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
      ::unlink(temp.c_str());
      return CreateStatus::exists;
    }
    if (::rename(temp.c_str(), target.c_str()) == 0) return CreateStatus::ok;
  }
  ::unlink(temp.c_str());
  // The reason given is the link's errno, also when the rename fallback failed.
  return fail(std::strerror(e));
}

void writePlannedFiles(TopicFileNames& names, const std::vector<PlannedFile>& files,
                       const std::function<uint32_t()>& draw, ImportResult& result) {
  std::vector<ImportedFile> written;
  for (const PlannedFile& f : files) {
    for (;;) {
      // A fresh name is drawn on every attempt, also after an "exists" result.
      const std::string name = names.random(draw);
      if (name.empty()) {
        for (const ImportedFile& w : written) removeFile(w.path);
        result.status = ImportStatus::noFreeName;
        return;
      }
      const std::string path = joinPath(names.dir(), name);
      std::string why;
      CreateStatus s = createNewFile(path, f.content, &why);
      // The name is already marked as taken in names, so the next attempt draws a different one.
      if (s == CreateStatus::exists) continue;  // appeared since the directory was listed
      if (s == CreateStatus::failed) {
        // Rollback: every file this call wrote is removed, and result.files stays untouched.
        for (const ImportedFile& w : written) removeFile(w.path);
        result.status = ImportStatus::writeFailed;
        result.detail = path + ": " + why;
        return;
      }
      written.push_back({path, f.topics});
      break;
    }
  }
  // The result learns of files and topics only after all of them are written, so a failed call
  // leaves result.files empty.
  for (ImportedFile& w : written) {
    result.topics += w.topics;
    result.files.push_back(std::move(w));
  }
}

bool appendPreTopic(const std::string& projectDir, const std::string& text, std::string& path, std::string& why) {
  // The path is set before any check, so a caller can name the file even on failure.
  path = resolvePath(joinPath(projectDir, "PRETPC.IC"));
  std::string old;
  if (fileExists(path) && !readFile(path, old)) {
    // Its content could not be carried over: better no addition than a loss.
    why = "the old content cannot be read";
    return false;
  }
  // The whole file is replaced with the old content plus the text; a missing file starts from
  // empty content.
  ReplaceStatus s = replaceFileContent(path, old + text);
  if (s != ReplaceStatus::ok) {
    why = replaceStatusText(s);
    return false;
  }
  return true;
}

bool deleteProjectMapFile(const std::string& projectDir) {
  std::string dir = projectDir;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  // Trailing separators are stripped first (keeping a lone "/"), so "proj/HELP/" gives the map
  // file "proj/HELP/HELP.map".
  PathParts parts = splitPath(dir);
  // The directory's extension stays in the map name: "HELP.V2" gives "HELP.V2.map".
  const std::string map = joinPath(dir, parts.name + parts.ext + ".map");
  if (!fileExists(map)) return false;
  return removeFile(map);
}

ConversionSettings conversionSettings(const ImportOptions& options, const std::string& path) {
  ConversionSettings s;
  s.splitByTopic = options.splitByTopic;
  s.insertOldNumbers = options.insertOldNumbers;
  s.sourceLabel = importSourceLabel(options, path);
  s.timeStamp = importTimeStamp(importTime(options));
  return s;
}

bool readImportSource(const std::string& path, std::string& bytes, ImportResult& result) {
  const ReadStatus s = readRegularFile(path, kImportSourceLimit, bytes);
  if (s == ReadStatus::ok) return true;
  result.status = ImportStatus::cannotOpen;
  result.detail = readStatusText(s);
  return false;
}

bool lockProject(const std::string& projectDir, DirectoryLock& lock, ImportResult& result) {
  // A missing project directory is made first so that the lock can be taken inside it.
  if (!directoryExists(projectDir)) makeDirectory(projectDir);
  switch (lock.acquire(projectDir)) {
    case LockStatus::ok:
      // What an import or a rewrite killed half way left behind goes.
      removeStaleTemporaries(projectDir);
      return true;
    case LockStatus::busy: result.status = ImportStatus::busy; return false;
    case LockStatus::cannotOpen: break;
  }
  // A lock that cannot be opened is reported as a write failure of the project directory.
  result.status = ImportStatus::writeFailed;
  result.detail = projectDir + ": " + lockStatusText(LockStatus::cannotOpen);
  return false;
}

ImportResult finishConversion(const std::string& projectDir, Conversion& conversion, const ImportOptions& options) {
  ImportResult r;
  r.version = conversion.version;
  // A failed conversion returns before the lock is taken, leaving the project as it was, but the
  // version is still passed on (for example the TurboPower kind of an unknownKind file).
  if (conversion.status != ImportStatus::ok) {
    r.status = conversion.status;
    r.detail = conversion.detail;
    return r;
  }
  DirectoryLock lock;
  if (!lockProject(projectDir, lock, r)) return r;
  TopicFileNames names(projectDir);
  writePlannedFiles(names, conversion.plan.files(), options.nameDraw, r);
  // The map file is removed only when at least one topic file was written.
  if (r.status == ImportStatus::ok && !r.files.empty()) r.mapFileDeleted = deleteProjectMapFile(projectDir);
  return r;
}

}  // namespace quillon
