/*
 * Maintains the project's warning.map, made of sections each starting at a header line containing
 * "[**". Removing or renewing a section reads the whole file, capped at kMaxWarningsFileSize,
 * strips the section with withoutWarningsSection, and writes the result back through
 * replaceFileContent. Each call returns 0 on success or a stream error code, with the cause copied
 * into detail when it is given.
 */
#include "common/WarningsFile.h"

#include "common/FileErrors.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

namespace {

// Stores the cause only when the caller asked for it, and passes the code through.
int failed(int code, const char* why, std::string* detail) {
  if (detail) *detail = why;
  return code;
}

// Reads the file for a rewrite; a missing one reads as empty when allowed.
int readForRewrite(const std::string& path, bool missingIsEmpty, std::string& content, std::string* detail) {
  ReadStatus rs = readRegularFile(path, kMaxWarningsFileSize, content);
  // Only renewal passes missingIsEmpty. Removing from a missing file therefore fails with the code
  // streamErrorOf gives for a missing file.
  if (rs == ReadStatus::ok || (rs == ReadStatus::missing && missingIsEmpty)) return 0;
  return failed(streamErrorOf(rs), readStatusText(rs), detail);
}

int rewrite(const std::string& path, const std::string& content, std::string* detail) {
  ReplaceStatus st = replaceFileContent(path, content);
  if (st == ReplaceStatus::ok) return 0;
  return failed(streamErrorOf(st), replaceStatusText(st), detail);
}

}  // namespace

// The warnings file is always warning.map inside the project directory, resolved.
std::string warningsFilePath(const std::string& projectDir) { return resolvePath(joinPath(projectDir, "warning.map")); }

std::string withoutWarningsSection(const std::string& content, const std::string& header) {
  std::string out;
  out.reserve(content.size());
  bool skipping = false;
  size_t i = 0;
  while (i < content.size()) {
    // Lines end at CR, and a following LF is swallowed with it.
    size_t end = content.find('\r', i);
    size_t next;
    if (end == std::string::npos) {
      end = content.size();
      next = end;
    } else {
      next = end + 1;
      if (next < content.size() && content[next] == '\n') ++next;
    }
    // A lone LF inside a line stays part of it, as a line reader would keep it.
    std::string_view line(content.data() + i, end - i);
    // A line containing the header anywhere starts the skip. The next line containing "[**" ends
    // it and is itself kept, unless it is the same header again.
    if (line.find(header) != std::string_view::npos) {
      skipping = true;
    } else if (skipping && line.find("[**") != std::string_view::npos) {
      skipping = false;
    }
    if (!skipping) {
      out += line;
      // Every kept line is written with CR LF, the last one included. "A\rB" becomes "A\r\nB\r\n",
      // so the output can differ from the input by line ends alone.
      out += "\r\n";
    }
    i = next;
  }
  return out;
}

int removeWarningsSection(const std::string& projectDir, const std::string& header, std::string* detail) {
  const std::string path = warningsFilePath(projectDir);
  std::string content;
  if (int code = readForRewrite(path, false, content, detail)) return code;
  std::string out = withoutWarningsSection(content, header);
  // The comparison also catches line-end differences, so a file with bare CR line ends is
  // rewritten even when no section was found.
  if (out == content) return 0;  // nothing to drop: no rewrite
  return rewrite(path, out, detail);
}

int renewWarningsSection(const std::string& projectDir, const std::string& header, bool blankBefore,
                         const std::string& lines, std::string* detail) {
  const std::string path = warningsFilePath(projectDir);
  std::string content;
  if (int code = readForRewrite(path, true, content, detail)) return code;
  std::string out = withoutWarningsSection(content, header);
  // The renewed section always goes to the end of the file, after any blank line requested. The
  // given lines are added exactly as passed, with no line end appended.
  if (blankBefore) out += "\r\n";
  out += header + "\r\n\r\n";
  out += lines;
  return rewrite(path, out, detail);
}

}  // namespace quillon
