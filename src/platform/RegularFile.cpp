#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/Paths.h"

namespace quillon {

const char* readStatusText(ReadStatus status) {
  switch (status) {
    case ReadStatus::ok: return "done";
    case ReadStatus::missing: return "no such file";
    case ReadStatus::notRegularFile: return "not a regular file";
    case ReadStatus::tooLarge: return "too large";
    case ReadStatus::cannotOpen: return "cannot be opened";
    case ReadStatus::readFailed: return "read error";
  }
  return "";
}

RegularFile openRegularFile(const std::string& path, int64_t maxSize, size_t bufferSize) {
  RegularFile r;
  const std::string p = resolvePath(path);
  // Without O_NONBLOCK opening a FIFO would wait for a writer.
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    r.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing
               : errno == ENXIO                    ? ReadStatus::notRegularFile
                                                   : ReadStatus::cannotOpen;
    return r;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    r.status = ReadStatus::cannotOpen;
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    r.status = ReadStatus::notRegularFile;
    return r;
  }
  if (st.st_size > maxSize) {
    ::close(fd);
    r.status = ReadStatus::tooLarge;
    return r;
  }
  // Reads of a regular file never wait; clear the flag all the same.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  r.stream = std::make_unique<FileStream>(fd, p, bufferSize);
  r.status = ReadStatus::ok;
  r.size = st.st_size;
  r.identity.exists = true;
  r.identity.device = static_cast<uint64_t>(st.st_dev);
  r.identity.inode = static_cast<uint64_t>(st.st_ino);
  r.identity.size = st.st_size;
  r.identity.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return r;
}

ReadStatus readRegularFile(const std::string& path, int64_t maxSize, std::string& content, FileIdentity* identity) {
  content.clear();
  RegularFile f = openRegularFile(path, maxSize, 65536);
  if (f.status != ReadStatus::ok) return f.status;
  if (identity) *identity = f.identity;
  content.resize(static_cast<size_t>(f.size));
  size_t got = f.stream->read(content.data(), content.size());
  if (!f.stream->ok()) {
    content.clear();
    return ReadStatus::readFailed;
  }
  // A file that shrank meanwhile gives what is there; one that grew is read
  // up to the size it had, which keeps the limit.
  content.resize(got);
  return ReadStatus::ok;
}

}  // namespace quillon
