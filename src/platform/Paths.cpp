/*
 * Maps the path spellings used by help sources and data files onto the POSIX file system.
 * toSlashes turns backslashes into slashes, and resolvePath finds a path whose components match
 * without regard to ASCII case when the exact spelling does not exist. The existence, identity,
 * size, remove, rename and mkdir queries all resolve their path first and then call the matching
 * system call. Whole-file writes go through replaceFileContent, and reads go through
 * readRegularFile capped at kReadFileLimit.
 */
#include "platform/Paths.h"

#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace quillon {

namespace {

// Only ASCII letters fold, so bytes of UTF-8 names must match exactly.
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

// stat follows links, so a dangling link counts as missing here.
bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// The entry of dir named like name without regard to case, or empty.
std::string findNoCase(const std::string& dir, const std::string& name) {
  // The first match in readdir order wins, so when both "Help" and "HELP" exist, which one is
  // chosen is not fixed.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (sameNoCase(n, name)) {
      found = n;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string toSlashes(const std::string& path) {
  std::string s = path;
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return toSlashes(name);
  std::string d = toSlashes(dir);
  if (d.back() != '/') d += '/';
  return d + toSlashes(name);
}

PathParts splitPath(const std::string& path) {
  std::string s = toSlashes(path);
  PathParts p;
  size_t slash = s.rfind('/');
  std::string file = s;
  if (slash != std::string::npos) {
    p.dir = s.substr(0, slash + 1);
    file = s.substr(slash + 1);
  }
  // The last dot splits name from extension: "doc\\a.b.ic" gives dir "doc/", name "a.b" and ext
  // ".ic". A leading dot with no other dot makes the whole name the extension. A name that is only
  // "." stays in name.
  size_t dot = file.rfind('.');
  if (dot != std::string::npos && dot != 0) {
    p.name = file.substr(0, dot);
    p.ext = file.substr(dot);
  } else if (dot == 0 && file.size() > 1 && file.find('.', 1) == std::string::npos) {
    p.ext = file;  // ".IC" alone
  } else {
    p.name = file;
  }
  return p;
}

std::string resolvePath(const std::string& path) {
  std::string s = toSlashes(path);
  // An exact spelling that exists, or an empty path, is returned without any directory scan.
  if (s.empty() || exists(s)) return s;
  // Resolve component by component.
  std::string result;
  size_t i = 0;
  if (s[0] == '/') {
    result = "/";
    i = 1;
  }
  // Once a component matches nothing in any case, the rest is appended as written, since its
  // directory cannot be searched. With "docs" existing, "Docs/new/f.ic" becomes "docs/new/f.ic".
  bool resolving = true;
  while (i <= s.size()) {
    size_t j = s.find('/', i);
    if (j == std::string::npos) j = s.size();
    std::string comp = s.substr(i, j - i);
    if (!comp.empty()) {
      std::string next = result.empty() ? comp : (result.back() == '/' ? result + comp : result + "/" + comp);
      // "." and ".." are never looked up by case.
      if (resolving && !exists(next) && comp != "." && comp != "..") {
        std::string real = findNoCase(result.empty() ? "." : result, comp);
        if (!real.empty())
          next = result.empty() ? real : (result.back() == '/' ? result + real : result + "/" + real);
        else
          resolving = false;
      }
      result = next;
    }
    if (j == s.size()) break;
    i = j + 1;
  }
  // A trailing slash of the input is kept on the result.
  if (!s.empty() && s.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

FileIdentity fileIdentity(const std::string& path) {
  FileIdentity id;
  struct stat st;
  if (::stat(resolvePath(path).c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = st.st_size;
  // Seconds and nanoseconds are combined into one count, so 2 s and 5 ns give 2000000005.
  id.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
  struct stat st;
  return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t fileSize(const std::string& path) {
  struct stat st;
  if (::stat(resolvePath(path).c_str(), &st) != 0) return -1;
  return st.st_size;
}

// When a mismatch follows a "*", the star takes one more name character and matching resumes after
// it. "a*c" against "abbc": the star absorbs "b", then "bb", and "c" matches, so the result is
// true.
bool matchMask(const std::string& mask, const std::string& name) {
  // Iterative wildcard match with backtracking on the last "*".
  size_t m = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || asciiUpper(mask[m]) == asciiUpper(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // DOS: "*.*" also matches names without a dot.
  if (m + 2 == mask.size() && mask[m] == '.' && mask[m + 1] == '*') return true;
  return m == mask.size();
}

std::vector<std::string> listFiles(const std::string& dir, const std::string& mask) {
  std::vector<std::string> out;
  // An empty dir lists the current directory without resolving.
  std::string d = dir.empty() ? "." : resolvePath(dir);
  DIR* h = ::opendir(d.c_str());
  if (!h) return out;
  while (dirent* e = ::readdir(h)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    // stat follows links, so a link to a regular file is listed under the link's name.
    if (::stat(joinPath(d, n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (matchMask(mask, n)) out.push_back(n);
  }
  ::closedir(h);
  // Byte order, so "Z" sorts before "a".
  std::sort(out.begin(), out.end());
  return out;
}

bool removeFile(const std::string& path) {
  std::string p = resolvePath(path);
  // A file that was already missing counts as removed.
  return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

bool renameFile(const std::string& from, const std::string& to) {
  // Each side is resolved on its own, so a new destination reuses the case of its existing leading
  // directories.
  return ::rename(resolvePath(from).c_str(), resolvePath(to).c_str()) == 0;
}

bool makeDirectory(const std::string& path) { return ::mkdir(resolvePath(path).c_str(), 0755) == 0; }

bool writeFileAtomically(const std::string& path, const std::string& content) {
  return replaceFileContent(path, content) == ReplaceStatus::ok;
}

bool readFile(const std::string& path, std::string& content) {
  return readRegularFile(path, kReadFileLimit, content) == ReadStatus::ok;
}

}  // namespace quillon
