/*
 * Lists directories through opendir, readdir and stat, turning each regular file or directory into
 * a DirectoryEntry, sorted by name, with its modification time split into local calendar fields by
 * localTime. absolutePath builds a path and folds "." and ".." as text only, without touching the
 * disk, and parentDirectory is built on it. packDosDateTime and unpackDosDateTime convert a
 * FileTime to and from a 32-bit stamp of date and time words.
 */
#include "platform/Directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/Paths.h"

namespace quillon {

namespace {

FileTime localTime(time_t t) {
  std::tm tm{};
  // When the conversion fails, the result is an all-zero FileTime.
  if (!localtime_r(&t, &tm)) return {};
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

bool readDirectory(const std::string& dir, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  // An empty dir stands for the working directory.
  std::string d = dir.empty() ? "." : resolvePath(dir);
  DIR* h = ::opendir(d.c_str());
  if (!h) return false;
  while (dirent* e = ::readdir(h)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    // stat, not lstat: a link to a directory is entered like one.
    if (::stat(joinPath(d, n).c_str(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    DirectoryEntry entry;
    entry.name = std::move(n);
    entry.directory = S_ISDIR(st.st_mode);
    entry.size = entry.directory ? 0 : static_cast<int64_t>(st.st_size);
    entry.modified = localTime(st.st_mtime);
    entries.push_back(std::move(entry));
  }
  ::closedir(h);
  // std::string's operator< compares bytes, so "B" sorts before "a".
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return true;
}

std::vector<std::string> listDirectories(const std::string& dir) {
  std::vector<DirectoryEntry> entries;
  std::vector<std::string> out;
  // A failed read leaves entries empty, so the result is empty as well.
  readDirectory(dir, entries);
  for (auto& e : entries)
    if (e.directory) out.push_back(std::move(e.name));
  return out;
}

bool canListDirectory(const std::string& dir) {
  std::string d = dir.empty() ? "." : resolvePath(dir);
  DIR* h = ::opendir(d.c_str());
  if (!h) return false;
  ::closedir(h);
  return true;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  // When getcwd fails (the path is too long or the directory was removed), "/" is returned.
  if (!::getcwd(buf, sizeof buf)) return "/";
  std::string s = buf;
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string absolutePath(const std::string& name, const std::string& base) {
  std::string n = toSlashes(name);
  std::string full;
  // Only "~" alone or "~/..." is expanded; "~user" is a relative name and is joined to base.
  if (!n.empty() && n[0] == '~' && (n.size() == 1 || n[1] == '/')) {
    const char* home = std::getenv("HOME");
    full = std::string(home && *home ? home : "/") + "/" + n.substr(1);
  } else if (!n.empty() && n[0] == '/') {
    full = n;
  } else {
    full = toSlashes(base) + "/" + n;
  }
  bool trailing =
      !n.empty() && (n.back() == '/' || n == "." || n == ".." || n == "~" || n.ends_with("/.") || n.ends_with("/.."));
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string comp = full.substr(i, j - i);
    // A ".." at the root is dropped: "/a/../../b" gives "/b".
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      parts.push_back(comp);
    }
    i = j + 1;
  }
  std::string out = "/";
  for (size_t k = 0; k < parts.size(); ++k) {
    out += parts[k];
    if (k + 1 < parts.size()) out += '/';
  }
  // For an empty name and base "/x/y", full is "/x/y/", the parts are x and y, and the result is
  // "/x/y/".
  if ((trailing || n.empty()) && out.back() != '/') out += '/';
  return out;
}

// "/a/b/" joined with ".." folds to "/a", and the trailing "/" is added because the name is "..".
std::string parentDirectory(const std::string& dir) { return absolutePath("..", dir); }

bool fileModified(const std::string& path, FileTime& time) {
  struct stat st;
  if (::stat(resolvePath(path).c_str(), &st) != 0) return false;
  time = localTime(st.st_mtime);
  return true;
}

uint32_t packDosDateTime(const FileTime& t) {
  // The clamped year fits the 7 bits above bit 9, and the masks keep the other fields inside their
  // own bits.
  int year = std::clamp(t.year, 1980, 2107) - 1980;
  uint32_t date = (static_cast<uint32_t>(year) << 9) | (static_cast<uint32_t>(t.month & 0x0F) << 5) |
                  static_cast<uint32_t>(t.day & 0x1F);
  uint32_t tm = (static_cast<uint32_t>(t.hour & 0x1F) << 11) | (static_cast<uint32_t>(t.minute & 0x3F) << 5) |
                static_cast<uint32_t>((t.second / 2) & 0x1F);
  return (date << 16) | tm;
}

FileTime unpackDosDateTime(uint32_t stamp) {
  uint32_t date = stamp >> 16, tm = stamp & 0xFFFF;
  FileTime t;
  t.year = 1980 + static_cast<int>(date >> 9);
  t.month = static_cast<int>((date >> 5) & 0x0F);
  t.day = static_cast<int>(date & 0x1F);
  t.hour = static_cast<int>(tm >> 11);
  t.minute = static_cast<int>((tm >> 5) & 0x3F);
  t.second = static_cast<int>(tm & 0x1F) * 2;
  return t;
}

}  // namespace quillon
