#include "common/CopyTargets.h"

#include "platform/Paths.h"
#include "platform/Stream.h"

#include <memory>

namespace quillon {

void copyToTargets(const std::string& file, const std::string& list, bool overwrite) {
  PathParts source = splitPath(file);
  size_t i = 0;
  while (i <= list.size()) {
    size_t j = list.find(';', i);
    if (j == std::string::npos) j = list.size();
    std::string target = list.substr(i, j - i);
    i = j + 1;
    if (target.empty() || target.size() > 64) {
      if (j == list.size()) break;
      continue;
    }
    target = toSlashes(target);
    if (target.back() == '/') target += source.name + source.ext;
    else if (directoryExists(target)) target += "/" + source.name + source.ext;
    target = resolvePath(target);
    FileStream in(resolvePath(file), FileStream::Read, 16384);
    if (!in.ok()) return;
    std::unique_ptr<FileStream> out;
    if (!overwrite) out = std::make_unique<FileStream>(target, FileStream::Append, 16384);
    if (!out || !out->isOpen()) out = std::make_unique<FileStream>(target, FileStream::Create, 16384);
    if (out->ok()) {
      char buf[16384];
      size_t n;
      while ((n = in.read(buf, sizeof buf)) > 0) out->write(buf, n);
    }
    if (j == list.size()) break;
  }
}

}  // namespace quillon
