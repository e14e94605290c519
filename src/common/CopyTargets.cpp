/*
 * Copies one file to each target of a ";"-separated list, and collects a CopyFailure for every
 * target that could not be written. copyToTargets splits the list, turns each piece into a
 * resolved path, and opens the source afresh for each target. Without overwrite it streams the old
 * target content into the FileReplacement first, then the source, and commits only when every read
 * succeeded. A failing target does not stop the loop; a source that cannot be opened ends it at
 * once.
 */
#include "common/CopyTargets.h"

#include <cstdint>

#include "common/FileErrors.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

namespace {

// Copies the rest of `in` to `out`; false when reading failed.
bool copyStream(FileStream& in, Stream& out) {
  // The 16384-byte buffer matches the buffer size the source and old target are opened with.
  char buf[16384];
  size_t n;
  while ((n = in.read(buf, sizeof buf)) > 0 && out.ok()) out.write(buf, n);
  return in.ok();
}

}  // namespace

std::vector<CopyFailure> copyToTargets(const std::string& file, const std::string& list, bool overwrite) {
  std::vector<CopyFailure> failures;
  PathParts source = splitPath(file);
  size_t i = 0;
  // Uses "<=" so that a piece after a final ";" is still visited. For "a;b", j is 1 and gives "a",
  // then find returns npos, j becomes 3 and gives "b", and the loop breaks. An empty list yields
  // one empty piece and ends.
  while (i <= list.size()) {
    size_t j = list.find(';', i);
    if (j == std::string::npos) j = list.size();
    std::string target = list.substr(i, j - i);
    i = j + 1;
    // Empty pieces and pieces over 64 characters are skipped without a failure entry.
    if (target.empty() || target.size() > 64) {
      if (j == list.size()) break;
      continue;
    }
    target = toSlashes(target);
    if (target.back() == '/')
      target += source.name + source.ext;
    else if (directoryExists(target))
      target += "/" + source.name + source.ext;
    target = resolvePath(target);

    // The source is reopened for every target because each copy consumes its stream. If it cannot
    // be opened, the targets not yet tried are never attempted.
    RegularFile in = openRegularFile(file, INT64_MAX, 16384);
    if (in.status != ReadStatus::ok) {
      failures.push_back({file, streamErrorOf(in.status), readStatusText(in.status)});
      return failures;
    }
    FileReplacement out(target);
    auto fail = [&](int code, const std::string& why) { failures.push_back({target, code, why}); };
    if (out.status() != ReplaceStatus::ok) {
      fail(streamErrorOf(out.status()), replaceStatusText(out.status()));
    } else {
      bool read = true;
      if (!overwrite) {
        // An append is a rewrite too: the old content, then the file.
        RegularFile old = openRegularFile(out.target(), INT64_MAX, 16384);
        ReadStatus rs = old.status;
        if (rs == ReadStatus::ok && !copyStream(*old.stream, *out.stream())) rs = ReadStatus::readFailed;
        // A missing target is no failure when appending: it is simply created with the file's
        // content.
        if (rs != ReadStatus::ok && rs != ReadStatus::missing) {
          read = false;
          fail(streamErrorOf(rs), readStatusText(rs));
        }
      }
      if (read && !copyStream(*in.stream, *out.stream())) {
        read = false;
        // This failure names the source file rather than the target.
        failures.push_back({file, stAccessError, readStatusText(ReadStatus::readFailed)});
      }
      // Nothing is committed after any read failure.
      if (read) {
        ReplaceStatus st = out.commit();
        if (st != ReplaceStatus::ok) fail(streamErrorOf(st), replaceStatusText(st));
      }
    }
    if (j == list.size()) break;
  }
  return failures;
}

}  // namespace quillon
